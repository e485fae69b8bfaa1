/*
 * Checks the easing curves as pure functions from time to progress, then the lookup of a curve by
 * name. Some tests compare against values worked out by hand, while others test properties that
 * hold across curves, such as fixed ends, mirror symmetry, range and steady rise. The enum value
 * is printed as an int on failure to tell which curve broke.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/tween/Ease.h"

using eng::Ease;

namespace {

// The end point and range tests loop over this table, so a new curve is covered by them only once
// it is added here.
constexpr Ease kAll[] = {
    Ease::Linear,    Ease::InQuad,     Ease::OutQuad,   Ease::InOutQuad, Ease::InCubic,
    Ease::OutCubic,  Ease::InOutCubic, Ease::InQuart,   Ease::OutQuart,  Ease::InOutQuart,
    Ease::InSine,    Ease::OutSine,    Ease::InOutSine, Ease::InExpo,    Ease::OutExpo,
    Ease::InOutExpo, Ease::InBack,     Ease::OutBack,   Ease::InOutBack,
};

// Compares exactly, without a tolerance, so that a finished tween lands on its target. An
// exponential such as 2^(10t - 10) gives 1/1024 at t = 0, so a bare formula would not pass. Times
// outside 0 to 1 must clamp to the ends, for the back curves too.
TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
    for (Ease e : kAll) {
        SCOPED_TRACE(int(e));
        EXPECT_EQ(eng::ease(e, 0.0f), 0.0f);
        EXPECT_EQ(eng::ease(e, 1.0f), 1.0f);
        EXPECT_EQ(eng::ease(e, -0.5f), 0.0f);
        EXPECT_EQ(eng::ease(e, 3.0f), 1.0f);
    }
}

TEST(Ease, KeyPoints) {
    const float pi = 3.14159265f;
    // Expected values follow from the formulas. InOutQuad at 0.25 is half of InQuad at 0.5, so
    // 0.125; InBack at 0.5 is 0.3377 - 0.4254, about -0.0877.
    struct Case {
        Ease e;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::OutQuad, 0.25f, 0.4375f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InOutQuart, 0.75f, 1.0f - 0.5f * 0.0625f},
        {Ease::InSine, 0.5f, 1.0f - std::cos(pi / 4)},
        {Ease::OutSine, 0.5f, std::sin(pi / 4)},
        {Ease::InOutSine, 0.25f, 0.5f * (1.0f - std::cos(pi / 4))},
        {Ease::InExpo, 0.5f, 1.0f / 32.0f},
        {Ease::OutExpo, 0.5f, 1.0f - 1.0f / 32.0f},
        {Ease::InOutExpo, 0.25f, 0.5f / 32.0f},
        // The back curves dip about 10% the wrong way first.
        {Ease::InBack, 0.5f, 0.125f * 2.70158f - 0.25f * 1.70158f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.e));
        EXPECT_NEAR(eng::ease(c.e, c.t), c.expected, 1e-5f) << "at t=" << c.t;
    }
    // The two halves of an in-out curve meet at the midpoint, so a jump there would show up here.
    for (Ease e : {Ease::InOutQuad, Ease::InOutCubic, Ease::InOutQuart, Ease::InOutSine, Ease::InOutExpo,
                   Ease::InOutBack})
        EXPECT_NEAR(eng::ease(e, 0.5f), 0.5f, 1e-6f) << int(e);
}

// Each out curve mirrors its in curve, and in-out joins the two halves.
TEST(Ease, OutMirrorsInAndInOutJoinsThem) {
    struct Family {
        Ease in, out, inOut;
    } families[] = {
        {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},    {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
        {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart}, {Ease::InSine, Ease::OutSine, Ease::InOutSine},
        {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
    };
    for (const auto& f : families) {
        SCOPED_TRACE(int(f.in));
        for (float t = 0.05f; t < 1.0f; t += 0.1f) {
            // For example, OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375.
            EXPECT_NEAR(eng::ease(f.out, t), 1.0f - eng::ease(f.in, 1.0f - t), 1e-5f) << t;
            // The first half runs the in curve at double speed and half height, and the second
            // half does the same with the out curve, raised by 0.5.
            EXPECT_NEAR(eng::ease(f.inOut, t / 2), eng::ease(f.in, t) / 2, 1e-5f) << t;
            EXPECT_NEAR(eng::ease(f.inOut, 0.5f + t / 2), 0.5f + eng::ease(f.out, t) / 2, 1e-5f) << t;
        }
    }
    for (float t = 0.05f; t < 1.0f; t += 0.1f)
        EXPECT_NEAR(eng::ease(Ease::OutBack, t), 1.0f - eng::ease(Ease::InBack, 1.0f - t), 1e-5f) << t;
}

TEST(Ease, BackOvershootsOthersStayInRange) {
    // Each start value lies on the far side of the expected extreme, so the samples replace it.
    float minIn = 1, maxOut = 0, minInOut = 1, maxInOut = 0;
    for (int i = 1; i < 100; ++i) {
        float t = i / 100.0f;
        minIn = std::min(minIn, eng::ease(Ease::InBack, t));
        maxOut = std::max(maxOut, eng::ease(Ease::OutBack, t));
        minInOut = std::min(minInOut, eng::ease(Ease::InOutBack, t));
        maxInOut = std::max(maxInOut, eng::ease(Ease::InOutBack, t));
        for (Ease e : kAll) {
            if (e == Ease::InBack || e == Ease::OutBack || e == Ease::InOutBack)
                continue;
            float v = eng::ease(e, t);
            EXPECT_TRUE(v >= 0.0f && v <= 1.0f) << int(e) << " at " << t << " gave " << v;
            // Compares with the sample one step earlier; equal values are allowed.
            EXPECT_GE(v, eng::ease(e, t - 0.01f)) << int(e) << " not rising at " << t;
        }
    }
    EXPECT_NEAR(minIn, -0.1f, 0.01f);
    EXPECT_NEAR(maxOut, 1.1f, 0.01f);
    // InBack dips to about -0.1, which halved would be -0.05. InOutBack is expected to go beyond
    // that on both sides.
    EXPECT_LT(minInOut, -0.05f);
    EXPECT_GT(maxInOut, 1.05f);
}

// Lookup ignores case, and an unknown name returns false and leaves the output as it was.
TEST(Ease, Names) {
    Ease e = Ease::Linear;
    EXPECT_TRUE(eng::easeFromName("outQuad", e));
    EXPECT_EQ(e, Ease::OutQuad);
    EXPECT_TRUE(eng::easeFromName("INOUTSINE", e));
    EXPECT_EQ(e, Ease::InOutSine);
    EXPECT_FALSE(eng::easeFromName("outElastic", e));
    EXPECT_EQ(e, Ease::InOutSine);
    EXPECT_EQ(eng::kDefaultEase, Ease::OutQuad);
}

} // namespace
