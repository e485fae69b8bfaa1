#pragma once
// Tweens: animate a value or a transform property from its current state to
// a target over a duration. Each factory returns a handle whose setters
// chain:
//
//   Tween::scale(swatch, Vec3{1, 1, 1}, 0.08f).setDelay(0.04f * i).onComplete(done);
//
// The start value is read when the delay ends, so a tween started on top of
// a running one picks up from wherever that one has got to, and nothing is
// touched during the delay. A tween belongs to its owner (the transform, the
// component or the object it animates) and ends quietly when that is
// destroyed. See TweenSystem for when tweens run in the frame.
#include <concepts>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>

#include "platform/tween/Ease.h"
#include "platform/tween/TweenState.h"

namespace eng {

class Component;
class Transform;
class World;

enum class RotateMode {
    Shortest, // along the shortest arc to the target orientation
    Euler,    // the Euler angles blend as written, so 0 to 720 spins twice
};

// What can fade or change colour: alpha()/setAlpha() or a public float
// `alpha` (a UI group), color()/setColor() or a public Color `color` (a
// label, an image). Setters are preferred where both exist.
template <class T>
concept AlphaMethods = requires(T& t, float a) {
    { t.alpha() } -> std::convertible_to<float>;
    t.setAlpha(a);
};
template <class T>
concept AlphaField = requires(T& t) {
    { t.alpha } -> std::same_as<float&>;
};
template <class T>
concept ColorMethods = requires(T& t, const Color& c) {
    { t.color() } -> std::convertible_to<Color>;
    t.setColor(c);
};
template <class T>
concept ColorField = requires(T& t) {
    { t.color } -> std::same_as<Color&>;
};
// A UI rectangle, placed by its public Vec2 `anchoredPosition`.
template <class T>
concept AnchoredTarget = std::derived_from<T, Object> && requires(T& t) {
    { t.anchoredPosition } -> std::same_as<Vec2&>;
};
template <class T>
concept ColorTarget = std::derived_from<T, Object> &&(ColorMethods<T> || ColorField<T>);
template <class T>
concept AlphaTarget = std::derived_from<T, Object> &&(AlphaMethods<T> || AlphaField<T> || ColorTarget<T>);

// A weak handle to a tween; every operation on an ended tween does nothing.
class Tween {
  public:
    Tween() = default;

    // Any float, 2/3/4-vector, colour or rotation through a getter and a
    // setter. With an owner the tween ends when the owner is destroyed;
    // without one it runs in the current world and ends at scene unload.
    template <class T>
    static Tween to(Object* owner, std::type_identity_t<std::function<T()>> get,
                    std::type_identity_t<std::function<void(const T&)>> set, const T& end, float duration);
    template <class T>
    static Tween to(std::type_identity_t<std::function<T()>> get,
                    std::type_identity_t<std::function<void(const T&)>> set, const T& end, float duration) {
        return to<T>(nullptr, std::move(get), std::move(set), end, duration);
    }

    // A registered float field of a component, by its registry name.
    static Tween field(Component* target, std::string_view fieldName, float end, float duration);

    // World position, all axes or one.
    static Tween move(Transform* t, const Vec3& end, float duration);
    static Tween moveX(Transform* t, float end, float duration);
    static Tween moveY(Transform* t, float end, float duration);
    static Tween moveZ(Transform* t, float end, float duration);
    // Local position, all axes or one.
    static Tween localMove(Transform* t, const Vec3& end, float duration);
    static Tween localMoveX(Transform* t, float end, float duration);
    static Tween localMoveY(Transform* t, float end, float duration);
    static Tween localMoveZ(Transform* t, float end, float duration);
    static Tween scale(Transform* t, const Vec3& end, float duration);
    static Tween scale(Transform* t, float end, float duration) {
        return scale(t, Vec3{end, end, end}, duration);
    }
    // Local rotation to Euler angles in degrees.
    static Tween localRotate(Transform* t, const Vec3& endEuler, float duration,
                             RotateMode mode = RotateMode::Shortest);

    // Anchored position of a UI rectangle (UI elements move by this, not by
    // their transform's local position), both axes or one.
    template <class T>
    requires AnchoredTarget<T>
    static Tween anchorMove(T* target, const Vec2& end, float duration);
    template <class T>
    requires AnchoredTarget<T>
    static Tween anchorMoveX(T* target, float end, float duration) {
        return anchorAxis(target, &Vec2::x, end, duration);
    }
    template <class T>
    requires AnchoredTarget<T>
    static Tween anchorMoveY(T* target, float end, float duration) {
        return anchorAxis(target, &Vec2::y, end, duration);
    }

    // Alpha of a UI group or of anything coloured.
    template <class T>
    requires AlphaTarget<T>
    static Tween fade(T* target, float end, float duration);
    template <class T>
    requires ColorTarget<T>
    static Tween color(T* target, const Color& end, float duration);

    // Ends every tween of target (a game object's include its components');
    // with complete they jump to their end and run their callbacks. Returns
    // how many ended.
    static int kill(const Object* target, bool complete = false);
    static bool isTweening(const Object* target);
    static void killAll(World& world, bool complete = false);

    // Seconds to wait before starting; the target is left alone meanwhile.
    Tween& setDelay(float seconds);
    Tween& setEase(Ease e);
    // count -1 repeats forever; a yoyo of 2 goes there and back.
    Tween& setLoops(int count, LoopType type = LoopType::Restart);
    // Run on the unscaled frame clock.
    Tween& setIgnoreTimeScale(bool on = true);
    // Runs once, when the last loop ends (or on a completing kill).
    Tween& onComplete(std::function<void()> fn);

    void kill(bool complete = false);
    // In its delay or playing.
    bool active() const;

  private:
    template <class T> static Tween anchorAxis(T* target, float Vec2::*axis, float end, float duration);
    static Tween launch(Object* owner, std::shared_ptr<TweenState> state, float duration);
    TweenState* live() const;

    std::weak_ptr<TweenState> state_;
};

template <class T>
Tween Tween::to(Object* owner, std::type_identity_t<std::function<T()>> get,
                std::type_identity_t<std::function<void(const T&)>> set, const T& end, float duration) {
    if (!get || !set)
        return launch(owner, nullptr, duration);
    return launch(owner, std::make_shared<ValueTween<T>>(owner, std::move(get), std::move(set), end),
                  duration);
}

namespace tweendetail {
template <class T> Color readColor(T* t) {
    if constexpr (ColorMethods<T>)
        return Color(t->color());
    else
        return t->color;
}
template <class T> void writeColor(T* t, const Color& c) {
    if constexpr (ColorMethods<T>)
        t->setColor(c);
    else
        t->color = c;
}
} // namespace tweendetail

template <class T>
requires AlphaTarget<T> Tween Tween::fade(T* target, float end, float duration) {
    if (!target)
        return launch(nullptr, nullptr, duration);
    std::function<float()> get;
    std::function<void(const float&)> set;
    if constexpr (AlphaMethods<T>) {
        get = [target] { return float(target->alpha()); };
        set = [target](const float& a) { target->setAlpha(a); };
    } else if constexpr (AlphaField<T>) {
        get = [target] { return target->alpha; };
        set = [target](const float& a) { target->alpha = a; };
    } else {
        get = [target] { return tweendetail::readColor(target).a; };
        set = [target](const float& a) {
            Color c = tweendetail::readColor(target);
            c.a = a;
            tweendetail::writeColor(target, c);
        };
    }
    return to<float>(target, std::move(get), std::move(set), end, duration);
}

template <class T>
requires AnchoredTarget<T> Tween Tween::anchorMove(T* target, const Vec2& end, float duration) {
    if (!target)
        return launch(nullptr, nullptr, duration);
    return to<Vec2>(
        target, [target] { return target->anchoredPosition; },
        [target](const Vec2& p) { target->anchoredPosition = p; }, end, duration);
}

template <class T> Tween Tween::anchorAxis(T* target, float Vec2::*axis, float end, float duration) {
    if (!target)
        return launch(nullptr, nullptr, duration);
    return to<float>(
        target, [target, axis] { return target->anchoredPosition.*axis; },
        [target, axis](const float& v) { target->anchoredPosition.*axis = v; }, end, duration);
}

template <class T>
requires ColorTarget<T> Tween Tween::color(T* target, const Color& end, float duration) {
    if (!target)
        return launch(nullptr, nullptr, duration);
    return to<Color>(
        target, [target] { return tweendetail::readColor(target); },
        [target](const Color& c) { tweendetail::writeColor(target, c); }, end, duration);
}

} // namespace eng
