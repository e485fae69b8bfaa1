#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/image/Image.h"

namespace eng {

// Bounds on what a JPEG may make the decoder do.
struct JpegLimits {
    int maxSide = 2048;
    size_t maxFileBytes = 8u << 20;
    // A progressive file can repeat scans over the whole picture for as long
    // as it likes; camera pictures use about ten.
    int maxScans = 64;
    size_t maxWorkingBytes = 64u << 20; // the decoder's own buffers

    static JpegLimits untrusted() { return {}; }
};

bool isJpeg(const uint8_t* data, size_t size);

// Baseline and progressive JPEG, greyscale or colour, into RGBA8. Strict:
// a truncated or corrupt file is refused rather than shown half grey. On
// failure `out` is left untouched, the reason goes to `error` and the log.
bool decodeJpeg(const uint8_t* data, size_t size, Image& out, const JpegLimits& limits,
                const std::string& what = "jpeg", std::string* error = nullptr);

// PNG or JPEG by their signatures, with the untrusted limits of each: for
// pictures the player copies onto the device.
bool decodeUntrustedPicture(const uint8_t* data, size_t size, Image& out, const std::string& what,
                            std::string* error = nullptr);

} // namespace eng
