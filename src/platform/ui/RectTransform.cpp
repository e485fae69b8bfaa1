/*
 * Works out where a UI rectangle lies on screen as a pair: a rectangle in local units with the
 * pivot at 0, and a matrix from those units to screen pixels. resolve and parentFrameOf call each
 * other up the hierarchy until a root canvas or the top of the tree gives the first frame, and
 * computeFrom then adds one level at a time on the way back. Nothing is cached here, so each query
 * walks the parents again and sees the current fields. The setters run the same layout and solve
 * it for anchoredPosition or sizeDelta.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"

namespace eng {

void RectTransform::reflect(TypeBuilder<RectTransform>& b) {
    ENG_FIELD(b, anchoredPosition);
    ENG_FIELD(b, sizeDelta);
    ENG_FIELD(b, anchorMin);
    ENG_FIELD(b, anchorMax);
    ENG_FIELD(b, pivot);
}

void parentFrameOf(const GameObject& go, Rect& outRect, Affine2& outMatrix) {
    Transform* p = go.transform()->parent();
    if (p) {
        GameObject* pg = p->gameObject();
        // A root canvas is asked before any RectTransform on the same object, as its frame comes
        // from rootFrame and not from anchors.
        if (Canvas* c = pg->getComponent<Canvas>(); c && c->isRootCanvas()) {
            c->rootFrame(outRect, outMatrix);
            return;
        }
        if (auto* prt = pg->getComponent<RectTransform>()) {
            prt->resolve(outRect, outMatrix);
            return;
        }
        // A parent with neither component is passed over, so its own position, rotation and scale
        // have no effect on the layout.
        parentFrameOf(*pg, outRect, outMatrix);
        return;
    }
    const Vec2 screen = screenSizePixels();
    outRect = Rect(0, 0, screen.x, screen.y);
    outMatrix = Affine2{};
}

void RectTransform::computeFrom(const Rect& pr, const Affine2& pm, Rect& outRect, Affine2& outMatrix) const {
    const Vec2 psize{pr.width, pr.height};
    const Vec2 pmin{pr.x, pr.y};
    const Vec2 amin{pmin.x + anchorMin.x * psize.x, pmin.y + anchorMin.y * psize.y};
    const Vec2 amax{pmin.x + anchorMax.x * psize.x, pmin.y + anchorMax.y * psize.y};
    const Vec2 size{amax.x - amin.x + sizeDelta.x, amax.y - amin.y + sizeDelta.y};
    const Vec2 ref{amin.x + (amax.x - amin.x) * pivot.x, amin.y + (amax.y - amin.y) * pivot.y};
    const Vec2 pos{ref.x + anchoredPosition.x, ref.y + anchoredPosition.y};
    outRect = Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
    Transform* t = transform();
    // The right-hand factor acts first: scale, then rotation, then the move to pos, then the
    // parent. As outRect has its pivot at 0, both scale and rotation leave the pivot in place.
    Affine2 local = Affine2::translate(pos);
    const Quat q = t->localRotation();
    if (q.x != 0 || q.y != 0 || q.z != 0) {
        const float rz = t->localEulerAngles().z;
        if (std::fabs(rz) > 1e-5f && std::fabs(rz - 360.0f) > 1e-5f)
            local = local * Affine2::rotate(rz);
    }
    const Vec3 s = t->localScale();
    if (s.x != 1.0f || s.y != 1.0f)
        local = local * Affine2::scale({s.x, s.y});
    outMatrix = pm * local;
}

void RectTransform::resolve(Rect& outRect, Affine2& outMatrix) const {
    if (Canvas* c = getComponent<Canvas>(); c && c->isRootCanvas()) {
        c->rootFrame(outRect, outMatrix);
        return;
    }
    Rect pr;
    Affine2 pm;
    parentFrameOf(*gameObject(), pr, pm);
    computeFrom(pr, pm, outRect, outMatrix);
}

Rect RectTransform::rect() const {
    Rect r;
    Affine2 m;
    resolve(r, m);
    return r;
}

Affine2 RectTransform::localToScreen() const {
    Rect r;
    Affine2 m;
    resolve(r, m);
    return m;
}

void RectTransform::getWorldCorners(Vec3 out[4]) const {
    Rect r;
    Affine2 m;
    resolve(r, m);
    const Vec2 c[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
    for (int i = 0; i < 4; ++i) {
        Vec2 p = m.apply(c[i]);
        out[i] = {p.x, p.y, 0};
    }
}

// The upright box around all four corners, as rotation can make any of them the outermost. A
// square of 100 pixels turned by 45 degrees gives a box of about 141 by 141.
Rect RectTransform::screenBounds() const {
    Vec3 c[4];
    getWorldCorners(c);
    float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Vec2 RectTransform::screenCenter() const {
    Rect r;
    Affine2 m;
    resolve(r, m);
    return m.apply(r.center());
}

Vec2 RectTransform::screenToLocal(Vec2 screen) const {
    return localToScreen().inverse().apply(screen);
}

bool RectTransform::containsScreenPoint(Vec2 screen) const {
    Rect r;
    Affine2 m;
    resolve(r, m);
    // Testing in local units makes the hit area turn and scale with the rectangle; points on the
    // edges count as inside.
    Vec2 l = m.inverse().apply(screen);
    return l.x >= r.x && l.x <= r.xMax() && l.y >= r.y && l.y <= r.yMax();
}

void RectTransform::setScreenPosition(Vec2 screen) {
    Rect pr;
    Affine2 pm;
    parentFrameOf(*gameObject(), pr, pm);
    Rect r;
    Affine2 m;
    computeFrom(pr, pm, r, m);
    // The pivot moves in the parent's frame by the difference, mapped back.
    Vec2 now = m.apply({0, 0});
    // applyVector leaves out the translation, as this is a difference and not a point. Under a
    // parent scaled by 2, a move of 10 pixels changes anchoredPosition by 5.
    Vec2 d = pm.inverse().applyVector({screen.x - now.x, screen.y - now.y});
    anchoredPosition = {anchoredPosition.x + d.x, anchoredPosition.y + d.y};
}

void RectTransform::setSizeWithCurrentAnchors(int axis, float size) {
    Rect pr;
    Affine2 pm;
    parentFrameOf(*gameObject(), pr, pm);
    // computeFrom adds sizeDelta to the anchor span, so the span is taken off here: a size of 150
    // with anchors 0 and 1 in a parent 200 wide stores -50. Axis 0 is the width, any other value
    // the height.
    float span = axis == 0 ? (anchorMax.x - anchorMin.x) * pr.width : (anchorMax.y - anchorMin.y) * pr.height;
    if (axis == 0)
        sizeDelta.x = size - span;
    else
        sizeDelta.y = size - span;
}

} // namespace eng
