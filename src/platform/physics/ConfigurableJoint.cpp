#include "platform/physics/ConfigurableJoint.h"

#include "platform/core/World.h"
#include "platform/physics/PhysicsSystem.h"

namespace eng {

void ConfigurableJoint::onEnable() {
    PhysicsSystem::of(world()).attachJoint(*this);
}
void ConfigurableJoint::onDisable() {
    if (system_)
        system_->detachJoint(*this);
}

void ConfigurableJoint::setEnableCollision(bool on) {
    enableCollision_ = on;
    if (system_ && id_ != kNoPhysicsId)
        system_->physics().setJointCollision(id_, on);
}

} // namespace eng
