/*
 * Starts GoogleTest with the engine log quiet and returns its result.
 */
#include <gtest/gtest.h>

#include "platform/log/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    eng::Log::setQuiet(true);
    return RUN_ALL_TESTS();
}
