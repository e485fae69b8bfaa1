// The driving screen's layout template: loads, fits phone and desktop
// screens without overlaps, and drives keys and axes.
#include "UiFixture.h"
#include "platform/render/OffscreenGl.h"
#include "platform/ui/UiGlPainter.h"
#include "platform/ui/controls/TouchButton.h"
#include "platform/ui/controls/TouchSteering.h"

using namespace eng;

namespace {

// Puts the template into the fixture's world with the fixture's own canvas switched off, so the
// two do not compete for touches. The controls pointer stays null if the template could not be
// created, which is why the first test asserts it before looking up parts.
struct DrivingTemplate : uitest::UiFixture {
    GameObject* controls = nullptr;
    DrivingTemplate() {
        canvas->setActive(false);
        controls = world.instantiateTemplate("DrivingControls");
        frames(1);
    }
    // Finds a part by its path under controls, which must not be null. The result is null for an
    // unknown path or for a part without a RectTransform.
    RectTransform* rt(const char* path) {
        GameObject* go =
            controls->transform()->find(path) ? controls->transform()->find(path)->gameObject() : nullptr;
        return go ? go->getComponent<RectTransform>() : nullptr;
    }
};

bool overlaps(const Rect& a, const Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

TEST_F(DrivingTemplate, FitsTheScreenWithoutOverlapsAtPhoneAndDesktopSizes) {
    ASSERT_TRUE(controls);
    const char* parts[] = {"SteeringWheel", "Throttle", "Brake",  "HandBrake", "Nitro",
                           "HeadLamps",     "Horn",     "Camera", "Pause"};
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{2400, 1080}}) {
        // No frame runs between the new size and the reads below, so bounds must follow the
        // reported size at once.
        Screen::reportSize(w, h);
        std::vector<Rect> rects;
        for (const char* p : parts) {
            RectTransform* r = rt(p);
            ASSERT_TRUE(r) << p;
            Rect b = r->screenBounds();
            EXPECT_GE(b.x, 0) << p << " at " << w;
            EXPECT_GE(b.y, 0) << p << " at " << w;
            EXPECT_LE(b.xMax(), w) << p << " at " << w;
            EXPECT_LE(b.yMax(), h) << p << " at " << w;
            // rects[i] belongs to parts[i]; checking each part against the earlier ones compares
            // every pair once per screen size.
            for (size_t i = 0; i < rects.size(); ++i)
                EXPECT_FALSE(overlaps(rects[i], b)) << parts[i] << " and " << p;
            rects.push_back(b);
        }
        // Wheel on the left half, pedals on the right half.
        EXPECT_LT(rt("SteeringWheel")->screenCenter().x, w / 2.0f);
        EXPECT_GT(rt("Throttle")->screenCenter().x, w / 2.0f);
        EXPECT_GT(rt("Brake")->screenCenter().x, w / 2.0f);
    }
}

TEST_F(DrivingTemplate, WheelThrottleAndButtonsDriveTheInputLayer) {
    Input& in = world.input();
    Vec2 wheel = rt("SteeringWheel/Wheel")->screenCenter();
    Vec2 gas = rt("Throttle")->screenCenter();
    Vec2 lamps = rt("HeadLamps")->screenCenter();
    in.touchDown(1, {wheel.x, wheel.y + 100});
    in.touchDown(2, gas);
    in.touchDown(3, lamps);
    // Keeps press and move in separate frames, so the turn starts from above the wheel's centre.
    frames(1);
    in.touchMove(1, {wheel.x - 100, wheel.y}); // a quarter turn to the left
    frames(1);
    // A quarter turn to the left gives -90 / 200 = -0.45, not the full -1.
    EXPECT_NEAR(in.getAxis("Horizontal"), -90.0f / 200.0f, 0.01f);
    EXPECT_FLOAT_EQ(in.getAxis("Vertical"), 1);
    EXPECT_TRUE(in.getKey(KeyCode::RightShift));
    in.touchUp(3, lamps);
    in.touchUp(2, gas);
    in.touchUp(1, {wheel.x - 100, wheel.y});
    frames(3);
    EXPECT_FALSE(in.getKey(KeyCode::RightShift));
    EXPECT_FLOAT_EQ(in.getAxis("Vertical"), 0);

    struct Key {
        const char* path;
        int code;
    } keys[] = {{"HandBrake", KeyCode::Space},
                {"Nitro", KeyCode::N},
                {"Horn", 103},
                {"Camera", 99},
                {"Pause", KeyCode::Escape}};
    // Touch id 9 is reused for each control, so it has to be lifted before the next one.
    for (const Key& k : keys) {
        Vec2 p = rt(k.path)->screenCenter();
        in.touchDown(9, p);
        frames(1);
        EXPECT_TRUE(in.getKey(k.code)) << k.path;
        in.touchUp(9, p);
        frames(2);
        EXPECT_FALSE(in.getKey(k.code)) << k.path;
    }
}

TEST_F(DrivingTemplate, PictureForAPerson) {
    auto renderer = eng::testing::offscreenRenderer(1200, 540);
    if (!renderer)
        GTEST_SKIP() << "no off-screen GL here";
    Screen::reportSize(1200, 540);
    UiGlPainter painter;
    renderer->setOverlay([&](int w, int h) { painter.draw(ui().buildDrawList(), w, h); });
    RenderFrame frame;
    renderer->render(frame);
    // Bounds the batching: the whole screen may take three draw calls at most.
    EXPECT_LE(painter.lastDrawCalls(), 3);
    // Only the saving is checked; the picture itself is left for someone to look at.
    ASSERT_TRUE(savePngFile(eng::testing::shotPath("driving_controls.png"), renderer->captureScreen()));
}

} // namespace
