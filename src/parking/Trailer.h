#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/core/Sequence.h"
#include "platform/math/Math.h"

namespace eng {
class Rigidbody;
class WheelCollider;
} // namespace eng

namespace parking {

// A towed trailer: its wheels follow their colliders, and while hitched they
// get a small rolling torque and its indicators guide.
class Trailer : public eng::Component {
  public:
    std::vector<eng::Ref<eng::WheelCollider>> Wheel_Colliders;
    std::vector<eng::Ref<eng::Transform>> Wheel_Transforms;
    eng::Ref<eng::Rigidbody> rigid;
    eng::Vec3 centerOfMass;
    bool isActive = false;

    // Hitch (true) or unhitch (false).
    void SetActive(bool state);
    void start() override;
    void fixedUpdate() override;
    void update() override;
    static void reflect(eng::TypeBuilder<Trailer>& b);
};

// Hitches the trailer to the player's car when the level starts: the trailer
// is set behind the car with its hitch on the car's tow point (`towGap` behind
// its body), joined to it and switched on.
class TrailerHitch : public eng::Component {
  public:
    eng::Ref<Trailer> trailer;
    bool hitchOnStart = true;
    float towGap = 0.35f;

    void start() override;
    static void reflect(eng::TypeBuilder<TrailerHitch>& b);

  private:
    eng::Sequence hitch();
};

// A bumper that falls off when something drives into its trigger.
class unattachBump : public eng::Component {
  public:
    eng::Ref<eng::GameObject> bump;
    eng::Ref<eng::Rigidbody> rb;
    float mass = 10.0f;

    void onTriggerEnter(eng::Collider& other) override;
    static void reflect(eng::TypeBuilder<unattachBump>& b);
};

// A slider hook for the suspension travel of the wheel "WheelColliderL0".
class RuntimeWH : public eng::Component {
  public:
    eng::Ref<eng::WheelCollider> wh;

    void OnValueChanged(float value);
    void start() override;
    static void reflect(eng::TypeBuilder<RuntimeWH>& b);
};

} // namespace parking
