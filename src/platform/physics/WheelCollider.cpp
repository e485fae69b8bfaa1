/*
 * Connects a wheel component to its simulated wheel. Enabling it attaches it to its world's
 * PhysicsSystem, and the queries then look up the WheelState under id_ and report what the last
 * physics step left there. Without a system or a state, rpm reads 0 and the ground queries answer
 * false. Drawing goes through placeMesh, which works in the bound body's frame and falls back to
 * getWorldPose when no body is bound.
 */
#include "platform/physics/WheelCollider.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

namespace eng {

void WheelCollider::reflect(TypeBuilder<WheelCollider>& b) {
    // Takes the value as a generic parameter so that one helper serves both the float and the bool
    // property.
    auto readOnly = [](const char* name) {
        return [name](WheelCollider&, const auto&) { throw FieldError(std::string(name) + " is read-only"); };
    };
    ENG_FIELD(b, radius);
    ENG_FIELD(b, mass);
    ENG_FIELD(b, suspensionDistance);
    ENG_FIELD(b, forceAppPointDistance);
    ENG_FIELD(b, wheelDampingRate);
    ENG_FIELD(b, center);
    ENG_FIELD(b, suspensionSpring);
    ENG_FIELD(b, forwardFriction);
    ENG_FIELD(b, sidewaysFriction);
    ENG_FIELD(b, motorTorque);
    ENG_FIELD(b, brakeTorque);
    ENG_FIELD(b, steerAngle);
    // Results of the wheel model: scripts read them, nothing writes them.
    b.property<float>(
         "rpm", [](const WheelCollider& w) { return w.rpm(); }, readOnly("rpm"))
        .property<bool>(
            "isGrounded", [](const WheelCollider& w) { return w.isGrounded(); }, readOnly("isGrounded"));
}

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
        // With no simulated wheel, the pose is full extension without steer or spin: an upright,
        // unscaled object with its mount at height 1 and a suspensionDistance of 0.3 gives 0.7.
        pos = transform()->transformPoint(center) - transform()->up() * suspensionDistance;
        rot = transform()->rotation();
        return;
    }
    PhysicsPose p = system_->physics().wheelPose(id_, system_->renderAlpha(boundBody()));
    pos = p.position;
    rot = p.rotation;
}

void WheelCollider::placeMesh(Transform& mesh) const {
    Rigidbody* rb = system_ && id_ != kNoPhysicsId ? boundBody() : nullptr;
    if (!rb) {
        Vec3 pos;
        Quat rot;
        getWorldPose(pos, rot);
        mesh.setPositionAndRotation(pos, rot);
        return;
    }
    float alpha = system_->renderAlpha(rb);
    const Transform* frame = rb->transform();
    // Versions first: they differ on every frame a car moves.
    if (&mesh == placed_.mesh && frame == placed_.frame && mesh.version() == placed_.version &&
        frame->version() == placed_.frameVersion) {
        // Unmoved transforms are not enough to skip: the suspension, spin, steer or blend factor
        // may have changed since the last placing.
        const WheelState* s = system_->physics().wheel(id_);
        if (s && placed_.inputs == Placed::Inputs::of(*s, alpha))
            return;
    }
    const WheelState* s = nullptr;
    PhysicsPose p = system_->physics().wheelPoseOnBody(id_, alpha, &s);
    mesh.setPoseIn(*frame, p.position, p.rotation);
    // A null mesh matches no later call, so a placing made without a state is never reused.
    placed_.mesh = s ? &mesh : nullptr;
    placed_.frame = frame;
    // Read after setPoseIn, so that this write itself does not look like a move next time.
    placed_.version = mesh.version();
    placed_.frameVersion = frame->version();
    if (s)
        placed_.inputs = Placed::Inputs::of(*s, alpha);
}

bool WheelCollider::getGroundHit(WheelHit& hit) const {
    const WheelState* s = system_ ? system_->physics().wheel(id_) : nullptr;
    if (!s || !s->grounded)
        return false;
    Collider* ground = ground_.get();
    // Looks the collider up again only when the cached one is gone, the wheel stands on another,
    // or its id has changed.
    if (!ground || groundId_ != s->hit.collider || ground->colliderId() != groundId_) {
        groundId_ = s->hit.collider;
        ground = system_->colliderFor(groundId_);
        ground_.reset(ground);
    }
    hit.collider = ground;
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
    return system_ ? boundBody() : nullptr;
}

Rigidbody* WheelCollider::boundBody() const {
    Rigidbody* rb = rb_.get();
    // A live Rigidbody may carry a different body id than the one bound, so the ids must match;
    // the kNoPhysicsId test stops two unset ids from passing as equal.
    return rb && body_ != kNoPhysicsId && rb->bodyId() == body_ ? rb : nullptr;
}

} // namespace eng
