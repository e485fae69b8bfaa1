#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace showroom {

class RectMesh;
class RingMesh;

// Draws a panel's pieces in or out, each with its own random time and delay.
class MeshAnimBase : public eng::Component {
  public:
    float minDuration = 0.3f;
    float maxDuration = 0.7f;
    float minDelay = 0;
    float maxDelay = 0.1f;
    bool animAtStart = false;

    virtual void StartAnimation(bool) {}

  protected:
    // d from the duration range, then w from the delay range.
    void draw(float& d, float& w) const;
};

class RectMeshAnim : public MeshAnimBase {
  public:
    std::vector<eng::Ref<RectMesh>> rectMeshes;
    std::vector<float> lengths;
    int count = 0;

    void start() override;
    void StartAnimation(bool forward) override;
    static void reflect(eng::TypeBuilder<RectMeshAnim>& b);
};

class RingMeshAnim : public MeshAnimBase {
  public:
    std::vector<eng::Ref<RingMesh>> ringMeshes;
    std::vector<float> endAngles;
    int count = 0;

    void start() override;
    void StartAnimation(bool forward) override;
    // Sweep out now and back in once the slowest sweep can have ended.
    void StartAnimToAndBack();
    static void reflect(eng::TypeBuilder<RingMeshAnim>& b);
};

class TextMeshAnim : public MeshAnimBase {
  public:
    std::vector<eng::Ref<eng::Transform>> textTf;
    std::vector<eng::Vec3> scales;
    int count = 0;

    void start() override;
    void StartAnimation(bool forward) override;
    static void reflect(eng::TypeBuilder<TextMeshAnim>& b);
};

// Plays the left or right panels when the orbit camera reaches that side.
class MeshAnimManager : public eng::Component {
  public:
    eng::Ref<eng::GameObject> leftRoot;
    eng::Ref<eng::GameObject> rightRoot;
    std::vector<eng::Ref<MeshAnimBase>> leftMeshAnims;
    std::vector<eng::Ref<MeshAnimBase>> rightMeshAnims;

    void start() override;
    void onDestroy() override;
    void CameraReachAngle(int angleType, bool reach);
    void StartLeftAnimation(bool forward);
    void StartRigthAnimation(bool forward);
    static void reflect(eng::TypeBuilder<MeshAnimManager>& b);
};

} // namespace showroom
