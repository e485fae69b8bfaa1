#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace eng {
class Rigidbody;
}

namespace vehicle {

// Keeps a smoothed speed of the rigid body on its object, for the speedometer.
class PlayerScript : public eng::Component {
  public:
    float oldVelocity = 0;
    float newVelocity = 0;
    float minVelocity = 0;
    float maxVelocity = 50;

    float OldVelocity() const { return oldVelocity; }
    void update() override;

    static void reflect(eng::TypeBuilder<PlayerScript>& b);

  private:
    eng::Ref<eng::Rigidbody> body_;
};

} // namespace vehicle
