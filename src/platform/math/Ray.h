#pragma once
#include "platform/math/Math.h"

namespace eng {

// A half-line: picking, ray casts and camera rays share it.
struct Ray {
    Vec3 origin;
    Vec3 direction{0, 0, 1};
    Vec3 getPoint(float d) const { return origin + direction * d; }
};

} // namespace eng
