// How each car drives on a flat floor, in simulated time.
#include <cmath>
#include <cstdio>
#include <vector>

#include "CarFixture.h"

using namespace cartest;
using namespace vehicle;
using eng::Vec3;

namespace {

struct CarClass {
    const char* templ;
    float minSeconds, maxSeconds; // 0 to 60 mph
};

// Each range is wide enough for tuning, but narrow enough to keep the sports car ahead of the
// hatchback: 4 to 6 s against 7 to 11 s.
const CarClass kClasses[] = {
    {"Car_Hatchback", 7, 11}, {"Car_Saloon", 7, 11}, {"Car_Coupe", 6, 8},
    {"Car_Suv", 8, 12},       {"Car_Pickup", 8, 12}, {"Car_Sports", 4, 6},
};

// Full throttle from rest until 60 mph; returns the simulated seconds (or -1).
float zeroToSixty(CarWorld& w, float limit = 30.0f) {
    w.hold(1, 0, false);
    float t0 = w.time();
    // The limit counts simulated time, so a slow machine does not change the result. The answer is
    // exact to one frame, about 0.017 s.
    while (w.time() - t0 < limit) {
        w.frame();
        if (w.forwardSpeed() >= kMph60)
            return w.time() - t0;
    }
    // Callers need no special case for this: -1 lies below every class's minimum time and fails
    // that check.
    return -1;
}

class CarClassTest : public ::testing::TestWithParam<CarClass> {};

TEST_P(CarClassTest, AcceleratesBrakesAndTopsOutLikeItsClass) {
    const CarClass& c = GetParam();
    CarWorld w;
    ASSERT_TRUE(w.spawn(c.templ));
    float t = zeroToSixty(w);
    std::printf("%s: 0-60 mph %.2f s\n", c.templ, t);
    EXPECT_GE(t, c.minSeconds) << c.templ;
    EXPECT_LE(t, c.maxSeconds) << c.templ;

    // 60 to 0 at full negative throttle: measured until the car stops rolling forwards.
    float yaw0 = w.yaw();
    // Braking starts from the state zeroToSixty left, at just over 60 mph, so this part has to
    // follow it directly.
    Vec3 p0 = w.position();
    w.hold(-1, 0, false);
    // Bounds the loop at 20 simulated seconds in case the car never slows down.
    float guard = w.time() + 20;
    float maxYaw = 0;
    while (w.forwardSpeed() > 0.05f && w.time() < guard) {
        w.frame();
        // Uses the shortest angle between the headings, so going from 359 to 1 degree counts as 2
        // and not 358.
        maxYaw = std::max(maxYaw, std::fabs(eng::mathf::deltaAngle(yaw0, w.yaw())));
    }
    float dist = (w.position() - p0).magnitude();
    std::printf("%s: 60-0 mph %.1f m, yaw %.2f deg\n", c.templ, dist, maxYaw);
    // From 26.8 m/s, stopping in 35 to 50 m means an average deceleration of about 10.3 down to
    // 7.2 m/s².
    EXPECT_GE(dist, 35.0f) << c.templ;
    EXPECT_LE(dist, 50.0f) << c.templ;
    EXPECT_LT(maxYaw, 5.0f) << c.templ << " turned while braking";
}

TEST_P(CarClassTest, SpeedLevelsOffNearMaxSpeed) {
    const CarClass& c = GetParam();
    CarWorld w;
    ASSERT_TRUE(w.spawn(c.templ));
    w.hold(1, 0, false);
    w.run(60);
    float mph1 = w.speed() * VehicleController2017::kMphPerMetrePerSecond;
    w.run(10);
    float mph2 = w.speed() * VehicleController2017::kMphPerMetrePerSecond;
    std::printf("%s: top speed %.1f mph (maxSpeed %.0f)\n", c.templ, mph2, w.ctrl->maxSpeed);
    EXPECT_NEAR(mph2, w.ctrl->maxSpeed, 0.1f * w.ctrl->maxSpeed) << c.templ;
    // Ten more seconds may change the speed by no more than 2 percent; otherwise the car was still
    // gaining and the first check proves little.
    EXPECT_NEAR(mph1, mph2, 0.02f * mph2) << c.templ << " still accelerating";
    // Gears count from 0, so a five-speed box ends at 4.
    EXPECT_LE(w.ctrl->currentGear, w.ctrl->numberOfGears - 1);
}

INSTANTIATE_TEST_SUITE_P(EveryCar, CarClassTest, ::testing::ValuesIn(kClasses),
                         [](const auto& info) { return std::string(info.param.templ); });

// Least-squares circle through points on the ground plane (x, z): solves
// x² + z² + D x + E z + F = 0, so part of an arc fits as well as a whole circle.
float fitCircleRadius(const std::vector<Vec3>& pts) {
    // Normal equations as a 3 by 4 augmented matrix: the left three columns sum the products of
    // (x, z, 1) with itself, the last one its products with the right-hand side. Doubles keep the
    // sums of squares accurate.
    double m[3][4] = {};
    for (auto& p : pts) {
        double row[3] = {p.x, p.z, 1.0};
        double rhs = -(double(p.x) * p.x + double(p.z) * p.z);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                m[i][j] += row[i] * row[j];
            m[i][3] += row[i] * rhs;
        }
    }
    for (int c = 0; c < 3; ++c) {
        // Swapping in the row with the largest entry avoids dividing by a tiny or zero pivot.
        int piv = c;
        for (int r = c + 1; r < 3; ++r)
            if (std::fabs(m[r][c]) > std::fabs(m[piv][c]))
                piv = r;
        for (int k = 0; k < 4; ++k)
            std::swap(m[c][k], m[piv][k]);
        // Clears the column in the rows above as well as below, so the matrix ends up diagonal and
        // each unknown is a single division.
        for (int r = 0; r < 3; ++r) {
            if (r == c)
                continue;
            double f = m[r][c] / m[c][c];
            for (int k = 0; k < 4; ++k)
                m[r][k] -= f * m[c][k];
        }
    }
    // The centre is (-D/2, -E/2) and the radius squared is D²/4 + E²/4 - F. A circle of radius 5
    // round (3, 0) has D = -6, E = 0, F = -16, giving 9 + 0 + 16 = 25. Points that do not span a
    // circle can give a non-finite result, which the caller checks for.
    double D = m[0][3] / m[0][0], E = m[1][3] / m[1][1], F = m[2][3] / m[2][2];
    return float(std::sqrt(D * D / 4 + E * E / 4 - F));
}

class EachCar : public ::testing::TestWithParam<const char*> {};

// Turning circle of the rear axle's centre at walking pace: a figure to read,
// printed beside two geometric references (the inner front wheel's circle,
// and a single front wheel on the centre line).
TEST_P(EachCar, FullLockCircleRadius) {
    CarWorld w;
    ASSERT_TRUE(w.spawn(GetParam()));
    VehicleController2017& c = *w.ctrl;
    Vec3 front = w.wheel(0)->transform()->localPosition() + w.wheel(1)->transform()->localPosition();
    Vec3 rear = w.wheel(2)->transform()->localPosition() + w.wheel(3)->transform()->localPosition();
    // Each vector is the sum of two wheels, hence the half: front z of 1.3 twice and rear z of
    // -1.2 twice give (2.6 + 2.4) / 2 = 2.5 m.
    float wheelbase = (front.z - rear.z) * 0.5f;
    float rearZ = rear.z * 0.5f;
    float track =
        std::fabs(w.wheel(1)->transform()->localPosition().x - w.wheel(0)->transform()->localPosition().x);
    // A wheelbase of 2.5 m and a lock of 30 degrees give 2.5 / 0.577, about 4.3 m. If the inner
    // wheel is the one at full lock, the centre lies half a track further out.
    float centreLine = wheelbase / std::tan(c.maxSteer * eng::mathf::Deg2Rad);
    float innerWheel = centreLine + track * 0.5f;

    // Simple on-off speed control: a quarter throttle below the target, none above it, with the
    // steering held at full lock throughout.
    auto pace = [&](float target) { w.hold(w.forwardSpeed() < target ? 0.25f : 0.0f, 1, false); };
    for (int i = 0; i < 600; ++i) { // settle into the circle
        pace(1.4f);
        w.frame();
    }
    std::vector<Vec3> pts;
    // Twenty seconds at about 1.4 m/s cover some 28 m of path.
    for (int i = 0; i < 1200; ++i) {
        pace(1.4f);
        w.frame();
        pts.push_back(w.car->transform()->transformPoint({0, 0, rearZ}));
    }
    float r = fitCircleRadius(pts);
    std::printf("%s: turning radius %.3f m; inner-wheel geometry %.3f m, centre-line geometry %.3f m\n",
                GetParam(), r, innerWheel, centreLine);
    // Only asks for a usable circle; the radius is printed beside the references, not compared
    // with them.
    EXPECT_TRUE(std::isfinite(r) && r > 0.0f) << GetParam() << ": no circle";
    EXPECT_LT(w.ctrl->currentSpeed, 10.0f) << "not at walking pace";
}

TEST_P(EachCar, CoastsToAStopAndStays) {
    CarWorld w;
    ASSERT_TRUE(w.spawn(GetParam()));
    w.hold(1, 0, false);
    w.run(2);
    w.hold(0, 0, false);
    w.run(20);
    EXPECT_LT(w.speed(), 0.01f) << GetParam() << " still rolling after 20 s";
    Vec3 p = w.position();
    // A sleeping body would trivially stay put, so it is woken to make the simulation itself hold
    // the car for the next minute.
    w.body->wakeUp();
    w.run(60);
    float drift = (w.position() - p).magnitude();
    std::printf("%s: drift %.4f mm in 60 s\n", GetParam(), drift * 1000);
    EXPECT_LT(drift, 0.005f) << GetParam();
}

TEST_P(EachCar, HandBrakeHoldsOnAFiveDegreeSlope) {
    // The floor and the car get the same 5 degree pitch, so the wheels meet the surface squarely.
    CarWorld w(5.0f);
    // Nose down the slope, so gravity pulls it forwards.
    ASSERT_TRUE(w.spawn(GetParam(), {0, 0.1f, 0}, eng::Quat::euler(5, 0, 0)));
    w.hold(0, 0, true);
    w.run(2);
    EXPECT_NEAR(w.car->transform()->forward().y, -std::sin(5.0f * eng::mathf::Deg2Rad), 0.02f)
        << "not on the slope";
    Vec3 p = w.position();
    w.body->wakeUp();
    w.run(20);
    float drift = (w.position() - p).magnitude();
    std::printf("%s: hand brake on 5 deg: drift %.4f mm in 20 s\n", GetParam(), drift * 1000);
    EXPECT_LT(drift, 0.005f) << GetParam();
    // Without any brake the same car rolls away: the slope is real.
    w.ctrl->brakePower = 0;
    // The hand brake is released too, and the body woken, since a sleeping car would not notice
    // that its brakes are gone.
    w.hold(0, 0, false);
    w.body->wakeUp();
    w.run(3);
    // Measured from the same p. Free rolling on 5 degrees would cover nearly 4 m in 3 s, so half a
    // metre leaves room for resistance.
    EXPECT_GT((w.position() - p).magnitude(), 0.5f) << GetParam() << " stays put even without brakes";
}

TEST_P(EachCar, FullNegativeThrottleFromRestReversesWithinASecond) {
    CarWorld w;
    ASSERT_TRUE(w.spawn(GetParam()));
    ASSERT_LT(w.speed(), 0.05f);
    w.hold(-1, 0, false);
    float t0 = w.time();
    // Stops as soon as the car backs up at 0.3 m/s or the second is over; the check after it tells
    // the two apart.
    while (w.time() - t0 < 1.0f && w.forwardSpeed() > -0.3f)
        w.frame();
    EXPECT_LE(w.forwardSpeed(), -0.3f) << GetParam() << " did not start backwards within 1 s";
    w.run(0.5f);
    EXPECT_TRUE(w.ctrl->reversing);
    EXPECT_EQ(w.ctrl->currentGear, 0);
    // Negative throttle brakes a car rolling forwards. Once it reverses, the same input has to
    // drive it, so no wheel may still be braked.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(w.wheel(i)->brakeTorque, 0.0f) << "wheel " << i;
}

TEST_P(EachCar, GearboxFollowsTheBands) {
    CarWorld w;
    ASSERT_TRUE(w.spawn(GetParam()));
    VehicleController2017& c = *w.ctrl;
    // Width of one gear's speed range in mph. With nextGearSpeed 100 and 5 gears it is 20, so gear
    // 2 shifts up above 60 and down below 40.
    float band = c.nextGearSpeed / float(c.numberOfGears);
    int gear = c.currentGear;
    int ups = 0, downs = 0;
    // The gearbox decides on the speed and changes after its delay (upshift) or
    // one frame (downshift): look back over that time for the deciding speed.
    std::vector<std::pair<float, float>> history; // time, mph
    // Searches from the newest sample backwards. The extra 0.03 s is just under two frames, so
    // with seconds at 0 it covers the current frame and the one before.
    auto seen = [&](float seconds, auto pred) {
        for (auto it = history.rbegin(); it != history.rend() && w.time() - it->first <= seconds + 0.03f;
             ++it)
            if (pred(it->second))
                return true;
        return false;
    };
    auto watch = [&] {
        w.frame();
        // Recorded before the gear is compared, so the frame of the change itself is part of the
        // search.
        history.emplace_back(w.time(), c.currentSpeed);
        if (c.currentGear == gear)
            return;
        float top = band * float(gear + 1), bottom = band * float(gear);
        if (c.currentGear == gear + 1) {
            ++ups;
            EXPECT_TRUE(seen(c.GearShiftDelay, [&](float v) { return v > top; }))
                << "upshift from gear " << gear << " without passing " << top << " mph";
        } else if (c.currentGear == gear - 1) {
            ++downs;
            EXPECT_TRUE(seen(0.0f, [&](float v) { return v < bottom; }))
                << "downshift from gear " << gear << " without dropping below " << bottom << " mph";
        } else {
            ADD_FAILURE() << "jumped from gear " << gear << " to " << c.currentGear;
        }
        // Updated last, so each change is judged against the band of the gear it left.
        gear = c.currentGear;
    };
    w.hold(1, 0, false);
    for (int i = 0; i < 60 * 60; ++i)
        watch();
    EXPECT_GE(ups, 2) << GetParam();
    EXPECT_LE(c.currentGear, c.numberOfGears - 1);
    w.hold(-1, 0, false);
    // Ends above zero because the same throttle would go on to drive the car backwards.
    while (w.forwardSpeed() > 0.5f)
        watch();
    EXPECT_GE(downs, 2) << GetParam();
    EXPECT_EQ(c.currentGear, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryCar, EachCar, ::testing::ValuesIn(kCars),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
