// The engine assert as a release build sees it.
#ifndef NDEBUG
#define NDEBUG
#endif
#undef PARKING_SANITIZE
#include "platform/core/Assert.h"

static_assert(!ENG_ASSERTS_ENABLED, "this unit checks the compiled-out assert");

bool assertCompiledOutEvaluates() {
    bool evaluated = false;
    ENG_ASSERT((evaluated = true) && false, "never checked in release");
    return evaluated;
}
