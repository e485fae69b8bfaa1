/*
 * Fits a stamp into the first area that holds its centre, by shrinking it until its rolled
 * bounding box fits and then sliding the centre inward.
 */
#include "paint/LiveryAreas.h"

#include <algorithm>
#include <cmath>

using namespace eng;

namespace paint {

StampFit fitStamp(const std::vector<Vec4>& areas, Vec3 centre, Vec2 size, float rollDegrees) {
    StampFit fit{centre, 1};
    const Vec4* area = nullptr;
    for (const Vec4& a : areas)
        if (centre.x >= a.x && centre.x <= a.z && centre.y >= a.y && centre.y <= a.w) {
            area = &a;
            break;
        }
    if (!area)
        return fit;
    // Half extents of the rolled stamp's bounding box.
    float angle = rollDegrees * mathf::Deg2Rad;
    float c = std::fabs(std::cos(angle)), s = std::fabs(std::sin(angle));
    float w = std::fabs(size.x), h = std::fabs(size.y);
    // A 4 by 2 stamp rolled 90 degrees has c near 0 and s = 1, giving hx = 1 and hy = 2.
    float hx = 0.5f * (w * c + h * s), hy = 0.5f * (w * s + h * c);
    float roomX = 0.5f * (area->z - area->x), roomY = 0.5f * (area->w - area->y);
    // Too big for its side: shrink it to fit rather than spill over.
    if (hx > roomX && hx > 0)
        fit.shrink = roomX / hx;
    // One factor serves both axes, so the smaller one wins and the stamp keeps its proportions.
    if (hy > roomY && hy > 0)
        fit.shrink = std::min(fit.shrink, roomY / hy);
    hx *= fit.shrink;
    hy *= fit.shrink;
    // The inner max keeps the upper bound from dropping below the lower one through rounding, as
    // std::clamp requires.
    fit.position.x = std::clamp(centre.x, area->x + hx, std::max(area->x + hx, area->z - hx));
    fit.position.y = std::clamp(centre.y, area->y + hy, std::max(area->y + hy, area->w - hy));
    return fit;
}

} // namespace paint
