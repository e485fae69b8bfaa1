/*
 * Ties a joint component to its world's PhysicsSystem: enabling attaches it, disabling detaches
 * it. The bodies may not exist at that point, so the system keeps the joint listed and tries again
 * before each step.
 */
#include "platform/physics/ConfigurableJoint.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

namespace eng {

void ConfigurableJoint::reflect(TypeBuilder<ConfigurableJoint>& b) {
    ENG_FIELD(b, connectedBody);
    ENG_FIELD(b, anchor);
    ENG_FIELD(b, angularLimitLow);
    ENG_FIELD(b, angularLimitHigh);
    b.property<bool>(
        "enableCollision", [](const ConfigurableJoint& j) { return j.enableCollision(); },
        [](ConfigurableJoint& j, bool v) { j.setEnableCollision(v); });
}

void ConfigurableJoint::onEnable() {
    PhysicsSystem::of(world()).attachJoint(*this);
}
void ConfigurableJoint::onDisable() {
    if (system_)
        system_->detachJoint(*this);
}

// Reaches a live joint directly, without rebuilding it. With no joint yet, the stored flag goes in
// when attachJoint creates one.
void ConfigurableJoint::setEnableCollision(bool on) {
    enableCollision_ = on;
    if (system_ && id_ != kNoPhysicsId)
        system_->physics().setJointCollision(id_, on);
}

} // namespace eng
