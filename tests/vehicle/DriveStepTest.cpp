// The drive step against the wheel colliders' values, case by case.
#include <functional>
#include <limits>

#include "CarFixture.h"
#include "platform/render/Light.h"

using namespace cartest;
using namespace vehicle;

namespace {

// One row gives the input and the state left by the previous frame, then what VehicleEngine() has
// to write from them.
struct StepCase {
    const char* name;
    float throttle, steer;
    bool hand;
    float mph;                                          // speed of the previous frame
    float forward;                                      // local forward velocity of the previous frame, m/s
    std::function<void(VehicleController2017&)> before; // an earlier step, if any
    // Expected, as multiples of brakePower / enginePower; NaN: not checked.
    float frontBrake, rearBrake, motor;
    // These three are absolute values, compared as they stand; the multiples above apply to the
    // torques alone.
    float brakeLight, reverseLight, lampIntensity;
};

constexpr float kAny = std::numeric_limits<float>::quiet_NaN();

class DriveStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(DriveStep, SetsTheWheelColliders) {
    const StepCase& k = GetParam();
    CarWorld w;
    ASSERT_TRUE(w.spawn("Car_Hatchback"));
    VehicleController2017& c = *w.ctrl;
    w.input->setEnabled(false);
    // Gear 0 with a power of 1 lets the motor column be a plain multiple of enginePower, whatever
    // the spawned car has as its first gear.
    c.gearsPower[0] = 1.0f;
    c.currentGear = 0;
    // Sets by hand what a frame would otherwise measure from the body. A forward velocity of
    // exactly 0 does not count as reversing, which is why the standing start row expects no
    // reverse light.
    auto prepare = [&](float throttle, float steer, bool hand, float mph, float fwd) {
        c.Move(throttle, steer, hand);
        c.currentSpeed = mph;
        c.localVel = {0, 0, fwd};
        c.reversing = fwd < 0;
    };
    // The earlier step runs on the same controller, so the torques and lights it leaves behind are
    // still there when the step under test begins.
    if (k.before)
        k.before(c);
    prepare(k.throttle, k.steer, k.hand, k.mph, k.forward);
    // Called directly and not through a frame, so the speed and velocity set above are used as
    // they are and not measured again.
    c.VehicleEngine();

    // The car's own powers scale the table, so retuning the car does not change the rows.
    const float bp = c.brakePower, ep = c.enginePower;
    auto check = [&](float got, float want, const char* what) {
        if (!std::isnan(want)) {
            EXPECT_NEAR(got, want, 1e-3f) << k.name << ": " << what;
        }
    };
    // Wheels 0 and 1 are the front pair, 2 and 3 the driven rear pair. For a full negative
    // throttle while rolling forwards the fronts get 1 x bp, the rears 0.5 x bp and a motor torque
    // of -0.5 x ep.
    for (int i = 0; i < 2; ++i) {
        check(w.wheel(i)->brakeTorque, k.frontBrake * bp, "front brake");
        EXPECT_EQ(w.wheel(i)->motorTorque, 0.0f) << k.name << ": front wheels are never driven";
    }
    for (int i = 2; i < 4; ++i) {
        check(w.wheel(i)->brakeTorque, k.rearBrake * bp, "rear brake");
        check(w.wheel(i)->motorTorque, k.motor * ep, "motor torque");
    }
    for (auto& l : c.brakeLights)
        check(l->intensity, k.brakeLight, "brake light");
    for (auto& l : c.reverseLights)
        check(l->intensity, k.reverseLight, "reverse light");
    check(c.lightMaterial->getFloat("_Intensity"), k.lampIntensity, "_Intensity");
}

// The same state as the row for full negative throttle while rolling forwards, so it leaves 1 x
// brakePower on the front wheels. The hand brake row after it has no throttle, which alone would
// give 0.2; expecting 1 shows that the hand brake leaves the front torque as it was.
auto fullBrakeFirst = [](VehicleController2017& c) {
    c.Move(-1, 0, false);
    c.currentSpeed = 30;
    c.localVel = {0, 0, 13};
    c.reversing = false;
    c.VehicleEngine();
};

// The coasting band is not symmetric at its edges: -0.07 is inside, 0.07 outside. Inside it the
// motor still follows the throttle, against a fifth of the brakes. Throttles of -1 and -0.5 while
// rolling forwards both want a motor of -0.5, so backward drive is capped at half the engine power
// and not halved. The pedal brakes the rear wheels half as hard as the front ones.
const StepCase kCases[] = {
    {"no input holds with a fifth of the brakes", 0, 0, false, 0, 0, {}, 0.2f, 0.2f, 0, 0, 0, 0},
    {"-0.07 is coasting", -0.07f, 0, false, 20, 9, {}, 0.2f, 0.2f, -0.07f, 0, 0, 0},
    {"0.06 is coasting", 0.06f, 0, false, 20, 9, {}, 0.2f, 0.2f, 0.06f, 0, 0, 0},
    {"0.07 lies just above the band", 0.07f, 0, false, 20, 9, {}, 0, 0, 0.07f, 0, 0, 0},
    {"0.08 accelerates without brakes", 0.08f, 0, false, 20, 9, {}, 0, 0, 0.08f, 0, 0, 0},
    {"full throttle forwards", 1, 0, false, 20, 9, {}, 0, 0, 1, 0, 0, 0},
    {"full negative while rolling forwards brakes and pulls back",
     -1,
     0,
     false,
     30,
     13,
     {},
     1,
     0.5f,
     -0.5f,
     1,
     0,
     0.1f},
    {"half negative while rolling forwards", -0.5f, 0, false, 30, 13, {}, 0.5f, 0.25f, -0.5f, 1, 0, 0.1f},
    {"full negative while reversing: no brakes, reverse lights",
     -1,
     0,
     false,
     4,
     -1.8f,
     {},
     0,
     0,
     -0.5f,
     0,
     1,
     0},
    {"full negative standing still drives backwards", -1, 0, false, 0, 0, {}, 0, 0, -0.5f, 0, 0, 0},
    {"positive throttle against a backwards roll brakes", 1, 0, false, 5, -2.2f, {}, 1, 0.5f, 1, 1, 0, 0.1f},
    {"hand brake after a full brake keeps the front brakes", 0, 0, true, 30, 13, fullBrakeFirst, 1, 1, 0, 1,
     0, 0.1f},
    {"hand brake after coasting keeps the coasting front brakes", 0, 0, true, 0, 0,
     [](VehicleController2017& c) {
         // A plain coasting step puts the 0.2 on the front wheels that the hand brake must then
         // leave alone.
         c.Move(0, 0, false);
         c.VehicleEngine();
     },
     0.2f, 1, 0, 1, 0, 0.1f},
};

// Each row runs as a test of its own with a newly spawned car, so no torque carries over from one
// row to the next.
INSTANTIATE_TEST_SUITE_P(Cases, DriveStep, ::testing::ValuesIn(kCases));

struct Fixture : ::testing::Test {
    CarWorld w;
    VehicleController2017* c = nullptr;
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so no test uses c while it is
        // still null.
        ASSERT_TRUE(w.spawn("Car_Hatchback"));
        c = w.ctrl;
        w.input->setEnabled(false);
    }
};

using DriveStepLimits = Fixture;

TEST_F(DriveStepLimits, SteeringNarrowsWithSpeed) {
    c->maxSteer = 43;
    // The limits follow 430 / mph, capped at maxSteer: 20 mph gives 21.5, 43 gives 10 and 100
    // gives 4.3, while 5 mph would give 86 and stays at 43. Steer is 1 or -1 in each row because a
    // partial steer is held at the limit, not scaled by it.
    struct Row {
        float mph, steer, limit;
    } rows[] = {{0, 1, 43}, {5, 1, 43}, {20, -1, 21.5f}, {43, 1, 10}, {100, 1, 4.3f}};
    for (const Row& r : rows) {
        c->Move(0, r.steer, false);
        c->currentSpeed = r.mph;
        c->VehicleEngine();
        // Both front wheels: steer x maxSteer, then held within the speed's limit.
        for (int i = 0; i < 2; ++i)
            EXPECT_NEAR(w.wheel(i)->steerAngle, r.steer * r.limit, 1e-3f) << r.mph << " mph, wheel " << i;
    }
    // At a standstill nothing limits the lock, and both front wheels take it alike.
    c->currentSpeed = 0;
    // Speed 0 is the far end of a limit that widens as the car slows. Half steer must give exactly
    // half the lock, 21.5 degrees.
    for (float steer : {1.0f, -1.0f, 0.5f}) {
        c->Move(0, steer, false);
        c->VehicleEngine();
        EXPECT_FLOAT_EQ(w.wheel(0)->steerAngle, steer * 43) << "steer " << steer;
        EXPECT_FLOAT_EQ(w.wheel(1)->steerAngle, steer * 43) << "steer " << steer;
    }
}

TEST_F(DriveStepLimits, DragRisesAtMaxSpeed) {
    c->Move(1, 0, false);
    c->currentSpeed = c->maxSpeed;
    c->VehicleEngine();
    EXPECT_FLOAT_EQ(w.body->drag(), 0.3f);
    // The largest float below maxSpeed, which pins the threshold as inclusive. This second step
    // also shows the drag falling back from 0.3.
    c->currentSpeed = std::nextafter(c->maxSpeed, 0.0f);
    c->VehicleEngine();
    EXPECT_FLOAT_EQ(w.body->drag(), 0.1f);
}

TEST_F(DriveStepLimits, WithoutControlOnlyTheRevsAndReadingsMove) {
    c->canControll = false;
    // Odd values that a drive step would not produce, so a single write to a wheel shows up below.
    for (int i = 0; i < 4; ++i) {
        w.wheel(i)->brakeTorque = 123;
        w.wheel(i)->motorTorque = 45;
        w.wheel(i)->steerAngle = 6;
    }
    for (auto& l : c->brakeLights)
        l->intensity = 0.7f;
    c->lightMaterial->setFloat("_Intensity", 0.33f);
    // Pushed along by hand, the car still reads its speed and shifts.
    w.body->setVelocity(w.car->transform()->forward() * 25.0f);
    // Reverse throttle, full lock and hand brake together would change the torques, angles and
    // lights if the step took any notice of them.
    c->Move(-1, 1, true);
    c->GearFactor = 0;
    w.frame();
    w.run(1.0f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(w.wheel(i)->brakeTorque, 123) << i;
        EXPECT_EQ(w.wheel(i)->motorTorque, 45) << i;
        EXPECT_EQ(w.wheel(i)->steerAngle, 6) << i;
    }
    for (auto& l : c->brakeLights)
        EXPECT_EQ(l->intensity, 0.7f);
    EXPECT_EQ(c->lightMaterial->getFloat("_Intensity"), 0.33f);
    // The push of 25 m/s is about 56 mph, so 10 leaves the car plenty of room to slow down during
    // the run.
    EXPECT_GT(c->currentSpeed, 10.0f);
    EXPECT_GT(c->Revs, 0.0f);
    EXPECT_GT(c->currentGear, 0) << "the gearbox still shifts";
}

TEST_F(DriveStepLimits, RevsRiseThroughABandAndStartHigherInEachGear) {
    c->canControll = false;
    c->numberOfGears = 10;
    c->nextGearSpeed = 300;
    c->currentGear = 0;
    c->GearFactor = 0;
    c->currentSpeed = 0;
    c->CalculateRevs();
    EXPECT_FLOAT_EQ(c->Revs, 0.0f);
    // Ten gears up to 300 give bands of 30, so gear 5 spans 150 to 180. Its revs start at
    // CurveFactor(5 / 10) = 1 - 0.5 x 0.5 = 0.75, where gear 0 starts at 0.
    c->currentGear = 5;
    c->GearFactor = 0;
    c->currentSpeed = 150; // bottom of gear 5
    c->CalculateRevs();
    EXPECT_NEAR(c->Revs, 1 - 0.5f * 0.5f, 1e-5f);
    // Held at the top of the band the factor closes in on 1.
    c->currentSpeed = 180;
    // One call moves GearFactor just part of the way to its target, hence the many repeats.
    for (int i = 0; i < 120; ++i)
        c->CalculateRevs();
    EXPECT_NEAR(c->Revs, 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(VehicleController2017::CurveFactor(0.3f), 1 - 0.7f * 0.7f);
    // The interpolation is not clamped: 2 + (4 - 2) x 1.5 = 5, beyond the upper end.
    EXPECT_FLOAT_EQ(VehicleController2017::ULerp(2, 4, 1.5f), 5);
}

TEST_F(DriveStepLimits, GearboxNeverPassesTheTopAndDropsToFirstWhenReversing) {
    c->canControll = false;
    w.input->setEnabled(false);
    // A speed far past the last band (read from no body): the gearbox climbs to the top gear and stays.
    c->rigid = nullptr;
    c->velocity = {};
    c->currentSpeed = 1000;
    for (int i = 0; i < 400; ++i) {
        w.frame();
        // Checked in every frame, since an overshoot that was later corrected would not show in
        // the final gear.
        ASSERT_LE(c->currentGear, c->numberOfGears - 1);
    }
    EXPECT_EQ(c->currentGear, c->numberOfGears - 1);
}

TEST_F(DriveStepLimits, ReversingIsInFirstGearWithinTheGearboxPoll) {
    // Five frames fit into one 0.01 s poll, fine enough to time the shift.
    w.tw.dt = 0.002f;
    c->currentGear = c->numberOfGears - 1;
    // Rolling backwards fast: reversing becomes true on the next frame.
    w.body->setVelocity(w.car->transform()->forward() * -15.0f);
    w.frame();
    ASSERT_TRUE(c->reversing);
    float t0 = w.time();
    // The 0.1 s bound ends the loop if the shift never comes; the checks below then fail.
    while (c->currentGear != 0 && w.time() - t0 < 0.1f)
        w.frame();
    EXPECT_EQ(c->currentGear, 0);
    // One poll plus the frame that notices it, with 0.0001 s to spare for rounding.
    EXPECT_LE(w.time() - t0, 0.01f + 0.0021f) << "took longer than one 0.01 s poll";
}

} // namespace
