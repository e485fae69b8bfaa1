/*
 * Drives a whole simulated car through PhysicsWorld and checks that its wheels, springs, brakes
 * and tyres move it as expected. Each test builds its own world, so no state passes between them.
 * Where there is ground, the floor comes first, then the car, then a run of steps to settle it on
 * the springs. The measured part starts only after that, or spring motion would count as movement
 * of the car.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <deque>

#include "CarRig.h"

namespace eng::test {
namespace {

// Drops the vertical part, so that movement on the springs does not count as distance travelled or
// as a turn.
Vec3 flat(Vec3 v) {
    v.y = 0;
    return v;
}

// Starts the reference car rolling at `speed` along its forward axis with the wheels turning to match.
void launch(PhysicsWorld& w, const Car& car, float speed) {
    w.setVelocity(car.body, car.forward(w) * speed);
    // Spin and road speed agree when w = v / r with the 0.33 m wheel radius: 10 m/s needs 30.3
    // rad/s. With any other spin the tyres would start out slipping and change the speed under
    // test.
    for (int i = 0; i < 4; ++i)
        car.wheel(w, i).angularVelocity = speed / 0.33f;
}

TEST(WheelModel, CoastingBrakeHoldsCarOnFlatFloor) {
    PhysicsWorld w;
    addFloor(w);
    Car car = makeCar(w, {{0, kRideHeight + 0.02f, 0}, {}});
    car.setBrake(w, 280, 280);
    run(w, 100); // settle on the springs
    Vec3 start = car.position(w);
    float maxSpeed = 0;
    int flips = 0;
    float last = 0;
    for (int i = 0; i < 3000; ++i) {
        w.step(kStep);
        Vec3 v = w.velocity(car.body);
        maxSpeed = std::fmax(maxSpeed, v.magnitude());
        // Jitter shows as the velocity changing sign; noise under 0.1 mm/s is not counted.
        float vf = car.forwardSpeed(w);
        // A speed inside the noise band leaves last alone, so a swing through it still counts:
        // +0.0002, 0.00005, -0.0002 is one flip.
        if (i < 500 && std::fabs(vf) > 1e-4f) {
            if (last != 0 && (vf > 0) != (last > 0))
                ++flips;
            last = vf;
        }
    }
    Vec3 end = car.position(w);
    EXPECT_LT(flat(end - start).magnitude(), 0.005f);
    EXPECT_LT(maxSpeed, 0.001f);
    EXPECT_EQ(flips, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(car.wheel(w, i).grounded) << "wheel " << i;
    EXPECT_NEAR(end.y, kRideHeight, 0.03f) << "the springs carry the car near the target position";
}

TEST(WheelModel, CoastingBrakeStopsWithoutRollingBack) {
    PhysicsWorld w;
    addFloor(w);
    Car car = makeCar(w, {{0, kRideHeight, 0}, {}});
    run(w, 50);
    launch(w, car, 2.0f);
    car.setBrake(w, 280, 280);
    float furthest = -1e9f, travelled = 0;
    for (int i = 0; i < 500; ++i) {
        w.step(kStep);
        travelled = car.position(w).z;
        furthest = std::fmax(furthest, travelled);
    }
    // The body may rock on its springs once stopped, but the tyres must not let it roll back.
    EXPECT_LT(furthest - travelled, 0.01f);
    // Without this a car stopped dead at once would pass the roll-back check.
    EXPECT_GT(travelled, 0.3f);
    EXPECT_LT(w.velocity(car.body).magnitude(), 0.001f);
}

// One row of the slope test: the rear brake torque, with the front brake at zero, and whether it
// must hold the car.
struct SlopeCase {
    float rearBrake;
    bool holds;
};

class WheelSlope : public ::testing::TestWithParam<SlopeCase> {};

TEST_P(WheelSlope, HandBrakeOnFiveDegreeSlope) {
    PhysicsWorld w;
    Quat tilt = Quat::euler(-5, 0, 0); // rises towards +Z
    // The centre lies half the 1 m thickness below the origin along the tilted normal, so the top
    // face passes through the origin.
    addStaticBox(w, tilt * Vec3{0, -0.5f, 0}, {2000, 1, 2000}, tilt);
    Car car = makeCar(w, {tilt * Vec3{0, kRideHeight + 0.02f, 0}, tilt});
    car.setBrake(w, 0, GetParam().rearBrake);
    run(w, 100);
    Vec3 start = car.position(w);
    run(w, 3000);
    float drift = (car.position(w) - start).magnitude();
    if (GetParam().holds) {
        EXPECT_LT(drift, 0.005f);
        EXPECT_LT(w.velocity(car.body).magnitude(), 0.001f);
    } else {
        EXPECT_GT(drift, 1.0f) << "too little brake must let the car roll";
    }
}

// The weak brake guards against a model that glues a standing car to the slope whatever its brakes
// do.
INSTANTIATE_TEST_SUITE_P(Brakes, WheelSlope, ::testing::Values(SlopeCase{1400, true}, SlopeCase{50, false}));

TEST(WheelModel, StaysGroundedAlongDiagonalSeamsOfTriangulatedFloor) {
    PhysicsWorld w;
    auto mesh = std::make_shared<PhysicsMesh>();
    const int cells = 50;
    const float size = 2.0f, origin = -50.0f;
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i)
            mesh->vertices.push_back({origin + i * size, 0, origin + j * size});
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            // Vertices run row by row, 51 to a row. Cell (0, 0) has a = 0, b = 1, c = 51, d = 52
            // and gives triangles 0-51-52 and 0-52-1, both wound the same way.
            uint32_t a = uint32_t(j * (cells + 1) + i), b = a + 1, c = a + uint32_t(cells + 1), d = c + 1;
            mesh->indices.insert(mesh->indices.end(), {a, c, d, a, d, b}); // split along the diagonal a-d
        }
    ColliderDesc floor;
    floor.shape = ColliderShape::Mesh;
    floor.mesh = mesh;
    w.addCollider(kNoPhysicsId, floor);
    // Heading along the diagonals with the left wheels exactly on one seam line (x - z = 0).
    Quat yaw = Quat::euler(0, 45, 0);
    Vec3 leftFront = yaw * Vec3{-0.8f, 0, 1.3f};
    Vec3 start{-30, kRideHeight, -30};
    // The 45 degree yaw makes x - z of the wheel offset -0.8 * sqrt(2) = -1.13, so moving the car
    // 1.13 m along x puts that wheel on x = z.
    start.x += -(leftFront.x - leftFront.z);
    Car car = makeCar(w, {start, yaw});
    run(w, 25);
    launch(w, car, 10.0f);
    int airborne = 0, samples = 0;
    for (int i = 0; i < 250; ++i) {
        car.setMotor(w, 0, 600.0f * (10.0f - car.forwardSpeed(w)));
        w.step(kStep);
        for (int k = 0; k < 4; ++k) {
            ++samples;
            if (!car.wheel(w, k).grounded)
                ++airborne;
        }
    }
    EXPECT_EQ(airborne, 0) << "of " << samples << " wheel samples";
    EXPECT_GT(flat(car.position(w) - start).magnitude(), 40.0f);
}

TEST(WheelModel, KerbAndRampNeverPutChassisBelowFloor) {
    struct Case {
        const char* name;
        float speed;
        bool ramp;
    };
    for (Case c : {Case{"kerb 15 cm at 5 m/s", 5.0f, false}, Case{"ramp at 30 m/s", 30.0f, true}}) {
        PhysicsWorld w;
        addFloor(w, 1000);
        if (c.ramp) {
            Quat tilt = Quat::euler(-10, 0, 0);
            // Offset of the ramp's near top edge from the box centre. Subtracting it below puts
            // that edge at z = 20 and 2 cm under the floor, so the wheels roll onto the slope
            // without hitting a step.
            Vec3 lip = tilt * Vec3{0, 0.5f, -5};
            addStaticBox(w, {0, -0.02f - lip.y, 20 - lip.z}, {6, 1, 10}, tilt);
        } else {
            addStaticBox(w, {0, 0.075f, 10}, {10, 0.15f, 0.5f});
        }
        Car car = makeCar(w, {{0, kRideHeight, 0}, {}});
        run(w, 25);
        launch(w, car, c.speed);
        float lowest = 1e9f;
        float highest = -1e9f;
        for (int i = 0; i < 400; ++i) {
            w.step(kStep);
            lowest = std::fmin(lowest, car.chassisBottom(w));
            highest = std::fmax(highest, car.position(w).y);
        }
        SCOPED_TRACE(c.name);
        EXPECT_GT(lowest, -0.01f);
        EXPECT_GT(car.position(w).z, c.ramp ? 60.0f : 12.0f) << "the car went past the obstacle";
        EXPECT_GT(car.chassisBottom(w), 0.05f);
        if (c.ramp) {
            EXPECT_GT(highest, 2.0f) << "the ramp launched the car";
        }
        int grounded = 0;
        for (int k = 0; k < 4; ++k)
            grounded += car.wheel(w, k).grounded;
        EXPECT_EQ(grounded, 4);
    }
}

// Drives a circle of radius 30 m with speed rising slowly; records lateral
// acceleration (from the turn rate of the velocity) and the sideways slip.
TEST(WheelModel, SteadyCircleGripAndSlip) {
    PhysicsWorld w;
    addFloor(w, 2000);
    Car car = makeCar(w, {{0, kRideHeight, 0}, {}});
    const float radius = 30;
    // The car starts at the origin facing +Z, which is already on this circle and along its
    // tangent.
    const Vec3 centre{radius, 0, 0};
    run(w, 50);
    float target = 5;
    std::deque<float> window;
    Vec3 lastVel = w.velocity(car.body);
    float peak = 0, slipAtLowG = 0, slipWhenSliding = 0;
    bool sawLowG = false;
    for (int i = 0; i < 60 * 50; ++i) {
        Vec3 p = flat(car.position(w));
        Vec3 radial = p - centre;
        float dist = radial.magnitude();
        Vec3 tangent = Vec3::cross(Vec3::up(), radial / dist);
        Vec3 fwd = flat(car.forward(w)).normalized();
        // Three parts in degrees: atan(2.6 / 30) = 4.95 for the circle itself, 3 more for each
        // metre outside it, and the angle from the heading to the tangent. The last two steer the
        // car back when it strays.
        float steer = std::atan(2.6f / radius) * mathf::Rad2Deg + 3.0f * (dist - radius) +
                      Vec3::signedAngle(fwd, tangent, Vec3::up());
        car.setSteer(w, mathf::clamp(steer, -35.0f, 35.0f));
        // Over the 3000 steps this adds 15 m/s. At the final 20 m/s the circle would need 20^2 /
        // 30 / 9.81 = 1.36 g, more than the peak allowed below, so the car has to slide wide.
        target += 0.25f * kStep;
        car.setMotor(w, 0, mathf::clamp(800.0f * (target - car.forwardSpeed(w)), 0.0f, 1500.0f));
        w.step(kStep);
        Vec3 vel = flat(w.velocity(car.body));
        // Lateral acceleration is speed times turn rate. At 10 m/s on the circle the velocity
        // turns 0.33 rad/s, or 0.38 degrees a step, which makes 0.34 g.
        float turnRate = Vec3::angle(flat(lastVel), vel) * mathf::Deg2Rad / kStep;
        lastVel = vel;
        window.push_back(vel.magnitude() * turnRate / 9.81f);
        if (window.size() > 10)
            window.pop_front();
        float g = 0;
        for (float a : window)
            g += a;
        g /= float(window.size());
        float slip = 0;
        for (int k = 0; k < 4; ++k)
            slip = std::fmax(slip, std::fabs(car.wheel(w, k).hit.sidewaysSlip));
        if (std::fabs(dist - radius) < 2.0f)
            peak = std::fmax(peak, g);
        if (!sawLowG && std::fabs(dist - radius) < 1.0f && std::fabs(g - 0.3f) < 0.01f) {
            sawLowG = true;
            slipAtLowG = slip;
        }
        if (dist > radius + 3.0f)
            slipWhenSliding = std::fmax(slipWhenSliding, slip);
    }
    EXPECT_GE(peak, 0.8f);
    EXPECT_LE(peak, 1.0f);
    // Stops here if 0.3 g was never met, since slipAtLowG would still be 0 and pass the next
    // check.
    ASSERT_TRUE(sawLowG);
    EXPECT_LT(slipAtLowG, 0.07f);
    EXPECT_GT(slipWhenSliding, 0.07f);
}

TEST(WheelModel, BrakeActsTogetherWithThrottle) {
    PhysicsWorld w;
    addFloor(w, 1000);
    Car car = makeCar(w, {{0, kRideHeight, 0}, {}});
    run(w, 50);
    // Standing: a brake stronger than the motor keeps the car put.
    car.setMotor(w, 0, 400);
    car.setBrake(w, 1000, 1000);
    Vec3 start = car.position(w);
    run(w, 250);
    EXPECT_LT((car.position(w) - start).magnitude(), 0.01f);
    // Rolling: the brake still slows the car while the motor pushes.
    launch(w, car, 10.0f);
    // launch sets only velocity and spin, so the motor torque of 400 from the first part still
    // pushes.
    car.setBrake(w, 1500, 1500);
    run(w, 100);
    EXPECT_LT(car.forwardSpeed(w), 4.0f);
}

TEST(WheelModel, SubstepsAgreeWithSingleStep) {
    auto accelerate = [](int substeps) {
        PhysicsWorld w;
        w.setSubsteps(substeps);
        addFloor(w, 2000);
        Car car = makeCar(w, {{0, kRideHeight, 0}, {}});
        run(w, 50);
        car.setMotor(w, 0, 400);
        run(w, 250);
        return car.forwardSpeed(w);
    };
    auto brakingDistance = [](int substeps) {
        PhysicsWorld w;
        w.setSubsteps(substeps);
        addFloor(w, 2000);
        Car car = makeCar(w, {{0, kRideHeight, 0}, {}});
        run(w, 50);
        launch(w, car, 20.0f);
        Vec3 start = car.position(w);
        car.setBrake(w, 800, 800);
        run(w, 400);
        return flat(car.position(w) - start).magnitude();
    };
    float v1 = accelerate(1), v4 = accelerate(4);
    // Two cars that never moved would agree too, so the speed must also be real.
    EXPECT_GT(v1, 5.0f);
    EXPECT_NEAR(v1, v4, 0.03f * v4);
    float d1 = brakingDistance(1), d4 = brakingDistance(4);
    EXPECT_GT(d1, 10.0f);
    EXPECT_NEAR(d1, d4, 0.03f * d4);
}

TEST(WheelModel, SuspensionNeverPullsAndHardStopCatchesDrop) {
    PhysicsWorld w;
    addFloor(w);
    Car car = makeCar(w, {{0, kRideHeight, 0}, {}});
    run(w, 100);
    // Thrown upwards: only gravity may slow the rise.
    w.setVelocity(car.body, {0, 3, 0});
    float lastVy = 3;
    for (int i = 0; i < 10; ++i) {
        w.step(kStep);
        float vy = w.velocity(car.body).y;
        // A reading below -9.81 would mean that the springs pull the body down. Anything above it
        // is allowed, as they may still push while they extend.
        EXPECT_GE((vy - lastVy) / kStep, -9.81f - 0.05f) << "step " << i;
        lastVy = vy;
    }
    // Dropped from 3 m: the stop at full compression keeps the chassis above the floor.
    w.setBodyPose(car.body, {{0, 3.0f, 0}, {}});
    w.setVelocity(car.body, {0, -2, 0});
    float lowest = 1e9f;
    bool sawHardStop = false;
    for (int i = 0; i < 200; ++i) {
        w.step(kStep);
        lowest = std::fmin(lowest, car.chassisBottom(w));
        // The exact compare needs the length to be clamped to 0 at full compression; a value that
        // only came close would not count.
        if (car.wheel(w, 0).grounded && car.wheel(w, 0).suspensionLength == 0.0f)
            sawHardStop = true;
    }
    EXPECT_TRUE(sawHardStop);
    // Fully compressed the wheel still holds the chassis a wheel radius up; the box never lands.
    EXPECT_GT(lowest, 0.2f);
    EXPECT_NEAR(car.position(w).y, kRideHeight, 0.03f);
}

TEST(WheelModel, SpinInertiaMotorAndBrakeLock) {
    PhysicsWorld w;
    Car car = makeCar(w, {{0, 10, 0}, {}});
    w.setUseGravity(car.body, false);
    WheelState& wh = car.wheel(w, 2);
    wh.motorTorque = 100;
    run(w, 50);
    // I = m r^2 / 2; the damping rate bleeds spin: w(t) = T/c (1 - exp(-c t / I)).
    float inertia = 0.5f * 20 * 0.33f * 0.33f;
    // With I = 1.089 and the 50 steps taken as 1 s this is 400 * (1 - exp(-0.23)) = 82 rad/s,
    // about 784 rpm.
    float expected = 100 / 0.25f * (1 - std::exp(-0.25f * 1.0f / inertia));
    EXPECT_NEAR(wh.angularVelocity, expected, 0.02f * expected);
    EXPECT_NEAR(wh.rpm(), expected * 60 / (2 * mathf::PI), 0.02f * wh.rpm());
    EXPECT_FALSE(wh.grounded);
    wh.motorTorque = 0;
    wh.brakeTorque = 200;
    // The brake takes off 200 / 1.089 * 0.02 = 3.7 rad/s a step, so 82 rad/s is gone in some 23
    // steps. Ending on exactly 0 needs it to stop there and not push the wheel backwards.
    run(w, 50);
    EXPECT_EQ(wh.angularVelocity, 0.0f) << "a brake that can stop the wheel locks it";
    run(w, 10);
    EXPECT_EQ(wh.angularVelocity, 0.0f);
}

TEST(WheelModel, WorldPoseFollowsSuspensionSteerAndBody) {
    PhysicsWorld w;
    addFloor(w);
    Quat yaw = Quat::euler(0, 30, 0);
    Car car = makeCar(w, {{5, kRideHeight, 2}, yaw});
    car.setSteer(w, 20);
    run(w, 100);
    const WheelState& wh = car.wheel(w, 0);
    PhysicsPose body = w.bodyPose(car.body);
    PhysicsPose pose = w.wheelPose(car.wheels[0]);
    // Wheel 0 is mounted at (-0.8, 0, 1.3) in the body and hangs below it by the current
    // suspension length.
    Vec3 expectedCentre = body.transformPoint(Vec3{-0.8f, -wh.suspensionLength, 1.3f});
    EXPECT_LT((pose.position - expectedCentre).magnitude(), 1e-3f);
    EXPECT_NEAR(pose.position.y, 0.33f, 0.02f) << "the wheel stands on the floor";
    Vec3 axle = pose.rotation * Vec3::right();
    Vec3 expectedAxle = body.rotation * Quat::euler(0, 20, 0) * Vec3::right();
    EXPECT_LT((axle - expectedAxle).magnitude(), 1e-3f);
    EXPECT_EQ(w.wheelBody(car.wheels[0]), car.body);
}

TEST(WheelModel, GroundHitReportsColliderAndSurfaceGripScalesFriction) {
    auto slideDistance = [](float grip, ColliderId* touched) {
        PhysicsWorld w;
        ColliderDesc d;
        d.size = {2000, 1, 2000};
        d.local = {{0, -0.5f, 0}, {}};
        d.wheelGrip = grip;
        ColliderId floor = w.addCollider(kNoPhysicsId, d);
        Car car = makeCar(w, {{0, kRideHeight, 0}, {}});
        run(w, 50);
        launch(w, car, 15.0f);
        car.setBrake(w, 3000, 3000); // locks the wheels
        Vec3 start = car.position(w);
        // Has to be long enough for the low-grip car to stop as well; if it were still sliding,
        // the ratio would fall short of 2.
        run(w, 300);
        // The id belongs to a world that ends with this call, so it is compared here, and outside
        // it serves only as a yes or no.
        if (touched)
            *touched = car.wheel(w, 0).hit.collider == floor ? floor : kNoPhysicsId;
        return flat(car.position(w) - start).magnitude();
    };
    ColliderId touched = kNoPhysicsId;
    float grippy = slideDistance(1.0f, &touched);
    float icy = slideDistance(0.5f, nullptr);
    EXPECT_NE(touched, kNoPhysicsId);
    // Locked wheels slide on the asymptote: distance ~ v^2 / (2 mu g), so half the grip doubles it.
    EXPECT_NEAR(icy / grippy, 2.0f, 0.25f);
}

} // namespace
} // namespace eng::test
