#pragma once
#include <cstdint>

#include "platform/image/Image.h"
#include "platform/image/KtxFile.h"

namespace ktx {

// One 4x4 block of RGBA8 pixels, row by row from the top: pixel (x, y) at
// rgba[(y * 4 + x) * 4]. Each returns the block's 8 bytes, first byte in the
// top 8 bits, as the file stores them.

// An ETC1-mode block (individual or differential colours, best modifier
// table per half), or a planar block where a smooth gradient fits better.
// Every block is valid ETC2 RGB.
uint64_t encodeEtc2Rgb(const uint8_t rgba[64]);
// The EAC alpha half of an ETC2 RGBA block.
uint64_t encodeEacAlpha(const uint8_t rgba[64]);

// A picture (rows top first, as decoded) to ETC2: RGB8 or RGBA8 with EAC
// alpha, turned bottom row first for GL, with its full mip chain when asked
// (filtered as the renderer filters PNG textures). `threads` blocks rows in
// parallel; the result does not depend on it.
eng::CompressedImage compressImage(const eng::Image& picture, bool withAlpha, bool mipmaps, int threads = 1);

} // namespace ktx
