#pragma once
// Checks for programmer errors only: a broken invariant, a call no correct
// caller makes. Bad data never lands here; it keeps its logged, refusing path.
// Active in debug and sanitizer builds, compiled out of release builds (the
// condition is then not evaluated).

#if !defined(NDEBUG) || defined(PARKING_SANITIZE)
#define ENG_ASSERTS_ENABLED 1
#else
#define ENG_ASSERTS_ENABLED 0
#endif

namespace eng::detail {
// Logs the failed condition with its file and line, then aborts.
[[noreturn]] void assertFailed(const char* condition, const char* message, const char* file, int line);
} // namespace eng::detail

#if ENG_ASSERTS_ENABLED
#define ENG_ASSERT(cond, msg)                                                                                \
    ((cond) ? static_cast<void>(0) : ::eng::detail::assertFailed(#cond, msg, __FILE__, __LINE__))
#else
// Still type-checked, never run.
#define ENG_ASSERT(cond, msg) static_cast<void>(sizeof(!(cond)))
#endif
