#include "parking/ShowMe.h"

#include <algorithm>
#include <cmath>

#include "parking/GhostCar.h"
#include "parking/LevelPause.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"

using namespace eng;
namespace pl = eng::plan;

namespace parking {

void ShowMe::reflect(TypeBuilder<ShowMe>& b) {
    ENG_FIELD(b, speed).range(0.5, 20);
    ENG_FIELD(b, reverseSpeed).range(0.5, 20);
    ENG_FIELD(b, margin).nonNegative();
    ENG_FIELD(b, tint);
    ENG_FIELD(b, areaMin);
    ENG_FIELD(b, areaMax);
    ENG_FIELD(b, Panels);
    ENG_FIELD(b, ReopenAfter);
    ENG_FIELD(b, showing).runtime();
    ENG_FIELD(b, driven).runtime();
    ENG_FIELD(b, length).runtime();
    ENG_FIELD(b, reason).runtime();
    ENG_OP(b, Show);
    ENG_OP(b, Stop);
}

void ShowMe::Show() {
    if (showing)
        return;
    GameObject* car = world().findWithTag("Player");
    if (!car) {
        reason = "there is no car to show the way for";
        LOG_WARN("show me: %s", reason.c_str());
        return;
    }
    if (!planner_.mapped())
        planner_.mapLevel(world(), *car, areaMin, areaMax);
    ParkingPlanner::Result r = planner_.plan(world(), *car, margin);
    if (!r.solved || r.path.size() < 2) {
        reason = "no way into the bay was found from here" + (r.reason.empty() ? "" : " (" + r.reason + ")");
        LOG_WARN("show me: %s", reason.c_str());
        return;
    }
    reason.clear();
    path_ = std::move(r.path);
    along_.assign(path_.size(), 0);
    for (size_t i = 1; i < path_.size(); ++i)
        along_[i] = along_[i - 1] + float(pl::distance(path_[i].pose, path_[i - 1].pose));
    length = along_.back();
    driven = 0;

    // The level stands still while it shows: the clock, physics and the car wait.
    reopen_ = ReopenAfter && ReopenAfter->activeSelf() ? ReopenAfter.get() : nullptr;
    for (auto& p : Panels)
        if (p && p->activeSelf())
            p->setActive(false);
    // Back from the pause panel is back to driving.
    if (auto* pause = world().findObjectOfType<LevelPause>(); pause && pause->paused)
        pause->paused = false;
    timeScale_ = Time::timeScale() > 0 ? Time::timeScale() : 1.0f;
    Time::setTimeScale(0);

    GameObject* ghost = world().createObject("ShowMe Ghost");
    buildGhostBody(world(), *car, tint, *ghost);
    ghost_ = ghost;
    showing = true;
    place();
}

void ShowMe::place() {
    if (!ghost_ || path_.empty())
        return;
    size_t i = size_t(std::upper_bound(along_.begin(), along_.end(), driven) - along_.begin());
    i = std::clamp<size_t>(i, 1, path_.size() - 1);
    const pl::Pose2& a = path_[i - 1].pose;
    const pl::Pose2& b = path_[i].pose;
    float span = along_[i] - along_[i - 1];
    double f = span > 1e-6f ? std::clamp((driven - along_[i - 1]) / span, 0.0f, 1.0f) : 1.0;
    pl::Pose2 p{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.yaw + pl::wrapAngle(b.yaw - a.yaw) * f};
    // The plan's poses sit on the rear axle; the body's root stands ahead of it.
    Quat turn = Quat::euler(0, ParkingPlanner::worldYaw(p), 0);
    Vec3 axle = ParkingPlanner::toWorld(p);
    Vec3 root = axle - turn * Vec3{0, 0, planner_.rearAxle()};
    ghost_->transform()->setPosition(root);
    ghost_->transform()->setRotation(turn);
}

void ShowMe::update() {
    if (!showing)
        return;
    if (InputApi::getKeyDown(KeyCode::Escape))
        return Stop();
    // Real time: the game's clock stands still while it shows.
    size_t i = size_t(std::upper_bound(along_.begin(), along_.end(), driven) - along_.begin());
    bool reverse = i < path_.size() && path_[i].reverse;
    driven += (reverse ? reverseSpeed : speed) * Time::unscaledDeltaTime();
    place();
    if (driven >= length)
        Stop();
}

void ShowMe::Stop() {
    if (!showing)
        return;
    showing = false;
    if (ghost_)
        world().destroy(ghost_.get());
    ghost_ = nullptr;
    Time::setTimeScale(timeScale_);
    if (reopen_)
        reopen_->setActive(true);
    reopen_ = nullptr;
}

void ShowMe::onDestroy() {
    if (showing)
        Time::setTimeScale(timeScale_);
}

} // namespace parking
