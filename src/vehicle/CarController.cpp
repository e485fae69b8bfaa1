/*
 * Moves its object straight from held keys: W and S slide it along its own z axis, W towards
 * negative z, and A and D turn it about its own y axis. Each key is tested on its own, so opposite
 * keys held together cancel out.
 */
#include "vehicle/CarController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/input/Input.h"

using namespace eng;

namespace vehicle {

void CarController::reflect(TypeBuilder<CarController>& b) {
    ENG_FIELD(b, CarMaxSpeed);
    ENG_FIELD(b, CarTorque);
    ENG_FIELD(b, CarBrakeTorque);
    ENG_FIELD(b, TuningSpeed);
    ENG_FIELD(b, TuningTorque);
    ENG_FIELD(b, TuningBrake);
}

void CarController::update() {
    Transform* t = transform();
    float move = TuningSpeed + CarMaxSpeed;
    float turn = TuningBrake + CarBrakeTorque;
    if (InputApi::getKey(KeyCode::W))
        t->translate({0, 0, -move}, Space::Self);
    if (InputApi::getKey(KeyCode::S))
        t->translate({0, 0, move}, Space::Self);
    if (InputApi::getKey(KeyCode::A))
        t->rotate({0, -turn, 0}, Space::Self);
    if (InputApi::getKey(KeyCode::D))
        t->rotate({0, turn, 0}, Space::Self);
}

} // namespace vehicle
