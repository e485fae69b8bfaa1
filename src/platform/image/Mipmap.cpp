/*
 * Builds a smaller image by averaging, for each output pixel, the source block it covers, channel
 * by channel in whole numbers.
 */
#include "platform/image/Mipmap.h"

#include <algorithm>

namespace eng {

Image halfSize(const Image& src, bool upsideDown) {
    if (src.empty())
        return {};
    Image out;
    out.width = std::max(1, src.width / 2);
    out.height = std::max(1, src.height / 2);
    out.pixels.resize(size_t(out.width) * size_t(out.height) * 4);
    for (int y = 0; y < out.height; ++y) {
        // Rows and columns of the source this pixel covers (three on an odd edge).
        const int y0 = std::min(2 * y, src.height - 1);
        // The last output row stretches to the source's end: height 5 gives 2 rows, covering
        // source rows 0-1 and 2-4. A side of 1 covers just row 0.
        const int y1 = (y == out.height - 1) ? src.height - 1 : std::min(2 * y + 1, src.height - 1);
        uint8_t* dst = out.row(y);
        for (int x = 0; x < out.width; ++x) {
            const int x0 = std::min(2 * x, src.width - 1);
            const int x1 = (x == out.width - 1) ? src.width - 1 : std::min(2 * x + 1, src.width - 1);
            unsigned sum[4] = {0, 0, 0, 0};
            unsigned n = 0;
            for (int sy = y0; sy <= y1; ++sy) {
                // Only the row lookup is mirrored, so an odd leftover row joins the block at the
                // end of the turned image.
                const uint8_t* row = src.row(upsideDown ? src.height - 1 - sy : sy);
                for (int sx = x0; sx <= x1; ++sx) {
                    const uint8_t* p = row + size_t(sx) * 4;
                    for (int c = 0; c < 4; ++c)
                        sum[c] += p[c];
                    ++n;
                }
            }
            // Adding n / 2 rounds to nearest: a sum of 10 over 4 pixels gives 12 / 4 = 3.
            for (int c = 0; c < 4; ++c)
                dst[size_t(x) * 4 + size_t(c)] = uint8_t((sum[c] + n / 2) / n);
        }
    }
    return out;
}

} // namespace eng
