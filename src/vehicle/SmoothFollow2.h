#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace vehicle {

// A damped chase camera behind (or in front of) the player's car.
class SmoothFollow2 : public eng::Component {
  public:
    eng::Ref<eng::Transform> target;
    float distance = 3;
    float height = 3;
    float damping = 5;
    bool smoothRotation = true;
    bool followBehind = true;
    float rotationDamping = 10;
    float offset = 0;

    void start() override;
    void lateUpdate() override;
    static void reflect(eng::TypeBuilder<SmoothFollow2>& b);

  private:
    float lookupTimer_ = 0;
};

} // namespace vehicle
