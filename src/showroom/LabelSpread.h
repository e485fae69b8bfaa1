#pragma once
#include <vector>

#include "platform/math/Math.h"

namespace showroom {

// Moves label rectangles as little as it can so that none overlaps another,
// a keep-out rectangle (a button, the title) or leaves `bounds`. Labels move
// up or down first, keeping them over their parts; the edges push sideways.
void spreadLabels(std::vector<eng::Rect>& labels, const std::vector<eng::Rect>& keepOut,
                  const eng::Rect& bounds, float gap);

} // namespace showroom
