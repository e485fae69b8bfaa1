/*
 * Grows, transforms and tests axis-aligned boxes, and culls them against six planes taken from a
 * matrix. A box starts invalid until its first point; an invalid box adds nothing to another and
 * intersects no box, yet the frustum test lets it through.
 */
#include "platform/geometry/Bounds.h"

namespace eng {

void Bounds::encapsulate(const Vec3& p) {
    if (!valid) {
        min = max = p;
        valid = true;
        return;
    }
    min = Vec3::min(min, p);
    max = Vec3::max(max, p);
}

void Bounds::encapsulate(const Bounds& b) {
    if (!b.valid)
        return;
    encapsulate(b.min);
    encapsulate(b.max);
}

Bounds Bounds::transformed(const Mat4& m) const {
    if (!valid)
        return *this;
    // Centre and extents through the absolute matrix: exact for boxes, no corner loop.
    Vec3 c = m.multiplyPoint3x4(center());
    Vec3 e = extents();
    Vec3 ne;
    // Absolute values let each axis push outwards: row (0, -2, 0) with extents (1, 3, 1) gives 6.
    for (int r = 0; r < 3; ++r)
        ne[r] = std::fabs(m.at(r, 0)) * e.x + std::fabs(m.at(r, 1)) * e.y + std::fabs(m.at(r, 2)) * e.z;
    Bounds out;
    out.min = c - ne;
    out.max = c + ne;
    out.valid = true;
    return out;
}

bool Bounds::intersects(const Bounds& b) const {
    if (!valid || !b.valid)
        return false;
    return min.x <= b.max.x && max.x >= b.min.x && min.y <= b.max.y && max.y >= b.min.y && min.z <= b.max.z &&
           max.z >= b.min.z;
}

Frustum Frustum::fromViewProjection(const Mat4& m) {
    Frustum f;
    auto row = [&](int r) { return Vec4(m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)); };
    Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // -w <= x becomes (r3 + r0) · p >= 0. The planes stay unnormalised because the box test needs
    // just the sign.
    f.planes[0] = r3 + r0;
    f.planes[1] = r3 - r0;
    f.planes[2] = r3 + r1;
    f.planes[3] = r3 - r1;
    f.planes[4] = r3 + r2;
    f.planes[5] = r3 - r2;
    return f;
}

bool Frustum::intersects(const Bounds& b) const {
    if (!b.valid)
        return true;
    Vec3 c = b.center(), e = b.extents();
    for (const Vec4& p : planes) {
        float d = p.x * c.x + p.y * c.y + p.z * c.z + p.w;
        float r = std::fabs(p.x) * e.x + std::fabs(p.y) * e.y + std::fabs(p.z) * e.z;
        // Even the corner furthest along the plane's normal is outside.
        if (d + r < 0)
            return false;
    }
    return true;
}

} // namespace eng
