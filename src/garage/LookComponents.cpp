/*
 * Turns objects towards a target, a camera or a compass heading, or keeps them spinning. The
 * components share no state: each does one small step per update, and those that need a reference
 * skip the step while it is unset. FollowHeading turns no transform itself but feeds the steering
 * of the vehicle that onEnable() looked up.
 */
#include "garage/LookComponents.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "vehicle/VehicleController2017.h"

using namespace eng;

namespace garage {

void LookTarget::reflect(TypeBuilder<LookTarget>& b) {
    ENG_FIELD(b, Target);
    ENG_FIELD(b, SmoothTime);
}

void LookTarget::fixedUpdate() {
    if (!Target)
        return;
    Vec3 d = Target->position() - transform()->position();
    // Two objects at the same spot give no direction to look along.
    if (d.magnitude() < 1e-6f)
        return;
    Quat want = Quat::lookRotation(d);
    // Covers a share of the angle still left, so the turn slows near its end: 3 * 0.02 s is 6% in
    // one step.
    transform()->setRotation(Quat::slerp(transform()->rotation(), want, SmoothTime * Time::deltaTime()));
}

void CameraLook::reflect(TypeBuilder<CameraLook>& b) {
    ENG_FIELD(b, cameraToLookAt).required();
}

void CameraLook::update() {
    if (!cameraToLookAt)
        return;
    Vec3 c = cameraToLookAt->transform()->position();
    transform()->lookAt(Vec3{c.x, transform()->position().y, c.z});
}

void Rotator::reflect(TypeBuilder<Rotator>& b) {
    ENG_FIELD(b, target);
    ENG_FIELD(b, dir);
    ENG_FIELD(b, speed);
}

void Rotator::start() {
    target = transform();
}

void Rotator::update() {
    if (target)
        target->rotate(dir * (speed * Time::deltaTime()));
}

void GRCamRotate::reflect(TypeBuilder<GRCamRotate>&) {}

void GRCamRotate::update() {
    transform()->rotate(Vec3{0, 0.3f, 0});
}

void FollowHeading::reflect(TypeBuilder<FollowHeading>& b) {
    ENG_FIELD(b, heading);
    ENG_FIELD(b, m_vehicle);
}

void FollowHeading::onEnable() {
    m_vehicle = getComponent<vehicle::VehicleController2017>();
}

float FollowHeading::turnNeeded(float heading, float yaw) {
    float d = heading - yaw;
    // Wraps the difference into one turn first. Heading 10 with yaw 350 gives -340, then 20;
    // heading 350 with yaw 10 gives 340, which the next step makes -20.
    d = std::clamp(d - std::floor(d / 360.0f) * 360.0f, 0.0f, 360.0f);
    if (d > 180)
        d -= 360;
    return d;
}

void FollowHeading::fixedUpdate() {
    // maxSteer is the divisor below, so zero has to stop here.
    if (!m_vehicle || m_vehicle->maxSteer == 0)
        return;
    float d = turnNeeded(heading, transform()->eulerAngles().y);
    // A turn of half maxSteer adds 0.5; a turn of maxSteer or more adds 1.
    m_vehicle->steerInput += std::clamp(d / m_vehicle->maxSteer, -1.0f, 1.0f);
}

} // namespace garage
