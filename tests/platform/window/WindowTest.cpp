// The engine's window on a real desktop. Needs an X server: run under xvfb-run
// (CTest does so when it is installed); skipped otherwise.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>
#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/render/GlRenderer.h"
#include "platform/window/Window.h"

namespace eng {
namespace {

// Skips its tests unless an X server answers. A skip raised in SetUp keeps the test body from
// running, so the bodies can take a display for granted.
class RealWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        const char* forced = std::getenv("SDL_VIDEODRIVER");
        if (!display || !*display)
            GTEST_SKIP() << "no X server: set DISPLAY or run under xvfb-run";
        // An unset driver passes; only a value other than x11 skips, since SDL would then open its
        // windows somewhere else.
        if (forced && std::strcmp(forced, "x11") != 0)
            GTEST_SKIP() << "SDL_VIDEODRIVER=" << forced << " keeps SDL off the X server";
        // A set DISPLAY does not prove that a server is running, so the last check tries to reach
        // it.
        if (!displayAvailable())
            GTEST_SKIP() << "DISPLAY=" << display << " does not answer";
    }

    bool open(Window& w, bool forbidFullscreen, int width = 320, int height = 240) {
        WindowOptions o;
        o.mode = DisplayMode::Windowed;
        o.width = width;
        o.height = height;
        o.vsync = false;
        o.forbidFullscreen = forbidFullscreen;
        return w.open(o);
    }

    // Lets the X server and SDL settle a size or state change.
    static void pump(Window& w) {
        // Twenty rounds of 10 ms wait at least 200 ms in all. Events are drained and dropped, and
        // the size is read again each round so that width() and height() end on the settled
        // values.
        for (int i = 0; i < 20; ++i) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
            }
            SDL_Delay(10);
            w.refreshSize();
        }
    }
};

TEST_F(RealWindow, OpensOnTheDisplayAndShowsTheRenderedFrame) {
    Window w;
    ASSERT_TRUE(open(w, false));
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
    ASSERT_TRUE(w.hasGl());
    EXPECT_EQ(w.width(), 320);
    EXPECT_EQ(w.height(), 240);

    auto r = createGlRenderer(w.width(), w.height());
    ASSERT_TRUE(r);
    RenderFrame f;
    CameraView cam;
    cam.view = Mat4::identity();
    cam.projection = Mat4::ortho(-1, 1, -1, 1, 0.1f, 10);
    cam.clear = ClearMode::SolidColor;
    cam.background = Color(0.9f, 0.2f, 0.1f, 1);
    // The frame has a camera but nothing to draw, so every pixel should hold the clear colour.
    f.cameras.push_back(cam);
    r->render(f);
    // What the window's own back buffer holds, read before the swap shows it.
    uint8_t px[4] = {};
    // Framebuffer 0 is the window's own; rendering may have left another one bound for reading.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(160, 120, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    // The background scaled to bytes: 0.9 * 255 = 229.5, 0.2 * 255 = 51 and 0.1 * 255 = 25.5, with
    // 3 steps allowed for rounding.
    EXPECT_NEAR(px[0], 230, 3);
    EXPECT_NEAR(px[1], 51, 3);
    EXPECT_NEAR(px[2], 26, 3);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    w.swap();
}

TEST_F(RealWindow, FullScreenFollowsRequestsUnlessForbidden) {
    // Needed to ask for the desktop mode before any window exists. SDL counts these calls, so the
    // quit at the end balances this one.
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_DisplayMode desktop;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0) << SDL_GetError();
    {
        Window w;
        ASSERT_TRUE(open(w, false));
        w.setFullscreen(true);
        pump(w);
        EXPECT_TRUE(w.fullscreen());
        // Full screen takes the desktop's size, and leaving it must bring back the windowed
        // 320x240.
        EXPECT_EQ(w.width(), desktop.w);
        EXPECT_EQ(w.height(), desktop.h);
        w.setFullscreen(false);
        pump(w);
        EXPECT_FALSE(w.fullscreen());
        EXPECT_EQ(w.width(), 320);
        EXPECT_EQ(w.height(), 240);
        // A settings screen's resolution request resizes a window.
        w.setResolution(640, 360, false);
        pump(w);
        EXPECT_EQ(w.width(), 640);
        EXPECT_EQ(w.height(), 360);
    }
    {
        // --windowed: full-screen requests must not take over the desktop.
        Window w;
        ASSERT_TRUE(open(w, true));
        w.setFullscreen(true);
        pump(w);
        EXPECT_FALSE(w.fullscreen());
        EXPECT_EQ(w.width(), 320);
        // The request is split: its full-screen part is refused while its new size is still
        // applied.
        w.setResolution(400, 300, true);
        pump(w);
        EXPECT_FALSE(w.fullscreen());
        EXPECT_EQ(w.width(), 400);
        EXPECT_EQ(w.height(), 300);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
} // namespace eng
