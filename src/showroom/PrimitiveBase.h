#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/tween/Tween.h"

namespace eng {
class MeshFilter;
}

namespace showroom {

// A flat mesh built in code on its object's mesh holder.
class PrimitiveBase : public eng::Component {
  public:
    eng::Vec3 offset;
    eng::Ref<eng::MeshFilter> meshFilter;
    eng::Ref<eng::Transform> cacheTransform;
    std::vector<eng::Vec3> vertices;
    std::vector<int> triangles;
    std::vector<eng::Vec2> uvs;

    virtual void InitMesh() {}
    virtual void UpdateShape() {}
    void Init();
    void UpdateMesh();
    void awake() override;

  protected:
    void initIfNeeded();
};

enum class PivotAlign { Left = 0, Center = 1, Right = 2 };

// A rectangle on the local XZ plane: width along X, length along Z.
class RectMesh : public PrimitiveBase {
  public:
    float m_Width = 0;
    float m_Length = 0;
    PivotAlign widthAlign = PivotAlign::Center;
    PivotAlign lengthAlign = PivotAlign::Center;

    float length() const { return m_Length; }
    void setLength(float v);
    void InitMesh() override;
    void UpdateShape() override;
    eng::Tween DoLength(float endValue, float duration, float delay);
    static void reflect(eng::TypeBuilder<RectMesh>& b);
};

// An arc of a flat ring on the local XZ plane, turning from +X towards +Z.
class RingMesh : public PrimitiveBase {
  public:
    int segment = 1;
    float ringWidth = 0;
    float _ringRadius = 0;
    float _angleBegin = 0;
    float _angleEnd = 0;

    float AngleBegin() const { return _angleBegin; }
    void setAngleBegin(float v);
    float AngleEnd() const { return _angleEnd; }
    void setAngleEnd(float v);
    void InitMesh() override;
    void UpdateShape() override;
    eng::Tween DoEndAngle(float endValue, float duration, float delay);
    static void reflect(eng::TypeBuilder<RingMesh>& b);
};

} // namespace showroom
