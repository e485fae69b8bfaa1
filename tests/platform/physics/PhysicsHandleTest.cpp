// Handles of the physics world: kinds do not mix, and a handle kept past its
// object's end is refused even after its slot has gone to a new object.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>

#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace eng::test {
namespace {

// The requires-expression turns a call that does not compile into false instead of a build error,
// so the kinds a method turns away can be asserted on.
template <class Id>
concept TakenAsBody = requires(PhysicsWorld& w, Id id) {
    w.setVelocity(id, Vec3{});
};
template <class Id>
concept TakenAsCollider = requires(PhysicsWorld& w, Id id) {
    w.setColliderEnabled(id, true);
};

// The accepted kinds are checked too. Without them, the refusals below would also hold if the
// calls compiled for no type at all.
static_assert(TakenAsBody<BodyId> && TakenAsCollider<ColliderId>);
static_assert(!TakenAsBody<ColliderId> && !TakenAsBody<JointId> && !TakenAsBody<WheelId> &&
              !TakenAsBody<uint32_t>);
static_assert(!TakenAsCollider<BodyId> && !TakenAsCollider<uint32_t>);
static_assert(!std::is_convertible_v<BodyId, ColliderId> && !std::is_convertible_v<JointId, BodyId>);

// Both texts must stand in the same line. Callers take Log::lineCount() just before the act, so a
// message from an earlier step cannot satisfy the check.
bool loggedGone(size_t since, const std::string& what) {
    for (const std::string& line : Log::linesSince(since))
        if (line.find(what) != std::string::npos && line.find("is gone") != std::string::npos)
            return true;
    return false;
}

// With no gravity and no sleep the body keeps its place and speed unless a test call changes them,
// which lets the tests compare with exact equality.
BodyId floatingBody(PhysicsWorld& w, const Vec3& at) {
    BodyDesc d;
    d.pose.position = at;
    d.useGravity = false;
    d.allowSleep = false;
    return w.createBody(d);
}

TEST(PhysicsHandles, StaleBodyIsRefusedAfterItsSlotIsReused) {
    PhysicsWorld w;
    BodyId old = floatingBody(w, {0, 0, 0});
    w.destroyBody(old);
    BodyId fresh = floatingBody(w, {5, 0, 0});
    // An assertion, because the rest proves nothing unless both handles share a slot. They must
    // still compare unequal, so equality covers more than the index.
    ASSERT_EQ(fresh.index(), old.index()) << "the freed slot is taken again";
    EXPECT_NE(fresh, old);
    EXPECT_FALSE(w.bodyExists(old));
    EXPECT_TRUE(w.bodyExists(fresh));

    size_t before = Log::lineCount();
    // Looked up by index alone, each of these calls would land on the fresh body.
    w.setVelocity(old, {0, 0, 3});
    w.setBodyPose(old, {{100, 0, 0}, {}});
    w.addForce(old, {0, 1000, 0}, ForceMode::Impulse);
    EXPECT_TRUE(loggedGone(before, "setVelocity refused: body"));
    EXPECT_EQ(w.bodyPose(old).position, Vec3{}) << "a stale handle reads nothing";

    // The step gives a wrongly stored push the chance to show as movement before the fresh body is
    // read.
    w.step(0.02f);
    EXPECT_EQ(w.velocity(fresh), Vec3{}) << "the new body in the old slot was not touched";
    EXPECT_EQ(w.bodyPose(fresh).position, (Vec3{5, 0, 0}));
    // Destroying twice is harmless: the second call finds nothing.
    w.destroyBody(old);
    EXPECT_TRUE(w.bodyExists(fresh));
}

TEST(PhysicsHandles, StaleColliderJointAndWheelAreRefused) {
    PhysicsWorld w;
    BodyId a = floatingBody(w, {0, 0, 0});
    BodyId b = floatingBody(w, {2, 0, 0});

    ColliderId oldCollider = w.addCollider(kNoPhysicsId, ColliderDesc{});
    w.removeCollider(oldCollider);
    ColliderId collider = w.addCollider(kNoPhysicsId, ColliderDesc{});
    ASSERT_EQ(collider.index(), oldCollider.index());
    size_t before = Log::lineCount();
    // The new collider starts enabled, so switching off through the old handle would be visible on
    // it.
    w.setColliderEnabled(oldCollider, false);
    EXPECT_TRUE(loggedGone(before, "collider"));
    EXPECT_TRUE(w.colliderEnabled(collider));
    EXPECT_EQ(w.colliderDesc(oldCollider), nullptr);

    JointDesc jd;
    jd.bodyA = a;
    jd.bodyB = b;
    JointId oldJoint = w.createJoint(jd);
    w.destroyJoint(oldJoint);
    JointId joint = w.createJoint(jd);
    ASSERT_EQ(joint.index(), oldJoint.index());
    before = Log::lineCount();
    // The new joint has collision off, so passing true would expose a write that reached it.
    w.setJointCollision(oldJoint, true);
    EXPECT_TRUE(loggedGone(before, "joint"));
    EXPECT_FALSE(w.jointCollision(joint));
    EXPECT_FALSE(w.jointExists(oldJoint));

    WheelId oldWheel = w.addWheel(a, WheelSettings{});
    // This frees the wheel's slot, which the wheel on c must then take for the index check below.
    w.destroyBody(a); // its wheels and joints go with it
    EXPECT_EQ(w.wheel(oldWheel), nullptr);
    EXPECT_FALSE(w.jointExists(joint));
    BodyId c = floatingBody(w, {4, 0, 0});
    WheelId wheel = w.addWheel(c, WheelSettings{});
    ASSERT_EQ(wheel.index(), oldWheel.index());
    EXPECT_EQ(w.wheel(oldWheel), nullptr);
    // Counted again after the wheel() lookups, so the line found must come from wheelBody.
    before = Log::lineCount();
    EXPECT_EQ(w.wheelBody(oldWheel), kNoPhysicsId);
    EXPECT_TRUE(loggedGone(before, "wheel"));
    EXPECT_EQ(w.wheelBody(wheel), c);
}

TEST(PhysicsHandles, NullHandleIsNoObjectAndNeverStale) {
    PhysicsWorld w;
    BodyId none;
    EXPECT_TRUE(none == kNoPhysicsId);
    EXPECT_FALSE(bool(none));
    size_t before = Log::lineCount();
    w.setVelocity(none, {1, 0, 0});
    EXPECT_FALSE(loggedGone(before, "body")) << "asking with no body is not a stale handle";
    BodyId real = floatingBody(w, {});
    EXPECT_TRUE(bool(real));
    // Even the first body of a new world must differ from the null handle.
    EXPECT_NE(real, kNoPhysicsId);
}

} // namespace
} // namespace eng::test
