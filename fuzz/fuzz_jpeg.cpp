// The JPEG decoder with the limits used for pictures from shared storage.
#include <cstdint>

#include "DecodedImage.h"
#include "platform/image/JpegCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::Image image;
    std::string error;
    if (eng::decodeJpeg(data, size, image, eng::JpegLimits::untrusted(), "fuzz", &error))
        fuzz::touchEveryRow(image);
    return 0;
}
