/*
 * Looks up the settings of a quality level, clamping the number first, so -3 gives "Lowest" and 9
 * gives "Ultra". Rows must stay in level order.
 */
#include "platform/render/Quality.h"

#include "platform/math/Math.h"

namespace eng {

RenderQuality renderQuality(int level) {
    static const RenderQuality table[kQualityLevels] = {
        {0, "Lowest", 0, 1, 0, 0.6f, false, 40.0f, 2},   {1, "Low", 512, 1, 0, 0.75f, false, 40.0f, 4},
        {2, "Medium", 1024, 4, 0, 1.0f, true, 50.0f, 6}, {3, "High", 2048, 9, 2, 1.0f, true, 60.0f, 8},
        {4, "Ultra", 2048, 16, 4, 1.0f, true, 80.0f, 8},
    };
    return table[mathf::clamp(level, 0, kQualityLevels - 1)];
}

} // namespace eng
