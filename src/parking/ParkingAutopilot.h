#pragma once
#include <vector>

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

// One point of a level's route: where to go, how fast (m/s) and which way.
struct RoutePoint {
    eng::Vec3 position;
    float speed = 4.0f;
    bool reverse = false;

    static void reflect(eng::RecordBuilder<RoutePoint>& b);
};

// Drives the player's car along the level's route into the bay with the same
// throttle, steering and hand brake a player has. Each leg is followed as a
// line (the car aims a little way ahead on it); before a change of direction
// and before the last point the car slows to a stop.
class ParkingAutopilot : public eng::Component {
  public:
    std::vector<RoutePoint> waypoints;
    bool driving = false;
    int current = 0;
    bool arrived = false;
    float lookAhead = 3.0f;
    float braking = 1.6f; // m/s^2 the speed plan assumes when slowing for a stop

    // Switches it on (from the route's first point) or off (hands the controls back).
    void Drive(bool on);
    void update() override;
    static void reflect(eng::TypeBuilder<ParkingAutopilot>& b);

  private:
    bool findCar();
    void hold(float throttle, float steer, bool hand);
    eng::Ref<vehicle::PlayerCarInput> input_;
    eng::Ref<eng::Rigidbody> body_;
    eng::Vec3 legStart_;
    float settle_ = 0;
};

} // namespace parking
