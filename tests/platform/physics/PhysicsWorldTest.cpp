/*
 * Drives small physics worlds through falls, pushes, contacts, joints and ray casts, and compares
 * what they report with values worked out by hand. Each test builds its own PhysicsWorld, so no
 * state passes between tests. Most follow one path: create bodies and colliders, push or switch
 * something, step, then read poses, velocities or events. Events have to be read right after the
 * step they belong to, as the next step brings its own set. The expected distances and speeds rest
 * on a step of 0.02 s, fifty to the second, and change with it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "CarRig.h"
#include "platform/log/Log.h"

namespace eng::test {
namespace {

// Sleep is off so that a resting or slow box still takes part in every step, and angular drag is
// zero so that spin is not damped. The collider has the full edge lengths in size and sits centred
// on the body.
BodyId makeBox(PhysicsWorld& w, const Vec3& pos, float mass = 1.0f, Vec3 size = {1, 1, 1},
               bool gravity = true) {
    BodyDesc bd;
    bd.pose = {pos, {}};
    bd.mass = mass;
    bd.angularDrag = 0;
    bd.useGravity = gravity;
    bd.allowSleep = false;
    BodyId id = w.createBody(bd);
    ColliderDesc cd;
    cd.size = size;
    w.addCollider(id, cd);
    return id;
}

// Sees only the events held at the moment of the call. After run(w, 10) that means the last of the
// ten steps, so totals over time must be summed step by step.
int countEvents(const PhysicsWorld& w, PhysicsEventType type) {
    int n = 0;
    for (const auto& e : w.events())
        n += e.type == type;
    return n;
}

TEST(PhysicsWorld, GravityAndLinearDragPerStep) {
    PhysicsWorld w;
    BodyId falling = makeBox(w, {0, 100, 0});
    BodyId dragged = makeBox(w, {10, 100, 0}, 1.0f, {1, 1, 1}, false);
    w.setDrag(dragged, 0.5f);
    w.setVelocity(dragged, {10, 0, 0});
    w.step(kStep);
    // One step takes off a fixed share: 10 * (1 - 0.5 * 0.02) = 9.9.
    EXPECT_NEAR(w.velocity(dragged).x, 10 * (1 - 0.5f * kStep), 1e-4f);
    EXPECT_NEAR(w.velocity(dragged).y, 0, 1e-6f) << "gravity off";
    run(w, 49);
    EXPECT_NEAR(w.velocity(falling).y, -9.81f, 1e-3f);
    // Fifty steps in all, counting the one above: 10 * 0.99^50 is about 6.050. A continuous decay
    // would give about 6.065, which the tolerance rejects, so the per-step formula itself is
    // pinned.
    EXPECT_NEAR(w.velocity(dragged).x, 10 * std::pow(1 - 0.5f * kStep, 50.0f), 1e-3f);
}

TEST(PhysicsWorld, ForceModesInWorldAndLocalFrames) {
    struct Case {
        ForceMode mode;
        float mass;
        float expectedDv; // after one step of a 10-unit push
    };
    // A mass of 2 separates the modes that divide by mass from those that do not: Force gives 0.1,
    // Acceleration 0.2, Impulse 5 and VelocityChange 10.
    for (Case c : {Case{ForceMode::Force, 2, 10 / 2.0f * kStep}, Case{ForceMode::Acceleration, 2, 10 * kStep},
                   Case{ForceMode::Impulse, 2, 10 / 2.0f}, Case{ForceMode::VelocityChange, 2, 10}}) {
        PhysicsWorld w;
        BodyId b = makeBox(w, {}, c.mass, {1, 1, 1}, false);
        // Yawed 90°: its own +Z is the world's +X.
        w.setBodyPose(b, {{}, Quat::euler(0, 90, 0)});
        w.addForce(b, {0, 0, 10}, c.mode, Space::Self);
        w.step(kStep);
        Vec3 v = w.velocity(b);
        SCOPED_TRACE(int(c.mode));
        EXPECT_NEAR(v.x, c.expectedDv, 1e-4f);
        EXPECT_NEAR(v.z, 0, 1e-4f);
        // No new push is made here, so a force that was not cleared would raise the speed a second
        // time.
        w.step(kStep);
        EXPECT_NEAR(w.velocity(b).x, c.expectedDv, 1e-4f) << "forces last one step";
    }
}

TEST(PhysicsWorld, TorqueFreezeKinematicAndGravitySwitches) {
    PhysicsWorld w;
    BodyId b = makeBox(w, {0, 10, 0}, 1, {1, 1, 1}, false);
    w.addTorque(b, {0, 5, 0}, ForceMode::VelocityChange);
    // Read before any step: a velocity change shows at once.
    EXPECT_NEAR(w.angularVelocity(b).y, 5, 1e-5f);
    // Positive about Y turns +Z towards +X, as the engine's rotations do.
    w.step(kStep);
    // One step at 5 rad/s turns the body 0.1 rad, so fwd.x is about 0.0998, well over the bound.
    Vec3 fwd = w.bodyPose(b).rotation * Vec3::forward();
    EXPECT_GT(fwd.x, 0.05f);
    // Freezing must also stop the spin already present, which is why the speed is read before the
    // next step.
    w.setFreezeRotation(b, true, true, true);
    EXPECT_NEAR(w.angularVelocity(b).magnitude(), 0, 1e-6f);
    w.addTorque(b, {3, 3, 3}, ForceMode::Impulse);
    w.step(kStep);
    EXPECT_NEAR(w.angularVelocity(b).magnitude(), 0, 1e-6f);

    w.setUseGravity(b, true);
    run(w, 10);
    // Ten steps of gravity add 9.81 * 0.2 = 1.96 m/s downwards.
    EXPECT_LT(w.velocity(b).y, -1.5f);
    Vec3 held = w.bodyPose(b).position;
    w.setKinematic(b, true);
    run(w, 10);
    EXPECT_EQ(w.bodyPose(b).position, held) << "a kinematic body stays where it is put";
    w.setKinematic(b, false);
    run(w, 10);
    // Even starting from rest, ten steps drop it about 0.2 m, so the bound holds whether or not
    // speed survives the kinematic spell.
    EXPECT_LT(w.bodyPose(b).position.y, held.y - 0.1f);
}

TEST(PhysicsWorld, SleepWakeAndInterpolation) {
    PhysicsWorld w;
    BodyId b = makeBox(w, {0, 10, 0});
    // makeBox turns automatic sleep off, yet an explicit sleep() must still hold. Awake, the box
    // would fall about 6 cm in the five steps below.
    w.sleep(b);
    EXPECT_TRUE(w.isSleeping(b));
    run(w, 5);
    EXPECT_NEAR(w.bodyPose(b).position.y, 10, 1e-6f);
    w.wakeUp(b);
    EXPECT_FALSE(w.isSleeping(b));
    w.setVelocity(b, {0, 0, 0});
    w.setUseGravity(b, false);
    w.setVelocity(b, {1, 0, 0});
    w.step(kStep);
    float x0 = w.bodyPose(b).position.x;
    w.step(kStep);
    float x1 = w.bodyPose(b).position.x;
    // The factor blends the last two step poses: 0 is the one before, 1 the latest. At 1 m/s they
    // lie 0.02 m apart. Gravity is off and the speed is set by hand to keep the motion even.
    EXPECT_NEAR(w.interpolatedPose(b, 0.0f).position.x, x0, 1e-5f);
    EXPECT_NEAR(w.interpolatedPose(b, 0.5f).position.x, 0.5f * (x0 + x1), 1e-5f);
    EXPECT_NEAR(w.interpolatedPose(b, 1.0f).position.x, x1, 1e-5f);
}

TEST(PhysicsWorld, NonFiniteInputIsRefusedWithOneLogLine) {
    PhysicsWorld w;
    BodyId b = makeBox(w, {0, 5, 0});
    size_t before = Log::lineCount();
    w.addForce(b, {NAN, 0, 0});
    w.addTorque(b, {0, INFINITY, 0});
    w.setVelocity(b, {0, NAN, 0});
    w.setBodyPose(b, {{INFINITY, 0, 0}, {}});
    w.step(kStep);
    // Four refused calls of different kinds share a single line. The count is taken before the bad
    // ray cast below, so that call is not covered by it.
    EXPECT_EQ(Log::lineCount() - before, 1u);
    PhysicsPose p = w.bodyPose(b);
    EXPECT_TRUE(p.position.isFinite());
    EXPECT_TRUE(w.velocity(b).isFinite());
    EXPECT_NEAR(p.position.x, 0, 1e-6f);
    PhysicsRayHit hit;
    EXPECT_FALSE(w.raycast({NAN, 0, 0}, {0, -1, 0}, 10, &hit));
}

// A finite but absurd speed once froze a body for good. Each way in is
// clamped with a log line, and the body answers to a teleport and a new
// velocity afterwards.
TEST(PhysicsWorld, HugeSpeedsAreClampedAndNeverLeaveABodyStuck) {
    // Each case goes in by a different route or axis. The box weighs 1 kg, so the impulse case
    // asks for a speed change of the same number.
    struct Case {
        const char* name;
        std::function<void(PhysicsWorld&, BodyId)> push;
    } cases[] = {
        {"velocity 1e10",
         [](PhysicsWorld& w, BodyId b) {
             w.setVelocity(b, {1e10f, 0, 0});
         }},
        {"velocity 1e30 downwards",
         [](PhysicsWorld& w, BodyId b) {
             w.setVelocity(b, {0, -1e30f, 0});
         }},
        {"velocity change 1e12",
         [](PhysicsWorld& w, BodyId b) {
             w.addForce(b, {0, 0, 1e12f}, ForceMode::VelocityChange);
         }},
        {"impulse 1e20",
         [](PhysicsWorld& w, BodyId b) {
             w.addForce(b, {1e20f, 0, 0}, ForceMode::Impulse);
         }},
        {"angular velocity 1e10",
         [](PhysicsWorld& w, BodyId b) {
             w.setAngularVelocity(b, {0, 1e10f, 0});
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        BodyId b = makeBox(w, {0, 5, 0});
        size_t before = Log::lineCount();
        c.push(w, b);
        run(w, 5);
        EXPECT_GE(Log::lineCount() - before, 1u);
        // The one percent leaves room for rounding at the limit.
        EXPECT_LE(w.velocity(b).magnitude(), PhysicsWorld::kMaxLinearSpeed * 1.01f);
        EXPECT_LE(w.angularVelocity(b).magnitude(), PhysicsWorld::kMaxAngularSpeed * 1.01f);
        EXPECT_TRUE(w.bodyPose(b).position.isFinite());
        // Back at a sane place and speed, it moves like any body again.
        w.setBodyPose(b, {{0, 50, 0}, {}});
        w.setVelocity(b, {3, 0, 0});
        w.setAngularVelocity(b, {0, 0, 0});
        // Half a second at 3 m/s is 1.5 m along x, and gravity takes the box down about 1.27 m in
        // the same time, past the 1 m asked for below.
        run(w, 25);
        PhysicsPose p = w.bodyPose(b);
        EXPECT_NEAR(p.position.x, 1.5f, 0.1f);
        EXPECT_LT(p.position.y, 50.0f - 1.0f) << "gravity acts again";
    }
}

TEST(PhysicsWorld, BodyBelowFloorIsReportedOnce) {
    PhysicsWorld w;
    w.setFloorHeight(-10);
    BodyId b = makeBox(w, {0, 0, 0});
    // The box passes -10 after about 1.4 s of these four, so the report has long been waiting when
    // it is taken.
    run(w, 200);
    auto fallen = w.takeFallenBodies();
    ASSERT_EQ(fallen.size(), 1u);
    EXPECT_EQ(fallen[0], b);
    run(w, 100);
    EXPECT_TRUE(w.takeFallenBodies().empty());
    // It crosses the floor height at about 14 m/s, or 0.28 m a step, so a stop on being noticed
    // stays well above -12. Falling on, it would be far below.
    EXPECT_GT(w.bodyPose(b).position.y, -12.0f) << "stopped once reported";
}

TEST(PhysicsWorld, TriggerEnterStayExitAndKinematicSwitch) {
    PhysicsWorld w;
    ColliderDesc td;
    td.size = {2, 2, 2};
    td.isTrigger = true;
    ColliderId trigger = w.addCollider(kNoPhysicsId, td);
    BodyId b = makeBox(w, {-3, 0, 0}, 1, {0.5f, 0.5f, 0.5f}, false);
    w.setVelocity(b, {2, 0, 0}); // crosses the 2 m trigger plus its own size in 1.25 s
    int enter = 0, stay = 0, exit = 0, stepsInside = 0;
    bool switched = false;
    for (int i = 0; i < 250; ++i) {
        // Events of the extra kinematic step are counted here because the next step replaces them.
        // The speed is saved and put back by hand so that the box carries on through the trigger
        // whatever the switch did to it.
        if (!switched && stay == 10) {
            // Frozen mid-contact and released again: still one continuous stay.
            Vec3 v = w.velocity(b);
            w.setKinematic(b, true);
            run(w, 1);
            stay += countEvents(w, PhysicsEventType::TriggerStay);
            enter += countEvents(w, PhysicsEventType::TriggerEnter);
            exit += countEvents(w, PhysicsEventType::TriggerExit);
            ++stepsInside;
            w.setKinematic(b, false);
            w.setVelocity(b, v);
            switched = true;
        }
        w.step(kStep);
        for (const auto& e : w.events()) {
            if (e.type == PhysicsEventType::TriggerEnter)
                ++enter;
            if (e.type == PhysicsEventType::TriggerStay)
                ++stay;
            if (e.type == PhysicsEventType::TriggerExit)
                ++exit;
            if (e.type == PhysicsEventType::TriggerEnter || e.type == PhysicsEventType::TriggerStay) {
                EXPECT_TRUE(e.a == trigger || e.b == trigger);
                EXPECT_EQ(e.bodyA == b || e.bodyB == b, true);
            }
        }
        float x = w.bodyPose(b).position.x;
        // The shapes touch while the centres are closer than 1 + 0.25 m. The 0.02 m margin leaves
        // out steps right at the boundary, where contact could go either way.
        if (std::fabs(x) < 1.25f - 0.02f)
            ++stepsInside;
        // Waiting for a step without events makes sure the exit has been counted before the loop
        // ends.
        if (i > 10 && w.events().empty() && x > 3)
            break;
    }
    EXPECT_TRUE(switched);
    EXPECT_EQ(enter, 1);
    EXPECT_EQ(exit, 1);
    // The enter step counts no stay; every later step inside gives exactly one.
    EXPECT_NEAR(stay, stepsInside - 1, 2);
    EXPECT_EQ(countEvents(w, PhysicsEventType::CollisionEnter), 0) << "a trigger never collides";
}

TEST(PhysicsWorld, CollisionEventsCarryImpactVelocityAndSurviveDestroy) {
    PhysicsWorld w;
    ColliderId floor = addFloor(w, 50);
    BodyId a = makeBox(w, {0, 2, 0});
    BodyId b = makeBox(w, {3, 2, 0});
    w.setVelocity(a, {0, -3, 0});
    w.setVelocity(b, {0, -3, 0});
    const PhysicsEvent* enterA = nullptr;
    std::vector<PhysicsEvent> saved;
    int enters = 0, stays = 0;
    for (int i = 0; i < 100 && !enterA; ++i) {
        w.step(kStep);
        // enterA points into this copy, so the copy must not be replaced once it is set; the outer
        // loop's condition sees to that. The inner loop still runs to its end, and since both
        // boxes fall alike and land in the same step, both enters are counted.
        saved = w.events();
        for (const auto& e : saved) {
            if (e.type == PhysicsEventType::CollisionEnter)
                ++enters;
            if (e.type == PhysicsEventType::CollisionEnter && (e.bodyA == a || e.bodyB == a))
                enterA = &e;
        }
    }
    ASSERT_NE(enterA, nullptr);
    EXPECT_TRUE(enterA->a == floor || enterA->b == floor);
    // Starting at 3 m/s and falling 1.5 m, the box lands at about 6.2 m/s. After the solve hardly
    // any of that would be left.
    EXPECT_GT(enterA->relativeVelocity.magnitude(), 3.0f) << "impact speed, not the speed after the solve";
    ASSERT_FALSE(enterA->contacts.empty());
    // The normal pushes `a` away from `b`.
    float ny = enterA->contacts[0].normal.y;
    EXPECT_NEAR(std::fabs(ny), 1.0f, 1e-3f);
    // Which side of the pair the floor takes is not fixed, so the expected sign follows it: with
    // the floor as b, the normal points up at the box.
    EXPECT_EQ(ny > 0, enterA->b == floor);
    // A handler destroys the body it was told about; the world carries on.
    w.destroyBody(a);
    for (int i = 0; i < 50; ++i) {
        w.step(kStep);
        for (const auto& e : w.events()) {
            EXPECT_NE(e.bodyA, a);
            EXPECT_NE(e.bodyB, a);
            stays += e.type == PhysicsEventType::CollisionStay;
        }
    }
    EXPECT_GT(stays, 0) << "the other box keeps resting on the floor";
    EXPECT_EQ(enters, 2);
    // Lifting the survivor gives exactly one exit.
    w.setBodyPose(b, {{3, 5, 0}, {}});
    w.step(kStep);
    EXPECT_EQ(countEvents(w, PhysicsEventType::CollisionExit), 1);
}

TEST(PhysicsWorld, LayersMatrixAndJointCollisionSwitch) {
    PhysicsWorld w;
    ColliderDesc fd;
    fd.size = {100, 1, 100};
    // Shifted down by half its height, so the top face lies at y = 0.
    fd.local = {{0, -0.5f, 0}, {}};
    fd.layer = 8;
    w.addCollider(kNoPhysicsId, fd);
    BodyId ghost = w.createBody([] {
        BodyDesc d;
        d.pose = {{0, 1, 0}, {}};
        return d;
    }());
    ColliderDesc cd;
    cd.layer = 9;
    w.addCollider(ghost, cd);
    w.setLayerCollision(8, 9, false);
    // Asked with the layers swapped: the setting must hold for the pair in either order.
    EXPECT_FALSE(w.layersCollide(9, 8));
    run(w, 60);
    EXPECT_LT(w.bodyPose(ghost).position.y, -2.0f) << "layer 9 falls through layer 8";

    // Two overlapping boxes joined: no contact while collisions are off.
    BodyId a = makeBox(w, {20, 5, 0}, 1, {1, 1, 1}, false);
    BodyId b = makeBox(w, {20.5f, 5, 0}, 1, {1, 1, 1}, false);
    JointDesc jd;
    jd.bodyA = a;
    jd.bodyB = b;
    // The centres are 0.5 m apart, so this anchor lies midway, inside the overlap. Only the joint
    // keeps these boxes from reporting contact.
    jd.anchorA = {0.25f, 0, 0};
    JointId j = w.createJoint(jd);
    ASSERT_NE(j, kNoPhysicsId);
    run(w, 10);
    EXPECT_EQ(countEvents(w, PhysicsEventType::CollisionStay) +
                  countEvents(w, PhysicsEventType::CollisionEnter),
              0);
    // Each switch must act on a pair that already overlaps, within the very next step: an enter
    // when turned on, an exit when turned off.
    w.setJointCollision(j, true);
    w.step(kStep);
    EXPECT_EQ(countEvents(w, PhysicsEventType::CollisionEnter), 1);
    w.setJointCollision(j, false);
    w.step(kStep);
    EXPECT_EQ(countEvents(w, PhysicsEventType::CollisionExit), 1);
}

// Without a second body the joint pins its anchor where it was, far from the
// origin as well: the body hangs there instead of being flung.
TEST(PhysicsWorld, JointWithoutASecondBodyPinsTheAnchorInPlace) {
    PhysicsWorld w;
    const Vec3 start{12, 3, -60};
    BodyId hung = makeBox(w, start, 260, {2, 0.5f, 4});
    JointDesc jd;
    jd.bodyA = hung;
    jd.anchorA = {0, 0.45f, 4.0f};
    ASSERT_NE(w.createJoint(jd), kNoPhysicsId);
    // Plain addition is enough because the body starts unrotated: the pin is at (12, 3.45, -56).
    // The anchor lies 2 m beyond the front of the box, so its weight swings it on a long arm.
    const Vec3 pin = start + jd.anchorA;
    float worstGap = 0, worstSpeed = 0;
    for (int i = 0; i < 100; ++i) {
        w.step(kStep);
        worstGap = std::fmax(worstGap, (w.bodyPose(hung).transformPoint(jd.anchorA) - pin).magnitude());
        worstSpeed = std::fmax(worstSpeed, w.velocity(hung).magnitude());
    }
    EXPECT_LT(worstGap, 0.05f);
    // It swings down about the pin, no faster than a fall of a few metres.
    EXPECT_LT(worstSpeed, 15.0f);
    EXPECT_LT(w.bodyPose(hung).position.y, start.y - 0.5f) << "the free end swings down";
}

TEST(PhysicsWorld, BallJointKeepsAnchorsTogetherWithinAngularLimits) {
    PhysicsWorld w;
    BodyId car = makeBox(w, {0, 5, 0}, 1400, {2, 1, 4}, false);
    BodyId trailer = makeBox(w, {0, 5, -4}, 300, {2, 1, 3}, true);
    JointDesc jd;
    jd.bodyA = car;
    jd.bodyB = trailer;
    // Only the car's anchor is given. The matching point on the trailer follows from the starting
    // poses: world z is -2.5, and the trailer stands at -4, hence 1.5 in its own frame, as used
    // below.
    jd.anchorA = {0, 0, -2.5f};
    jd.angularLower = {-10, -60, -10};
    jd.angularUpper = {10, 60, 10};
    ASSERT_NE(w.createJoint(jd), kNoPhysicsId);
    w.setVelocity(car, {0, 0, 3});
    // The trailer spins at about 170 degrees a second, enough to reach the 60 degree limit well
    // within the three seconds simulated.
    w.setAngularVelocity(trailer, {0, 3, 0});
    float worstGap = 0, worstYaw = 0;
    for (int i = 0; i < 150; ++i) {
        w.step(kStep);
        Vec3 hitchOnCar = w.bodyPose(car).transformPoint({0, 0, -2.5f});
        Vec3 hitchOnTrailer = w.bodyPose(trailer).transformPoint({0, 0, 1.5f});
        worstGap = std::fmax(worstGap, (hitchOnCar - hitchOnTrailer).magnitude());
        Vec3 tf = w.bodyPose(trailer).rotation * Vec3::forward();
        Vec3 cf = w.bodyPose(car).rotation * Vec3::forward();
        // The angle between the two forward directions includes pitch as well as yaw. The bound of
        // 65 allows the limit a little give.
        worstYaw = std::fmax(worstYaw, Vec3::angle(tf, cf));
    }
    EXPECT_LT(worstGap, 0.05f);
    EXPECT_LT(worstYaw, 65.0f);
    EXPECT_GT(worstYaw, 20.0f) << "the hitch turns freely inside its limits";
}

// Corners run from -1 to 1 in x and z, so u = (x + 1) / 2 and v = (z + 1) / 2 anywhere on the
// quad. The two triangles meet on the diagonal x = z; the first covers x < z. Index order decides
// which side is the front, here the top.
PhysicsMesh texturedQuad() {
    PhysicsMesh m;
    m.vertices = {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}};
    m.uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

TEST(PhysicsWorld, RayCastOntoTexturedMeshReturnsTriangleAndUv) {
    PhysicsWorld w;
    ColliderDesc md;
    md.shape = ColliderShape::Mesh;
    md.mesh = std::make_shared<PhysicsMesh>(texturedQuad());
    md.scale = {2, 1, 2}; // 4 m square
    md.local = {{10, 1, 0}, Quat::euler(0, 90, 0)};
    ColliderId quad = w.addCollider(kNoPhysicsId, md);
    struct Case {
        Vec2 local; // point on the unscaled quad
    };
    for (Case c : {Case{{0.3f, -0.6f}}, Case{{-0.9f, 0.9f}}, Case{{0.5f, 0.5f}}, Case{{0, 0}}}) {
        // Scale comes first, then rotation, then the shift. The point (0.3, -0.6) scales to (0.6,
        // 0, -1.2), the quarter turn makes it (-1.2, 0, -0.6), and it ends at (8.8, 1, -0.6). Its
        // texture coordinate stays (0.65, 0.2), untouched by the scale.
        Vec3 onQuad = md.local.transformPoint(Vec3::scale({c.local.x, 0, c.local.y}, md.scale));
        PhysicsRayHit hit;
        ASSERT_TRUE(w.raycast(onQuad + Vec3{0, 5, 0}, {0, -1, 0}, 10, &hit));
        EXPECT_EQ(hit.collider, quad);
        EXPECT_NEAR(hit.distance, 5, 1e-3f);
        EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
        ASSERT_TRUE(hit.hasTextureCoord);
        EXPECT_NEAR(hit.textureCoord.x, (c.local.x + 1) / 2, 1e-3f);
        EXPECT_NEAR(hit.textureCoord.y, (c.local.y + 1) / 2, 1e-3f);
        bool firstTriangle = c.local.x < c.local.y; // the 0-1-2 half of the quad
        // The last two cases lie on the shared diagonal, where either triangle is a correct
        // answer, so the index is not checked there.
        if (std::fabs(c.local.x - c.local.y) > 0.01f) {
            EXPECT_EQ(hit.triangleIndex, firstTriangle ? 0 : 1);
        }
        EXPECT_FALSE(hit.backFace);
        // From underneath the ray meets the same triangle from behind.
        PhysicsRayHit under;
        ASSERT_TRUE(w.raycast(onQuad - Vec3{0, 5, 0}, {0, 1, 0}, 10, &under));
        EXPECT_TRUE(under.backFace);
    }
}

TEST(PhysicsWorld, RayCastFiltersOrdersAndFindsCompoundChildren) {
    PhysicsWorld w;
    addFloor(w, 50);
    ColliderDesc td;
    td.isTrigger = true;
    td.size = {2, 2, 2};
    td.local = {{0, 5, 0}, {}};
    ColliderId trigger = w.addCollider(kNoPhysicsId, td);
    ColliderDesc hidden;
    hidden.local = {{0, 2, 0}, {}};
    hidden.layer = kIgnoreRaycastLayer;
    w.addCollider(kNoPhysicsId, hidden);
    BodyId body = w.createBody([] {
        BodyDesc d;
        d.pose = {{0, 10, 0}, {}};
        d.mass = 5;
        return d;
    }());
    // Two colliders on one body, 1 m to either side: a hit must name the child that was struck as
    // well as the body.
    ColliderDesc left, right;
    left.local = {{-1, 0, 0}, {}};
    right.local = {{1, 0, 0}, {}};
    right.shape = ColliderShape::Sphere;
    ColliderId leftId = w.addCollider(body, left);
    ColliderId rightId = w.addCollider(body, right);

    PhysicsRayHit hit;
    ASSERT_TRUE(w.raycast({1, 20, 0}, {0, -1, 0}, 100, &hit));
    EXPECT_EQ(hit.collider, rightId);
    EXPECT_EQ(hit.body, body);
    EXPECT_NEAR(hit.distance, 20 - 10.5f, 1e-3f) << "the sphere's top";
    ASSERT_TRUE(w.raycast({-1, 20, 0}, {0, -1, 0}, 100, &hit));
    EXPECT_EQ(hit.collider, leftId);

    // The ray starts under the body and above the trigger, whose top is at 6. Below it come the
    // hidden box around y = 2 and the floor at 0.
    ASSERT_TRUE(w.raycast({0, 7, 0}, {0, -1, 0}, 100, &hit));
    EXPECT_NEAR(hit.point.y, 0, 1e-3f) << "trigger and ignore-raycast layer skipped";
    ASSERT_TRUE(w.raycast({0, 7, 0}, {0, -1, 0}, 100, &hit, kDefaultRaycastLayers, true));
    EXPECT_EQ(hit.collider, trigger);
    // With all layers and triggers let in, the trigger, the hidden box and the floor must all be
    // there, nearest first.
    auto all = w.raycastAll({0, 7, 0}, {0, -1, 0}, 100, kAllLayers, true);
    ASSERT_GE(all.size(), 3u);
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_LE(all[i - 1].distance, all[i].distance);
    EXPECT_TRUE(w.linecast({0, 7, 0}, {0, -1, 0}));
    // This segment ends at 6.5, above everything below it: a line cast must not look past its end
    // point.
    EXPECT_FALSE(w.linecast({0, 7, 0}, {0, 6.5f, 0}));
    // A kerb is hit where it is, right up to its edge.
    ColliderId kerb = addStaticBox(w, {10, 0.075f, 0}, {1, 0.15f, 1});
    // The kerb's edge is at x = 10.5, so the ray comes down 6 mm inside it. A collider shrunk or
    // rounded at the edge would let it through to the floor.
    ASSERT_TRUE(w.raycast({10.5f - 0.006f, 5, 0}, {0, -1, 0}, 100, &hit));
    EXPECT_EQ(hit.collider, kerb);
    EXPECT_NEAR(hit.point.y, 0.15f, 1e-3f);
}

TEST(PhysicsWorld, ColliderSwitchesAndBodyRemoval) {
    PhysicsWorld w;
    addFloor(w, 50);
    BodyId b = makeBox(w, {0, 3, 0});
    ColliderId own = w.addCollider(b, ColliderDesc{});
    EXPECT_EQ(w.colliderBody(own), b);
    w.setColliderEnabled(own, false);
    PhysicsRayHit hit;
    // The step runs with the collider switched off, so that state has passed through the
    // simulation before the body goes.
    run(w, 1);
    w.destroyBody(b);
    EXPECT_FALSE(w.bodyExists(b));
    EXPECT_EQ(w.colliderBody(own), kNoPhysicsId) << "colliders stay behind as static ones";
    // The collider's handle outlives the body: it can still be enabled, hit and finally removed,
    // and only the removal ends it.
    w.setColliderEnabled(own, true);
    ASSERT_TRUE(w.raycast({0, 20, 0}, {0, -1, 0}, 100, &hit));
    EXPECT_EQ(hit.collider, own);
    w.removeCollider(own);
    EXPECT_FALSE(w.colliderExists(own));
}

} // namespace
} // namespace eng::test
