#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/input/Input.h"

namespace eng {
class Rigidbody;
}

namespace vehicle {

// A speed boost on a key below a speed cap: a push while held, or a kick per press.
class VehicleNitro : public eng::Component {
  public:
    enum class Mode { Acceleration = 0, Impulse = 1 };
    Mode mode = Mode::Acceleration;
    float value = 10;
    float maxVelocity = 50;
    int key = eng::KeyCode::N;
    eng::Ref<eng::Rigidbody> m_rigidbody;

    void onEnable() override;
    void fixedUpdate() override;
    void update() override;
    static void reflect(eng::TypeBuilder<VehicleNitro>& b);
};

} // namespace vehicle
