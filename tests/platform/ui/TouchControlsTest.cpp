#include "UiFixture.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/controls/TouchButton.h"
#include "platform/ui/controls/TouchSteering.h"

using namespace eng;

namespace {

struct DrivingUi : uitest::UiFixture {
    TouchSteering* wheel = nullptr;
    TouchPedal *gas = nullptr, *brake = nullptr;
    TouchButton* lamps = nullptr;
    DrivingUi() {
        GameObject* w = element("Wheel", {-440, -160}, {240, 240});
        with<UiImage>(w);
        wheel = with<TouchSteering>(w);
        auto pedal = [&](const char* name, float x, float value) {
            GameObject* p = element(name, {x, -200}, {100, 200});
            with<UiImage>(p);
            auto* c = with<TouchPedal>(p);
            c->axis = "Vertical";
            c->axisValue = value;
            return c;
        };
        gas = pedal("Gas", 540, 1);
        brake = pedal("Brake", 400, -1);
        GameObject* l = element("Lamps", {540, 200}, {80, 80});
        with<UiImage>(l);
        lamps = with<TouchButton>(l);
        lamps->keyCode = KeyCode::RightShift;
        frames(1);
    }
    Input& in() { return world.input(); }
};

TEST_F(DrivingUi, SteeringAndThrottleWorkTogetherWithTwoFingers) {
    // Wheel centre (200, 200); gas pedal centre (1180, 160).
    in().touchDown(1, {200, 300});
    in().touchDown(2, {1180, 160});
    frames(1);
    in().touchMove(1, {300, 200}); // a quarter turn clockwise
    frames(1);
    EXPECT_NEAR(wheel->angle(), 90, 0.5);
    EXPECT_NEAR(in().getAxis("Horizontal"), 90.0f / 200.0f, 1e-3);
    EXPECT_FLOAT_EQ(in().getAxis("Vertical"), 1);
    EXPECT_NEAR(wheel->transform()->localEulerAngles().z, 270, 0.5); // turned clockwise on screen
    // Past full lock it stops.
    in().touchMove(1, {200, 100});
    frames(1);
    in().touchMove(1, {100, 200});
    frames(1);
    EXPECT_NEAR(wheel->angle(), 200, 1e-3);
    in().touchUp(2, {1180, 160});
    frames(1);
    EXPECT_FLOAT_EQ(in().getAxis("Vertical"), 0);
    EXPECT_TRUE(wheel->isHeld());
    // Released, the wheel springs back at its return speed.
    in().touchUp(1, {100, 200});
    tw.dt = 0.25f;
    frames(1);
    EXPECT_NEAR(wheel->angle(), 100, 1e-3);
    frames(1);
    EXPECT_EQ(wheel->angle(), 0);
    EXPECT_EQ(in().getAxis("Horizontal"), 0);
}

TEST_F(DrivingUi, ButtonsHoldTheirKeyWhilePressedAndPedalsShareAnAxis) {
    in().touchDown(3, {1180, 560});
    frames(1);
    EXPECT_TRUE(in().getKey(KeyCode::RightShift));
    frames(1);
    EXPECT_TRUE(in().getKey(KeyCode::RightShift));
    in().touchUp(3, {1180, 560});
    frames(1);
    EXPECT_FALSE(in().getKey(KeyCode::RightShift));

    // Both pedals at once cancel out; the brake alone pushes -1.
    in().touchDown(4, {1040, 160});
    in().touchDown(5, {1180, 160});
    frames(1);
    EXPECT_FLOAT_EQ(in().getAxis("Vertical"), 0);
    in().touchUp(5, {1180, 160});
    frames(1);
    EXPECT_FLOAT_EQ(in().getAxis("Vertical"), -1);
    // A second finger on the same pedal keeps it held when the first lifts.
    in().touchDown(6, {1040, 120});
    frames(1);
    in().touchUp(4, {1040, 160});
    frames(1);
    EXPECT_TRUE(brake->isHeld());
    // Hiding the controls (level over) lets go of everything they hold.
    in().touchDown(7, {1180, 560});
    frames(1);
    EXPECT_TRUE(in().getKey(KeyCode::RightShift));
    canvas->setActive(false);
    // The press edge of the last frame still shows once, then it is gone.
    frames(2);
    EXPECT_FALSE(in().getKey(KeyCode::RightShift));
    EXPECT_FLOAT_EQ(in().getAxis("Vertical"), 0);
}

TEST_F(DrivingUi, AnalogPedalGrowsWithPressHeight) {
    gas->analog = true;
    in().touchDown(1, {1180, 61}); // near the bottom edge (60)
    frames(1);
    EXPECT_NEAR(in().getAxis("Vertical"), 0.25f, 0.01f);
    in().touchMove(1, {1180, 250});
    frames(1);
    EXPECT_NEAR(in().getAxis("Vertical"), 0.25f + 0.75f * 0.95f, 0.01f);
}

} // namespace
