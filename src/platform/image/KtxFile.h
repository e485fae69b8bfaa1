#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// GL internal formats of the ETC2 family that GLES 3.0 guarantees.
constexpr uint32_t kGlEtc2Rgb8 = 0x9274;
constexpr uint32_t kGlEtc2Rgba8Eac = 0x9278;

// A block-compressed picture with its mip levels, rows bottom first as GL
// takes them. `data` holds every level back to back.
struct CompressedImage {
    struct Level {
        int width = 0, height = 0;
        size_t offset = 0, size = 0;
    };
    uint32_t format = 0;
    int width = 0, height = 0;
    std::vector<Level> levels;
    std::string data;

    bool hasAlpha() const { return format == kGlEtc2Rgba8Eac; }
    // Bytes the GPU holds for it.
    uint64_t gpuBytes() const;
};

// Bytes of one level: 4x4 blocks of 8 (RGB) or 16 (RGBA) bytes; 0 for an unknown format.
size_t etc2LevelBytes(uint32_t format, int width, int height);

// Reads a KTX 1.1 file holding one 2D ETC2 texture. Anything else (another
// format, a cube or array, a level of the wrong size, a short or oversized
// file) is refused with the reason in `error`; `out` is then left untouched.
bool parseKtx(std::string bytes, CompressedImage& out, std::string& error, int maxSide = 8192);
std::string writeKtx(const CompressedImage& image);

} // namespace eng
