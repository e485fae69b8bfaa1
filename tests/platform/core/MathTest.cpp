/*
 * Checks the math types against values that can be worked out by hand, and so fixes their
 * conventions: angles in degrees, forward along +Z, and Euler angles applied as roll, then pitch,
 * then yaw. Rotations are mostly compared by what they do to a vector, because a quaternion and
 * its negative stand for the same rotation. Vectors are compared axis by axis within a tolerance,
 * which is widened where rounding adds up.
 */
#include <gtest/gtest.h>

#include "platform/math/Math.h"

using namespace eng;

namespace {
void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
} // namespace

TEST(Math, EulerConventions) {
    // The signs matter here: positive yaw turns forward to the right, positive pitch tips it down,
    // and positive roll lifts the right side.
    expectNear(Quat::euler(0, 90, 0) * Vec3::forward(), Vec3::right());
    expectNear(Quat::euler(90, 0, 0) * Vec3::forward(), Vec3::down());
    expectNear(Quat::euler(0, 0, 90) * Vec3::right(), Vec3::up());
    // Rolled first, then pitched, then yawed.
    Quat q = Quat::euler(30, 40, 50);
    // In a quaternion product the rightmost factor acts first, so the roll of 50 stands last.
    Quat manual = Quat::angleAxis(40, Vec3::up()) * Quat::angleAxis(30, Vec3::right()) *
                  Quat::angleAxis(50, Vec3::forward());
    expectNear(q * Vec3(0.3f, -0.7f, 0.2f), manual * Vec3(0.3f, -0.7f, 0.2f));
}

TEST(Math, EulerReadBackInRange) {
    // Pitch stays within 90 degrees of level in these cases, because a steeper one can read back
    // as different angles for the same rotation. Negative and large inputs wrap: -90 gives 270 and
    // 450 gives 90.
    struct Case {
        Vec3 in, out;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},         {{10, 20, 30}, {10, 20, 30}},   {{0, -90, 0}, {0, 270, 0}},
        {{-30, 0, 0}, {330, 0, 0}},     {{0, 450, 0}, {0, 90, 0}},      {{0, 0, -45}, {0, 0, 315}},
        {{45, 200, 10}, {45, 200, 10}}, {{80, 10, 350}, {80, 10, 350}},
    };
    for (auto& c : cases) {
        Vec3 e = Quat::euler(c.in).eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
        }
        expectNear(e, c.out, 2e-3f);
    }
    // Gimbal lock still reads back a rotation that does the same thing.
    Quat g = Quat::euler(90, 30, 0);
    // At a pitch of 90 yaw and roll turn about the same axis, so the angles are not unique and
    // only their effect is compared.
    expectNear(Quat::euler(g.eulerAngles()) * Vec3(1, 2, 3), g * Vec3(1, 2, 3), 1e-3f);
}

TEST(Math, LookRotationSlerpAngleInverse) {
    Quat q = Quat::lookRotation(Vec3::right(), Vec3::up());
    expectNear(q * Vec3::forward(), Vec3::right());
    expectNear(q * Vec3::up(), Vec3::up());
    // The cross product of parallel vectors is zero and gives no sideways axis, so only the
    // forward direction is checked.
    Quat down = Quat::lookRotation(Vec3(0, -1, 0), Vec3::up()); // forward parallel to up
    expectNear(down * Vec3::forward(), Vec3::down());

    Quat a = Quat::euler(0, 0, 0), b = Quat::euler(0, 90, 0);
    EXPECT_NEAR(Quat::angle(a, b), 90.0f, 1e-3f);
    EXPECT_NEAR(Quat::angle(a, Quat::slerp(a, b, 0.5f)), 45.0f, 1e-3f);
    EXPECT_NEAR(Quat::angle(a, Quat::slerp(a, b, 2.0f)), 90.0f, 1e-3f); // clamped
    expectNear((b * b.inverse()) * Vec3(1, 2, 3), Vec3(1, 2, 3));
    EXPECT_NEAR(Quat::angle(Quat::rotateTowards(a, b, 30), a), 30.0f, 1e-3f);
}

TEST(Math, MatrixMatchesQuaternion) {
    Quat q = Quat::euler(10, 70, -20);
    Mat4 m = Mat4::TRS({1, 2, 3}, q, {2, 2, 2});
    // Scale comes first, then rotation, then translation: (1, 0, 0) grows to (2, 0, 0), is turned
    // by q and then moved by (1, 2, 3).
    expectNear(m.multiplyPoint3x4({1, 0, 0}), Vec3(1, 2, 3) + q * Vec3(2, 0, 0), 1e-4f);
    expectNear(m.inverse().multiplyPoint3x4(m.multiplyPoint3x4({4, 5, 6})), {4, 5, 6}, 1e-4f);
    // A camera looks along +Z: a point ahead lands in the middle of clip space.
    Mat4 p = Mat4::perspective(60, 16.0f / 9.0f, 0.3f, 1000);
    Vec3 ndc = p.multiplyPoint({0, 0, 10});
    EXPECT_NEAR(ndc.x, 0, 1e-5);
    EXPECT_GT(ndc.z, -1);
    EXPECT_LT(ndc.z, 1);
    // A point on the near plane, 0.3 ahead, maps to depth -1, so depth runs from -1 and not from
    // 0.
    EXPECT_NEAR(p.multiplyPoint({0, 0, 0.3f}).z, -1, 1e-4);
    EXPECT_GT(p.multiplyPoint({1, 0, 10}).x, 0); // +X is right on screen
}

TEST(Math, ScalarHelpers) {
    EXPECT_EQ(mathf::clamp(5, 0, 3), 3);
    EXPECT_FLOAT_EQ(mathf::clamp01(-0.5f), 0.0f);
    EXPECT_FLOAT_EQ(mathf::lerp(0, 10, 1.5f), 10.0f);
    EXPECT_FLOAT_EQ(mathf::moveTowards(0, 10, 3), 3.0f);
    // A step never passes the target: 9 plus 3 would be 12, but the result is 10.
    EXPECT_FLOAT_EQ(mathf::moveTowards(9, 10, 3), 10.0f);
    EXPECT_TRUE(mathf::approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(mathf::approximately(1.0f, 1.001f));
    EXPECT_FLOAT_EQ(mathf::repeat(370, 360), 10.0f);
    // Negative input wraps upwards, where fmod would keep -10.
    EXPECT_FLOAT_EQ(mathf::repeat(-10, 360), 350.0f);
    EXPECT_FLOAT_EQ(mathf::deltaAngle(350, 10), 20.0f);
    // The value climbs to 2 and turns back, so 3 lands at 1.
    EXPECT_FLOAT_EQ(mathf::pingPong(3, 2), 1.0f);
    EXPECT_EQ(formatFloat(90.0f), "90");
    EXPECT_EQ(formatFloat(37.5f), "37.5");
    EXPECT_EQ(formatFloat(0.1f), "0.1");
}
