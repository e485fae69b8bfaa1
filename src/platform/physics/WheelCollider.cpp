#include "platform/physics/WheelCollider.h"

#include "platform/core/World.h"
#include "platform/physics/PhysicsSystem.h"

namespace eng {

void WheelCollider::onEnable() {
    PhysicsSystem::of(world()).attachWheel(*this);
}
void WheelCollider::onDisable() {
    if (system_)
        system_->detachWheel(*this);
}

float WheelCollider::rpm() const {
    const WheelState* s = system_ ? system_->physics().wheel(id_) : nullptr;
    return s ? s->rpm() : 0.0f;
}

bool WheelCollider::isGrounded() const {
    const WheelState* s = system_ ? system_->physics().wheel(id_) : nullptr;
    return s && s->grounded;
}

void WheelCollider::getWorldPose(Vec3& pos, Quat& rot) const {
    if (!system_ || id_ == kNoPhysicsId) {
        pos = transform()->transformPoint(center) - transform()->up() * suspensionDistance;
        rot = transform()->rotation();
        return;
    }
    PhysicsPose p = system_->physics().wheelPose(id_, system_->renderAlpha(body_));
    pos = p.position;
    rot = p.rotation;
}

bool WheelCollider::getGroundHit(WheelHit& hit) const {
    const WheelState* s = system_ ? system_->physics().wheel(id_) : nullptr;
    if (!s || !s->grounded)
        return false;
    hit.collider = system_->colliderFor(s->hit.collider);
    hit.point = s->hit.point;
    hit.normal = s->hit.normal;
    hit.forwardDir = s->hit.forwardDir;
    hit.sidewaysDir = s->hit.sidewaysDir;
    hit.force = s->hit.force;
    hit.forwardSlip = s->hit.forwardSlip;
    hit.sidewaysSlip = s->hit.sidewaysSlip;
    return true;
}

Rigidbody* WheelCollider::attachedRigidbody() const {
    return system_ ? system_->rigidbodyFor(body_) : nullptr;
}

} // namespace eng
