/*
 * Each update clamps the body's speed to the allowed range and eases oldVelocity towards it, so
 * readers get a value without sudden jumps.
 */
#include "vehicle/PlayerScript.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"

using namespace eng;

namespace vehicle {

void PlayerScript::reflect(TypeBuilder<PlayerScript>& b) {
    ENG_FIELD(b, oldVelocity).runtime();
    ENG_FIELD(b, newVelocity).runtime();
    ENG_FIELD(b, minVelocity);
    ENG_FIELD(b, maxVelocity);
}

void PlayerScript::update() {
    if (!body_)
        body_ = getComponent<Rigidbody>();
    Rigidbody* rb = body_.get();
    float v = rb ? rb->velocity().magnitude() : 0.0f;
    newVelocity = mathf::clamp(v, minVelocity, maxVelocity);
    // The blend depends on frame time: a 0.02 s frame closes 20% of the remaining gap.
    oldVelocity = mathf::lerp(oldVelocity, newVelocity, 10.0f * Time::deltaTime());
}

} // namespace vehicle
