#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace vehicle {

// A rig that follows the car's position with a fixed world orientation.
class CameraController : public eng::Component {
  public:
    eng::Ref<eng::Transform> Target;
    float FollowIntensity = 3;

    void lateUpdate() override;
    static void reflect(eng::TypeBuilder<CameraController>& b);
};

} // namespace vehicle
