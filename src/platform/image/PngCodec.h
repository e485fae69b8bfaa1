#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/image/Image.h"

namespace eng {

// Bounds on what a PNG may ask the decoder to allocate.
struct PngLimits {
    int maxSide = 8192;
    size_t maxFileBytes = 64u << 20;
    size_t maxChunkBytes = 8u << 20; // largest single chunk kept in memory
    int maxChunkCount = 4096;        // chunks cached before the image data

    // For files from shared storage or the player's folders.
    static PngLimits untrusted() { return {2048, 8u << 20, 1u << 20, 256}; }
    // For the game's own assets.
    static PngLimits assets() { return {}; }
};

// Decodes any PNG colour type into RGBA8. Text and colour-profile chunks are
// skipped. On failure `out` is left untouched, the reason goes to `error` and
// to the log (with `what` naming the source).
bool decodePng(const uint8_t* data, size_t size, Image& out, const PngLimits& limits,
               const std::string& what = "png", std::string* error = nullptr);
bool loadPngFile(const std::string& path, Image& out, const PngLimits& limits, std::string* error = nullptr);

// RGB (alpha dropped) or RGBA. Returns an empty vector on failure.
std::vector<uint8_t> encodePng(const Image& image, bool withAlpha = true);
// Writes through a temporary file in the same folder and renames it over the
// target, so a crash leaves either the old or the new file whole.
bool savePngFile(const std::string& path, const Image& image, bool withAlpha = true);

} // namespace eng
