#pragma once
// The livery texture is an atlas: each side of the body has its own area, and
// a stamp that reaches past its area shows up on the neighbouring side (the
// roof, mostly). Placement keeps every stamp inside the area it lands in.
#include <vector>

#include "platform/math/Math.h"

namespace paint {

// Where a stamp goes once kept inside its area, and the factor its scale takes.
struct StampFit {
    eng::Vec3 position;
    float shrink = 1;
};

// `areas` are (x0, y0, x1, y1) in container units; `size` is the stamp's
// width and height before its roll. A centre in no area is left as it is.
StampFit fitStamp(const std::vector<eng::Vec4>& areas, eng::Vec3 centre, eng::Vec2 size, float rollDegrees);

} // namespace paint
