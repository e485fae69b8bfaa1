#pragma once
#include <functional>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"
#include "platform/tween/Ease.h"

namespace eng {

enum class LoopType {
    Restart, // every loop runs from the start value to the end value
    Yoyo,    // loops alternate there and back
};

// One running tween: timing, easing, loops and the owner it lives with. The
// value it animates comes from a subclass (capture reads the start value
// once the delay is over, apply writes the value for an eased progress).
class TweenState {
  public:
    explicit TweenState(Object* owner);
    virtual ~TweenState() = default;
    TweenState(const TweenState&) = delete;
    TweenState& operator=(const TweenState&) = delete;

    // Advances by dt seconds; true once the tween is over (completed, killed
    // or its owner gone).
    bool step(double dt, int frame);
    // Ends the tween; with complete it jumps to its end state and runs the
    // completion callback first.
    void kill(bool complete);
    // Still in its delay or playing, and its owner alive.
    bool running() const;
    // The tween belongs to target: its owner, or the object its owner sits on.
    bool belongsTo(const Object* target) const;
    bool hasOwner() const { return hasOwner_; }

    float duration = 0.0f;
    float delay = 0.0f;
    Ease easing = kDefaultEase;
    int loops = 1; // -1 repeats forever
    LoopType loopType = LoopType::Restart;
    bool ignoreTimeScale = false;
    std::function<void()> onComplete;

    double elapsed() const { return elapsed_; }
    bool started() const { return started_; }

  protected:
    virtual void capture() = 0;
    virtual void apply(float p) = 0;

  private:
    friend class TweenSystem;
    bool ownerGone() const;
    float finalProgress() const;
    void finish(bool runCallback);

    bool hasOwner_ = false;
    Ref<Object> owner_;
    Ref<GameObject> ownerObject_;
    int createdFrame_ = 0;
    double elapsed_ = 0.0;
    bool started_ = false;
    bool finished_ = false;
};

namespace tweenmix {
// Unclamped blends (back curves overshoot) that hit both ends exactly.
inline float mix(float a, float b, float p) {
    return p == 1.0f ? b : a + (b - a) * p;
}
inline Vec2 mix(const Vec2& a, const Vec2& b, float p) {
    return {mix(a.x, b.x, p), mix(a.y, b.y, p)};
}
inline Vec3 mix(const Vec3& a, const Vec3& b, float p) {
    return {mix(a.x, b.x, p), mix(a.y, b.y, p), mix(a.z, b.z, p)};
}
inline Vec4 mix(const Vec4& a, const Vec4& b, float p) {
    return {mix(a.x, b.x, p), mix(a.y, b.y, p), mix(a.z, b.z, p), mix(a.w, b.w, p)};
}
inline Color mix(const Color& a, const Color& b, float p) {
    return {mix(a.r, b.r, p), mix(a.g, b.g, p), mix(a.b, b.b, p), mix(a.a, b.a, p)};
}
inline Quat mix(const Quat& a, const Quat& b, float p) {
    if (p == 0.0f)
        return a;
    if (p == 1.0f)
        return b;
    return Quat::slerpUnclamped(a, b, p);
}
} // namespace tweenmix

// A value read and written through a getter and a setter.
template <class T> class ValueTween : public TweenState {
  public:
    ValueTween(Object* owner, std::function<T()> get, std::function<void(const T&)> set, const T& end)
        : TweenState(owner), get_(std::move(get)), set_(std::move(set)), from_{}, to_(end) {}

  protected:
    void capture() override { from_ = get_(); }
    void apply(float p) override {
        if (p == 0.0f)
            set_(from_);
        else
            set_(tweenmix::mix(from_, to_, p));
    }

  private:
    std::function<T()> get_;
    std::function<void(const T&)> set_;
    T from_;
    T to_;
};

} // namespace eng
