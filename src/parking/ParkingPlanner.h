#pragma once
// Plans the player's car from where it stands through the level's remaining
// checkpoints into the bay, the right way round. Obstacles come from the
// level's colliders, found with rays; the car's size and steering from its
// own colliders, wheels and controller.
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/plan/HybridAStar.h"

namespace eng {
class GameObject;
class World;
} // namespace eng

namespace parking {

class ParkingPlanner {
  public:
    struct Result {
        bool solved = false;
        std::string reason;
        std::vector<eng::plan::PathPoint> path; // rear-axle poses, planner frame
        double length = 0;
        int reversals = 0;
        int backwardRuns = 0;
        double clearance = 0;
        double milliseconds = 0;
    };

    // Maps the level's obstacles once; the car and its trailer are left out.
    void mapLevel(eng::World& world, eng::GameObject& car, const eng::Vec3& areaMin,
                  const eng::Vec3& areaMax);
    bool mapped() const { return grid_ != nullptr; }

    // Plans for `car` (and the trailer hitched to it) from its pose now.
    Result plan(eng::World& world, eng::GameObject& car, float margin);

    // Takes the car's size and steering from its colliders, wheels and
    // controller (and its hitched trailer); false with the reason when it cannot.
    bool measureCar(eng::GameObject& car, float margin, std::string& why);
    // The car's rear axle and body centre in the car's own frame (z); the plan's poses sit on the axle.
    float rearAxle() const { return rearAxle_; }
    float bodyCentre() const { return bodyCentre_; }
    const eng::plan::VehicleShape& shape() const { return shape_; }

    // Between the world's ground plane and the planner's frame.
    static eng::plan::Pose2 toPlan(const eng::Vec3& position, const eng::Vec3& forward);
    static eng::Vec3 toWorld(const eng::plan::Pose2& p, float y = 0);
    static float worldYaw(const eng::plan::Pose2& p);

  private:
    std::unique_ptr<eng::plan::OccupancyGrid> grid_;
    eng::plan::VehicleShape shape_;
    float rearAxle_ = 0;
    float bodyCentre_ = 0;
    double trailerHeading_ = 0;
};

} // namespace parking
