/*
 * Orbits a camera around a target. Mouse input changes the wanted angles xDeg and yDeg and the
 * wanted distance; lateUpdate() eases the real rotation and distance towards them, then places the
 * camera back along its own view direction. Left alone for long enough, the camera starts to drift
 * round by itself. Init() takes its starting values from the camera's pose, so it has to run
 * before the first lateUpdate() has anything sensible to ease from.
 */
#include "garage/CameraRotate.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

using namespace eng;

namespace garage {

namespace {
// Unsigned angle in degrees; 0 when either vector is degenerate.
float unsignedAngle(const Vec3& a, const Vec3& b) {
    float denom = std::sqrt(Vec3::dot(a, a) * Vec3::dot(b, b));
    if (denom < 1e-15f)
        return 0;
    // Rounding can push the quotient just past 1 or -1, where acos returns NaN.
    float c = std::clamp(Vec3::dot(a, b) / denom, -1.0f, 1.0f);
    return std::acos(c) * 57.29578f;
}
} // namespace

void CameraRotate::reflect(TypeBuilder<CameraRotate>& b) {
    ENG_FIELD(b, targetObject);
    ENG_FIELD(b, targetOffset);
    ENG_FIELD(b, averageDistance).nonNegative();
    ENG_FIELD(b, maxDistance).nonNegative();
    ENG_FIELD(b, minDistance).nonNegative();
    ENG_FIELD(b, xSpeed);
    ENG_FIELD(b, ySpeed);
    ENG_FIELD(b, yMinLimit);
    ENG_FIELD(b, yMaxLimit);
    ENG_FIELD(b, zoomSpeed);
    ENG_FIELD(b, panSpeed);
    ENG_FIELD(b, zoomDampening);
    ENG_FIELD(b, rotateOnOff);
    ENG_FIELD(b, xDeg).runtime();
    ENG_FIELD(b, yDeg).runtime();
    ENG_FIELD(b, currentDistance).runtime();
    ENG_FIELD(b, desiredDistance).runtime();
    ENG_FIELD(b, idleTimer).runtime();
    ENG_FIELD(b, idleSmooth).runtime();
    ENG_OP(b, Init);
}

// Takes off at most one full turn before clamping. With limits 0 to 80, 370 becomes 10 and stays,
// while 800 becomes 440 and ends at 80. min must not exceed max.
float CameraRotate::ClampAngle(float angle, float min, float max) {
    if (angle < -360)
        angle += 360;
    if (angle > 360)
        angle -= 360;
    return std::clamp(angle, min, max);
}

// Enabling runs before the scene's start hooks; the first Init waits for start
// so the target and the camera pose from the scene are in place.
void CameraRotate::onEnable() {
    // On a later enabling the orbit starts afresh from the camera's present pose and
    // averageDistance.
    if (initialised_)
        Init();
}

void CameraRotate::start() {
    initialised_ = true;
    Init();
}

void CameraRotate::Init() {
    Transform* cam = transform();
    // Without a target, one is made averageDistance straight ahead of the camera, so the orbit
    // begins where the camera stands, apart from targetOffset. It is kept in targetObject, and a
    // second Init() reuses it.
    if (!targetObject) {
        GameObject* go = world().createObject("Cam Target");
        go->transform()->setPosition(cam->position() + cam->forward() * averageDistance);
        targetObject = go->transform();
    }
    currentDistance = desiredDistance = averageDistance;
    position = cam->position();
    rotation = currentRotation = desiredRotation = cam->rotation();
    xDeg = unsignedAngle(Vec3::right(), cam->right());
    yDeg = unsignedAngle(Vec3::up(), cam->up());
    // Updates the member alone; the transform moves in lateUpdate().
    position = targetObject->position() - (rotation * Vec3::forward() * currentDistance + targetOffset);
}

void CameraRotate::lateUpdate() {
    if (!targetObject)
        return;
    Transform* cam = transform();
    // A constant, not the frame's duration, so the speeds below count per call.
    const float step = 0.02f;
    if (InputApi::getMouseButton(2) && InputApi::getKey(KeyCode::LeftAlt) &&
        InputApi::getKey(KeyCode::LeftControl)) {
        // Scaling by the distance makes zoom steps shrink close to the target: a mouse move of 1
        // with zoomSpeed 40 changes a distance of 5 by 0.5, and a distance of 1 by 0.1.
        desiredDistance -=
            InputApi::getAxis("Mouse Y") * step * float(zoomSpeed) * 0.125f * std::fabs(desiredDistance);
    } else if (InputApi::getMouseButton(0)) {
        xDeg += InputApi::getAxis("Mouse X") * xSpeed * step;
        yDeg -= InputApi::getAxis("Mouse Y") * ySpeed * step;
        yDeg = ClampAngle(yDeg, float(yMinLimit), float(yMaxLimit));
        desiredRotation = Quat::euler(yDeg, xDeg, 0);
        currentRotation = cam->rotation();
        // Covers a fraction of the remaining turn per call; a zoomDampening of 5 gives 0.1 here
        // and 0.2 in the idle branch.
        rotation = Quat::lerp(currentRotation, desiredRotation, step * zoomDampening);
        cam->setRotation(rotation);
        idleTimer = idleSmooth = 0;
    } else {
        idleTimer += step;
        // idleTimer grows by 0.02 a call, so a rotateOnOff of 5 means about 250 calls without a
        // drag. Zero or less turns the drift off.
        if (idleTimer > rotateOnOff && rotateOnOff > 0) {
            // Builds up slowly from 0 (the first step adds 0.0001) to at most 1, so the drift
            // fades in rather than jumping to full speed.
            idleSmooth = std::clamp(idleSmooth + (idleSmooth + step) * 0.005f, 0.0f, 1.0f);
            xDeg += xSpeed * 0.001f * idleSmooth;
        }
        yDeg = ClampAngle(yDeg, float(yMinLimit), float(yMaxLimit));
        desiredRotation = Quat::euler(yDeg, xDeg, 0);
        currentRotation = cam->rotation();
        rotation = Quat::lerp(currentRotation, desiredRotation, 2 * step * zoomDampening);
        cam->setRotation(rotation);
    }
    desiredDistance -=
        InputApi::getAxis("Mouse ScrollWheel") * step * float(zoomSpeed) * std::fabs(desiredDistance);
    // std::clamp requires minDistance <= maxDistance.
    desiredDistance = std::clamp(desiredDistance, minDistance, maxDistance);
    currentDistance =
        currentDistance + (desiredDistance - currentDistance) * std::clamp(step * zoomDampening, 0.0f, 1.0f);
    position = targetObject->position() - (rotation * Vec3::forward() * currentDistance + targetOffset);
    cam->setPosition(position);
}

} // namespace garage
