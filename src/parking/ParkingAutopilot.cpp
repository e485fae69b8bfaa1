/*
 * Follows a planned route by writing scripted throttle, steering and hand brake into the player's
 * input. Plan() stores the route with its running length and starts the first segment, a stretch
 * driven in one direction. Each update() then finds the nearest point in that segment, stops and
 * moves on at its end, replans when too far off, or else steers and sets the speed. Drive() must
 * switch it on first, and Drive(false) gives the controls back.
 */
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
namespace pl = eng::plan;

namespace parking {

namespace {
// Metres left in a segment at which the car is braked to a halt.
constexpr float kStopTolerance = 0.12f;
// Throttle per m/s of speed error: 0.5 m/s too slow gives 0.3.
constexpr float kSpeedGain = 0.6f;
// Floor of the braking curve's speed, and of the divisor in the time estimate so that zero speeds
// do not divide by zero.
constexpr float kCreepSpeed = 0.35f;
constexpr float kBaySpeed = 1.2f; // m/s at most over the last few metres
// Replans for drift are counted apart from the corrections in the bay; Drive(true) resets both.
constexpr int kMaxReplans = 12;
constexpr double kParkedOff = 0.25;  // metres from the planned final pose
constexpr double kParkedTurn = 0.06; // radians
constexpr int kMaxCorrections = 3;
} // namespace

void ParkingAutopilot::reflect(TypeBuilder<ParkingAutopilot>& b) {
    ENG_FIELD(b, driving).runtime();
    ENG_FIELD(b, arrived).runtime();
    ENG_FIELD(b, cruise).nonNegative();
    ENG_FIELD(b, reverseSpeed).nonNegative();
    ENG_FIELD(b, lookAhead).nonNegative();
    ENG_FIELD(b, braking).nonNegative();
    ENG_FIELD(b, margin).nonNegative();
    ENG_FIELD(b, driftLimit).nonNegative();
    ENG_FIELD(b, areaMin);
    ENG_FIELD(b, areaMax);
    ENG_FIELD(b, reason).runtime();
    ENG_FIELD(b, planLength).runtime();
    ENG_FIELD(b, planReversals).runtime();
    ENG_FIELD(b, planBackwardRuns).runtime();
    ENG_FIELD(b, planClearance).runtime();
    ENG_FIELD(b, planSeconds).runtime();
    ENG_FIELD(b, planMilliseconds).runtime();
    ENG_FIELD(b, replans).runtime();
    ENG_OP(b, Drive);
}

bool ParkingAutopilot::findCar() {
    // The found components are kept, and looked up again only when one of them is missing.
    if (input_ && body_)
        return true;
    GameObject* car = world().findWithTag("Player");
    if (!car)
        return false;
    input_ = car->getComponent<vehicle::PlayerCarInput>();
    body_ = car->getComponent<Rigidbody>();
    return input_ && body_;
}

// Needs input_ set, so findCar() must have succeeded first.
void ParkingAutopilot::hold(float throttle, float steer, bool hand) {
    input_->scripted = true;
    input_->scriptThrottle = std::clamp(throttle, -1.0f, 1.0f);
    input_->scriptSteer = std::clamp(steer, -1.0f, 1.0f);
    input_->scriptHandBrake = hand;
}

bool ParkingAutopilot::Plan() {
    if (!findCar()) {
        reason = "no player car to drive";
        return false;
    }
    GameObject& car = *input_->gameObject();
    // The level is mapped once and later plans reuse the map.
    if (!planner_.mapped())
        planner_.mapLevel(world(), car, areaMin, areaMax);
    ParkingPlanner::Result r = planner_.plan(world(), car, margin);
    reason = r.solved ? "" : r.reason;
    // A failed plan leaves the old path_, along_ and segment as they were; only reason changes.
    if (!r.solved)
        return false;
    path_ = std::move(r.path);
    // along_[i] is the sum of the steps up to point i: steps of 0.5 and 0.7 m give 0, 0.5, 1.2.
    // driveSeconds() and update() need it the same size as path_.
    along_.assign(path_.size(), 0);
    for (size_t i = 1; i < path_.size(); ++i)
        along_[i] = along_[i - 1] + pl::distance(path_[i].pose, path_[i - 1].pose);
    planLength = float(r.length);
    planReversals = r.reversals;
    planBackwardRuns = r.backwardRuns;
    planClearance = float(r.clearance);
    planMilliseconds = float(r.milliseconds);
    planSeconds = driveSeconds();
    beginSegment(0);
    return true;
}

// The speeds update() aims for: slower the harder it steers, a stop before
// every change of direction, then the bay's four-second hold.
float ParkingAutopilot::driveSeconds() const {
    constexpr double kHold = 4.0, kSettle = 0.5;
    double maxSteer = 40.0 * pl::kPi / 180;
    if (input_)
        if (auto* ctrl = input_->gameObject()->getComponent<vehicle::VehicleController2017>())
            maxSteer = std::max(double(ctrl->maxSteer), 1.0) * pl::kPi / 180;
    double seconds = kHold;
    for (size_t i = 1; i < path_.size(); ++i) {
        double ds = along_[i] - along_[i - 1];
        // Skips points that practically coincide, since the curvature below divides by ds.
        if (ds < 1e-6)
            continue;
        // Heading change per metre is the curvature: 0.1 rad over 0.5 m gives 0.2 per metre. The
        // wheelbase turns it into a wheel angle, and full steer halves the speed, so 5 m/s becomes
        // 2.5.
        double k = std::fabs(pl::wrapAngle(path_[i].pose.yaw - path_[i - 1].pose.yaw)) / ds;
        double steer = std::min(1.0, std::atan(k * planner_.shape().wheelbase) / maxSteer);
        double v = (path_[i].reverse ? reverseSpeed : cruise) * (1 - 0.5 * steer);
        seconds += ds / std::max(double(kCreepSpeed), v);
        // Each stop costs the settling time plus v / braking: from 2.5 m/s at 1.6 m/s^2, about 1.6
        // s more.
        if (path_[i].reverse != path_[i - 1].reverse || i + 1 == path_.size())
            seconds += kSettle + v / std::max(0.1, double(braking));
    }
    return float(seconds);
}

// A point's reverse flag describes the step leading to it, so the direction comes from point from
// + 1. With flags F F F R R, starting at 0 ends the segment at 2, and starting at 2 ends it at 4;
// the turning point belongs to both.
void ParkingAutopilot::beginSegment(size_t from) {
    segBegin_ = nearest_ = from;
    segEnd_ = from;
    while (segEnd_ + 1 < path_.size() &&
           path_[segEnd_ + 1].reverse == path_[std::min(from + 1, path_.size() - 1)].reverse)
        ++segEnd_;
    settle_ = 0;
}

void ParkingAutopilot::Drive(bool on) {
    if (!findCar()) {
        LOG_WARN("ParkingAutopilot: no player car to drive");
        driving = false;
        return;
    }
    if (on) {
        arrived = false;
        replans = 0;
        corrections_ = 0;
        driving = Plan();
        if (!driving)
            LOG_WARN("ParkingAutopilot: no route: %s", reason.c_str());
        return;
    }
    // scripted must be cleared as well as the values, or the input would stay under script
    // control.
    driving = false;
    input_->scripted = false;
    input_->scriptThrottle = input_->scriptSteer = 0;
    input_->scriptHandBrake = false;
}

void ParkingAutopilot::update() {
    if (!driving || !findCar())
        return;
    // Once arrived, the hand brake is applied again every frame until Drive(false).
    if (arrived || path_.size() < 2) {
        arrived = true;
        hold(0, 0, true);
        return;
    }
    Transform* car = input_->transform();
    // The pose is taken at the rear axle because the route's poses are rear-axle poses.
    pl::Pose2 me = ParkingPlanner::toPlan(car->transformPoint({0, 0, planner_.rearAxle()}), car->forward());
    bool reverse = path_[std::min(segBegin_ + 1, segEnd_)].reverse;

    // Nearest route point ahead within this segment.
    size_t best = nearest_;
    double bestD = pl::distance(me, path_[best].pose);
    // Searches forwards only, within the segment and at most 60 points on, so progress never runs
    // back or jumps to another stretch that passes close by.
    for (size_t i = nearest_; i <= segEnd_ && i < nearest_ + 60; ++i) {
        double d = pl::distance(me, path_[i].pose);
        if (d < bestD)
            best = i, bestD = d;
    }
    nearest_ = best;
    const pl::Pose2& end = path_[segEnd_].pose;
    // When reversing, the car travels opposite to its heading, hence the half turn.
    double endYaw = reverse ? end.yaw + pl::kPi : end.yaw;
    // Past the end along its own heading counts as there.
    double beyond = (me.x - end.x) * std::cos(endYaw) + (me.y - end.y) * std::sin(endYaw);
    double remaining = std::max(0.0, along_[segEnd_] - along_[nearest_]);
    // Close to the end the nearest point is too coarse, so the distance along the end's heading is
    // used: 0.3 m short gives 0.3, and 0.1 m past gives 0.
    if (nearest_ + 3 >= segEnd_)
        remaining = std::max(0.0, -beyond);

    if (remaining < kStopTolerance) {
        hold(0, 0, true);
        settle_ += Time::deltaTime();
        // The car must be nearly still and braked for 0.3 s before the direction changes or the
        // result is judged.
        if (body_->velocity().magnitude() > 0.05f || settle_ < 0.3f)
            return;
        if (segEnd_ + 1 >= path_.size()) {
            // Short runs between cusps can end a little off the bay's line;
            // from there a fresh plan is a small correcting move.
            const pl::Pose2& goal = path_.back().pose;
            bool off = std::hypot(me.x - goal.x, me.y - goal.y) > kParkedOff ||
                       std::fabs(pl::wrapAngle(me.yaw - goal.yaw)) > kParkedTurn;
            // If no correcting plan is found, or all three are used, the car counts as arrived
            // where it stands.
            if (off && corrections_ < kMaxCorrections) {
                ++corrections_;
                if (Plan())
                    return;
            }
            arrived = true;
            return;
        }
        beginSegment(segEnd_);
        return;
    }
    // Once the replans are used up, it keeps steering for the current route.
    if (bestD > driftLimit && replans < kMaxReplans) {
        ++replans;
        if (!Plan()) {
            LOG_WARN("ParkingAutopilot: off the route and no new one: %s", reason.c_str());
            driving = false;
            // The input stays scripted with the hand brake on until Drive(false).
            hold(0, 0, true);
        }
        return;
    }

    // Pure pursuit: aim at the route point a look-ahead further on, or past
    // the segment's end along its heading so the car comes in straight.
    double travel = reverse ? me.yaw + pl::kPi : me.yaw;
    double want = along_[nearest_] + lookAhead;
    double tx, ty;
    if (want <= along_[segEnd_] && nearest_ + 3 < segEnd_) {
        size_t j = nearest_;
        while (j < segEnd_ && along_[j] < want)
            ++j;
        tx = path_[j].pose.x, ty = path_[j].pose.y;
    } else {
        // With 1 m left and a look-ahead of 2.6 m, the aim lies 1.6 m past the end.
        double extra = lookAhead - remaining;
        tx = end.x + extra * std::cos(endYaw), ty = end.y + extra * std::sin(endYaw);
    }
    double alpha = pl::wrapAngle(std::atan2(ty - me.y, tx - me.x) - travel);
    // The floor of 0.5 m keeps a very close aim point from asking for an extreme curvature.
    double ld = std::max(0.5, std::hypot(tx - me.x, ty - me.y));
    double curvature = 2 * std::sin(alpha) / ld;
    double wheelbase = planner_.shape().wheelbase;
    // For the same wheel angle a reversing car curves to the other side of its travel, so the sign
    // flips.
    double leftSteer = std::atan(curvature * wheelbase) * (reverse ? -1 : 1);
    float maxSteer = 40.0f;
    if (auto* ctrl = car->gameObject()->getComponent<vehicle::VehicleController2017>())
        maxSteer = std::max(ctrl->maxSteer, 1.0f);
    // A share of full lock with the sign turned: 20 degrees out of 40 gives -0.5.
    float steer = float(-leftSteer * 180 / pl::kPi) / maxSteer;

    float target = reverse ? reverseSpeed : cruise;
    target *= 1.0f - 0.5f * std::min(1.0f, std::fabs(steer));
    bool last = segEnd_ + 1 >= path_.size();
    if (last && remaining < 4)
        target = std::min(target, kBaySpeed);
    // The speed from which the remaining distance is just enough to stop, v = sqrt(2ad): 2 m at
    // 1.6 m/s^2 allows about 2.5 m/s.
    target = std::min(target, std::max(kCreepSpeed, std::sqrt(2.0f * braking * float(remaining))));
    float sign = reverse ? -1.0f : 1.0f;
    // Speed in the direction of travel, positive in reverse too, so one throttle rule serves both
    // directions; the sign is put back in hold().
    float along = Vec3::dot(body_->velocity(), car->forward()) * sign;
    float throttle = std::clamp((target - along) * kSpeedGain, -1.0f, 1.0f);
    // Near the stop a light touch keeps it creeping instead of lurching.
    if (remaining < 1.0)
        throttle = std::clamp(throttle, -1.0f, 0.35f);
    hold(throttle * sign, steer, false);
}

} // namespace parking
