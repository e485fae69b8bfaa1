/*
 * Pushes the body along its own forward axis while it is slower than maxVelocity. mode decides
 * which update acts: fixedUpdate for a held key, update for single presses. The cap is tested
 * before the push, so a kick of 10 at 49 can end at 59.
 */
#include "vehicle/VehicleNitro.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/physics/Rigidbody.h"

using namespace eng;

namespace vehicle {

void VehicleNitro::reflect(TypeBuilder<VehicleNitro>& b) {
    ENG_FIELD(b, mode);
    ENG_FIELD(b, value);
    ENG_FIELD(b, maxVelocity).nonNegative();
    ENG_FIELD(b, key);
    ENG_FIELD(b, m_rigidbody).runtime();
}

void VehicleNitro::onEnable() {
    m_rigidbody = getComponentInParent<Rigidbody>();
}

void VehicleNitro::fixedUpdate() {
    if (mode != Mode::Acceleration || !m_rigidbody)
        return;
    if (InputApi::getKey(key) && m_rigidbody->velocity().magnitude() < maxVelocity)
        m_rigidbody->addRelativeForce({0, 0, value}, ForceMode::Acceleration);
}

void VehicleNitro::update() {
    if (mode != Mode::Impulse || !m_rigidbody)
        return;
    // A key press is a per-frame event, so it is read here rather than in the physics step.
    if (InputApi::getKeyDown(key) && m_rigidbody->velocity().magnitude() < maxVelocity)
        m_rigidbody->addRelativeForce({0, 0, value}, ForceMode::VelocityChange);
}

} // namespace vehicle
