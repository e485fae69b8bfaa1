#pragma once
#include "platform/image/KtxFile.h"

namespace eng {

// Uploads every level of `blocks` to the GL_TEXTURE_2D bound on the active
// unit and limits sampling to the levels given. False, with the GL error
// cleared and one log line, when the driver refuses ETC2; later calls then
// refuse at once, so the caller draws from pixels instead.
bool uploadCompressedLevels(const CompressedImage& blocks, const char* name);
bool compressedTexturesRefused();

} // namespace eng
