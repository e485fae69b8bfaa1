/*
 * Stores float colours as four bytes per pixel and reads them back. Reads outside the picture give
 * a clear colour and writes there are ignored, so callers need not clip.
 */
#include "platform/image/Image.h"

#include <algorithm>

namespace eng {

namespace {
uint8_t toByte(float v) {
    // Adding 0.5 before the truncating cast rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
    return static_cast<uint8_t>(mathf::clamp01(v) * 255.0f + 0.5f);
}
} // namespace

Image::Image(int w, int h, Color fill) : width(std::max(0, w)), height(std::max(0, h)) {
    pixels.resize(static_cast<size_t>(width) * height * 4);
    const uint8_t c[4] = {toByte(fill.r), toByte(fill.g), toByte(fill.b), toByte(fill.a)};
    for (size_t i = 0; i < pixels.size(); i += 4)
        std::copy(c, c + 4, pixels.begin() + i);
}

Color Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return Color::clear();
    const uint8_t* p = row(y) + x * 4;
    return Color::fromBytes(p[0], p[1], p[2], p[3]);
}

void Image::setPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    uint8_t* p = row(y) + x * 4;
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    p[3] = toByte(c.a);
}

void Image::flipVertically() {
    const size_t stride = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> tmp(stride);
    // Stops at the middle, or the rows would swap back; with height 5, rows 0 and 1 trade with 4
    // and 3 while row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = row(y);
        uint8_t* b = row(height - 1 - y);
        std::copy(a, a + stride, tmp.data());
        std::copy(b, b + stride, a);
        std::copy(tmp.data(), tmp.data() + stride, b);
    }
}

} // namespace eng
