/*
 * Checks shortest car paths, the grid's clearances and the parking planner against answers worked
 * out separately. The path and grid tests use random points from fixed seeds, so a failure
 * repeats. The planner tests build a lot, fill in its distances, plan a drive, then check the
 * result against exact rectangles rather than the grid the planner searched. An error in the grid
 * therefore cannot hide itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "platform/plan/HybridAStar.h"
#include "platform/plan/OccupancyGrid.h"
#include "platform/plan/ReedsShepp.h"

using namespace eng::plan;

namespace {

// Centre, half extents and turn in radians. The same five values go to the grid and to the exact
// overlap check.
struct Box {
    double x, y, hx, hy, yaw;
};

// The exact body against the exact boxes, independent of the grid: corners
// of each inside the other's rectangle, or edges crossing.
bool overlaps(const Pose2& car, const VehicleShape& s, const Box& b) {
    // Scales the four sign pairs by the half extents, turns them by yaw and shifts them to the
    // centre.
    auto corners = [](double cx, double cy, double hx, double hy, double yaw, double out[4][2]) {
        double c = std::cos(yaw), sn = std::sin(yaw);
        const double k[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
        for (int i = 0; i < 4; ++i) {
            out[i][0] = cx + k[i][0] * hx * c - k[i][1] * hy * sn;
            out[i][1] = cy + k[i][0] * hx * sn + k[i][1] * hy * c;
        }
    };
    // A pose is not the middle of the body: it lies rearOverhang ahead of the rear end. For the
    // saloon the middle is 4.5 / 2 - 0.95 = 1.3 m further forward.
    double off = s.length / 2 - s.rearOverhang;
    double a[4][2], bb[4][2];
    corners(car.x + off * std::cos(car.yaw), car.y + off * std::sin(car.yaw), s.length / 2, s.width / 2,
            car.yaw, a);
    corners(b.x, b.y, b.hx, b.hy, b.yaw, bb);
    // Separating axes of two rectangles.
    double axes[4] = {car.yaw, car.yaw + kPi / 2, b.yaw, b.yaw + kPi / 2};
    // Two rectangles are apart exactly when their shadows on one of these four directions are
    // apart. Opposite edges are parallel, so two directions for each rectangle are enough.
    for (double ax : axes) {
        double ux = std::cos(ax), uy = std::sin(ax);
        double amin = 1e9, amax = -1e9, bmin = 1e9, bmax = -1e9;
        for (int i = 0; i < 4; ++i) {
            double pa = a[i][0] * ux + a[i][1] * uy, pb = bb[i][0] * ux + bb[i][1] * uy;
            amin = std::min(amin, pa), amax = std::max(amax, pa);
            bmin = std::min(bmin, pb), bmax = std::max(bmax, pb);
        }
        // One gap settles it. The comparison is strict, so bodies that just touch count as
        // overlapping.
        if (amax < bmin || bmax < amin)
            return false;
    }
    return true;
}

// Keeps the exact boxes and the grid in step, so the checks see the obstacles the planner was
// given. Add boxes through add, not to either member directly, and call computeDistances after the
// last one, before planning.
struct Lot {
    std::vector<Box> boxes;
    OccupancyGrid grid{-20, -20, 20, 20, 0.1};
    void add(Box b) {
        boxes.push_back(b);
        grid.blockBox(b.x, b.y, b.hx, b.hy, b.yaw);
    }
    // Each wall is 1 m thick with its inner face 19 m from the middle (19.5 - 0.5), leaving 38 m
    // by 38 m to drive in. The walls overlap at the corners, so there is no gap there.
    void walls() {
        add({0, 19.5, 20, 0.5, 0});
        add({0, -19.5, 20, 0.5, 0});
        add({19.5, 0, 0.5, 20, 0});
        add({-19.5, 0, 0.5, 20, 0});
    }
};

// The body reaches 0.95 m behind its pose and 3.55 m ahead of it. With this wheelbase and steering
// limit, the simple bicycle model turns at a radius of 2.7 / tan 30°, about 4.7 m.
VehicleShape saloon() {
    VehicleShape s;
    s.length = 4.5;
    s.width = 1.8;
    s.rearOverhang = 0.95;
    s.wheelbase = 2.7;
    s.maxSteer = 30 * kPi / 180;
    s.margin = 0.12;
    return s;
}

// Tests the body at each path point against each box. The points are samples, so this says
// something about the whole drive only while they lie close together, which the step limit below
// enforces.
void expectDrivesClear(const PlanResult& r, const VehicleShape& s, const Lot& lot) {
    ASSERT_TRUE(r.solved) << r.reason;
    ASSERT_GE(r.path.size(), 2u);
    for (size_t i = 0; i < r.path.size(); ++i) {
        for (const Box& b : lot.boxes)
            ASSERT_FALSE(overlaps(r.path[i].pose, s, b))
                << "pose " << i << " at (" << r.path[i].pose.x << ", " << r.path[i].pose.y
                << ") hits the box at (" << b.x << ", " << b.y << ")";
        if (i > 0)
            ASSERT_LT(distance(r.path[i].pose, r.path[i - 1].pose), 0.5) << "a jump in the path at " << i;
    }
}

// Solved is asserted first because back() must not be called on an empty path, which is what a
// refused plan returns.
void expectEndsAt(const PlanResult& r, const Pose2& goal) {
    ASSERT_TRUE(r.solved) << r.reason;
    const Pose2& end = r.path.back().pose;
    EXPECT_NEAR(end.x, goal.x, 0.05);
    EXPECT_NEAR(end.y, goal.y, 0.05);
    // Wrapped because headings either side of half a turn are nearly equal: 3.14 and -3.14 differ
    // by 6.28 as numbers but by about 0.003 as angles.
    EXPECT_NEAR(wrapAngle(end.yaw - goal.yaw), 0.0, 0.02);
}

} // namespace

TEST(ReedsShepp, EveryCandidateEndsAtTheGoalAndTheShortestIsSymmetric) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> pos(-12, 12), ang(-kPi, kPi);
    for (int i = 0; i < 300; ++i) {
        Pose2 a{pos(rng), pos(rng), ang(rng)}, b{pos(rng), pos(rng), ang(rng)};
        std::vector<RsPath> ab = reedsSheppPaths(a, b, 4.0), ba = reedsSheppPaths(b, a, 4.0);
        ASSERT_FALSE(ab.empty()) << "no path for case " << i;
        ASSERT_FALSE(ba.empty());
        std::vector<PathPoint> pts = samplePath(a, ab.front(), 4.0, 0.1);
        EXPECT_NEAR(pts.back().pose.x, b.x, 1e-6);
        EXPECT_NEAR(pts.back().pose.y, b.y, 1e-6);
        // No path can be shorter than the straight line; the tiny allowance is for rounding.
        EXPECT_GE(ab.front().length(), distance(a, b) - 1e-9);
        // Driving a path backwards is a path the other way: equal shortest lengths.
        EXPECT_NEAR(ab.front().length(), ba.front().length(), 1e-6) << "case " << i;
        // The quick price the search uses is the cheapest of the paths it could drive.
        double cheapest = 1e18;
        // The shortest path need not be the cheapest, so every candidate is priced. The weights
        // 1.6 and 4.0 must match the last two arguments of reedsSheppCost below, whose first 4.0
        // is the turning radius.
        for (const RsPath& p : ab)
            cheapest = std::min(cheapest, p.cost(1.6, 4.0));
        EXPECT_NEAR(reedsSheppCost(a, b, 4.0, 1.6, 4.0), cheapest, 1e-9) << "case " << i;
    }
}

TEST(ReedsShepp, KnownShapes) {
    struct Case {
        Pose2 to;
        double length;
        int cusps;
    };
    // All start at the origin facing +x. A quarter circle of radius 4 is 4 * pi / 2 = 2 pi long.
    // Driving backwards throughout has no cusp, since the direction of travel never changes.
    const Case cases[] = {
        {{10, 0, 0}, 10, 0},             // straight on
        {{-6, 0, 0}, 6, 0},              // straight back
        {{4, 4, kPi / 2}, 2 * kPi, 0},   // a quarter circle left at radius 4
        {{-4, -4, kPi / 2}, 2 * kPi, 0}, // the same backwards to the right
    };
    for (const Case& c : cases) {
        std::vector<RsPath> p = reedsSheppPaths({0, 0, 0}, c.to, 4.0);
        ASSERT_FALSE(p.empty());
        EXPECT_NEAR(p.front().length(), c.length, 1e-6) << "to " << c.to.x << ", " << c.to.y;
        EXPECT_EQ(p.front().cusps(), c.cusps) << "to " << c.to.x << ", " << c.to.y;
    }
    // Sideways by a little needs going forwards and back.
    EXPECT_GT(reedsSheppPaths({0, 0, 0}, {0, 1, 0}, 4.0).front().cusps(), 0);
}

TEST(OccupancyGrid, ClearanceNeverOverstatesTheTrueGap) {
    OccupancyGrid g(0, 0, 10, 10, 0.1);
    g.blockBox(3, 3, 0.5, 0.2, 0.4);
    g.blockBox(7, 6, 0.3, 1.0, 0);
    g.computeDistances();
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(0.5, 9.5);
    for (int i = 0; i < 2000; ++i) {
        double x = u(rng), y = u(rng);
        // The true distance to either box (sampled densely on their areas), and to the map's edge.
        double truth = std::min({x, y, 10 - x, 10 - y});
        // Spreads a 20 by 20 lattice over each box: k = 0 gives the corner (-1, -1) and k = 399
        // gives (1, 1), edges included. The 0.4 turn and the half extents repeat those of the
        // blockBox calls above and must change with them.
        for (int k = 0; k < 400; ++k) {
            double a = (k % 20) / 19.0 * 2 - 1, b = (k / 20) / 19.0 * 2 - 1;
            double c = std::cos(0.4), s = std::sin(0.4);
            truth = std::min(
                truth, std::hypot(x - (3 + a * 0.5 * c - b * 0.2 * s), y - (3 + a * 0.5 * s + b * 0.2 * c)));
            truth = std::min(truth, std::hypot(x - (7 + a * 0.3), y - (6 + b * 1.0)));
        }
        double got = g.clearance(x, y);
        EXPECT_LE(got, truth + 1e-9) << "at " << x << ", " << y;
        // The grid may understate the gap, but by no more than 0.3, or it would close ways that
        // are really open.
        EXPECT_GE(got, truth - 0.3) << "at " << x << ", " << y;
    }
}

TEST(HybridAStar, ParksInOpenAndTightLots) {
    struct Case {
        const char* name;
        Pose2 start, bay;
        std::vector<Box> parked;
        bool reverses;
    };
    // Parked cars either side of a bay at (0, 8) facing +y, 3 m apart.
    std::vector<Box> row = {
        {-3, 8, 0.9, 2.25, 0}, {3, 8, 0.9, 2.25, 0}, {-6, 8, 0.9, 2.25, 0}, {6, 8, 0.9, 2.25, 0}};
    // In the row, the cars nearest the bay have inner sides at x = -2.1 and 2.1, a 4.2 m opening
    // for a 1.8 m car. In the nose-out case the bay is 10 m straight behind with the same heading,
    // so the natural way in is backwards.
    const Case cases[] = {
        {"straight ahead", {0, -12, kPi / 2}, {0, 8, kPi / 2}, {}, false},
        {"between parked cars", {-8, -12, kPi / 2}, {0, 8, kPi / 2}, row, false},
        {"nose out, behind the start", {0, -2, kPi / 2}, {0, -12, kPi / 2}, {}, true},
        {"turned round", {0, -12, kPi / 2}, {8, -12, -kPi / 2}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lot lot;
        lot.walls();
        for (const Box& b : c.parked)
            lot.add(b);
        lot.grid.computeDistances();
        VehicleShape s = saloon();
        HybridAStar planner(lot.grid, s);
        PlanResult r = planner.plan(c.start, {{c.bay}});
        expectEndsAt(r, c.bay);
        expectDrivesClear(r, s, lot);
        // Only the last point's direction is checked, and only when reversing is expected; the
        // other cases may arrive either way.
        if (c.reverses)
            EXPECT_TRUE(r.path.back().reverse);
        EXPECT_GE(r.length, distance(c.start, c.bay) - 1e-6);
        EXPECT_GT(r.clearance, 0.0);
    }
}

TEST(HybridAStar, RefusesWhatCannotBeDone) {
    struct Case {
        const char* name;
        std::vector<Box> extra;
        const char* reason;
    };
    // The full wall spans the lot from side to side. The gap runs from x = -0.75 to 0.75, 1.5 m
    // for a 1.8 m car, and the wall's outer ends run into the side walls, so there is no way
    // round. The cone covers y = 8.3 to 8.7, under a parked body that covers 7.05 to 11.55.
    const Case cases[] = {
        // A wall right across the lot between the car and the bay.
        {"walled off", {{0, 0, 20, 0.3, 0}}, "no way"},
        // Parked cars 2.4 m apart leave a bay narrower than the car.
        {"bay too narrow", {{-2.1, 8, 0.9, 2.25, 0}, {2.1, 8, 0.9, 2.25, 0}}, "does not fit in the bay"},
        // A gap in the wall narrower than the car.
        {"gap too narrow", {{-10.25, 0, 9.5, 0.3, 0}, {10.25, 0, 9.5, 0.3, 0}}, "no way"},
        // A cone in the bay.
        {"cone in the bay", {{0, 8.5, 0.2, 0.2, 0}}, "does not fit in the bay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lot lot;
        lot.walls();
        for (const Box& b : c.extra)
            lot.add(b);
        lot.grid.computeDistances();
        HybridAStar planner(lot.grid, saloon());
        PlanResult r = planner.plan({0, -12, kPi / 2}, {{{0, 8, kPi / 2}}});
        EXPECT_FALSE(r.solved);
        // Matches part of the text, so the reason may say more, but a blocked route and a bad bay
        // must stay distinguishable.
        EXPECT_NE(r.reason.find(c.reason), std::string::npos) << "reason: " << r.reason;
        EXPECT_TRUE(r.path.empty());
    }
}

TEST(HybridAStar, PassesCheckpointsInOrder) {
    Lot lot;
    lot.walls();
    lot.add({0, 0, 0.3, 12, 0}); // a divider down the middle
    lot.grid.computeDistances();
    VehicleShape s = saloon();
    HybridAStar planner(lot.grid, s);
    // The divider ends at y = -12 and 12, leaving 7 m to the wall at each end. Start and bay are
    // both near the lower end, so the short way is round there; these two points at y = 14 force
    // the drive round the top.
    PlanGoal first{{-8, 14, 0}, true, 1.0}, second{{8, 14, 0}, true, 1.0};
    Pose2 bay{8, -12, -kPi / 2};
    PlanResult r = planner.plan({-8, -14, kPi / 2}, {first, second, {bay}});
    expectEndsAt(r, bay);
    expectDrivesClear(r, s, lot);
    // Gives the index of the first path point where the middle of the body, not the pose, is
    // within the goal's radius, or -1 if none is. Heading is not looked at.
    auto reaches = [&](const PlanGoal& g) {
        for (size_t i = 0; i < r.path.size(); ++i) {
            const Pose2& p = r.path[i].pose;
            double off = s.length / 2 - s.rearOverhang;
            if (std::hypot(p.x + off * std::cos(p.yaw) - g.pose.x, p.y + off * std::sin(p.yaw) - g.pose.y) <=
                g.radius)
                return int(i);
        }
        return -1;
    };
    int a = reaches(first), b = reaches(second);
    EXPECT_GE(a, 0);
    // With a at least 0, this also proves that the second checkpoint was reached.
    EXPECT_GT(b, a);
}

TEST(HybridAStar, TowsATrailerForwardsIntoABay) {
    Lot lot;
    lot.walls();
    // The two boxes form a lane 5 m wide, from x = -2.5 to 2.5, open at y = 0, and the bay faces
    // away from that opening, so the car can tow straight in.
    lot.add({-2.8, 6, 0.3, 6, 0});
    lot.add({2.8, 6, 0.3, 6, 0});
    lot.grid.computeDistances();
    VehicleShape s = saloon();
    s.trailer = true;
    s.hitchBehind = 1.7;
    s.trailerArm = 4.0;
    HybridAStar planner(lot.grid, s);
    Pose2 bay{0, 10, kPi / 2};
    // The last argument is the trailer's heading at the start, here equal to the car's, so the two
    // begin in line.
    PlanResult r = planner.plan({-3, -9, kPi / 2}, {{bay}}, kPi / 2);
    expectEndsAt(r, bay);
    ASSERT_EQ(r.trailerHeading.size(), r.path.size());
    // Looser than the car's own 0.02: the trailer may still be about 9 degrees out of line when
    // the car stops.
    EXPECT_NEAR(wrapAngle(r.trailerHeading.back() - bay.yaw), 0.0, 0.16);
    for (const PathPoint& p : r.path)
        EXPECT_FALSE(p.reverse);
}

// A dead-end lane one car wide whose bay faces out of it: the car alone backs
// in; with a trailer the planner, which tows forwards only, must say that is
// why, and hand out no path.
TEST(HybridAStar, RefusesToReverseATrailerAndSaysWhy) {
    Lot lot;
    lot.walls();
    // The lane is 3 m wide, too narrow for a 4.5 m car to turn round in, and its far end runs into
    // the top wall. With the bay facing the mouth, the car has to back in.
    lot.add({-1.8, 11, 0.3, 8.5, 0});
    lot.add({1.8, 11, 0.3, 8.5, 0});
    lot.grid.computeDistances();
    VehicleShape s = saloon();
    Pose2 start{-6, -8, kPi / 2}, bay{0, 8, -kPi / 2}; // the trailer would fit behind it, deeper in
    PlanResult alone = HybridAStar(lot.grid, s).plan(start, {{bay}});
    expectEndsAt(alone, bay);
    EXPECT_GT(alone.backwardRuns, 0) << "the lane should need backing into";

    // Grid, start and bay stay the same, so the refusal can only come from the trailer.
    s.trailer = true;
    s.hitchBehind = 1.7;
    s.trailerArm = 4.0;
    PlanResult towed = HybridAStar(lot.grid, s).plan(start, {{bay}}, kPi / 2);
    EXPECT_FALSE(towed.solved);
    EXPECT_NE(towed.reason.find("only be reached by reversing"), std::string::npos)
        << "reason: " << towed.reason;
    EXPECT_TRUE(towed.path.empty());
}
