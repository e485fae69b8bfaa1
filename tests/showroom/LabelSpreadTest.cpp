// Part labels pushed apart: none over another, over a button or off the screen,
// each moved as little as it can be.
#include <gtest/gtest.h>

#include <vector>

#include "showroom/LabelSpread.h"

using eng::Rect;
using showroom::spreadLabels;

namespace {

// Edges that only touch count as apart: a label from x 800 to 1000 and one starting at 1000 pass.
// A gap along one axis is enough.
bool apart(const Rect& a, const Rect& b) {
    return a.xMax() <= b.x || b.xMax() <= a.x || a.yMax() <= b.y || b.yMax() <= a.y;
}

// y grows upwards, so the floor is at 0 and the title at the top lies near 1080.
const Rect kScreen(0, 0, 1920, 1080);

TEST(LabelSpread, APileOfLabelsEndsApartInsideTheScreenAndOffTheButtons) {
    struct Case {
        const char* what;
        std::vector<Rect> labels;
        std::vector<Rect> keepOut;
    } cases[] = {
        {"five on one spot",
         {{800, 500, 200, 50},
          {800, 500, 200, 50},
          {810, 505, 200, 50},
          {790, 495, 200, 50},
          {800, 510, 200, 50}},
         {}},
        {"past the left and right edges",
         {{-80, 300, 200, 50}, {1850, 300, 200, 50}, {-60, 310, 200, 50}},
         {}},
        {"over the explode button", {{1600, 40, 200, 50}, {1620, 60, 200, 50}}, {{1560, 20, 330, 130}}},
        {"under the title at the top", {{100, 1040, 200, 50}}, {{40, 960, 700, 110}}},
        {"a row near the floor",
         {{300, 10, 200, 50}, {320, 0, 200, 50}, {340, -20, 200, 50}},
         {{0, 0, 1920, 60}}},
    };
    // Some cases start outside the limits. A label 200 wide at x 1850 ends at 2050 and must come
    // back to 1720 or less; the floor row must rise to y 60 or more, since the blocked strip spans
    // the full width.
    for (auto& c : cases) {
        // spreadLabels moves the rectangles in place, so it works on a copy of the case's labels.
        std::vector<Rect> r = c.labels;
        spreadLabels(r, c.keepOut, kScreen, 8);
        for (size_t i = 0; i < r.size(); ++i) {
            EXPECT_GE(r[i].x, kScreen.x) << c.what << ", label " << i;
            EXPECT_LE(r[i].xMax(), kScreen.xMax()) << c.what << ", label " << i;
            EXPECT_GE(r[i].y, kScreen.y) << c.what << ", label " << i;
            EXPECT_LE(r[i].yMax(), kScreen.yMax()) << c.what << ", label " << i;
            for (size_t j = i + 1; j < r.size(); ++j)
                EXPECT_TRUE(apart(r[i], r[j])) << c.what << ": labels " << i << " and " << j << " overlap";
            for (const Rect& k : c.keepOut)
                EXPECT_TRUE(apart(r[i], k)) << c.what << ": label " << i << " over a button";
        }
    }
}

TEST(LabelSpread, LabelsAlreadyApartStayWhereTheyAre) {
    std::vector<Rect> r = {{100, 100, 200, 50}, {600, 400, 200, 50}, {1200, 800, 200, 50}};
    std::vector<Rect> before = r;
    // The blocked area covers x 900 to 1100 and y 100 to 200, clear of the three labels, so
    // nothing has a reason to move.
    spreadLabels(r, {{900, 100, 200, 100}}, kScreen, 8);
    for (size_t i = 0; i < r.size(); ++i) {
        EXPECT_FLOAT_EQ(r[i].x, before[i].x);
        EXPECT_FLOAT_EQ(r[i].y, before[i].y);
    }
    // Two on top of each other move apart vertically only: each stays over its part.
    std::vector<Rect> pair = {{800, 500, 200, 50}, {800, 520, 200, 50}};
    // The labels span y 500 to 550 and 520 to 570, so they overlap by 30 and must part by at least
    // that much in height.
    spreadLabels(pair, {}, kScreen, 8);
    EXPECT_FLOAT_EQ(pair[0].x, 800);
    EXPECT_FLOAT_EQ(pair[1].x, 800);
    EXPECT_TRUE(apart(pair[0], pair[1]));
    EXPECT_GT(pair[1].y, pair[0].y) << "the higher label stays the higher";
}

} // namespace
