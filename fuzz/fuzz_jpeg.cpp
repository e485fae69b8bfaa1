// The JPEG decoder with the limits used for pictures from shared storage.
#include <cstdint>

#include "platform/image/Image.h"
#include "platform/image/JpegCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::Image image;
    std::string error;
    if (eng::decodeJpeg(data, size, image, eng::JpegLimits::untrusted(), "fuzz", &error)) {
        // A decode that says it worked must hand over every pixel it claims.
        if (image.pixels.size() != size_t(image.width) * size_t(image.height) * 4)
            __builtin_trap();
        volatile uint8_t sink = 0;
        for (int y = 0; y < image.height; ++y)
            sink = sink ^ image.row(y)[size_t(image.width) * 4 - 1];
    }
    return 0;
}
