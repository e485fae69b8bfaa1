/*
 * Lets a pointer turn and zoom a camera around a pivot. Input changes only target values; each
 * update then eases the real pitch, yaw and distance towards them, which gives the motion its
 * glide. The pivot carries the rotation and the camera below it carries the distance, so the two
 * never mix. After turning, the pivot's yaw is checked against a list of angle windows, and
 * crossing an edge raises an event.
 */
#include "showroom/CameraOrbit.h"

#include <cmath>

#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "showroom/EventCenter.h"
#include "showroom/ShowroomPointer.h"

using namespace eng;

namespace showroom {

void CameraParameter::reflect(RecordBuilder<CameraParameter>& b) {
    ENG_FIELD(b, limitXAngle);
    ENG_FIELD(b, minXAngle);
    ENG_FIELD(b, maxXAngle);
    ENG_FIELD(b, limitYAngle);
    ENG_FIELD(b, minYAngle);
    ENG_FIELD(b, maxYAngle);
    ENG_FIELD(b, orbitSensitive);
    ENG_FIELD(b, mouseMoveRotio);
}

void CameraOrbit::reflect(TypeBuilder<CameraOrbit>& b) {
    ENG_FIELD(b, lastMousePos).runtime();
    ENG_FIELD(b, targetEulerAngle);
    ENG_FIELD(b, eulerAngle);
    ENG_FIELD(b, freeOrbitParameter);
    ENG_FIELD(b, cureentCameraParameter).runtime();
    ENG_FIELD(b, cameraRootTf);
    ENG_FIELD(b, cameraTf);
    ENG_FIELD(b, cameraDistance).runtime();
    ENG_FIELD(b, targetCameraDistance);
    ENG_FIELD(b, lastTouchDistance).runtime();
    ENG_FIELD(b, minDistance);
    ENG_FIELD(b, maxDistance);
    ENG_FIELD(b, mouseScroollRatio);
    ENG_FIELD(b, zoomSensitive);
    ENG_FIELD(b, originalRotate).runtime();
    ENG_FIELD(b, yMinAngles);
    ENG_FIELD(b, yMaxAngles);
    ENG_FIELD(b, isAlreadyFire).runtime();
}

void CameraOrbit::start() {
    if (cameraRootTf)
        originalRotate = cameraRootTf->rotation();
    // Kept as a positive distance: the camera sits on the pivot's -Z axis.
    if (cameraTf)
        cameraDistance = targetCameraDistance = -cameraTf->localPosition().z;
    cureentCameraParameter = freeOrbitParameter;
    if (yMinAngles.size() != yMaxAngles.size())
        LOG_WARN("CameraOrbit '%s': %zu window starts but %zu ends; the extra ones are ignored",
                 name().c_str(), yMinAngles.size(), yMaxAngles.size());
    // All windows start as not entered, so a yaw that is already inside one raises its enter event
    // on the first update.
    isAlreadyFire.assign(std::min(yMinAngles.size(), yMaxAngles.size()), false);
}

void CameraOrbit::update() {
    orbit();
    zoom();
}

void CameraOrbit::orbit() {
    const CameraParameter& P = cureentCameraParameter;
    const ShowroomPointer ptr = readPointer();
    const Vec3 p = ptr.position;
    // Without this the first held frame would measure from the end of the previous drag, and the
    // view would jump.
    if (ptr.wentDown)
        lastMousePos = p;
    if (ptr.held) {
        // With the default ratio of 0.2, a drag of 50 pixels to the right adds 10 degrees of yaw,
        // and one of 50 pixels upwards takes 10 degrees of pitch away.
        targetEulerAngle.x -= (p.y - lastMousePos.y) * P.mouseMoveRotio;
        targetEulerAngle.y += (p.x - lastMousePos.x) * P.mouseMoveRotio;
        if (P.limitXAngle)
            targetEulerAngle.x = mathf::clamp(targetEulerAngle.x, P.minXAngle, P.maxXAngle);
        if (P.limitYAngle)
            targetEulerAngle.y = mathf::clamp(targetEulerAngle.y, P.minYAngle, P.maxYAngle);
        lastMousePos = p;
    }
    if (!cameraRootTf)
        return;
    if (InputApi::touchCount() < 2) {
        // The share of the remaining angle covered per update: a fixed step of 0.02 and a
        // sensitivity of 10 give 0.2. The clamp at 1 keeps a high sensitivity from overshooting
        // the target.
        const float k = mathf::clamp(world().fixedDeltaTime() * P.orbitSensitive, 0.0f, 1.0f);
        eulerAngle += (targetEulerAngle - eulerAngle) * k;
        cameraRootTf->setRotation(originalRotate * Quat::euler(eulerAngle));
    }
    FireEvent(cameraRootTf->localEulerAngles().y);
}

void CameraOrbit::zoom() {
    if (!cameraTf)
        return;
    Input& in = InputApi::state();
    if (in.touchCount() >= 2) {
        const Touch t0 = in.getTouch(0), t1 = in.getTouch(1);
        // The finger spacing when the second finger lands is the baseline for the spread below.
        if (t1.phase == TouchPhase::Began)
            lastTouchDistance = Vec2::distance(t0.position, t1.position);
        if (t1.phase == TouchPhase::Moved || t0.phase == TouchPhase::Moved) {
            const float spread = Vec2::distance(t0.position, t1.position);
            cameraDistance = -cameraTf->localPosition().z;
            targetCameraDistance = mathf::clamp(
                cameraDistance - (spread - lastTouchDistance) * mouseScroollRatio, minDistance, maxDistance);
            // Keeps the drag reference current during a pinch, so that the view does not swing
            // when one finger lifts.
            lastMousePos = readPointer().position;
        }
    } else if (const float axis = in.getAxis("Mouse ScrollWheel"); axis != 0.0f) {
        cameraDistance = -cameraTf->localPosition().z;
        // The wheel step grows with the distance: at 50 units, an axis of 0.1 and a ratio of 2
        // take off 10, giving a target of 40.
        targetCameraDistance = mathf::clamp(cameraDistance - axis * cameraDistance * mouseScroollRatio,
                                            minDistance, maxDistance);
    }
    if (std::fabs(targetCameraDistance - cameraDistance) > 0.1f) {
        cameraDistance += (targetCameraDistance - cameraDistance) *
                          mathf::clamp(world().fixedDeltaTime() * zoomSensitive, 0.0f, 1.0f);
        cameraTf->setLocalPosition({0, 0, -cameraDistance});
    }
}

void CameraOrbit::FireEvent(float yAngle) {
    const size_t n = std::min({yMinAngles.size(), yMaxAngles.size(), isAlreadyFire.size()});
    for (size_t k = 0; k < n; ++k) {
        // Both edges are exclusive. For a window from 30 to 60, yaws of 20, 40, 50 and 70 raise
        // enter at 40, nothing at 50 and leave at 70.
        if (yMinAngles[k] < yAngle && yAngle < yMaxAngles[k]) {
            if (!isAlreadyFire[k]) {
                isAlreadyFire[k] = true;
                EventCenter::CameraEvent::RaiseCameraReachAngle(int(k), true);
            }
        } else if (isAlreadyFire[k]) {
            isAlreadyFire[k] = false;
            EventCenter::CameraEvent::RaiseCameraReachAngle(int(k), false);
        }
    }
}

} // namespace showroom
