/*
 * Turns a finger's movement around the wheel's centre into a clamped angle and feeds it to an
 * axis. Press records a starting direction, drags add the change since the last sample, and after
 * release update() brings the angle back to zero. publish() sends each result to both the
 * transform and the mixer.
 */
#include "platform/ui/controls/TouchSteering.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/controls/TouchInputMixer.h"

namespace eng {

void TouchSteering::reflect(TypeBuilder<TouchSteering>& b) {
    ENG_FIELD(b, axis);
    ENG_FIELD(b, maxAngle);
    ENG_FIELD(b, returnSpeed);
    ENG_FIELD(b, deadRadius);
}

float TouchSteering::pointerAngle(Vec2 screen, bool& inside) const {
    auto* rt = getComponent<RectTransform>();
    // The centre does not turn with the wheel, so use the unrotated frame's centre.
    Vec2 c = rt ? rt->screenCenter() : Vec2{0, 0};
    Vec2 d{screen.x - c.x, screen.y - c.y};
    inside = d.length() < deadRadius;
    // Clockwise from screen up, in degrees.
    return std::atan2(d.x, d.y) * mathf::Rad2Deg;
}

void TouchSteering::onPointerDown(PointerEventData& e) {
    if (finger_ != kNone)
        return; // one finger steers
    finger_ = e.pointerId;
    lastPointer_ = pointerAngle(e.position, lastInside_);
}

void TouchSteering::turnTo(Vec2 screen) {
    bool inside = false;
    float a = pointerAngle(screen, inside);
    // Near the centre a tiny move swings the direction widely, so both samples must lie outside
    // the dead radius.
    if (!inside && !lastInside_) {
        // The shortest difference carries the turn across the bottom: from 170 to -170 adds 20,
        // not -340.
        angle_ = mathf::clamp(angle_ + mathf::deltaAngle(lastPointer_, a), -maxAngle, maxAngle);
    }
    lastPointer_ = a;
    lastInside_ = inside;
    publish();
}

void TouchSteering::onDrag(PointerEventData& e) {
    if (e.pointerId == finger_)
        turnTo(e.position);
}

void TouchSteering::onPointerUp(PointerEventData& e) {
    if (e.pointerId != finger_)
        return;
    // Applies the last movement before the finger is dropped and the return begins.
    turnTo(e.position);
    finger_ = kNone;
}

void TouchSteering::update() {
    if (!isHeld() && angle_ != 0) {
        const float step = returnSpeed * world().deltaTime();
        // Snaps to zero within one step to avoid overshoot: at 400 degrees per second and 0.02 s,
        // any angle up to 8 ends at 0.
        angle_ = std::fabs(angle_) <= step ? 0.0f : angle_ - mathf::sign(angle_) * step;
    }
    publish();
}

void TouchSteering::publish() {
    // Negated because angle_ grows clockwise.
    transform()->setLocalEulerAngles({0, 0, -angle_});
    TouchInputMixer::of(world()).setAxis(axis, this, value());
}

void TouchSteering::onDisable() {
    finger_ = kNone;
    angle_ = 0;
    TouchInputMixer::of(world()).release(this);
}

} // namespace eng
