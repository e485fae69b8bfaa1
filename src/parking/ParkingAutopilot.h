#pragma once
#include <string>
#include <vector>

#include "parking/ParkingPlanner.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/math/Math.h"

namespace vehicle {
class PlayerCarInput;
}

namespace eng {
class Rigidbody;
}

namespace parking {

// Drives the player's car along the planner's route into the bay with the
// same throttle, steering and hand brake a player has: pure pursuit on the
// rear axle, slowing to a stop before each change of direction and in the
// bay, and planning again from where it is when it drifts off the route.
class ParkingAutopilot : public eng::Component {
  public:
    bool driving = false;
    bool arrived = false;
    float cruise = 5.0f;       // m/s forwards on open stretches
    float reverseSpeed = 1.8f; // m/s backwards
    float lookAhead = 2.6f;
    float braking = 1.6f;    // m/s^2 the speed plan assumes when slowing for a stop
    float margin = 0.3f;     // metres the plan keeps round the body
    float driftLimit = 0.9f; // metres off the route before it plans again
    eng::Vec3 areaMin{-40, 0, -50};
    eng::Vec3 areaMax{40, 0, 50};
    // What the last plan found, for the runner and the bench.
    std::string reason;
    float planLength = 0;
    int planReversals = 0;
    int planBackwardRuns = 0; // stretches of the plan driven backwards
    float planClearance = 0;  // metres between the body and the nearest obstacle, at the tightest
    float planSeconds = 0;    // how long driving the plan takes at this autopilot's speeds, hold included
    float planMilliseconds = 0;
    int replans = 0;

    // Switches it on (plans from the car's pose) or off (hands the controls back).
    void Drive(bool on);
    void update() override;
    // The route being driven, rear-axle poses in the planner's frame.
    const std::vector<eng::plan::PathPoint>& route() const { return path_; }
    // Plans from the car's pose now, without driving; false with `reason` when it cannot.
    bool Plan();
    static void reflect(eng::TypeBuilder<ParkingAutopilot>& b);

  private:
    bool findCar();
    void hold(float throttle, float steer, bool hand);
    void beginSegment(size_t from);
    float driveSeconds() const;
    eng::Ref<vehicle::PlayerCarInput> input_;
    eng::Ref<eng::Rigidbody> body_;
    ParkingPlanner planner_;
    std::vector<eng::plan::PathPoint> path_;
    std::vector<double> along_; // metres from the path's start
    size_t segBegin_ = 0, segEnd_ = 0, nearest_ = 0;
    float settle_ = 0;
    int corrections_ = 0;
};

} // namespace parking
