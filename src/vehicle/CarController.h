#pragma once
#include "platform/core/Component.h"

namespace vehicle {

// A keyboard mover without physics: slides and turns its object directly.
class CarController : public eng::Component {
  public:
    float CarMaxSpeed = 0.1f;
    float CarTorque = 0.1f;
    float CarBrakeTorque = 0.1f;
    float TuningSpeed = 0;
    float TuningTorque = 0;
    float TuningBrake = 0;

    void update() override;
    static void reflect(eng::TypeBuilder<CarController>& b);
};

} // namespace vehicle
