// The whole program in a real desktop window. Needs an X server: CTest runs
// this under xvfb-run when it is installed; skipped otherwise.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/window/Window.h"

namespace {

class ProgramWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        const char* forced = std::getenv("SDL_VIDEODRIVER");
        if (!display || !*display)
            GTEST_SKIP() << "no X server: set DISPLAY or run under xvfb-run";
        if (forced && std::strcmp(forced, "x11") != 0)
            GTEST_SKIP() << "SDL_VIDEODRIVER=" << forced << " keeps SDL off the X server";
        if (!eng::displayAvailable())
            GTEST_SKIP() << "DISPLAY=" << display << " does not answer";
    }
};

TEST_F(ProgramWindow, GameStartsInAWindowAndTakesAScreenshot) {
    // The whole program, windowed, through a script that writes a picture.
    const std::string dir = std::string(PARKING_BUILD_DIR) + "/shots/window_run";
    const std::string script = dir + "/shot.txt";
    std::string cmd = "mkdir -p '" + dir + "' && printf 'frames 3\\nscreenshot " + dir +
                      "/window.png\\n' > '" + script + "' && '" PARKING_EXE "' --windowed --data-dir '" +
                      dir + "/data' --script '" + script + "' > '" + dir + "/log.txt' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "see " << dir << "/log.txt";
    std::string log;
    if (FILE* f = std::fopen((dir + "/log.txt").c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            log.append(buf, n);
        std::fclose(f);
    }
    EXPECT_NE(log.find("on the x11 video driver"), std::string::npos) << log;
    EXPECT_NE(log.find("screenshot 1280x720 written"), std::string::npos) << log;
}

} // namespace
