/*
 * Tows a trailer behind the player's car, with two small helpers beside it: a bumper that comes
 * loose and a slider hook for a wheel. TrailerHitch waits for the car, sets the trailer behind it,
 * joins the two bodies and last calls Trailer::SetActive, which lets fixedUpdate write the rolling
 * torque. The wheel meshes are placed in update whether the trailer is hitched or not.
 */
#include "parking/Trailer.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "vehicle/FlashLight.h"

using namespace eng;

namespace parking {

namespace {
constexpr float kRollingTorque = 0.5f;
}

void Trailer::reflect(TypeBuilder<Trailer>& b) {
    ENG_FIELD(b, Wheel_Colliders);
    ENG_FIELD(b, Wheel_Transforms);
    ENG_FIELD(b, rigid).runtime();
    ENG_FIELD(b, centerOfMass).within(10);
    ENG_FIELD(b, isActive).runtime();
    ENG_OP(b, SetActive);
}

void Trailer::start() {
    // The centre of mass goes to the body the first wheel hangs on, which need not be the
    // Rigidbody on this object that `rigid` holds.
    if (!Wheel_Colliders.empty() && Wheel_Colliders[0])
        if (Rigidbody* body = Wheel_Colliders[0]->attachedRigidbody())
            body->setCenterOfMass(centerOfMass);
    rigid = getComponent<Rigidbody>();
    if (rigid)
        rigid->setInterpolate(true);
}

void Trailer::fixedUpdate() {
    // Per physics step, as the car's controls are: set per frame, the torque
    // would change on other steps at another frame rate, and a replay drift.
    if (!isActive)
        return;
    // Grounding is read again in each step, so a wheel in the air gets no torque until it touches
    // down.
    for (const Ref<WheelCollider>& w : Wheel_Colliders)
        if (w)
            w->motorTorque = w->isGrounded() ? kRollingTorque : 0.0f;
}

void Trailer::update() {
    for (size_t i = 0; i < Wheel_Colliders.size() && i < Wheel_Transforms.size(); ++i)
        if (Wheel_Colliders[i] && Wheel_Transforms[i])
            Wheel_Colliders[i]->placeMesh(*Wheel_Transforms[i]);
}

// One switch for three things: the torque in fixedUpdate, the indicators and the joint's collision
// setting. A trailer without lights or joint still changes its own state.
void Trailer::SetActive(bool state) {
    isActive = state;
    if (auto* f = getComponent<vehicle::FlashLight>())
        f->isActive = state;
    if (auto* joint = getComponent<ConfigurableJoint>())
        joint->setEnableCollision(state);
}

void TrailerHitch::reflect(TypeBuilder<TrailerHitch>& b) {
    ENG_FIELD(b, trailer).required();
    ENG_FIELD(b, hitchOnStart);
    ENG_FIELD(b, towGap).nonNegative();
}

void TrailerHitch::start() {
    if (trailer && hitchOnStart)
        startSequence(hitch());
}

Sequence TrailerHitch::hitch() {
    // The car is spawned by the level's loader; it is there by the end of the frame.
    co_await EndOfFrame();
    GameObject* car = world().findWithTag("Player");
    Rigidbody* carBody = car ? car->getComponent<Rigidbody>() : nullptr;
    // The trailer is tested again here, although start() did so, because a wait lies between the
    // two.
    auto* joint = trailer ? trailer->getComponent<ConfigurableJoint>() : nullptr;
    if (!carBody || !joint) {
        LOG_WARN("TrailerHitch: no car or no joint on the trailer; the trailer stays unhitched");
        co_return;
    }
    // Distance from the car's origin to the rear of its box, or 2 m without one. A box 4.4 m long
    // centred 0.2 m forward gives 2.2 - 0.2 = 2.0, so a towGap of 0.35 puts the tow point 2.35 m
    // behind the origin.
    float back = 2.0f;
    if (auto* box = car->getComponent<BoxCollider>())
        back = box->size().z * 0.5f - box->center().z;
    Transform* ct = car->transform();
    Vec3 tow = ct->transformPoint({0, joint->anchor.y, -(back + towGap)});
    Quat rot = ct->rotation();
    // Works back from the tow point to the trailer's origin: an anchor 3 m ahead of that origin
    // puts the trailer 3 m behind the tow point. The car's rotation turns the offset because the
    // trailer takes the same rotation.
    Vec3 at = tow - rot * Vec3{0, joint->anchor.y, joint->anchor.z};
    at.y = ct->position().y;
    trailer->transform()->setPositionAndRotation(at, rot);
    PhysicsSystem::of(world()).teleported(*trailer->gameObject());
    joint->connectedBody = carBody;
    // Switched off and on only after the move and the new connectedBody, so the joint comes on
    // with both in place.
    joint->setEnabled(false);
    joint->setEnabled(true);
    trailer->SetActive(true);
}

void unattachBump::reflect(TypeBuilder<unattachBump>& b) {
    ENG_FIELD(b, bump).required();
    ENG_FIELD(b, rb);
    ENG_FIELD(b, mass).nonNegative();
}

// The added Rigidbody doubles as the "already hit" mark, so an object that has one from the outset
// ignores its trigger.
void unattachBump::onTriggerEnter(Collider&) {
    LOG_INFO("hit detcted");
    // A second hit finds the body already there and leaves it be.
    if (getComponent<Rigidbody>())
        return;
    auto* body = gameObject()->addComponent<Rigidbody>();
    body->setMass(mass);
    body->setUseGravity(true);
    if (bump)
        bump->transform()->setParent(nullptr, true);
}

void RuntimeWH::reflect(TypeBuilder<RuntimeWH>& b) {
    ENG_FIELD(b, wh).runtime();
    ENG_OP(b, OnValueChanged);
}

// The lookup by name happens once; if it finds nothing, OnValueChanged leaves the slider without
// effect.
void RuntimeWH::start() {
    if (GameObject* go = world().find("WheelColliderL0"))
        wh = go->getComponent<WheelCollider>();
}

void RuntimeWH::OnValueChanged(float value) {
    if (wh)
        wh->suspensionDistance = value;
}

} // namespace parking
