#include "platform/core/Assert.h"

#include <cstdio>
#include <cstdlib>

#include "platform/log/Log.h"

namespace eng::detail {

void assertFailed(const char* condition, const char* message, const char* file, int line) {
    // The process is going down: make sure the line reaches stderr even when the log is quiet.
    Log::setQuiet(false);
    LOG_ERROR("%s:%d: assertion failed: %s (%s)", file, line, message, condition);
    std::fflush(stderr);
    std::abort();
}

} // namespace eng::detail
