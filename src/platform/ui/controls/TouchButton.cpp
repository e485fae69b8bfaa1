/*
 * Turns finger presses on a button or pedal into a held key, an axis value and a tint. Press and
 * release edit the set of fingers, then apply() sends the new state to the world's TouchInputMixer
 * with this control as owner. A pedal also derives a strength from the finger's height, which
 * apply() picks up through the virtual axisOutput().
 */
#include "platform/ui/controls/TouchButton.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/controls/TouchInputMixer.h"

namespace eng {

void TouchButton::reflect(TypeBuilder<TouchButton>& b) {
    ENG_FIELD(b, keyCode);
    ENG_FIELD(b, axis);
    ENG_FIELD(b, axisValue);
    ENG_FIELD(b, pressedTint);
    ENG_FIELD(b, targetGraphic);
}

void TouchPedal::reflect(TypeBuilder<TouchPedal>& b) {
    ENG_FIELD(b, keyCode);
    ENG_FIELD(b, axis);
    ENG_FIELD(b, axisValue);
    ENG_FIELD(b, pressedTint);
    ENG_FIELD(b, targetGraphic);
    ENG_FIELD(b, analog);
}

void TouchButton::start() {
    if (!targetGraphic)
        targetGraphic = getComponent<Graphic>();
}

void TouchButton::apply() {
    TouchInputMixer& m = TouchInputMixer::of(world());
    m.setKey(keyCode, this, isHeld());
    m.setAxis(axis, this, axisOutput());
    if (Graphic* g = targetGraphic.get())
        g->setTint(isHeld() ? pressedTint : Color::white());
}

void TouchButton::onDisable() {
    // Forgets fingers still down, so the control is not held when it is enabled again.
    fingers_.clear();
    TouchInputMixer::of(world()).release(this);
    if (Graphic* g = targetGraphic.get())
        g->setTint(Color::white());
}

void TouchButton::onPointerDown(PointerEventData& e) {
    fingers_.insert(e.pointerId);
    apply();
}

void TouchButton::onPointerUp(PointerEventData& e) {
    // Another finger may still be down; the key is let go only when the set is empty.
    fingers_.erase(e.pointerId);
    apply();
}

float TouchPedal::axisOutput() const {
    if (!isHeld())
        return 0.0f;
    return analog ? axisValue * amount_ : axisValue;
}

void TouchPedal::track(Vec2 screen) {
    amount_ = 1;
    if (!analog)
        return;
    if (auto* rt = getComponent<RectTransform>()) {
        const Rect r = rt->rect();
        const Vec2 l = rt->screenToLocal(screen);
        const float t = r.height > 0 ? mathf::clamp01((l.y - r.y) / r.height) : 1.0f;
        // Bottom edge 0.25, halfway up 0.625, top 1; a rectangle without height counts as the top.
        amount_ = 0.25f + 0.75f * t;
    }
}

void TouchPedal::onPointerDown(PointerEventData& e) {
    // Must come first: the base call publishes amount_ at once.
    track(e.position);
    TouchButton::onPointerDown(e);
}

void TouchPedal::onDrag(PointerEventData& e) {
    track(e.position);
    apply();
}

} // namespace eng
