// Both sides of the engine assert: on, it names the file and line and aborts;
// compiled out, it neither stops nor evaluates its condition. Each side gets
// its own translation unit so the build type of this test does not matter.
#undef NDEBUG
#include "platform/core/Assert.h"

#include <gtest/gtest.h>

bool assertCompiledOutEvaluates(); // AssertReleaseTest.cpp

namespace {

int failingCheck(int slot) {
    ENG_ASSERT(slot >= 0, "slot index below zero");
    return slot;
}

} // namespace

TEST(EngineAssert, FailureNamesFileAndLineThenAborts) {
    EXPECT_EQ(failingCheck(3), 3);
    EXPECT_DEATH(failingCheck(-1), "AssertTest.cpp:[0-9]+: assertion failed: slot index below zero");
}

TEST(EngineAssert, CompiledOutDoesNotEvaluateItsCondition) {
    EXPECT_FALSE(assertCompiledOutEvaluates());
}
