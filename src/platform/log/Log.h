#pragma once
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Debug, Info, Warning, Error };

// The engine log: stderr (logcat on Android), optionally a file, and a short in-memory history
// that scripts and tests read back.
class Log {
  public:
    static void write(LogLevel level, std::string_view message);
    // False (with a warning on stderr) when the file cannot be opened.
    static bool setFile(const std::string& path);
    static void setMinLevel(LogLevel level);
    static void setQuiet(bool quiet); // keep history, skip stderr and logcat
    // Lines written since the counter was at `since` (history is capped).
    static std::vector<std::string> linesSince(size_t since);
    static size_t lineCount();
};

namespace detail {
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
}

} // namespace eng

#define ENG_LOG(level, ...) ::eng::Log::write(level, ::eng::detail::format(__VA_ARGS__))
#define LOG_DEBUG(...) ENG_LOG(::eng::LogLevel::Debug, __VA_ARGS__)
#define LOG_INFO(...) ENG_LOG(::eng::LogLevel::Info, __VA_ARGS__)
#define LOG_WARN(...) ENG_LOG(::eng::LogLevel::Warning, __VA_ARGS__)
#define LOG_ERROR(...) ENG_LOG(::eng::LogLevel::Error, __VA_ARGS__)
