#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace vehicle {

class CameraManager;

// A trigger zone that forces one camera while the player's car is inside.
class TrailerCamera : public eng::Component {
  public:
    eng::Ref<CameraManager> manager;
    int cameraIndex = 0;
    eng::Ref<eng::GameObject> helpArrow;
    eng::Ref<eng::GameObject> checkPoints;

    void start() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;
    static void reflect(eng::TypeBuilder<TrailerCamera>& b);
};

} // namespace vehicle
