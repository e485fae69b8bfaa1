#pragma once
#include "platform/image/Image.h"

namespace eng {

// The next mip level: each side halved (at least 1), each pixel the mean of
// the 2x2 block above it; an odd last row or column joins the block beside it.
// With `upsideDown` it is the next level of src turned upside down, without
// making that turned copy.
Image halfSize(const Image& src, bool upsideDown = false);

} // namespace eng
