#include "platform/tween/TweenState.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// The frame clock sums float steps; without some slack a tween due at 0.2 s
// would finish a frame late after ten steps of 0.02 s.
constexpr double kSlack = 1e-5;
} // namespace

TweenState::TweenState(Object* owner) {
    if (!owner)
        return;
    hasOwner_ = true;
    owner_.reset(owner);
    if (auto* c = dynamic_cast<Component*>(owner))
        ownerObject_.reset(c->gameObject());
    else if (auto* go = dynamic_cast<GameObject*>(owner))
        ownerObject_.reset(go);
}

bool TweenState::ownerGone() const {
    return hasOwner_ && !owner_;
}

bool TweenState::running() const {
    return !finished_ && !ownerGone();
}

bool TweenState::belongsTo(const Object* target) const {
    if (!target || !hasOwner_)
        return false;
    // Raw pointers first: most tweens in the list are someone else's.
    if (owner_.ptrUnchecked() != target && ownerObject_.ptrUnchecked() != target)
        return false;
    return owner_.get() != nullptr;
}

float TweenState::finalProgress() const {
    // An even number of yoyo loops comes back to the start.
    bool backAtStart = loopType == LoopType::Yoyo && loops > 0 && loops % 2 == 0;
    return backAtStart ? 0.0f : 1.0f;
}

void TweenState::finish(bool runCallback) {
    finished_ = true;
    if (runCallback && onComplete) {
        // Moved out first: the callback may start tweens or drop this one.
        auto fn = std::move(onComplete);
        onComplete = nullptr;
        fn();
    }
}

bool TweenState::step(double dt, int frame) {
    if (finished_)
        return true;
    if (ownerGone()) {
        finished_ = true;
        return true;
    }
    // A tween made earlier in this frame starts counting from the next one.
    if (frame != createdFrame_)
        elapsed_ += dt;

    if (!started_) {
        if (elapsed_ + kSlack < double(delay))
            return false;
        started_ = true;
        capture();
    }
    // The slack above can leave t a hair below zero.
    double t = std::max(0.0, elapsed_ - double(delay));
    double d = double(duration);
    bool forever = loops < 0;
    double total = forever ? 0.0 : d * double(loops < 1 ? 1 : loops);

    if (d <= 0.0 || (!forever && t + kSlack >= total)) {
        apply(ease(easing, finalProgress()));
        // The setter may have killed this tween or destroyed its owner.
        if (finished_ || ownerGone()) {
            finished_ = true;
            return true;
        }
        finish(true);
        return true;
    }
    double cycles = t / d;
    double whole = std::floor(cycles);
    float u = float(cycles - whole);
    bool backwards = loopType == LoopType::Yoyo && (static_cast<long long>(whole) % 2) == 1;
    apply(ease(easing, backwards ? 1.0f - u : u));
    return false;
}

void TweenState::kill(bool complete) {
    if (finished_)
        return;
    if (ownerGone()) {
        finished_ = true;
        return;
    }
    if (!complete) {
        finished_ = true;
        return;
    }
    // Guard against a setter that kills this tween again.
    finished_ = true;
    if (!started_) {
        started_ = true;
        capture();
    }
    apply(ease(easing, finalProgress()));
    finished_ = false;
    if (ownerGone()) {
        finished_ = true;
        return;
    }
    finish(true);
}

} // namespace eng
