/*
 * Flashes whichever of two lamps is nearer to tTarget. takeLamps() fetches the transforms of the
 * first two lights, index 0 being left and 1 right, and update() compares their distances and
 * starts one of two endless sequences. fRight and fLeft record the side started last, so it is not
 * started again each frame. Each sequence stops the other by name before it touches the lamps.
 */
#include "vehicle/FlashLight.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/log/Log.h"
#include "platform/render/Light.h"

using namespace eng;

namespace vehicle {

void FlashLight::reflect(TypeBuilder<FlashLight>& b) {
    ENG_FIELD(b, flashLights);
    ENG_FIELD(b, distanceRight).runtime();
    ENG_FIELD(b, distanceLeft).runtime();
    ENG_FIELD(b, tLeft).runtime();
    ENG_FIELD(b, tRight).runtime();
    ENG_FIELD(b, tTarget);
    ENG_FIELD(b, flashTime).nonNegative();
    ENG_FIELD(b, isActive);
    ENG_FIELD(b, fRight).runtime();
    ENG_FIELD(b, fLeft).runtime();
    ENG_OP(b, SetTarget);
}

void FlashLight::start() {
    startSequence(takeLamps());
}

Sequence FlashLight::takeLamps() {
    co_await EndOfFrame();
    // With fewer than two lamps a transform stays null, and update() then does nothing.
    if (flashLights.size() > 0 && flashLights[0])
        tLeft = flashLights[0]->transform();
    if (flashLights.size() > 1 && flashLights[1])
        tRight = flashLights[1]->transform();
}

void FlashLight::lamp(int index, float intensity) {
    // A negative index turns into a huge unsigned value and fails the same size check.
    if (size_t(index) < flashLights.size() && flashLights[size_t(index)])
        flashLights[size_t(index)]->intensity = intensity;
}

void FlashLight::update() {
    if (!tTarget || !isActive || !tLeft || !tRight)
        return;
    Vec3 target = tTarget->position();
    distanceLeft = (tLeft->position() - target).magnitude();
    distanceRight = (tRight->position() - target).magnitude();
    if (distanceLeft != distanceRight)
        cancelLogged_ = false;
    // A larger left distance means the right lamp is nearer: 3 on the left and 2 on the right
    // flashes the right one.
    if (distanceLeft > distanceRight && !fRight) {
        startSequence("RightFlashing", RightFlashing());
    } else if (distanceLeft < distanceRight && !fLeft) {
        startSequence("LeftFlashing", LeftFlashing());
    } else if (distanceLeft == distanceRight) {
        stopSequence("RightFlashing");
        stopSequence("LeftFlashing");
        // Once per level stretch, not every frame the car stands level.
        if (!cancelLogged_)
            LOG_INFO("Cancel");
        cancelLogged_ = true;
    }
}

Sequence FlashLight::RightFlashing() {
    stopSequence("LeftFlashing");
    fRight = true;
    fLeft = false;
    // The left loop may have been stopped while its lamp was lit, so that lamp is put out here.
    lamp(0, 0.0f);
    for (;;) {
        lamp(1, 0.0f);
        // One dark and one lit phase make a cycle, so a flashTime of 0.5 gives one flash per
        // second.
        co_await WaitForSeconds(flashTime);
        lamp(1, 1.0f);
        co_await WaitForSeconds(flashTime);
    }
}

Sequence FlashLight::LeftFlashing() {
    stopSequence("RightFlashing");
    fLeft = true;
    fRight = false;
    // Mirror of RightFlashing(): the right lamp is darkened once, then only the left one changes.
    lamp(1, 0.0f);
    for (;;) {
        lamp(0, 0.0f);
        co_await WaitForSeconds(flashTime);
        lamp(0, 1.0f);
        co_await WaitForSeconds(flashTime);
    }
}

} // namespace vehicle
