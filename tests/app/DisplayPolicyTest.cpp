#include <gtest/gtest.h>

#include "app/App.h"

// A phone has no desktop display variables: the check that refuses a windowed
// start without them must never run there, whatever the mode.
TEST(DisplayPolicy, OnlyAWindowedDesktopStartLooksForADisplay) {
    struct Case {
        app::Platform platform;
        bool headless, offscreen;
        bool check;
    } cases[] = {
        {app::Platform::Desktop, false, false, true}, {app::Platform::Desktop, true, false, false},
        {app::Platform::Desktop, false, true, false}, {app::Platform::Android, false, false, false},
        {app::Platform::Android, true, false, false}, {app::Platform::Android, false, true, false},
    };
    for (const Case& c : cases) {
        eng::EngineOptions o;
        o.headless = c.headless;
        o.offscreen = c.offscreen;
        EXPECT_EQ(app::needsDisplayCheck(o, c.platform), c.check)
            << "android " << (c.platform == app::Platform::Android) << " headless " << c.headless
            << " offscreen " << c.offscreen;
    }
}
