#include "parking/LevelProver.h"

#include <cmath>
#include <vector>

#include "platform/plan/HybridAStar.h"

namespace parking {

namespace {

// Half extents of what stands on the lot (m), as the generator builds them.
constexpr float kBayHalfW = 1.4f, kBayHalfL = 2.9f;
constexpr float kCarHalfW = 1.0f, kCarHalfL = 2.3f;
constexpr float kConeR = 0.3f, kBollardR = 0.2f;
constexpr float kBarrierHalfW = 1.0f, kBarrierHalfL = 0.3f;
constexpr float kLotHalf = 45.0f;

// An oriented rectangle on the ground.
struct Box {
    float x, z, yaw, hw, hl;
};

// Separating-axis test of two rectangles, `pad` metres of clearance.
bool overlap(const Box& a, const Box& b, float pad = 0.0f) {
    auto axes = [](const Box& r, float out[2][2]) {
        float t = r.yaw * 3.14159265f / 180.0f;
        out[0][0] = std::cos(t), out[0][1] = -std::sin(t);
        out[1][0] = std::sin(t), out[1][1] = std::cos(t);
    };
    float aa[2][2], ba[2][2];
    axes(a, aa);
    axes(b, ba);
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float* all[4] = {aa[0], aa[1], ba[0], ba[1]};
    for (const float* n : all) {
        auto reach = [&](const Box& r, float ax[2][2]) {
            return r.hw * std::fabs(ax[0][0] * n[0] + ax[0][1] * n[1]) +
                   r.hl * std::fabs(ax[1][0] * n[0] + ax[1][1] * n[1]);
        };
        if (std::fabs(dx * n[0] + dz * n[1]) > reach(a, aa) + reach(b, ba) + pad)
            return false;
    }
    return true;
}

bool inside(const LevelPoint& p) {
    return std::fabs(p.x) <= kLotHalf && std::fabs(p.z) <= kLotHalf;
}

struct Thing {
    const char* what;
    Box box;
};

std::vector<Thing> footprints(const LevelDesc& l) {
    std::vector<Thing> things;
    for (auto& c : l.cones)
        things.push_back({"A cone", {c.x, c.z, 0, kConeR, kConeR}});
    for (auto& b : l.bollards)
        things.push_back({"A bollard", {b.x, b.z, 0, kBollardR, kBollardR}});
    for (auto& b : l.barriers)
        things.push_back({"A barrier", {b.x, b.z, b.yaw, kBarrierHalfW, kBarrierHalfL}});
    for (auto& p : l.parked)
        things.push_back({"A parked car", {p.x, p.z, p.yaw, kCarHalfW, kCarHalfL}});
    return things;
}

// A world yaw (degrees, +Z forward, clockwise seen from above) as the plan's
// heading (radians from +x, counter-clockwise).
double planYaw(float degrees) {
    return (90.0 - double(degrees)) * eng::plan::kPi / 180.0;
}

} // namespace

std::string LayoutProver::whyUnsolvable(const LevelDesc& l) const {
    if (!inside(l.spawn))
        return "The start is outside the lot";
    if (!inside(l.bay))
        return "The bay is outside the lot";
    std::vector<Thing> things = footprints(l);
    const Box bay{l.bay.x, l.bay.z, l.bay.yaw, kBayHalfW, kBayHalfL};
    const Box start{l.spawn.x, l.spawn.z, l.spawn.yaw, kCarHalfW, kCarHalfL};
    for (auto& t : things)
        if (overlap(bay, t.box))
            return std::string(t.what) + " stands in the bay";
    for (auto& t : things)
        if (overlap(start, t.box, 0.3f))
            return std::string(t.what) + " blocks the start";
    if (overlap(bay, start))
        return "The car starts in the bay";
    return {};
}

std::string PlannerProver::whyUnsolvable(const LevelDesc& l) const {
    if (std::string why = LayoutProver().whyUnsolvable(l); !why.empty())
        return why;
    namespace pl = eng::plan;
    // The lot inside its walls, at the planner's usual cell size.
    constexpr double kWall = 50.0, kCell = 0.25;
    pl::OccupancyGrid grid(-kWall, -kWall, kWall, kWall, kCell);
    grid.blockBox(0, kWall, kWall, 0.5, 0);
    grid.blockBox(0, -kWall, kWall, 0.5, 0);
    grid.blockBox(kWall, 0, 0.5, kWall, 0);
    grid.blockBox(-kWall, 0, 0.5, kWall, 0);
    for (const Thing& t : footprints(l))
        grid.blockBox(t.box.x, t.box.z, t.box.hl, t.box.hw, planYaw(t.box.yaw));
    grid.computeDistances();

    pl::VehicleShape car; // a mid-sized car of ours
    const double toAxle = car.length / 2 - car.rearOverhang;
    auto axlePose = [&](const LevelPoint& p) {
        double yaw = planYaw(p.yaw);
        return pl::Pose2{p.x - std::cos(yaw) * toAxle, p.z - std::sin(yaw) * toAxle, yaw};
    };
    std::vector<pl::PlanGoal> goals;
    for (const LevelPoint& c : l.checkpoints) {
        pl::PlanGoal g;
        g.pose = {c.x, c.z, 0};
        g.region = true;
        g.radius = 1.6;
        goals.push_back(g);
    }
    pl::PlanGoal park;
    park.pose = axlePose(l.bay);
    goals.push_back(park);
    pl::PlanResult r = pl::HybridAStar(grid, car).plan(axlePose(l.spawn), goals);
    if (r.solved)
        return {};
    return "No way from the start into the bay was found" + (r.reason.empty() ? "" : " (" + r.reason + ")");
}

namespace {
const LevelProver* g_prover = nullptr;
}

const LevelProver& levelProver() {
    static const PlannerProver planner;
    return g_prover ? *g_prover : planner;
}

void setLevelProver(const LevelProver* prover) {
    g_prover = prover;
}

} // namespace parking
