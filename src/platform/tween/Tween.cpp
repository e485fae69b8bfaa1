/*
 * Builds tweens and hands them to the world's TweenSystem. The factories wrap a target in a getter
 * and a setter, and all of them end in launch(), which picks the world, gives the system the
 * shared state and returns a handle holding only a weak reference. The chained setters reach that
 * state through live() and do nothing once the tween has ended. The static kill and query
 * functions look the system up without creating one.
 */
#include "platform/tween/Tween.h"

#include "platform/core/Registry.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/tween/TweenSystem.h"

namespace eng {

namespace {

// A component that sits on no game object falls through to the current world, as does any other
// kind of object. The result can be null, so callers check it.
World* worldOf(const Object* o) {
    if (auto* c = dynamic_cast<const Component*>(o); c && c->gameObject())
        return &c->world();
    if (auto* go = dynamic_cast<const GameObject*>(o))
        return &go->world();
    return World::current();
}

using Axis = float Vec3::*;

// A null transform passes empty accessors, which to() turns into a null state, so launch() logs
// the warning and returns an empty handle.
Tween worldAxis(Transform* t, Axis axis, float end, float duration) {
    if (!t)
        return Tween::to<float>(nullptr, nullptr, nullptr, end, duration);
    return Tween::to<float>(
        t, [t, axis] { return t->position().*axis; },
        [t, axis](const float& v) {
            // Re-reads the whole position on each write so the other two axes keep whatever was
            // set since the last frame. This lets moveX and moveY run on one transform together.
            Vec3 p = t->position();
            p.*axis = v;
            t->setPosition(p);
        },
        end, duration);
}

Tween localAxis(Transform* t, Axis axis, float end, float duration) {
    if (!t)
        return Tween::to<float>(nullptr, nullptr, nullptr, end, duration);
    return Tween::to<float>(
        t, [t, axis] { return t->localPosition().*axis; },
        [t, axis](const float& v) {
            // Same read, change and write as in worldAxis, so tweens on different local axes don't
            // undo each other.
            Vec3 p = t->localPosition();
            p.*axis = v;
            t->setLocalPosition(p);
        },
        end, duration);
}

} // namespace

// A null state is how the factories report a missing target or accessor. The empty handle returned
// on failure still accepts chained setters, which then have no effect.
Tween Tween::launch(Object* owner, std::shared_ptr<TweenState> state, float duration) {
    if (!state) {
        LOG_WARN("tween: missing target or accessor, nothing animated");
        return {};
    }
    World* world = owner ? worldOf(owner) : World::current();
    if (!world) {
        LOG_WARN("tween: no world to run in, nothing animated");
        return {};
    }
    // Negative and NaN durations become 0, and such a tween jumps to its end on the first step
    // after its delay.
    state->duration = duration > 0.0f ? duration : 0.0f;
    Tween handle;
    // The handle must be set before the move below, which leaves state null. From then on the
    // system's list keeps the tween alive, not the handle.
    handle.state_ = state;
    TweenSystem::of(*world).add(std::move(state));
    return handle;
}

Tween Tween::field(Component* target, std::string_view fieldName, float end, float duration) {
    if (!target)
        return launch(nullptr, nullptr, duration);
    const TypeInfo* type = target->typeInfo();
    const FieldInfo* f = type ? type->field(fieldName) : nullptr;
    if (!f || f->kind != FieldKind::Float) {
        // The name is copied into a string because a string_view need not end in a null character,
        // which %s requires.
        LOG_WARN("tween: '%s' on '%s' is not a registered float field", std::string(fieldName).c_str(),
                 target->name().c_str());
        return {};
    }
    // Copied out so the closures hold the accessors themselves and not a pointer to the field
    // record.
    auto get = f->get;
    auto set = f->set;
    return to<float>(
        target,
        [target, get] {
            // A value that isn't a number reads as 0, so the tween would start from there.
            json v = get(static_cast<const void*>(target), FieldContext{});
            return v.is_number() ? v.get<float>() : 0.0f;
        },
        [target, set](const float& v) {
            // A rejected write is logged and the tween carries on, so a setter that keeps refusing
            // logs on every step. Exceptions of other types pass through.
            try {
                set(static_cast<void*>(target), json(v), FieldContext{});
            } catch (const FieldError& e) {
                LOG_WARN("tween: field write failed on '%s': %s", target->name().c_str(), e.what());
            }
        },
        end, duration);
}

Tween Tween::move(Transform* t, const Vec3& end, float duration) {
    if (!t)
        return launch(nullptr, nullptr, duration);
    return to<Vec3>(
        t, [t] { return t->position(); }, [t](const Vec3& p) { t->setPosition(p); }, end, duration);
}
Tween Tween::moveX(Transform* t, float end, float duration) {
    return worldAxis(t, &Vec3::x, end, duration);
}
Tween Tween::moveY(Transform* t, float end, float duration) {
    return worldAxis(t, &Vec3::y, end, duration);
}
Tween Tween::moveZ(Transform* t, float end, float duration) {
    return worldAxis(t, &Vec3::z, end, duration);
}

Tween Tween::localMove(Transform* t, const Vec3& end, float duration) {
    if (!t)
        return launch(nullptr, nullptr, duration);
    return to<Vec3>(
        t, [t] { return t->localPosition(); }, [t](const Vec3& p) { t->setLocalPosition(p); }, end, duration);
}
Tween Tween::localMoveX(Transform* t, float end, float duration) {
    return localAxis(t, &Vec3::x, end, duration);
}
Tween Tween::localMoveY(Transform* t, float end, float duration) {
    return localAxis(t, &Vec3::y, end, duration);
}
Tween Tween::localMoveZ(Transform* t, float end, float duration) {
    return localAxis(t, &Vec3::z, end, duration);
}

Tween Tween::scale(Transform* t, const Vec3& end, float duration) {
    if (!t)
        return launch(nullptr, nullptr, duration);
    return to<Vec3>(
        t, [t] { return t->localScale(); }, [t](const Vec3& s) { t->setLocalScale(s); }, end, duration);
}

// Shortest turns endEuler into one orientation, so whole turns are lost: 720 degrees about an axis
// is the same target as 0. Euler mode blends the three angles as plain numbers.
Tween Tween::localRotate(Transform* t, const Vec3& endEuler, float duration, RotateMode mode) {
    if (!t)
        return launch(nullptr, nullptr, duration);
    if (mode == RotateMode::Euler)
        return to<Vec3>(
            t, [t] { return t->localEulerAngles(); }, [t](const Vec3& e) { t->setLocalEulerAngles(e); },
            endEuler, duration);
    return to<Quat>(
        t, [t] { return t->localRotation(); }, [t](const Quat& q) { t->setLocalRotation(q); },
        Quat::euler(endEuler), duration);
}

// Uses getSystem rather than TweenSystem::of, so asking about a world that has never tweened adds
// nothing to it and returns 0.
int Tween::kill(const Object* target, bool complete) {
    if (!target)
        return 0;
    World* w = worldOf(target);
    auto* s = w ? w->getSystem<TweenSystem>() : nullptr;
    return s ? s->kill(target, complete) : 0;
}

bool Tween::isTweening(const Object* target) {
    if (!target)
        return false;
    World* w = worldOf(target);
    auto* s = w ? w->getSystem<TweenSystem>() : nullptr;
    return s && s->isTweening(target);
}

// Also ends tweens without an owner, which kill(target) can't match.
void Tween::killAll(World& world, bool complete) {
    if (auto* s = world.getSystem<TweenSystem>())
        s->killAll(complete);
}

// The lock is released on return, so callers use the raw pointer at once and don't store it.
TweenState* Tween::live() const {
    auto s = state_.lock();
    return s && s->running() ? s.get() : nullptr;
}

Tween& Tween::setDelay(float seconds) {
    if (auto* s = live())
        s->delay = seconds > 0.0f ? seconds : 0.0f;
    return *this;
}
// step() reads the curve afresh each time, so a change in mid-play shows on the next step and can
// make the value jump.
Tween& Tween::setEase(Ease e) {
    if (auto* s = live())
        s->easing = e;
    return *this;
}
Tween& Tween::setLoops(int count, LoopType type) {
    if (auto* s = live()) {
        // Any negative count becomes -1 and 0 becomes 1, so -5 repeats forever and 0 plays once.
        s->loops = count < 0 ? -1 : (count == 0 ? 1 : count);
        s->loopType = type;
    }
    return *this;
}
Tween& Tween::setIgnoreTimeScale(bool on) {
    if (auto* s = live())
        s->ignoreTimeScale = on;
    return *this;
}
// Replaces an earlier callback. On an ended or empty handle fn is dropped and never runs.
Tween& Tween::onComplete(std::function<void()> fn) {
    if (auto* s = live())
        s->onComplete = std::move(fn);
    return *this;
}

void Tween::kill(bool complete) {
    // The locked pointer keeps the state alive while a completing kill runs the setter and
    // callback.
    if (auto s = state_.lock())
        s->kill(complete);
}

bool Tween::active() const {
    return live() != nullptr;
}

} // namespace eng
