#pragma once
// Shared set-up for the fuzz harnesses: a quiet log, the shipped assets, and
// a scratch folder in memory-backed storage when there is one.
#include <string>
#include <unistd.h>

#include "platform/files/Files.h"
#include "platform/log/Log.h"

namespace fuzz {

inline std::string scratchDir(const char* name) {
    std::string base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string dir = base + "/parking-fuzz-" + name + "-" + std::to_string(::getpid());
    eng::Files::makeDirs(dir);
    return dir;
}

inline void quietAssets() {
    eng::Log::setQuiet(true);
    if (eng::Files::assetRoots().empty())
        eng::Files::setAssetRoots({PARKING_FUZZ_BUILD_ASSETS, PARKING_FUZZ_SOURCE_ASSETS});
}

} // namespace fuzz
