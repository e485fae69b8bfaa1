/*
 * Turns the level's colliders into an occupancy grid, measures the car with its active trailer,
 * and asks a hybrid A* planner for a drive through the remaining checkpoints into the bay.
 * mapLevel has to run first, since plan refuses without a grid; plan then calls measureCar itself,
 * so the shape and axle fields describe the car as it stands at that call. The grid is kept from
 * one plan to the next, so obstacles that move call for a new mapLevel. Planning is flat: the
 * planner's x is world x, its y is world z, and its poses sit on the car's rear axle.
 */
#include "parking/ParkingPlanner.h"

#include <chrono>
#include <cmath>

#include "parking/Checkpoints.h"
#include "parking/ParkingManager.h"
#include "parking/Trailer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/VehicleController2017.h"

using namespace eng;
namespace pl = eng::plan;

namespace parking {

namespace {

// Cell edge in world units. An area 20 wide and 30 deep needs about 200 columns and 300 rows, and
// each of them costs two raycasts.
constexpr double kCell = 0.1;
constexpr float kRayHeight = 0.4f;   // below every obstacle's top, above the ground
constexpr double kSteerShare = 0.75; // of the car's lock the plan may use: the tyres slip
constexpr double kCheckpointReach = 1.0;

// Climbs the parents because a ray may hit a child's collider while the tag sits higher up. A null
// transform ends the loop at once and counts as an obstacle.
bool isOurs(Transform* t) {
    for (; t; t = t->parent())
        if (t->gameObject()->compareTag("Player") || t->gameObject()->compareTag("Trailer"))
            return true;
    return false;
}

// Blocks what lies along one line of the map: entries found going one way,
// exits found coming back the other.
void castLine(pl::OccupancyGrid& grid, const Vec3& from, const Vec3& to, bool row, int index) {
    // Both casts share this length, which is what lets a distance measured from the far end be
    // turned into one from the near end.
    Vec3 dir = (to - from).normalized();
    float length = (to - from).magnitude();
    std::vector<RaycastHit> in = Physics::raycastAll(from, dir, length);
    std::vector<RaycastHit> out = Physics::raycastAll(to, dir * -1.0f, length);
    for (const RaycastHit& a : in) {
        if (isOurs(a.transform))
            continue;
        float exit = length;
        for (const RaycastHit& b : out)
            if (b.collider == a.collider)
                exit = length - b.distance;
        Vec3 p0 = from + dir * a.distance, p1 = from + dir * exit;
        if (row)
            grid.blockRow(index, p0.x, p1.x);
        else
            grid.blockColumn(index, p0.z, p1.z);
    }
}

} // namespace

// Drops the height and measures yaw in radians, counter-clockwise from +x: a forward of (0, 0, 1)
// gives pi / 2.
pl::Pose2 ParkingPlanner::toPlan(const Vec3& position, const Vec3& forward) {
    return {position.x, position.z, std::atan2(forward.z, forward.x)};
}

Vec3 ParkingPlanner::toWorld(const pl::Pose2& p, float y) {
    return {float(p.x), y, float(p.y)};
}

// World yaw is in degrees and runs clockwise from +z, hence the subtraction from 90: plan yaw 0
// becomes 90 and pi / 2 becomes 0. The result isn't wrapped, so -pi gives 270.
float ParkingPlanner::worldYaw(const pl::Pose2& p) {
    return float(90.0 - p.yaw * 180.0 / pl::kPi);
}

void ParkingPlanner::mapLevel(World&, GameObject&, const Vec3& lo, const Vec3& hi) {
    grid_ = std::make_unique<pl::OccupancyGrid>(lo.x, lo.z, hi.x, hi.z, kCell);
    for (int iy = 0; iy < grid_->height(); ++iy) {
        float z = float(grid_->centreY(iy));
        castLine(*grid_, {lo.x, kRayHeight, z}, {hi.x, kRayHeight, z}, true, iy);
    }
    // The second sweep catches what the first can miss: a thin wall lying along x may fall between
    // two row rays, but the column rays cross it.
    for (int ix = 0; ix < grid_->width(); ++ix) {
        float x = float(grid_->centreX(ix));
        castLine(*grid_, {x, kRayHeight, lo.z}, {x, kRayHeight, hi.z}, false, ix);
    }
    // Has to follow both sweeps, so that the distances take in all the blocked cells.
    grid_->computeDistances();
}

bool ParkingPlanner::measureCar(GameObject& car, float margin, std::string& why) {
    auto* ctrl = car.getComponent<vehicle::VehicleController2017>();
    if (!ctrl || ctrl->Wheel_Colliders.size() < 4) {
        why = "the car has no controller with four wheels";
        return false;
    }
    // Triggers are skipped because they don't stop the car. Where several solid boxes exist, the
    // last one found is the body.
    BoxCollider* body = nullptr;
    for (BoxCollider* b : car.getComponents<BoxCollider>())
        if (!b->isTrigger())
            body = b;
    if (!body) {
        why = "the car has no body collider";
        return false;
    }
    // Averages the z of two wheels in the car's own frame, so the result doesn't depend on where
    // the car stands or faces.
    auto axle = [&](int a, int b) {
        WheelCollider* w0 = ctrl->Wheel_Colliders[size_t(a)].get();
        WheelCollider* w1 = ctrl->Wheel_Colliders[size_t(b)].get();
        if (!w0 || !w1)
            return 0.0f;
        return (car.transform()->inverseTransformPoint(w0->transform()->position()).z +
                car.transform()->inverseTransformPoint(w1->transform()->position()).z) /
               2;
    };
    // Relies on the controller's wheel order: 0 and 1 in front, 2 and 3 at the rear.
    float front = axle(0, 1), rear = axle(2, 3);
    Vec3 c = body->center(), s = body->size();
    rearAxle_ = rear;
    bodyCentre_ = c.z;
    shape_ = {};
    shape_.length = s.z;
    shape_.width = s.x;
    // Distance from the rear axle back to the tail. With the axle at -1.3, the centre at 0.1 and a
    // length of 4.4, the tail is at -2.1 and the overhang is 0.8.
    shape_.rearOverhang = rear - (c.z - s.z / 2);
    shape_.wheelbase = std::max(0.5f, front - rear);
    // The controller's lock is in degrees, the planner's in radians: a lock of 40 is cut to 30
    // degrees, about 0.52.
    shape_.maxSteer = ctrl->maxSteer * kSteerShare * pl::kPi / 180;
    shape_.margin = margin;
    shape_.trailer = false;

    // Inactive trailers are ignored. With no active one the car is planned alone, and that counts
    // as success.
    GameObject* trailer = nullptr;
    for (Trailer* t : car.world().findObjectsOfType<Trailer>())
        if (t->isActive)
            trailer = t->gameObject();
    if (!trailer)
        return true;
    auto* joint = trailer->getComponent<ConfigurableJoint>();
    BoxCollider* tbody = nullptr;
    for (BoxCollider* b : trailer->getComponents<BoxCollider>())
        if (!b->isTrigger())
            tbody = b;
    auto* tr = trailer->getComponent<Trailer>();
    if (!joint || !tbody || tr->Wheel_Colliders.empty()) {
        why = "the trailer has no hitch, body or wheels to plan with";
        return false;
    }
    // Several axles are averaged into one, about which the planner treats the trailer as turning.
    float axleZ = 0;
    for (auto& w : tr->Wheel_Colliders)
        if (w)
            axleZ += trailer->transform()->inverseTransformPoint(w->transform()->position()).z;
    axleZ /= float(tr->Wheel_Colliders.size());
    // The anchor is in the trailer's frame, so it goes through world space before being projected
    // on the car's backward direction. A positive hitchBehind lies behind the rear axle.
    Vec3 hitch = trailer->transform()->transformPoint(joint->anchor);
    Vec3 rearWorld = car.transform()->transformPoint({0, 0, rear});
    Vec3 back = car.transform()->forward() * -1.0f;
    shape_.trailer = true;
    shape_.hitchBehind = Vec3::dot(hitch - rearWorld, back);
    shape_.trailerArm = joint->anchor.z - axleZ;
    shape_.trailerFront = tbody->center().z + tbody->size().z / 2 - axleZ;
    shape_.trailerBack = axleZ - (tbody->center().z - tbody->size().z / 2);
    shape_.trailerWidth = tbody->size().x;
    // Only the direction matters here, hence the empty position. It is kept apart from the car's
    // yaw because the trailer may stand at an angle.
    trailerHeading_ = toPlan({}, trailer->transform()->forward()).yaw;
    return true;
}

ParkingPlanner::Result ParkingPlanner::plan(World& world, GameObject& car, float margin) {
    auto t0 = std::chrono::steady_clock::now();
    Result r;
    if (!grid_) {
        r.reason = "the level has not been mapped";
        return r;
    }
    if (!measureCar(car, margin, r.reason))
        return r;
    GameObject* managerObject = world.findWithTag("Manager");
    auto* manager = managerObject ? managerObject->getComponent<ParkingManager>() : nullptr;
    if (!manager || !manager->ParkRenderer) {
        r.reason = "the level has no bay";
        return r;
    }
    // Goals are listed in driving order with the bay last. A negative currentCheckpoint starts the
    // list at 0, and empty checkpoint slots are skipped.
    std::vector<pl::PlanGoal> goals;
    if (auto* route = world.findObjectOfType<CheckpointManager>())
        for (size_t i = size_t(std::max(0, route->currentCheckpoint)); i < route->checkpoints.size(); ++i)
            if (GameObject* cp = route->checkpoints[i].get()) {
                pl::PlanGoal g;
                g.pose = toPlan(cp->transform()->position(), {0, 0, 1});
                g.region = true;
                g.radius = kCheckpointReach;
                goals.push_back(g);
            }
    // The body's middle on the bay's middle, nose to its closed end.
    Transform* bay = manager->ParkRenderer->transform();
    Vec3 bayForward = bay->forward();
    pl::PlanGoal park;
    // Shifts the goal from body centre to rear axle. With the axle at -1.3 and the centre at 0.1,
    // the goal lies 1.4 behind the bay's middle.
    park.pose = toPlan(bay->position() + bayForward * (rearAxle_ - bodyCentre_), bayForward);
    goals.push_back(park);

    Transform* ct = car.transform();
    pl::Pose2 start = toPlan(ct->transformPoint({0, 0, rearAxle_}), ct->forward());
    pl::HybridAStar planner(*grid_, shape_);
    pl::PlanResult p = planner.plan(start, goals, trailerHeading_);
    r.solved = p.solved;
    r.reason = p.reason;
    r.path = std::move(p.path);
    r.length = p.length;
    r.reversals = p.reversals;
    r.backwardRuns = p.backwardRuns;
    r.clearance = p.clearance;
    r.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    return r;
}

} // namespace parking
