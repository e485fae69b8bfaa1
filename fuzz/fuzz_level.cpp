// The level file reader: the input is a level file from the storage folder
// (IMPORT). A file it accepts must write out and read back to the same text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "parking/LevelFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        fuzz::quietAssets();
        return true;
    }();
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    eng::Result<parking::LevelDesc> l = parking::decodeLevel(text);
    if (!l) {
        if (l.error().empty())
            std::abort();
        return 0;
    }
    std::string once = parking::encodeLevel(*l);
    eng::Result<parking::LevelDesc> back = parking::decodeLevel(once);
    if (!back || parking::encodeLevel(*back) != once)
        std::abort();
    return 0;
}
