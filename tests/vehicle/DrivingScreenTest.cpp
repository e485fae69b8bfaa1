// The driving screen: steering wheel, speedometer, the keyboard mover and the
// player's driving input.
#include <cmath>

#include "CarFixture.h"
#include "platform/app/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"
#include "vehicle/CarController.h"
#include "vehicle/PlayerScript.h"
#include "vehicle/SpeedoMeterScript.h"
#include "vehicle/SteeringWheel.h"
#include "vehicle/TiltSteering.h"

using namespace cartest;
using namespace vehicle;
using eng::GameObject;
using eng::Vec2;
using eng::Vec3;

namespace {

// A 300-pixel wheel centred at (400, 300) on a 1280 x 720 screen.
struct WheelRig : ::testing::Test {
    testing_support::TestWorld tw;
    SteeringWheel* wheel = nullptr;
    GameObject* element = nullptr;
    const Vec2 c{400, 300};
    void SetUp() override {
        registerAll();
        eng::Screen::reportSize(1280, 720);
        GameObject* canvas = tw.world.createObject("Canvas");
        canvas->addComponent<eng::RectTransform>();
        canvas->addComponent<eng::Canvas>();
        canvas->addComponent<eng::GraphicRaycaster>();
        element = tw.world.createObject("Wheel", canvas->transform());
        auto* rt = element->addComponent<eng::RectTransform>();
        // Both anchors in the corner make anchoredPosition count in screen pixels, so the
        // element's centre falls on c, the point the tests measure from.
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->anchoredPosition = c;
        rt->sizeDelta = {300, 300};
        auto* img = element->addComponent<eng::UiImage>();
        wheel = element->addComponent<SteeringWheel>();
        wheel->UI_Element = img;
        tw.dt = 0.01f;
        // The wheel needs a frame to work out centerPoint, which the first test reads straight
        // after SetUp.
        tw.frames(1);
    }
    // The point r pixels from the centre in direction deg, with 0 along +y and positive angles
    // towards +x: at(0) is (400, 400) and at(90) is (500, 300). The default of 100 pixels stays
    // clear of the 20-pixel zone around the centre.
    Vec2 at(float deg, float r = 100) const {
        float a = deg * eng::mathf::Deg2Rad;
        return c + Vec2(std::sin(a) * r, std::cos(a) * r);
    }
};

TEST_F(WheelRig, TurnsWithTheFingerWithinItsLimits) {
    EXPECT_NEAR(wheel->centerPoint.x, c.x, 1e-3f);
    EXPECT_NEAR(wheel->centerPoint.y, c.y, 1e-3f);
    wheel->press(at(0));
    wheel->drag(at(60));
    EXPECT_NEAR(wheel->GetAngle(), 60, 1e-3f);
    // The clamped value is the angle over the 200 degree limit: 60 / 200 = 0.3.
    EXPECT_NEAR(wheel->GetClampedValue(), 0.3f, 1e-5f);
    // Within 20 pixels of the centre the wheel stays but the reference moves.
    wheel->drag(c + Vec2(10, -5));
    EXPECT_NEAR(wheel->GetAngle(), 60, 1e-3f);
    wheel->drag(at(150));
    // wheelPrevAngle holds the direction of the finger, not the turn of the wheel, so it reads 150
    // whatever the wheel's own angle is.
    float ref = wheel->wheelPrevAngle;
    EXPECT_NEAR(ref, 150, 1e-3f);
    // Far past the limit: each new grab turns another 90 degrees, clamped to 200.
    for (int i = 0; i < 4; ++i) {
        // A new press resets the reference to 0, so each drag to 90 adds a full 90. Four of them
        // pass 200 from any angle the wheel can have here.
        wheel->press(at(0));
        wheel->drag(at(90));
    }
    EXPECT_EQ(wheel->GetAngle(), 200.0f);
    // Left of the centre the same motion turns the other way.
    wheel->press(at(-10));
    wheel->drag(at(-100));
    EXPECT_NEAR(wheel->GetAngle(), 110.0f, 1e-3f);
    EXPECT_FLOAT_EQ(wheel->GetClampedValue(), wheel->GetAngle() / 200.0f);
}

TEST_F(WheelRig, SpringsBackWhenReleased) {
    wheel->wheelAngle = 200;
    wheel->wheelBeingHeld = false;
    // At 200 degrees a second a 0.01 s frame takes off 2 degrees, so 50 frames go from 200 to 100.
    // The loose tolerance allows for rounding that adds up over the steps.
    tw.frames(50);
    EXPECT_NEAR(wheel->wheelAngle, 100, 1e-2f);
    tw.frames(50);
    EXPECT_EQ(wheel->wheelAngle, 0.0f) << "200 degrees come back in one second";
    // A step longer than what is left lands exactly on 0.
    wheel->wheelAngle = 0.5f;
    tw.frames(1);
    EXPECT_EQ(wheel->wheelAngle, 0.0f);
    // A negative angle must rise towards 0: -30 + 2 = -28.
    wheel->wheelAngle = -30;
    tw.frames(1);
    EXPECT_NEAR(wheel->wheelAngle, -28, 1e-4f);
    EXPECT_NEAR(element->transform()->localEulerAngles().z, 28, 1e-3f) << "drawn turned by -angle";
}

TEST_F(WheelRig, RealPointerEventsReachIt) {
    auto& ui = eng::UiSystem::of(tw.world);
    // Here the events enter at the UI system under one pointer id, with a frame after each, where
    // the tests above call press() and drag() themselves.
    ui.pointerDown(1, at(0));
    tw.frames(1);
    EXPECT_TRUE(wheel->wheelBeingHeld);
    ui.pointerMove(1, at(45));
    tw.frames(1);
    ui.pointerMove(1, at(90));
    tw.frames(1);
    EXPECT_NEAR(wheel->GetAngle(), 90, 1.5f);
    ui.pointerUp(1, at(90));
    tw.frames(1);
    EXPECT_FALSE(wheel->wheelBeingHeld);
}

TEST(Speedometer, NeedleFollowsTheSmoothedSpeedUpToTheCap) {
    testing_support::TestWorld tw;
    registerAll();
    eng::Screen::reportSize(1280, 720);
    GameObject* car = tw.world.createObject("Car");
    auto* rb = car->addComponent<eng::Rigidbody>();
    // Without gravity the body keeps exactly the velocity the test gives it.
    rb->setUseGravity(false);
    auto* ps = car->addComponent<PlayerScript>();
    auto* speedo = tw.world.createObject("Speedo")->addComponent<SpeedoMeterScript>();
    tw.frames(2);
    EXPECT_FLOAT_EQ(speedo->maximumDegrees, 2.4f);
    EXPECT_FLOAT_EQ(speedo->angle, -120.0f);
    rb->setVelocity({0, 0, 25});
    // The needle follows a smoothed speed, so it gets 120 frames to settle before it is read.
    tw.frames(120);
    EXPECT_NEAR(ps->OldVelocity(), 25, 0.01f);
    // Each m/s turns the needle 244 x 2.4 / 120 = 4.88 degrees, so 25 m/s is 122 degrees up from
    // -120, at 2.
    EXPECT_NEAR(speedo->angle, -120 + 25 * 244 * 2.4f / 120, 0.05f);
    rb->setVelocity({0, 0, 80});
    tw.frames(120);
    // 50 m/s gives -120 + 244 = 124. Without the cap 80 m/s would reach 270.4.
    EXPECT_NEAR(speedo->angle, 124.0f, 0.05f) << "capped at 50 m/s";
    // Layout on a 1280 x 720 screen.
    speedo->layout(1280, 720);
    EXPECT_NEAR(speedo->compassRect.x, 0.11f * 1280 - 125, 1e-3f);
    EXPECT_NEAR(speedo->compassRect.y, 0.15f * 254 - 0.99f * 720 + 720, 1e-3f);
    // The pivot is measured from the needle's own rectangle, so the two have to move together when
    // the layout changes.
    EXPECT_NEAR(speedo->pivot.x, speedo->needleRect.x + 35 * 0.51f, 1e-3f);
    EXPECT_NEAR(speedo->pivot.y, speedo->needleRect.y + 131 * 0.83f, 1e-3f);
}

TEST(KeyboardMover, SlidesAndTurnsPerFrame) {
    testing_support::TestWorld tw;
    registerAll();
    GameObject* go = tw.world.createObject("Mover");
    go->addComponent<CarController>()->TuningSpeed = 0.4f;
    tw.world.input().setKey(eng::KeyCode::W, true);
    tw.frames(10);
    EXPECT_NEAR(go->transform()->position().z, -5.0f, 1e-4f)
        << "W moves along -Z of its own frame, 0.5 a frame";
    // W is released first so that the turn is measured on its own: ten frames of D at 0.1 degree
    // each make 1 degree.
    tw.world.input().setKey(eng::KeyCode::W, false);
    tw.world.input().setKey(eng::KeyCode::D, true);
    tw.frames(10);
    EXPECT_NEAR(go->transform()->eulerAngles().y, 1.0f, 1e-3f);
}

// Keys, stick and pedals ease so a tap turns or creeps a little and a hold
// gets there quickly; the wheel and the runner's hold act at once.
TEST(PlayerInput, RampsKeysStickAndPedalsButNotTheWheelOrTheScript) {
    CarWorld w;
    ASSERT_TRUE(w.spawn("Car_Hatchback"));
    w.input->scripted = false;
    auto& in = w.world.input();

    in.setKey(eng::KeyCode::D, true);
    w.run(0.1f);
    EXPECT_NEAR(w.ctrl->steerInput, 0.34f, 0.03f) << "a short tap steers a third";
    w.run(0.2f);
    EXPECT_GT(w.ctrl->steerInput, 0.97f) << "full lock in about 0.3 s";
    in.setKey(eng::KeyCode::D, false);
    in.setKey(eng::KeyCode::A, true);
    w.run(0.17f);
    EXPECT_NEAR(w.ctrl->steerInput, 0.0f, 0.05f) << "counter-steering crosses the centre at the return rate";
    in.setKey(eng::KeyCode::A, false);
    w.run(0.2f);
    EXPECT_FLOAT_EQ(w.ctrl->steerInput, 0.0f);

    in.setAxis("Horizontal", -0.5f); // half a stick
    w.run(0.5f);
    EXPECT_FLOAT_EQ(w.ctrl->steerInput, -0.5f) << "the stick's value is where the ramp stops";
    in.setAxis("Horizontal", 0);
    w.run(0.2f);

    in.setKey(eng::KeyCode::W, true);
    w.run(0.3f);
    float tap = w.ctrl->throttleInput;
    EXPECT_GT(tap, 0.2f);
    EXPECT_LT(tap, 0.35f) << "a 0.3 s tap only creeps";
    w.run(1.0f);
    EXPECT_FLOAT_EQ(w.ctrl->throttleInput, 1.0f);
    in.setKey(eng::KeyCode::W, false);
    w.run(0.3f);
    EXPECT_FLOAT_EQ(w.ctrl->throttleInput, 0.0f) << "letting go drops the throttle fast";

    in.setVirtualAxis("Vertical", 0.4f); // the gas pedal
    w.run(1.0f);
    EXPECT_FLOAT_EQ(w.ctrl->throttleInput, 0.4f);
    in.setVirtualAxis("Vertical", 0);
    in.setKey(eng::KeyCode::Space, true);
    w.frame();
    EXPECT_TRUE(w.ctrl->handBrake);
    in.setKey(eng::KeyCode::Space, false);
    w.run(0.3f);

    // The on-screen wheel steers with its clamped value, at once.
    GameObject* screen = w.world.createObject("Screen");
    auto* wheel = screen->addComponent<SteeringWheel>();
    w.run(1.1f); // the input looks for a wheel once a second
    wheel->wheelAngle = -100;
    wheel->wheelBeingHeld = true;
    w.frame();
    EXPECT_FLOAT_EQ(w.ctrl->steerInput, -0.5f);
    // Arrow-button or tilt players have no wheel: it no longer steers.
    w.input->controlScheme = PlayerCarInput::Arrows;
    w.frame();
    EXPECT_FLOAT_EQ(w.ctrl->steerInput, 0.0f);
    w.input->controlScheme = PlayerCarInput::Wheel;
    wheel->wheelBeingHeld = false;
    wheel->wheelAngle = 0;

    // The runner's hold counts like any other control, without a ramp.
    w.hold(-1, 0.25f, true);
    w.frame();
    EXPECT_FLOAT_EQ(w.ctrl->throttleInput, -1.0f);
    EXPECT_FLOAT_EQ(w.ctrl->steerInput, 0.25f);
    EXPECT_TRUE(w.ctrl->handBrake);
}

// The wheel shows the steering from keys, pad or tilt while no finger holds it.
TEST_F(WheelRig, ShowsSteeringFromOtherSources) {
    auto turned = [&] { return element->transform()->localEulerAngles().z; };
    wheel->showSteering(0.5f);
    tw.frames(1);
    EXPECT_NEAR(turned(), 360.0f - 100.0f, 1e-2f) << "half right shows 100 degrees";
    wheel->showSteering(-2.0f); // out of range: clamped
    tw.frames(1);
    EXPECT_NEAR(turned(), 200.0f, 1e-2f);
    // A finger on the wheel shows the finger's angle.
    wheel->showSteering(1.0f);
    wheel->press(at(0));
    wheel->drag(at(30));
    tw.frames(1);
    EXPECT_NEAR(turned(), 330.0f, 1e-2f);
}

TEST(TiltSteering, AngleFromACalibratedCentre) {
    auto g = [](float deg) {
        float a = deg * eng::mathf::Deg2Rad;
        return Vec2(std::cos(a), std::sin(a));
    };
    TiltSteering tilt;
    tilt.centre = 20;
    const float nan = std::nanf("");
    struct Case {
        Vec2 accel;
        float steer;
        const char* what;
    } cases[] = {
        {g(20), 0, "at the centre"},
        {g(22), 0, "inside the dead zone"},
        {g(35), 12.5f / 27.5f, "15 degrees clockwise"},
        {g(50), 1, "at full lock"},
        {g(90), 1, "past full lock"},
        {g(-15), -1, "far anticlockwise"},
        {g(5), -12.5f / 27.5f, "15 degrees anticlockwise"},
        {{0.05f, 0.05f}, 0, "lying flat"},
        {{nan, 0.5f}, 0, "a broken reading"},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(tilt.steer(c.accel), c.steer, 1e-4f) << c.what;
    // Across the half-turn: a centre of 170 degrees and the phone at -170 is 20 degrees clockwise.
    tilt.centre = 170;
    EXPECT_NEAR(tilt.steer(g(-170)), 17.5f / 27.5f, 1e-4f);
    EXPECT_NEAR(TiltSteering::angleOf(g(20)), 20.0f, 1e-3f);
}

} // namespace
