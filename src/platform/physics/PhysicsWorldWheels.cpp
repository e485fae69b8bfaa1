// Wheels mounted on bodies; the wheel model itself runs in WheelSolver.cpp.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace eng {

// Registers the wheel twice, in the wheel store and in its body's list, and removeWheel undoes
// both. An unknown body leaves both untouched and yields kNoPhysicsId.
WheelId PhysicsWorld::addWheel(BodyId bodyId, const WheelSettings& settings) {
    auto& w = *impl_;
    BodyRec* b = w.body(bodyId);
    if (!b) {
        LOG_WARN("physics: wheel added to unknown body %u", bodyId.index());
        return kNoPhysicsId;
    }
    WheelId id = w.wheels.add(bodyId, settings);
    b->wheels.push_back(id);
    return id;
}

// Uses the quiet lookup, so removing a wheel twice, or passing the null handle, does nothing and
// logs nothing.
void PhysicsWorld::removeWheel(WheelId id) {
    auto& w = *impl_;
    WheelRec* r = w.wheel(id);
    if (!r)
        return;
    // The owner is read from the wheel's record, so this has to run before the store drops that
    // record. A body that is already gone is simply skipped.
    if (BodyRec* b = w.body(r->body))
        b->wheels.erase(std::remove(b->wheels.begin(), b->wheels.end(), id), b->wheels.end());
    w.wheels.remove(id);
}

// Points at the state inside the wheel's record, not at a copy, so writes through it change the
// wheel itself.
WheelState* PhysicsWorld::wheel(WheelId id) {
    WheelRec* r = impl_->wheel(id);
    return r ? &r->state : nullptr;
}
const WheelState* PhysicsWorld::wheel(WheelId id) const {
    WheelRec* r = impl_->wheel(id);
    return r ? &r->state : nullptr;
}
BodyId PhysicsWorld::wheelBody(WheelId id) const {
    WheelRec* r = impl_->liveWheel(id, __func__);
    return r ? r->body : kNoPhysicsId;
}

namespace {
// The steer turn is kept while the angle holds: most frames it does.
const Quat& steerTurn(WheelRec& r) {
    const WheelState& s = r.state;
    // Compares the bits of the angle: a NaN that stays the same counts as unchanged, while going
    // from 0 to -0 rebuilds the turn.
    if (!r.steerValid || std::memcmp(&r.steerFor, &s.steerAngle, sizeof(float)) != 0) {
        r.steerTurn = Quat::angleAxis(s.steerAngle, Vec3::up());
        r.steerFor = s.steerAngle;
        r.steerValid = true;
    }
    return r.steerTurn;
}

// The wheel centre and turn in its body's frame, between the last two steps.
PhysicsPose poseOnBody(WheelRec& r, float alpha) {
    const WheelState& s = r.state;
    float a = mathf::clamp01(alpha);
    float len = mathf::lerpUnclamped(s.prevSuspensionLength, s.suspensionLength, a);
    float spin = mathf::lerpUnclamped(s.prevSpinAngle, s.spinAngle, a);
    // The right-hand turn acts first: the wheel spins about its own axle, then the spun wheel is
    // steered about the up axis.
    Quat rot = steerTurn(r) * Quat::angleAxis(spin, Vec3::right());
    // The suspension hangs down from the mount: lengths 0.2 and 0.3 at alpha 0.5 put the wheel
    // 0.25 below settings.center.
    return {s.settings.center + Vec3{0, -len, 0}, rot.normalized()};
}
} // namespace

PhysicsPose PhysicsWorld::wheelPose(WheelId id, float alpha) const {
    auto& w = *impl_;
    WheelRec* r = w.liveWheel(id, __func__);
    if (!r)
        return {};
    BodyRec* b = w.body(r->body);
    if (!b)
        return {};
    // Both factors take the same alpha, so the wheel and its body are shown at the same moment
    // between steps.
    return interpolatedPose(b->id, alpha) * poseOnBody(*r, alpha);
}

PhysicsPose PhysicsWorld::wheelPoseOnBody(WheelId id, float alpha, const WheelState** state) const {
    WheelRec* r = impl_->liveWheel(id, __func__);
    // Written for a dead handle too, so the caller gets null there rather than a leftover pointer.
    if (state)
        *state = r ? &r->state : nullptr;
    return r ? poseOnBody(*r, alpha) : PhysicsPose{};
}

} // namespace eng
