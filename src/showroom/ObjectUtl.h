/*
 * Offers a component-wise vector product, such as (1, 2, 3) with (4, 5, 6) giving (4, 10, 18).
 */
#pragma once
#include "platform/math/Math.h"

namespace showroom {

struct ObjectUtl {
    // (a.x·b.x, a.y·b.y, a.z·b.z)
    static eng::Vec3 MultiplayEachElement(const eng::Vec3& a, const eng::Vec3& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
};

} // namespace showroom
