#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace parking {

// The level's top camera: looks down at a fixed pitch and heading and pulls
// back just far enough to keep the player's car and the bay both in view.
class TopCameraFraming : public eng::Component {
  public:
    eng::Ref<eng::Transform> bay; // the active level's marking when unset
    float pitch = 65;             // degrees below the horizon
    float yaw = 0;                // heading of the view, degrees
    float margin = 7;             // metres kept round car and bay
    float minDistance = 14;
    float maxDistance = 90;
    float damping = 3; // per second

    void start() override;
    void lateUpdate() override;
    static void reflect(eng::TypeBuilder<TopCameraFraming>& b);

  private:
    float lookupTimer_ = 0;
    bool placed_ = false;
    eng::Ref<eng::Transform> car_;
};

} // namespace parking
