/*
 * Orbits a camera round a pivot object from the input axes. start() sets only the first distance;
 * after that each update() turns the pivot to the new angles, works out a point behind it and
 * moves the camera part of the way there. Angles, zoom and distances carry over in fields from one
 * call to the next.
 */
#include "garage/ModelViewControls.h"

#include "garage/CameraRotate.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"

using namespace eng;

namespace garage {

namespace {
// The engine's clamp: min wins when the limits cross, as the defaults do.
float clampRange(float v, float lo, float hi) {
    // std::clamp is undefined when hi is below lo, which is the case for the default distances of
    // 9 and 6.
    if (v < lo)
        return lo;
    if (v > hi)
        return hi;
    return v;
}
} // namespace

void ModelViewControls::reflect(TypeBuilder<ModelViewControls>& b) {
    ENG_FIELD(b, yMinLimit);
    ENG_FIELD(b, yMaxLimit);
    ENG_FIELD(b, yDeg);
    ENG_FIELD(b, xDeg);
    ENG_FIELD(b, currentDistance).runtime();
    ENG_FIELD(b, desiredDistance);
    ENG_FIELD(b, maxDistance);
    ENG_FIELD(b, minDistance);
    ENG_FIELD(b, position).runtime();
    ENG_FIELD(b, sensitivity);
    ENG_FIELD(b, targetObject).required();
    ENG_FIELD(b, camObject).required();
    ENG_FIELD(b, Zoom);
    ENG_FIELD(b, ZoomMin);
    ENG_FIELD(b, ZoomMax);
    ENG_FIELD(b, ZoomMultplier);
    ENG_OP(b, CameraControlUpdate);
}

void ModelViewControls::start() {
    // With the defaults, 3 is below the minimum of 9, so currentDistance starts at 9.
    currentDistance = clampRange(desiredDistance, minDistance, maxDistance);
}

void ModelViewControls::update() {
    CameraControlUpdate();
}

void ModelViewControls::CameraControlUpdate() {
    if (!targetObject || !camObject)
        return;
    Zoom = CameraRotate::ClampAngle(Zoom, ZoomMin, ZoomMax);
    Zoom -= InputApi::getAxis("Mouse ScrollWheel") * ZoomMultplier;
    yDeg += InputApi::getAxis("Vertical") * sensitivity;
    xDeg -= InputApi::getAxis("Horizontal") * sensitivity;
    yDeg = CameraRotate::ClampAngle(yDeg, float(yMinLimit), float(yMaxLimit));
    Transform* pivot = targetObject->transform();
    desiredRotation = Quat::euler(yDeg, xDeg, 0);
    // Must run before setRotation(): the pivot still has its earlier rotation here, and afterwards
    // both ends of the lerp would be the same.
    rotation = Quat::lerp(pivot->rotation(), desiredRotation, 0.05f);
    pivot->setRotation(desiredRotation);
    desiredDistance = clampRange(desiredDistance + Zoom, minDistance, maxDistance);
    currentDistance += ((Zoom + desiredDistance) - currentDistance) * 0.05f;
    position = pivot->position() - (rotation * Vec3::forward()) * currentDistance;
    Transform* cam = camObject->transform();
    // Closes 5% of the gap per call: 2 units away becomes 1.9.
    cam->setPosition(cam->position() + (position - cam->position()) * 0.05f);
}

} // namespace garage
