/*
 * Orbits the object around target: touch input changes the yaw x, the pitch y and distance, and
 * place() turns those three into a position and a rotation. setUp() seeds the angles and looks for
 * the object tagged Player after a short wait; update() repeats that search only once setUpDone_
 * is set. While canDrag is off, input is skipped and the object moves only if followWhenIdle is
 * set.
 */
#include "vehicle/CameraMove.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

using namespace eng;

namespace vehicle {

void CameraMove::reflect(TypeBuilder<CameraMove>& b) {
    ENG_FIELD(b, target);
    ENG_FIELD(b, distance).nonNegative();
    ENG_FIELD(b, cameraSpeed);
    ENG_FIELD(b, xSpeed);
    ENG_FIELD(b, ySpeed);
    ENG_FIELD(b, pinchSpeed);
    ENG_FIELD(b, lastDist).runtime();
    ENG_FIELD(b, curDist).runtime();
    ENG_FIELD(b, yMinLimit);
    ENG_FIELD(b, yMaxLimit);
    ENG_FIELD(b, xLimMin);
    ENG_FIELD(b, xLimMax);
    ENG_FIELD(b, minDistance).nonNegative();
    ENG_FIELD(b, maxDistance).nonNegative();
    ENG_FIELD(b, x).runtime();
    ENG_FIELD(b, y).runtime();
    ENG_FIELD(b, canDrag);
    ENG_FIELD(b, isGarage);
    ENG_FIELD(b, newXValue);
    ENG_FIELD(b, yOffset);
    ENG_FIELD(b, followWhenIdle);
}

// Takes off or adds one turn at most before clamping: with limits 10 and 80, -370 becomes -10 and
// then 10.
float CameraMove::ClampAngle(float angle, float min, float max) {
    if (angle < -360.0f)
        angle += 360.0f;
    if (angle > 360.0f)
        angle -= 360.0f;
    return mathf::clamp(angle, min, max);
}

void CameraMove::start() {
    startSequence(setUp());
}

Sequence CameraMove::setUp() {
    Vec3 e = transform()->eulerAngles();
    x = e.y;
    y = e.x;
    if (Rigidbody* rb = getComponent<Rigidbody>())
        rb->setFreezeRotation(true);
    co_await WaitForSeconds(0.3f);
    if (!isGarage)
        if (GameObject* p = world().findWithTag("Player"))
            target = p->transform();
    // Replaces the yaw held up to now, so the orbit begins at newXValue; the pitch is left as it
    // is.
    x = newXValue;
    setUpDone_ = true;
}

void CameraMove::update() {
    // A car spawned after the set-up (a level shown late) is found when it comes.
    if (!target && setUpDone_ && !isGarage && (lookupTimer_ -= Time::deltaTime()) <= 0.0f) {
        // The timer starts at zero, so the first search comes at once and later ones half a second
        // apart, not every frame.
        lookupTimer_ = 0.5f;
        if (GameObject* p = world().findWithTag("Player"))
            target = p->transform();
    }
    if (!target || !getComponent<Camera>())
        return;
    if (!canDrag) {
        if (followWhenIdle)
            place();
        return;
    }
    // The scroll step grows with the distance: an axis value of 0.1 takes 1.0 to 1.1.
    distance =
        mathf::clamp(distance + InputApi::getAxis("Mouse ScrollWheel") * distance, minDistance, maxDistance);
    int touches = InputApi::touchCount();
    if (touches == 1 && InputApi::getTouch(0).phase == TouchPhase::Moved) {
        touch = InputApi::getTouch(0);
        x += touch.deltaPosition.x * xSpeed * 0.02f;
        y -= touch.deltaPosition.y * ySpeed * 0.02f;
    }
    if (touches >= 2) {
        Touch t0 = InputApi::getTouch(0), t1 = InputApi::getTouch(1);
        if (t0.phase == TouchPhase::Moved || t1.phase == TouchPhase::Moved) {
            curDist = (t0.position - t1.position).magnitude();
            // pinchSpeed scales the whole step, so at its default of 0 a pinch leaves the distance
            // alone.
            float d = (t0.deltaPosition - t1.deltaPosition).magnitude() * pinchSpeed / 10.0f;
            if (curDist > lastDist)
                distance += d;
            else
                distance -= d;
            lastDist = curDist;
        }
    }
    if (touches == 2) {
        x += InputApi::getAxis("Mouse X") * xSpeed * 0.02f;
        y -= InputApi::getAxis("Mouse Y") * ySpeed * 0.02f;
    }
    place();
}

void CameraMove::place() {
    y = ClampAngle(y, float(yMinLimit), float(yMaxLimit));
    Quat rotation = Quat::euler(y, x, 0.0f);
    // The offset lies straight behind the view direction, so the camera looks at the target's
    // position raised by yOffset.
    Vec3 desired = rotation * Vec3(0, 0, -distance) + target->position() + Vec3(0, yOffset, 0);
    Vec3 p = transform()->position();
    // cameraSpeed is an integer, so t is either 0 or 1: from 1 up the camera lands on the desired
    // point at once, and at 0 or below it turns without moving.
    float t = mathf::clamp01(float(cameraSpeed));
    transform()->setPositionAndRotation(p + (desired - p) * t, rotation);
}

} // namespace vehicle
