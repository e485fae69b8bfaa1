#pragma once
// What the picture harnesses check of a decode that says it worked.
#include <cstddef>
#include <cstdint>

#include "platform/image/Image.h"

namespace fuzz {

// It must hand over every pixel it claims: the size matches and the last byte
// of each row can be read.
inline void touchEveryRow(const eng::Image& image) {
    if (image.pixels.size() != size_t(image.width) * size_t(image.height) * 4)
        __builtin_trap();
    volatile uint8_t sink = 0;
    for (int y = 0; y < image.height; ++y)
        sink = sink ^ image.row(y)[size_t(image.width) * 4 - 1];
}

} // namespace fuzz
