#include "vehicle/CarController.h"

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"

using namespace eng;

namespace vehicle {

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
