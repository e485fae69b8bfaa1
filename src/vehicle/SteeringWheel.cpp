/*
 * Turns pointer movement around the wheel's centre into a steering angle. start() hooks the
 * element's pointer events to press, drag and release, which add up angle changes in wheelAngle.
 * update() unwinds that angle once the wheel is let go and rotates the graphic, which may show
 * steering from elsewhere without altering wheelAngle.
 */
#include "vehicle/SteeringWheel.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

using namespace eng;

namespace vehicle {

void SteeringWheel::reflect(TypeBuilder<SteeringWheel>& b) {
    ENG_FIELD(b, UI_Element);
    ENG_FIELD(b, rectT).runtime();
    ENG_FIELD(b, centerPoint).runtime();
    ENG_FIELD(b, maximumSteeringAngle).nonNegative();
    ENG_FIELD(b, wheelReleasedSpeed).nonNegative();
    ENG_FIELD(b, wheelAngle).runtime();
    ENG_FIELD(b, wheelPrevAngle).runtime();
    ENG_FIELD(b, wheelBeingHeld).runtime();
}

void SteeringWheel::start() {
    if (!UI_Element)
        return;
    GameObject* element = UI_Element->gameObject();
    rectT = element->getComponent<RectTransform>();
    EventTrigger* trigger = element->getComponent<EventTrigger>();
    if (!trigger)
        trigger = element->addComponent<EventTrigger>();
    trigger->addListener(EventTriggerType::PointerDown, [this](PointerEventData& e) { PressEvent(e); });
    trigger->addListener(EventTriggerType::Drag, [this](PointerEventData& e) { DragEvent(e); });
    trigger->addListener(EventTriggerType::PointerUp, [this](PointerEventData& e) { ReleaseEvent(e); });
    if (rectT) {
        Vec3 c[4];
        rectT->getWorldCorners(c);
        const Vec3& c0 = c[0];
        const Vec3& c2 = c[2];
        // The midpoint of two opposite corners, taken once, so pointers are measured from where
        // the element stood at start.
        centerPoint = {c0.x + (c2.x - c0.x) / 2.0f, c2.y - (c2.y - c0.y) / 2.0f};
    }
}

float SteeringWheel::pointerAngle(Vec2 pointer) const {
    Vec2 d = pointer - centerPoint;
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len < 1e-6f)
        return 0.0f;
    // Rounding could push the ratio just past 1, where acos gives NaN. The result is an unsigned
    // angle from the positive y axis, 0 to 180, equal for mirrored points left and right.
    float cosA = mathf::clamp(d.y / len, -1.0f, 1.0f);
    return std::acos(cosA) * mathf::Rad2Deg;
}

void SteeringWheel::press(Vec2 pointer) {
    wheelBeingHeld = true;
    // Only the reference angle is set, so grabbing the rim anywhere does not make the wheel jump.
    wheelPrevAngle = pointerAngle(pointer);
}

void SteeringWheel::drag(Vec2 pointer) {
    float a = pointerAngle(pointer);
    Vec2 d = pointer - centerPoint;
    // Close to the centre a tiny movement swings the angle widely, so it is not counted.
    if (std::sqrt(d.x * d.x + d.y * d.y) > 20.0f) {
        // The unsigned angle grows clockwise on the right but shrinks on the left, hence the
        // flipped sign: 90 to 100 on the right and 90 to 80 on the left both add 10.
        if (pointer.x > centerPoint.x)
            wheelAngle += a - wheelPrevAngle;
        else
            wheelAngle -= a - wheelPrevAngle;
    }
    wheelAngle = mathf::clamp(wheelAngle, -maximumSteeringAngle, maximumSteeringAngle);
    // Updated even when the turn was ignored or clamped, so reversing at full lock takes effect at
    // once.
    wheelPrevAngle = a;
}

void SteeringWheel::release(Vec2 pointer) {
    drag(pointer);
    wheelBeingHeld = false;
}

void SteeringWheel::PressEvent(PointerEventData& e) {
    press(e.position);
}
void SteeringWheel::DragEvent(PointerEventData& e) {
    drag(e.position);
}
void SteeringWheel::ReleaseEvent(PointerEventData& e) {
    release(e.position);
}

void SteeringWheel::showSteering(float value) {
    shownSteering_ = mathf::clamp(value, -1.0f, 1.0f);
}

void SteeringWheel::update() {
    if (!wheelBeingHeld && !mathf::approximately(0.0f, wheelAngle)) {
        float step = wheelReleasedSpeed * Time::deltaTime();
        // A step larger than the remaining angle would swing past the centre, so it ends at
        // exactly zero.
        if (std::fabs(step) > std::fabs(wheelAngle))
            wheelAngle = 0.0f;
        else
            wheelAngle += wheelAngle > 0.0f ? -step : step;
    }
    // A finger on the wheel or a turn it springs back from shows its own angle;
    // otherwise it follows the steering the car gets from keys, pad or tilt.
    float shown = wheelAngle;
    // The larger deflection wins: steering of 0.5 with a 200 degree limit shows 100 while
    // wheelAngle is 30.
    if (!wheelBeingHeld && std::fabs(shownSteering_ * maximumSteeringAngle) > std::fabs(wheelAngle))
        shown = shownSteering_ * maximumSteeringAngle;
    if (rectT)
        rectT->transform()->setLocalEulerAngles({0.0f, 0.0f, -shown});
}

} // namespace vehicle
