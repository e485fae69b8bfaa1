/*
 * Holds a number between two ends and shows it by moving the anchors of a fill and a handle.
 * Pointer input runs from a screen point to a fraction of the track, then through
 * setNormalizedValue and set, which clamps, redraws and notifies. shownValue_ remembers the value
 * last drawn, so update also catches code that writes value directly.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/ui/ControlFields.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"

namespace eng {

void Slider::reflect(TypeBuilder<Slider>& b) {
    selectableFields(b);
    ENG_FIELD(b, minValue);
    ENG_FIELD(b, maxValue);
    ENG_FIELD(b, wholeNumbers);
    ENG_FIELD(b, value);
    ENG_FIELD(b, onValueChanged);
    ENG_FIELD(b, direction);
    ENG_FIELD(b, fillRect);
    ENG_FIELD(b, handleRect);
    ENG_OP(b, SetValue);
}

float Slider::clampValue(float v) const {
    // The ends may be given in either order, so they are sorted before clamping.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = mathf::clamp(v, lo, hi);
    if (wholeNumbers)
        v = std::round(v);
    return v;
}

float Slider::normalizedValue() const {
    // Equal ends leave no range to divide by.
    if (minValue == maxValue)
        return 0;
    return mathf::inverseLerp(minValue, maxValue, value);
}

void Slider::setNormalizedValue(float n) {
    setValue(mathf::lerpUnclamped(minValue, maxValue, mathf::clamp01(n)));
}

void Slider::set(float v, bool notify) {
    v = clampValue(v);
    // Both checks are needed: value may have been written directly and not drawn yet, in which
    // case the visuals are updated but onValueChanged stays silent.
    if (v == value && shownValue_ == value)
        return;
    const bool changed = v != value;
    value = v;
    // Drawn before the event runs, so handlers find the fill and handle already in step with
    // value.
    updateVisuals();
    if (changed && notify)
        onValueChanged.invoke(value);
}

void Slider::setValue(float v) {
    set(v, true);
}
void Slider::setValueWithoutNotify(float v) {
    set(v, false);
}

void Slider::onFieldsLoaded() {
    value = clampValue(value);
}

void Slider::start() {
    Selectable::start();
    value = clampValue(value);
    updateVisuals();
}

void Slider::update() {
    Selectable::update();
    if (shownValue_ != value)
        updateVisuals();
}

void Slider::updateVisuals() {
    shownValue_ = value;
    const float n = normalizedValue();
    const bool reverse =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis =
        (direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft) ? 0 : 1;
    // Writes the sliding axis only and leaves the anchors across it as they were laid out.
    auto setAxis = [axis](Vec2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
    if (RectTransform* f = fillRect.get()) {
        auto* img = f->getComponent<UiImage>();
        if (img && img->type == ImageType::Filled) {
            img->fillAmount = n;
        } else {
            // The fill spans from its starting end to the value: at n = 0.25 that is 0 to 0.25, or
            // 0.75 to 1 when reversed.
            setAxis(f->anchorMin, reverse ? 1 - n : 0);
            setAxis(f->anchorMax, reverse ? 1 : n);
        }
    }
    if (RectTransform* h = handleRect.get()) {
        // Both anchors get the same point, so the handle keeps its own size along the track and
        // only its place changes.
        setAxis(h->anchorMin, reverse ? 1 - n : n);
        setAxis(h->anchorMax, reverse ? 1 - n : n);
    }
}

void Slider::fromPointer(Vec2 screen) {
    // The track is the handle's (or fill's) parent area, else the slider itself.
    RectTransform* area = nullptr;
    for (RectTransform* r : {handleRect.get(), fillRect.get()}) {
        if (!r || area)
            continue;
        if (Transform* p = r->transform()->parent())
            area = p->gameObject()->getComponent<RectTransform>();
    }
    if (!area)
        area = getComponent<RectTransform>();
    if (!area)
        return;
    const Rect r = area->rect();
    const Vec2 l = area->screenToLocal(screen);
    const bool horizontal =
        direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    // Both l and r are relative to the area's pivot, so their difference is the distance from the
    // left or bottom edge. On a track 200 wide with a centred pivot, r.x is -100 and l.x = 50
    // gives 0.75, which a reversed direction turns into 0.25. An area without length gives 0 here.
    float n =
        horizontal ? (r.width > 0 ? (l.x - r.x) / r.width : 0) : (r.height > 0 ? (l.y - r.y) / r.height : 0);
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom)
        n = 1 - n;
    // Clamps the fraction, so dragging past an end holds the value there.
    setNormalizedValue(n);
}

void Slider::onPointerDown(PointerEventData& e) {
    Selectable::onPointerDown(e);
    // The check inside the base method ends only that method, so it is repeated before the value
    // may move.
    if (!isInteractable())
        return;
    fromPointer(e.position);
}

void Slider::onDrag(PointerEventData& e) {
    if (!isInteractable())
        return;
    fromPointer(e.position);
}

} // namespace eng
