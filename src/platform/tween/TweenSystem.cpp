/*
 * Keeps a world's list of tweens and advances it once per lateUpdate. Ending a tween only marks
 * its state; compact() later removes whatever is no longer running. Setters and callbacks can call
 * back into this class, so the loops that run them work on copies or by index.
 */
#include "platform/tween/TweenSystem.h"

#include <algorithm>

namespace eng {

TweenSystem& TweenSystem::of(World& world) {
    if (auto* s = world.getSystem<TweenSystem>())
        return *s;
    return *world.addSystem<TweenSystem>(world);
}

void TweenSystem::add(std::shared_ptr<TweenState> tween) {
    if (!tween)
        return;
    // Stamped so that step() doesn't count the current frame's delta, which covers time before the
    // tween existed.
    tween->createdFrame_ = world_.frameCount();
    tweens_.push_back(std::move(tween));
}

void TweenSystem::lateUpdate() {
    double scaled = world_.deltaTime();
    double unscaled = world_.unscaledDeltaTime();
    int frame = world_.frameCount();
    // Tweens started by callbacks during this pass join the next frame.
    size_t n = tweens_.size();
    // While set, a killAll() made from a callback marks tweens but leaves the list unshifted.
    stepping_ = true;
    for (size_t i = 0; i < n; ++i) {
        // Copied, not referenced, because a callback may add a tween and reallocate the list.
        std::shared_ptr<TweenState> t = tweens_[i];
        t->step(t->ignoreTimeScale ? unscaled : scaled, frame);
    }
    stepping_ = false;
    compact();
}

void TweenSystem::compact() {
    if (stepping_)
        return; // the frame's pass still walks the list by index
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->running(); }),
                  tweens_.end());
}

// Killed entries stay in the list until the next compact(), and every later check skips them
// through running().
int TweenSystem::kill(const Object* target, bool complete) {
    if (!target)
        return 0;
    // Completion callbacks may add tweens, so work from a snapshot.
    std::vector<std::shared_ptr<TweenState>> hit;
    for (auto& t : tweens_)
        if (t->running() && t->belongsTo(target))
            hit.push_back(t);
    for (auto& t : hit)
        t->kill(complete);
    return int(hit.size());
}

void TweenSystem::killAll(bool complete) {
    // Tweens added by callbacks during the loop aren't in this copy and survive.
    auto all = tweens_;
    for (auto& t : all)
        t->kill(complete);
    compact();
}

bool TweenSystem::isTweening(const Object* target) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const auto& t) { return t->running() && t->belongsTo(target); });
}

int TweenSystem::activeCount() const {
    return int(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->running(); }));
}

void TweenSystem::onSceneUnloading() {
    // Only ownerless tweens end here, without their callbacks; owned ones end with their owner.
    auto all = tweens_;
    for (auto& t : all)
        if (!t->hasOwner())
            t->kill(false);
    compact();
}

} // namespace eng
