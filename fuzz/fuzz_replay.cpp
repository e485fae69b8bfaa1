// The replay reader: the input is a replay file from the data folder. With the
// first byte odd the rest gets a correct checksum first, so the fuzzer reaches
// the checks behind it. A file read must encode back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "parking/ReplayFile.h"

namespace {

void reseal(std::string& bytes) {
    if (bytes.size() < 8)
        return;
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < bytes.size() - 8; ++i) {
        h ^= uint8_t(bytes[i]);
        h *= 1099511628211ull;
    }
    for (int i = 0; i < 8; ++i)
        bytes[bytes.size() - 8 + size_t(i)] = char((h >> (8 * i)) & 0xff);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        fuzz::quietAssets();
        return true;
    }();
    (void)quiet;
    if (size == 0)
        return 0;
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1)
        reseal(bytes);
    eng::Result<parking::Replay> r = parking::decodeReplay(bytes);
    if (r) {
        std::string again = parking::encodeReplay(*r);
        if (again != bytes)
            std::abort();
    } else if (r.error().empty()) {
        std::abort();
    }
    return 0;
}
