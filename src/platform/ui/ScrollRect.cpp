/*
 * Scrolls by moving the content's pivot on screen and then pulling the content back within the
 * view. Drags, wheel steps and normalized positions are all worked out in screen pixels with y up,
 * from the bounds of the content and the view, so scaled canvases need no special case.
 * onBeginDrag must run before onDrag, as it stores the start points that the drag is measured
 * from.
 */
#include "platform/ui/ScrollRect.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/ui/RectTransform.h"

namespace eng {

void ScrollRect::reflect(TypeBuilder<ScrollRect>& b) {
    ENG_FIELD(b, content);
    ENG_FIELD(b, viewport);
    ENG_FIELD(b, horizontal);
    ENG_FIELD(b, vertical);
    ENG_FIELD(b, movementType);
    ENG_FIELD(b, scrollSensitivity);
    ENG_OP(b, SetVerticalNormalizedPosition);
}

RectTransform* ScrollRect::view() const {
    if (RectTransform* v = viewport.get())
        return v;
    return getComponent<RectTransform>();
}

void ScrollRect::start() {
    clampContent();
}

void ScrollRect::onBeginDrag(PointerEventData& e) {
    if (RectTransform* c = content.get())
        startContentScreen_ = c->screenPosition();
    // The press position, not the current one, so movement made before the drag was recognised
    // still counts.
    startPointer_ = e.pressPosition;
}

void ScrollRect::onDrag(PointerEventData& e) {
    RectTransform* c = content.get();
    if (!c)
        return;
    Vec2 d{e.position.x - startPointer_.x, e.position.y - startPointer_.y};
    if (!horizontal)
        d.x = 0;
    if (!vertical)
        d.y = 0;
    // Placed from the start of the drag rather than by steps, so clamping loses no movement: a
    // pointer that went 50 pixels past the end must come back 50 before the content follows.
    c->setScreenPosition({startContentScreen_.x + d.x, startContentScreen_.y + d.y});
    clampContent();
}

void ScrollRect::onScroll(PointerEventData&, float delta) {
    // A wheel notch moves by a fixed step in pixels.
    Vec2 d{0, -delta * 20.0f * scrollSensitivity};
    if (!vertical)
        d = {d.y, 0};
    moveBy(d);
}

void ScrollRect::moveBy(Vec2 screenDelta) {
    RectTransform* c = content.get();
    if (!c)
        return;
    Vec2 p = c->screenPosition();
    c->setScreenPosition({p.x + screenDelta.x, p.y + screenDelta.y});
    clampContent();
}

void ScrollRect::clampContent() {
    RectTransform* c = content.get();
    RectTransform* v = view();
    if (!c || !v || movementType == MovementType::Unrestricted)
        return;
    const Rect cb = c->screenBounds(), vb = v->screenBounds();
    // Gives the shift that brings one axis back in bounds; long content must cover the whole view.
    // For a view from 0 to 100, content from 20 to 250 shifts by -20, and content from -200 to 50
    // shifts by 50.
    auto offset = [](float cmin, float cmax, float vmin, float vmax) {
        if (cmax - cmin <= vmax - vmin)
            return vmax - cmax; // short content sits at the top/right
        if (cmin > vmin)
            return vmin - cmin;
        if (cmax < vmax)
            return vmax - cmax;
        return 0.0f;
    };
    Vec2 d{horizontal ? offset(cb.x, cb.xMax(), vb.x, vb.xMax()) : 0.0f,
           vertical ? offset(cb.y, cb.yMax(), vb.y, vb.yMax()) : 0.0f};
    if (horizontal && cb.width <= vb.width)
        d.x = vb.x - cb.x; // and short rows at the left
    if (d.x != 0 || d.y != 0) {
        Vec2 p = c->screenPosition();
        c->setScreenPosition({p.x + d.x, p.y + d.y});
    }
}

Vec2 ScrollRect::normalizedPosition() {
    RectTransform* c = content.get();
    RectTransform* v = view();
    if (!c || !v)
        return {0, 0};
    const Rect cb = c->screenBounds(), vb = v->screenBounds();
    // The share of the overflow that lies below or left of the view. Content from -200 to 100 in a
    // view from 0 to 100 has a range of 200 and gives 1, the top end; content that fits gives 0.
    auto n = [](float cmin, float cmax, float vmin, float vmax) {
        float range = (cmax - cmin) - (vmax - vmin);
        return range > 0 ? mathf::clamp01((vmin - cmin) / range) : 0.0f;
    };
    return {n(cb.x, cb.xMax(), vb.x, vb.xMax()), n(cb.y, cb.yMax(), vb.y, vb.yMax())};
}

void ScrollRect::setNormalizedPosition(Vec2 target) {
    RectTransform* c = content.get();
    RectTransform* v = view();
    if (!c || !v)
        return;
    const Rect cb = c->screenBounds(), vb = v->screenBounds();
    Vec2 d{0, 0};
    float rx = cb.width - vb.width, ry = cb.height - vb.height;
    // The reverse of normalizedPosition: with an overflow of 200 and the view starting at 0, a
    // target of 0.25 puts the content's start at -50. An axis without overflow stays where it is.
    if (rx > 0)
        d.x = (vb.x - mathf::clamp01(target.x) * rx) - cb.x;
    if (ry > 0)
        d.y = (vb.y - mathf::clamp01(target.y) * ry) - cb.y;
    Vec2 p = c->screenPosition();
    c->setScreenPosition({p.x + d.x, p.y + d.y});
}

void ScrollRect::SetVerticalNormalizedPosition(float y) {
    setNormalizedPosition({normalizedPosition().x, y});
}

} // namespace eng
