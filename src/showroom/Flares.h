#pragma once
// Camera-facing flares and a light shaft that fades with distance.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/core/Sequence.h"
#include "platform/render/Material.h"

namespace eng {
class MeshRenderer;
}

namespace showroom {

// Faces the camera while seen and hides while something stands between.
class FlareLookAt : public eng::Component {
  public:
    bool canCompute = false;
    eng::Ref<eng::Transform> cam;
    float updateInterval = 0.3f;
    bool Raycast = true;
    eng::Ref<eng::MeshRenderer> renderM;

    void start() override;
    void update() override;
    void onBecameVisible() override { canCompute = true; }
    void onBecameInvisible() override { canCompute = false; }
    static void reflect(eng::TypeBuilder<FlareLookAt>& b);

  private:
    eng::Sequence checkCover();
};

enum class FlareType { Negative = 0, Positive = 1 };

// Faces the camera and stretches with distance until it is too far to fade.
class SimpleFlare : public eng::Component {
  public:
    FlareType flareType = FlareType::Negative;
    float multiplier = 3;
    float FadeDist = 100;
    bool canCompute = false;
    bool canFade = false;
    float Dist = 0;
    eng::Ref<eng::Transform> cam;
    eng::Ref<eng::GameObject> target;
    eng::Vec3 temp;
    bool positive = false;

    void start() override;
    void update() override;
    void onBecameVisible() override { canCompute = true; }
    void onBecameInvisible() override { canCompute = false; }
    static void reflect(eng::TypeBuilder<SimpleFlare>& b);
};

// A light shaft that turns more opaque the farther the camera is.
class ShaftVolume : public eng::Component {
  public:
    eng::Ref<eng::Transform> target;
    eng::MaterialPtr mat;
    eng::Color mainColor;
    float multiplier = 100;
    float MaxDistance = 0;
    float distance = 0;
    eng::Vec3 eulerAngleOffset;
    bool canCompute = false;

    void start() override;
    void update() override;
    void onBecameVisible() override { canCompute = true; }
    void onBecameInvisible() override { canCompute = false; }
    static void reflect(eng::TypeBuilder<ShaftVolume>& b);
};

} // namespace showroom
