/*
 * Turns formatted messages into tagged lines and fans them out to an in-memory history, stderr or
 * logcat, and an optional file. The LOG macros run detail::format first and hand the finished text
 * to Log::write, which does the rest under one mutex. The state sits in a function-local static,
 * so it is built on first use and logging works during static initialisation too. Readers poll by
 * pairing lineCount with linesSince.
 */
#include "platform/log/Log.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <deque>
#include <mutex>

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace eng {
namespace {
struct LogState {
    std::mutex mutex;
    FILE* file = nullptr;
    LogLevel minLevel = LogLevel::Info;
    bool quiet = false;
    std::deque<std::string> history;
    // Counts lines ever written and does not fall when history drops old ones, so total minus
    // history.size() is the number of the oldest line still held.
    size_t total = 0;
};
LogState& state() {
    static LogState s;
    return s;
}
constexpr size_t kHistory = 4096;
const char* levelName(LogLevel l) {
    switch (l) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}

#ifdef __ANDROID__
// A phone has no terminal: stderr goes nowhere, logcat is where people look.
void toSystemLog(LogLevel level, const std::string& message) {
    int priority = ANDROID_LOG_INFO;
    switch (level) {
    case LogLevel::Debug:
        priority = ANDROID_LOG_DEBUG;
        break;
    case LogLevel::Info:
        break;
    case LogLevel::Warning:
        priority = ANDROID_LOG_WARN;
        break;
    case LogLevel::Error:
        priority = ANDROID_LOG_ERROR;
        break;
    }
    __android_log_write(priority, "parking", message.c_str());
}
#endif
} // namespace

namespace detail {
std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    // The first pass only measures. It uses up a va_list, hence the copy; args stays fresh for the
    // second pass. A negative result, an encoding error, gives an empty string.
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out(n > 0 ? size_t(n) : 0, '\0');
    if (n > 0)
        std::vsnprintf(out.data(), out.size() + 1, fmt, args);
    va_end(args);
    return out;
}
} // namespace detail

void Log::write(LogLevel level, std::string_view message) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    std::string line = std::string("[") + levelName(level) + "] " + std::string(message);
    // Stored before the level test, so linesSince also returns lines below minLevel.
    s.history.push_back(line);
    if (s.history.size() > kHistory)
        s.history.pop_front();
    ++s.total;
    if (level < s.minLevel)
        return;
    if (!s.quiet) {
#ifdef __ANDROID__
        toSystemLog(level, std::string(message));
#else
        std::fprintf(stderr, "%s\n", line.c_str());
#endif
    }
    if (s.file) {
        std::fprintf(s.file, "%s\n", line.c_str());
        std::fflush(s.file);
    }
}

bool Log::setFile(const std::string& path) {
    auto& s = state();
    // Carried out of the locked block because LOG_WARN ends in write, which takes the same
    // non-recursive mutex.
    int openError = 0;
    {
        std::lock_guard lock(s.mutex);
        if (s.file)
            std::fclose(s.file);
        s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
        if (!path.empty() && !s.file)
            openError = errno;
    }
    if (openError != 0)
        LOG_WARN("cannot open the log file %s (%s); logging to stderr only", path.c_str(),
                 std::strerror(openError));
    return openError == 0;
}

void Log::setMinLevel(LogLevel level) {
    state().minLevel = level;
}
void Log::setQuiet(bool quiet) {
    state().quiet = quiet;
}

std::vector<std::string> Log::linesSince(size_t since) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    std::vector<std::string> out;
    // With 5000 lines written and 4096 kept, first is 904: since 100 starts at 904, since 4990
    // returns the last ten.
    size_t first = s.total - s.history.size();
    for (size_t i = std::max(since, first); i < s.total; ++i)
        out.push_back(s.history[i - first]);
    return out;
}

size_t Log::lineCount() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.total;
}

} // namespace eng
