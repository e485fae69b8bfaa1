#pragma once
#include "platform/math/Math.h"

namespace eng {

// Axis-aligned box.
struct Bounds {
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};
    bool valid = false;

    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 extents() const { return (max - min) * 0.5f; }
    void encapsulate(const Vec3& p);
    void encapsulate(const Bounds& b);
    Bounds transformed(const Mat4& m) const;
    bool intersects(const Bounds& b) const;
};

// Six planes of a view-projection, for culling boxes.
struct Frustum {
    Vec4 planes[6];
    static Frustum fromViewProjection(const Mat4& viewProj);
    bool intersects(const Bounds& b) const;
};

} // namespace eng
