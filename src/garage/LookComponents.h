#pragma once
// Small transform helpers: turning towards a target or a camera, constant
// spins, and steering a car towards a compass heading.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/math/Math.h"

namespace eng {
class Camera;
}
namespace vehicle {
class VehicleController2017;
}

namespace garage {

class LookTarget : public eng::Component {
  public:
    eng::Ref<eng::Transform> Target;
    float SmoothTime = 3;
    void fixedUpdate() override;
    static void reflect(eng::TypeBuilder<LookTarget>& b);
};

// Faces the camera while staying upright.
class CameraLook : public eng::Component {
  public:
    eng::Ref<eng::Camera> cameraToLookAt;
    void update() override;
    static void reflect(eng::TypeBuilder<CameraLook>& b);
};

class Rotator : public eng::Component {
  public:
    eng::Ref<eng::Transform> target;
    eng::Vec3 dir;
    float speed = 100;
    void start() override;
    void update() override;
    static void reflect(eng::TypeBuilder<Rotator>& b);
};

// 0.3 degrees a frame about its own vertical axis.
class GRCamRotate : public eng::Component {
  public:
    void update() override;
    static void reflect(eng::TypeBuilder<GRCamRotate>& b);
};

// Steers the car's own drive model towards `heading`.
class FollowHeading : public eng::Component {
  public:
    float heading = 0;
    eng::Ref<vehicle::VehicleController2017> m_vehicle;
    void onEnable() override;
    void fixedUpdate() override;
    // Degrees to turn from `yaw` to `heading`, in (-180, 180].
    static float turnNeeded(float heading, float yaw);
    static void reflect(eng::TypeBuilder<FollowHeading>& b);
};

} // namespace garage
