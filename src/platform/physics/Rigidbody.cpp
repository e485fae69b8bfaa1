/*
 * Keeps a body's settings on a component and passes them to the physics world while a simulated
 * body exists. The pair system_ and id_ decides which case holds. Setters for mass, drag, freezing
 * and the like store the value first and then forward it, so a setting made without a body is not
 * lost. Velocities go to pending fields until there is a body, while forces, moves and sleep calls
 * made without one are dropped. Enabling hands the component to the PhysicsSystem, and disabling
 * or destroying it takes it out again.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsSystem.h"

namespace eng {

namespace {
bool finite(float f) {
    return std::isfinite(f);
}
} // namespace

void Rigidbody::reflect(TypeBuilder<Rigidbody>& b) {
    // Served through the accessors: a change reaches the simulated body at once.
    b.property<float>(
         "mass", [](const Rigidbody& r) { return r.mass(); }, [](Rigidbody& r, float v) { r.setMass(v); })
        .nonNegative()
        .property<float>(
            "drag", [](const Rigidbody& r) { return r.drag(); }, [](Rigidbody& r, float v) { r.setDrag(v); })
        .nonNegative()
        .property<float>(
            "angularDrag", [](const Rigidbody& r) { return r.angularDrag(); },
            [](Rigidbody& r, float v) { r.setAngularDrag(v); })
        .nonNegative()
        .property<Vec3>(
            "velocity", [](const Rigidbody& r) { return r.velocity(); },
            [](Rigidbody& r, const Vec3& v) { r.setVelocity(v); })
        .property<Vec3>(
            "angularVelocity", [](const Rigidbody& r) { return r.angularVelocity(); },
            [](Rigidbody& r, const Vec3& v) { r.setAngularVelocity(v); })
        .property<Vec3>(
            "centerOfMass", [](const Rigidbody& r) { return r.centerOfMass(); },
            [](Rigidbody& r, const Vec3& v) { r.setCenterOfMass(v); })
        // Far beyond any body of the game; past it the solver turns velocities to NaN.
        .within(100)
        .property<bool>(
            "isKinematic", [](const Rigidbody& r) { return r.isKinematic(); },
            [](Rigidbody& r, bool v) { r.setKinematic(v); })
        .property<bool>(
            "useGravity", [](const Rigidbody& r) { return r.useGravity(); },
            [](Rigidbody& r, bool v) { r.setUseGravity(v); })
        .property<bool>(
            "interpolate", [](const Rigidbody& r) { return r.interpolate(); },
            [](Rigidbody& r, bool v) { r.setInterpolate(v); })
        .property<bool>(
            "freezeRotation", [](const Rigidbody& r) { return r.freezeRotation(); },
            [](Rigidbody& r, bool v) { r.setFreezeRotation(v); })
        .op("WakeUp", &Rigidbody::wakeUp)
        .op("Sleep", &Rigidbody::sleep);
}

// Leaves the enclosing method with `value` when there is no body, otherwise declares `w` for the
// lines after it. Void methods leave the argument empty, which makes a plain return. It expands to
// two statements, the last without its semicolon, so it must stand at the top level of a method
// and not under an unbraced if. Whatever comes before it runs with or without a body.
#define BODY_OR(value)                                                                                       \
    if (!system_ || id_ == kNoPhysicsId)                                                                     \
        return value;                                                                                        \
    PhysicsWorld& w = system_->physics()

void Rigidbody::awake() {}
void Rigidbody::onEnable() {
    PhysicsSystem::of(world()).addRigidbody(*this);
}
void Rigidbody::onDisable() {
    if (system_ && id_ != kNoPhysicsId)
        system_->removeRigidbody(*this);
}
// Repeats the check from onDisable, so a body still held at destruction is removed as well.
void Rigidbody::onDestroy() {
    if (system_ && id_ != kNoPhysicsId)
        system_->removeRigidbody(*this);
}

void Rigidbody::setMass(float m) {
    // A zero, negative or non-finite mass is ignored and the old one stays, unlike drag, where a
    // negative value becomes 0.
    if (!finite(m) || m <= 0)
        return;
    mass_ = m;
    BODY_OR();
    w.setMass(id_, m);
}
void Rigidbody::setDrag(float d) {
    if (!finite(d))
        return;
    // A drag of -0.5 is stored as 0, and the world is given the stored value rather than the
    // argument.
    drag_ = d < 0 ? 0 : d;
    BODY_OR();
    w.setDrag(id_, drag_);
}
void Rigidbody::setAngularDrag(float d) {
    if (!finite(d))
        return;
    angularDrag_ = d < 0 ? 0 : d;
    BODY_OR();
    w.setAngularDrag(id_, angularDrag_);
}
void Rigidbody::setKinematic(bool k) {
    isKinematic_ = k;
    BODY_OR();
    w.setKinematic(id_, k);
}
void Rigidbody::setUseGravity(bool g) {
    useGravity_ = g;
    BODY_OR();
    w.setUseGravity(id_, g);
}
// Overwrites all three axes, so a freeze set earlier on a single axis is lost.
void Rigidbody::setFreezeRotation(bool on) {
    setFreezeRotation(on, on, on);
}
void Rigidbody::setFreezeRotation(bool x, bool y, bool z) {
    // The flag means all three axes: x and z frozen with y free leaves it false, though freeze_[0]
    // and freeze_[2] are set.
    freezeRotation_ = x && y && z;
    freeze_[0] = x;
    freeze_[1] = y;
    freeze_[2] = z;
    BODY_OR();
    w.setFreezeRotation(id_, x, y, z);
}
void Rigidbody::setFreezePosition(bool x, bool y, bool z) {
    // Slots 0 to 2 of freeze_ hold the rotation axes and 3 to 5 the position axes, so the two
    // setters never touch each other's.
    freeze_[3] = x;
    freeze_[4] = y;
    freeze_[5] = z;
    BODY_OR();
    w.setFreezePosition(id_, x, y, z);
}

Vec3 Rigidbody::velocity() const {
    BODY_OR(pendingVelocity_);
    return w.velocity(id_);
}
void Rigidbody::setVelocity(const Vec3& v) {
    // Written out instead of using BODY_OR because the case without a body has work to do: it
    // keeps the vector for velocity() to read back. A non-finite one is dropped and the earlier
    // pending value stays.
    if (!system_ || id_ == kNoPhysicsId) {
        if (v.isFinite())
            pendingVelocity_ = v;
        return;
    }
    system_->physics().setVelocity(id_, v);
}
Vec3 Rigidbody::angularVelocity() const {
    BODY_OR(pendingAngular_);
    return w.angularVelocity(id_);
}
void Rigidbody::setAngularVelocity(const Vec3& av) {
    if (!system_ || id_ == kNoPhysicsId) {
        if (av.isFinite())
            pendingAngular_ = av;
        return;
    }
    system_->physics().setAngularVelocity(id_, av);
}
Vec3 Rigidbody::centerOfMass() const {
    BODY_OR(com_);
    return w.centerOfMass(id_);
}
void Rigidbody::setCenterOfMass(const Vec3& local) {
    // One bad component refuses the whole vector, before comSet_ or com_ changes.
    if (!local.isFinite())
        return;
    // Marks the centre as chosen by the caller; resetCenterOfMass clears the mark.
    comSet_ = true;
    com_ = local;
    BODY_OR();
    w.setCenterOfMass(id_, local);
}
void Rigidbody::resetCenterOfMass() {
    comSet_ = false;
    BODY_OR();
    w.resetCenterOfMass(id_);
}
Vec3 Rigidbody::worldCenterOfMass() const {
    // com_ is in the object's frame, so without a body the transform carries it into the world.
    BODY_OR(transform()->transformPoint(com_));
    return w.worldCenterOfMass(id_);
}
Vec3 Rigidbody::pointVelocity(const Vec3& p) const {
    BODY_OR(Vec3{});
    return w.pointVelocity(id_, p);
}
// Reads the simulated body while there is one, and the transform only when there is none.
Vec3 Rigidbody::position() const {
    BODY_OR(transform()->position());
    return w.bodyPose(id_).position;
}
Quat Rigidbody::rotation() const {
    BODY_OR(transform()->rotation());
    return w.bodyPose(id_).rotation;
}

// Nothing is stored here: a force given before the body exists is lost, not applied later.
void Rigidbody::addForce(const Vec3& f, ForceMode mode) {
    BODY_OR();
    w.addForce(id_, f, mode, Space::World);
}
// Same call as addForce, but the vector is taken along the body's own axes.
void Rigidbody::addRelativeForce(const Vec3& f, ForceMode mode) {
    BODY_OR();
    w.addForce(id_, f, mode, Space::Self);
}
void Rigidbody::addForceAtPosition(const Vec3& f, const Vec3& p, ForceMode mode) {
    BODY_OR();
    w.addForceAtPosition(id_, f, p, mode);
}
void Rigidbody::addTorque(const Vec3& t, ForceMode mode) {
    BODY_OR();
    w.addTorque(id_, t, mode, Space::World);
}
void Rigidbody::addRelativeTorque(const Vec3& t, ForceMode mode) {
    BODY_OR();
    w.addTorque(id_, t, mode, Space::Self);
}
void Rigidbody::movePosition(const Vec3& p) {
    BODY_OR();
    // The world takes a whole pose, so the body's present rotation is read back and passed along
    // to keep it; moveRotation does the same with the position. The last argument is true for a
    // dynamic body and false for a kinematic one.
    w.setBodyPose(id_, {p, w.bodyPose(id_).rotation}, !isKinematic_);
}
void Rigidbody::moveRotation(const Quat& q) {
    BODY_OR();
    w.setBodyPose(id_, {w.bodyPose(id_).position, q}, !isKinematic_);
}
void Rigidbody::sleep() {
    BODY_OR();
    w.sleep(id_);
}
void Rigidbody::wakeUp() {
    BODY_OR();
    w.wakeUp(id_);
}
bool Rigidbody::isSleeping() const {
    // Without a body the answer is false, so false alone does not prove that a body is being
    // simulated.
    BODY_OR(false);
    return w.isSleeping(id_);
}

#undef BODY_OR

} // namespace eng
