// The KTX reader, as the texture loader calls it on a package's files.
#include <cstdint>
#include <string>

#include "platform/image/KtxFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::CompressedImage image;
    std::string error;
    if (!eng::parseKtx(std::string(reinterpret_cast<const char*>(data), size), image, error, 2048))
        return 0;
    // Every level it hands over lies inside the bytes and has its exact size.
    volatile char sink = 0;
    for (const eng::CompressedImage::Level& l : image.levels) {
        if (l.offset + l.size > image.data.size() ||
            l.size != eng::etc2LevelBytes(image.format, l.width, l.height))
            __builtin_trap();
        sink = sink ^ image.data[l.offset + l.size - 1];
    }
    return 0;
}
