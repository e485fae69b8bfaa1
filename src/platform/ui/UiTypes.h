#pragma once
// Small value types shared by the UI toolkit.
#include <cmath>

#include "platform/math/Math.h"

namespace eng {

class GameObject;

// A 2D affine map: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine2 translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2 scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    // Counter-clockwise in a y-up frame.
    static Affine2 rotate(float deg) {
        float r = deg * mathf::Deg2Rad, cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    float determinant() const { return a * d - b * c; }
    Affine2 inverse() const {
        float det = determinant();
        if (std::fabs(det) < 1e-12f)
            return {};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    // Axis-aligned with no rotation or shear (text can snap to pixels).
    bool axisAligned() const { return std::fabs(b) < 1e-6f && std::fabs(c) < 1e-6f; }
    bool operator==(const Affine2&) const = default;
};

// Text placement inside its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// What the event system knows about one pointer (mouse or finger).
struct PointerEventData {
    int pointerId = -1; // -1: the mouse; otherwise the finger id
    Vec2 position;      // pixels from the bottom-left
    Vec2 pressPosition;
    Vec2 delta;
    bool dragging = false;
    bool eligibleForClick = false;
    int clickCount = 0;
    float clickTime = 0;
    GameObject* pointerEnter = nullptr; // hovered object (raw hit)
    GameObject* pointerPress = nullptr; // object that took the press
    GameObject* pointerDrag = nullptr;  // object receiving drags
    GameObject* rawPointerPress = nullptr;
    // A 3D hit through the physics ray, when the target is a world object.
    bool worldHit = false;
    Vec3 worldPosition;
};

} // namespace eng
