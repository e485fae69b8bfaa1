/*
 * Decides whether a given car can solve a level, answering with an empty string or the reason it
 * cannot. The car comes from measurePlayerCar or the typical defaults. LayoutProver compares
 * rectangles on the ground; PlannerProver runs that check first, then searches for a drivable way
 * on an occupancy grid. Positions are metres in x and z, and yaw stays in degrees until planYaw
 * converts it for the planner.
 */
#include "parking/LevelProver.h"

#include <cmath>
#include <vector>

#include "parking/ParkingPlanner.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/plan/HybridAStar.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"

namespace parking {

namespace {

// Half extents of what stands on the lot (m), as the generator builds them.
constexpr float kBayHalfW = 1.4f, kBayHalfL = 2.9f;
constexpr float kCarHalfW = 1.0f, kCarHalfL = 2.3f; // a parked car
// A radius here becomes both half extents of an unrotated square in footprints, so its corners
// reach slightly beyond the circle.
constexpr float kConeR = 0.3f, kBollardR = 0.2f;
constexpr float kBarrierHalfW = 1.0f, kBarrierHalfL = 0.3f;
// Limit for the start and bay points; the walls given to the planner stand further out, at 50.
constexpr float kLotHalf = 45.0f;

// An oriented rectangle on the ground.
struct Box {
    // Centre, yaw in degrees, half width and half length. At yaw 0 the width lies along x and the
    // length along z.
    float x, z, yaw, hw, hl;
};

// Separating-axis test of two rectangles, `pad` metres of clearance.
bool overlap(const Box& a, const Box& b, float pad = 0.0f) {
    // Unit vectors of the width and length directions: (1, 0) and (0, 1) at yaw 0, (0, -1) and (1,
    // 0) at yaw 90.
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
        // How far the rectangle extends from its centre along the axis n.
        auto reach = [&](const Box& r, float ax[2][2]) {
            return r.hw * std::fabs(ax[0][0] * n[0] + ax[0][1] * n[1]) +
                   r.hl * std::fabs(ax[1][0] * n[0] + ax[1][1] * n[1]);
        };
        // One axis with a gap proves the rectangles apart, and their four edge directions are all
        // that need testing. Two cones 0.7 m apart along x are clear, as 0.7 > 0.3 + 0.3, but
        // overlap with a pad of 0.3. Exact touching counts as overlap.
        if (std::fabs(dx * n[0] + dz * n[1]) > reach(a, aa) + reach(b, ba) + pad)
            return false;
    }
    return true;
}

// Tests the point alone, so a body centred near the limit may reach past it.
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
    // Yaw 0 gives pi / 2 and yaw 90 gives 0; the plan's y axis is the world's z.
    return (90.0 - double(degrees)) * eng::plan::kPi / 180.0;
}

// Where the car's body or rear axle stands when its spawn point is at `p`.
LevelPoint along(const LevelPoint& p, float z) {
    // A negative z moves backwards: at yaw 90, z = -1.25 shifts the point 1.25 m towards -x. The
    // yaw is passed on unchanged.
    float t = p.yaw * 3.14159265f / 180.0f;
    return {p.x + std::sin(t) * z, p.z + std::cos(t) * z, p.yaw};
}

} // namespace

ProverCar measurePlayerCar(eng::World& world, const std::vector<std::string>& templates, float margin) {
    ProverCar car;
    // Set before anything can fail, so the typical car carries the caller's margin too.
    car.shape.margin = margin;
    int index = profile::read(profile::keys::CarSelected());
    if (index < 0 || size_t(index) >= templates.size()) {
        LOG_WARN("level prover: car %d has no template (%zu known); a typical car proves the level", index,
                 templates.size());
        return car;
    }
    // Far below the lot, for the moment it takes to measure it.
    eng::GameObject* go = world.instantiateTemplate(templates[size_t(index)], {0, -500, 0}, eng::Quat{});
    if (!go) {
        LOG_WARN("level prover: %s could not be made; a typical car proves the level",
                 templates[size_t(index)].c_str());
        return car;
    }
    ParkingPlanner planner;
    std::string why;
    // The measured values are taken only on success; after a failure the car keeps its typical
    // shape, offsets and name.
    if (planner.measureCar(*go, margin, why)) {
        car.shape = planner.shape();
        car.rearAxle = planner.rearAxle();
        car.bodyCentre = planner.bodyCentre();
        car.name = go->name();
    } else {
        LOG_WARN("level prover: %s: %s; a typical car proves the level", templates[size_t(index)].c_str(),
                 why.c_str());
    }
    // Reached after success and failure alike, so the measured copy does not stay in the world.
    world.destroyImmediate(go);
    return car;
}

std::string LayoutProver::whyUnsolvable(const LevelDesc& l, const ProverCar& car) const {
    if (!inside(l.spawn))
        return "The start is outside the lot";
    if (!inside(l.bay))
        return "The bay is outside the lot";
    std::vector<Thing> things = footprints(l);
    const Box bay{l.bay.x, l.bay.z, l.bay.yaw, kBayHalfW, kBayHalfL};
    // The spawn point need not be the middle of the body, so the start rectangle is shifted along
    // the car by bodyCentre.
    const LevelPoint body = along(l.spawn, car.bodyCentre);
    const Box start{body.x, body.z, body.yaw, float(car.shape.width / 2), float(car.shape.length / 2)};
    for (auto& t : things)
        if (overlap(bay, t.box))
            return std::string(t.what) + " stands in the bay";
    // The start asks for 0.3 m of clearance on each axis, while the bay check above has none.
    for (auto& t : things)
        if (overlap(start, t.box, 0.3f))
            return std::string(t.what) + " blocks the start";
    if (overlap(bay, start))
        return "The car starts in the bay";
    return {};
}

std::string PlannerProver::whyUnsolvable(const LevelDesc& l, const ProverCar& car) const {
    if (std::string why = LayoutProver().whyUnsolvable(l, car); !why.empty())
        return why;
    namespace pl = eng::plan;
    // The lot inside its walls, at the planner's usual cell size.
    constexpr double kWall = 50.0, kCell = 0.25;
    pl::OccupancyGrid grid(-kWall, -kWall, kWall, kWall, kCell);
    grid.blockBox(0, kWall, kWall, 0.5, 0);
    grid.blockBox(0, -kWall, kWall, 0.5, 0);
    grid.blockBox(kWall, 0, 0.5, kWall, 0);
    grid.blockBox(-kWall, 0, 0.5, kWall, 0);
    // The extent along the heading goes first, so half length comes before half width.
    for (const Thing& t : footprints(l))
        grid.blockBox(t.box.x, t.box.z, t.box.hl, t.box.hw, planYaw(t.box.yaw));
    // Runs once the walls and footprints are all in the grid, since the distances depend on what
    // is blocked.
    grid.computeDistances();

    // The car starts with its spawn point on the start and parks with its body on the bay.
    auto axlePose = [&](const LevelPoint& p, float alongZ) {
        LevelPoint a = along(p, alongZ);
        return pl::Pose2{a.x, a.z, planYaw(p.yaw)};
    };
    // Goals keep the level's checkpoint order, with the bay last. A checkpoint is a region of
    // radius 1.6 around its point; the bay is a pose with a heading.
    std::vector<pl::PlanGoal> goals;
    for (const LevelPoint& c : l.checkpoints) {
        pl::PlanGoal g;
        g.pose = {c.x, c.z, 0};
        g.region = true;
        g.radius = 1.6;
        goals.push_back(g);
    }
    pl::PlanGoal park;
    // The bay marks where the body's centre should end up, but the plan moves the rear axle. With
    // the typical car the target is -1.25 - 0, so the axle ends 1.25 m behind the bay's centre.
    park.pose = axlePose(l.bay, car.rearAxle - car.bodyCentre);
    goals.push_back(park);
    pl::PlanResult r = pl::HybridAStar(grid, car.shape).plan(axlePose(l.spawn, car.rearAxle), goals);
    if (r.solved)
        return {};
    return "No way from the start into the bay was found for " + car.name +
           (r.reason.empty() ? "" : " (" + r.reason + ")");
}

namespace {
// Null means the built-in planner is used.
const LevelProver* g_prover = nullptr;
}

const LevelProver& levelProver() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const PlannerProver planner;
    return g_prover ? *g_prover : planner;
}

// Only the pointer is kept, so the prover must outlive its use here; null brings back the built-in
// one.
void setLevelProver(const LevelProver* prover) {
    g_prover = prover;
}

} // namespace parking
