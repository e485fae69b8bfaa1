// A scene may ask for a resolution when it starts; a window whose size was
// given on the command line keeps that size and takes only the full-screen
// part of the request.
#include <gtest/gtest.h>

#include "platform/core/Screen.h"

using eng::Screen;

TEST(ScreenRequests, AFixedSizeKeepsTheWindowAndPassesTheFullScreenState) {
    struct Case {
        bool fixed;
        int w, h; // what reaches the window
    } cases[] = {{false, 1280, 720}, {true, 2400, 1080}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixed ? "fixed" : "free");
        int gotW = 0, gotH = 0;
        bool gotFull = false;
        Screen::setRequestHandler([&](int w, int h, bool full) {
            gotW = w, gotH = h, gotFull = full;
            Screen::reportSize(w, h);
        });
        Screen::reportSize(2400, 1080);
        Screen::setSizeFixed(c.fixed);
        Screen::setResolution(1280, 720, true);
        EXPECT_EQ(gotW, c.w);
        EXPECT_EQ(gotH, c.h);
        EXPECT_TRUE(gotFull);
        EXPECT_EQ(Screen::width(), c.w);
    }
    Screen::setSizeFixed(false);
    Screen::setRequestHandler(nullptr);
    Screen::reportSize(1280, 720);
}
