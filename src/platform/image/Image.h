#pragma once
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"

namespace eng {

// An RGBA8 picture held on the CPU. Rows run top to bottom, as in image files;
// the GPU side flips them so texture coordinate (0, 0) is the bottom-left corner.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // width * height * 4

    Image() = default;
    Image(int w, int h, Color fill = Color::clear());

    bool empty() const { return width <= 0 || height <= 0 || pixels.empty(); }
    uint8_t* row(int y) { return pixels.data() + static_cast<size_t>(y) * width * 4; }
    const uint8_t* row(int y) const { return pixels.data() + static_cast<size_t>(y) * width * 4; }
    // (x, y) from the top-left corner.
    Color pixel(int x, int y) const;
    void setPixel(int x, int y, Color c);
    // (x, y) from the bottom-left corner, the way screen positions are given.
    Color pixelFromBottom(int x, int y) const { return pixel(x, height - 1 - y); }
    void flipVertically();
};

} // namespace eng
