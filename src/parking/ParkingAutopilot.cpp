#include "parking/ParkingAutopilot.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/PlayerCarInput.h"
#include "vehicle/VehicleController2017.h"

using namespace eng;

namespace parking {

namespace {
// Within this of the end of a leg that stops, the car counts as there.
constexpr float kStopTolerance = 0.12f;
// A leg that carries on in the same direction is left this early.
constexpr float kPassDistance = 1.5f;
constexpr float kSpeedGain = 0.6f;
constexpr float kCreepSpeed = 0.35f;

Vec3 flat(Vec3 v) {
    v.y = 0;
    return v;
}
// Degrees from a to b about +Y; positive is to the right.
float signedAngle(const Vec3& a, const Vec3& b) {
    float cross = a.z * b.x - a.x * b.z;
    float dot = a.x * b.x + a.z * b.z;
    return std::atan2(cross, dot) * mathf::Rad2Deg;
}
} // namespace

void RoutePoint::reflect(RecordBuilder<RoutePoint>& b) {
    ENG_FIELD(b, position);
    ENG_FIELD(b, speed).nonNegative();
    ENG_FIELD(b, reverse);
}

void ParkingAutopilot::reflect(TypeBuilder<ParkingAutopilot>& b) {
    ENG_FIELD(b, waypoints);
    ENG_FIELD(b, driving).runtime();
    ENG_FIELD(b, current).runtime().progressThrough("waypoints");
    ENG_FIELD(b, arrived).runtime();
    ENG_FIELD(b, lookAhead).nonNegative();
    ENG_FIELD(b, braking).nonNegative();
    ENG_OP(b, Drive);
}

bool ParkingAutopilot::findCar() {
    if (input_ && body_)
        return true;
    GameObject* car = world().findWithTag("Player");
    if (!car)
        return false;
    input_ = car->getComponent<vehicle::PlayerCarInput>();
    body_ = car->getComponent<Rigidbody>();
    return input_ && body_;
}

void ParkingAutopilot::hold(float throttle, float steer, bool hand) {
    input_->scripted = true;
    input_->scriptThrottle = std::clamp(throttle, -1.0f, 1.0f);
    input_->scriptSteer = std::clamp(steer, -1.0f, 1.0f);
    input_->scriptHandBrake = hand;
}

void ParkingAutopilot::Drive(bool on) {
    if (!findCar()) {
        LOG_WARN("ParkingAutopilot: no player car to drive");
        driving = false;
        return;
    }
    driving = on;
    if (on) {
        current = 0;
        arrived = false;
        settle_ = 0;
        legStart_ = input_->transform()->position();
    } else {
        input_->scripted = false;
        input_->scriptThrottle = input_->scriptSteer = 0;
        input_->scriptHandBrake = false;
    }
}

void ParkingAutopilot::update() {
    if (!driving || !findCar())
        return;
    Transform* car = input_->transform();
    // A script may set any index: one before the route restarts it.
    if (current < 0)
        current = 0;
    if (arrived || current >= int(waypoints.size())) {
        arrived = true;
        hold(0, 0, true);
        return;
    }
    const RoutePoint& wp = waypoints[size_t(current)];
    bool last = current + 1 == int(waypoints.size());
    bool stopsHere = last || waypoints[size_t(current) + 1].reverse != wp.reverse;

    Vec3 pos = flat(car->position());
    Vec3 leg = flat(wp.position - legStart_);
    float legLength = leg.magnitude();
    Vec3 dir = legLength > 1e-3f ? leg / legLength : flat(wp.position - pos).normalized();
    float done = Vec3::dot(pos - flat(legStart_), dir);
    float remaining = legLength - done;

    if (stopsHere ? remaining < kStopTolerance : remaining < kPassDistance) {
        float speed = body_->velocity().magnitude();
        if (stopsHere) {
            // Stand still before the next leg (or for good).
            hold(0, 0, true);
            settle_ += Time::deltaTime();
            if (speed > 0.05f || settle_ < 0.3f)
                return;
        }
        settle_ = 0;
        legStart_ = wp.position;
        ++current;
        if (current >= int(waypoints.size()))
            arrived = true;
        return;
    }

    float sign = wp.reverse ? -1.0f : 1.0f;
    Vec3 travel = flat(car->forward()) * sign;
    Vec3 closest = flat(legStart_) + dir * std::clamp(done, 0.0f, legLength);
    Vec3 aim = closest + dir * lookAhead - pos;
    float maxSteer = 40.0f;
    if (auto* ctrl = car->gameObject()->getComponent<vehicle::VehicleController2017>())
        maxSteer = std::max(ctrl->maxSteer, 1.0f);
    float steer = std::clamp(signedAngle(travel, aim) / maxSteer, -1.0f, 1.0f) * sign;

    float target = wp.speed;
    if (stopsHere)
        target =
            std::min(target, std::max(kCreepSpeed, std::sqrt(2.0f * braking * std::max(remaining, 0.0f))));
    float along = Vec3::dot(body_->velocity(), car->forward()) * sign;
    float throttle = std::clamp((target - along) * kSpeedGain, -1.0f, 1.0f);
    // Near the stop a light touch keeps it creeping instead of lurching.
    if (stopsHere && remaining < 1.0f)
        throttle = std::clamp(throttle, -1.0f, 0.35f);
    hold(throttle * sign, steer, false);
}

} // namespace parking
