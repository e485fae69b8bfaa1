#pragma once
// Plans a car's way through a grid of obstacles over (x, y, heading): a search
// over short arcs driven forwards and backwards, finished by a Reeds-Shepp
// curve once one reaches the goal clear of everything.
#include <string>
#include <vector>

#include "platform/plan/OccupancyGrid.h"
#include "platform/plan/Pose2.h"

namespace eng::plan {

struct RsPath;

// The car, measured from the middle of its rear axle (the pose planned for).
struct VehicleShape {
    double length = 4.5;
    double width = 1.8;
    double rearOverhang = 1.0; // rear axle to the back of the body
    double wheelbase = 2.7;
    double maxSteer = 0.6; // radians, the steering the plan may use
    double margin = 0.15;  // kept clear round the body
    // A towed trailer: its heading is part of the state, and it only goes
    // forwards; a goal that needs the rig reversed is refused, saying so.
    bool trailer = false;
    double hitchBehind = 1.5;  // rear axle to the hitch
    double trailerArm = 4.0;   // hitch to the trailer's axle
    double trailerFront = 2.0; // trailer axle to the front of its body
    double trailerBack = 2.6;  // trailer axle to the back of its body
    double trailerWidth = 2.0;

    double turningRadius() const;
};

struct PlanGoal {
    // A pose to end in exactly, or (region) a circle the body's centre must reach.
    Pose2 pose;
    bool region = false;
    double radius = 1.0;
    bool alignTrailer = true; // a trailer must end straight behind the car
};

struct PlanOptions {
    double reverseCost = 1.6; // per metre driven backwards, against 1 forwards
    double switchCost = 4.0;  // per change of direction
    double steerCost = 0.2;   // per metre at full lock
    double heuristicWeight = 1.6;
    int maxExpansions = 60000;
    int guidedExpansions = 1500; // before the search led by the bay's heading gives way, see leg()
    bool forwardOnly = false;    // always so with a trailer
    bool smooth = true;
};

struct PlanResult {
    bool solved = false;
    std::string reason;                 // why not, when not
    std::vector<PathPoint> path;        // rear-axle poses every ~0.2 m
    std::vector<double> trailerHeading; // beside path, with a trailer
    double length = 0;
    int reversals = 0;    // changes of direction
    int backwardRuns = 0; // stretches driven backwards, one that starts the path included
    double clearance = 0; // the tightest gap between the body and an obstacle
    int expansions = 0;
};

class HybridAStar {
  public:
    HybridAStar(const OccupancyGrid& grid, const VehicleShape& shape, const PlanOptions& options = {});

    // From `start` through each goal in order; the last is usually the bay.
    PlanResult plan(const Pose2& start, const std::vector<PlanGoal>& goals, double trailerHeading = 0) const;

    // The gap round the body (less the margin) at a pose; negative when it touches.
    double gap(const Pose2& p) const;
    double trailerGap(const Pose2& car, double trailerHeading) const;
    // The trailer's heading after the car moves from `from` to `to`.
    double towTrailer(const Pose2& from, const Pose2& to, double trailerHeading) const;
    const VehicleShape& shape() const { return shape_; }

  private:
    struct Leg;
    PlanResult leg(const Pose2& start, double trailerHeading, bool startReverse, const PlanGoal& goal) const;
    PlanResult search(const Pose2& start, double trailerHeading, bool startReverse, const PlanGoal& goal,
                      bool headingGuide, int budget) const;
    PlanResult towedLeg(const Pose2& start, double trailerHeading, const PlanGoal& goal) const;
    PlanResult carAloneGetsThere(const Pose2& from, const PlanGoal& goal) const;
    bool clear(const Pose2& p, double trailerHeading) const;
    bool fits(const Pose2& p) const;
    // Metres of rear-axle travel that keep a body with `gap` of room clear.
    double safeTravel(double gap) const { return (gap - slack_) / reach_; }
    bool shotClear(const Pose2& from, const RsPath& shot) const;

    const OccupancyGrid& grid_;
    VehicleShape shape_;
    PlanOptions opt_;
    std::vector<double> circleOffsets_;
    double circleRadius_ = 0;
    std::vector<double> trailerOffsets_;
    double trailerRadius_ = 0;
    double centreOffset_ = 0, enclosing_ = 0; // the body's middle from the rear axle; a circle round it all
    double reach_ = 1, slack_ = 0;            // see safeTravel()
};

// Evens out the kinks of a planned path, each run between cusps apart,
// keeping its ends and every point clear; leaves the path as it was when the
// smoothed one would touch or turn tighter than the car can.
void smoothPath(std::vector<PathPoint>& path, const HybridAStar& planner);

} // namespace eng::plan
