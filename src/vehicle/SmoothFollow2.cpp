/*
 * Moves the camera a fraction of the way towards a point fixed in the target's local space, then
 * turns it to look at the target. The target is the object tagged "Player", searched for at start
 * and again whenever the reference is empty.
 */
#include "vehicle/SmoothFollow2.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

using namespace eng;

namespace vehicle {

void SmoothFollow2::reflect(TypeBuilder<SmoothFollow2>& b) {
    ENG_FIELD(b, target);
    ENG_FIELD(b, distance);
    ENG_FIELD(b, height);
    ENG_FIELD(b, damping);
    ENG_FIELD(b, smoothRotation);
    ENG_FIELD(b, followBehind);
    ENG_FIELD(b, rotationDamping);
    ENG_FIELD(b, offset);
}

void SmoothFollow2::start() {
    if (GameObject* p = world().findWithTag("Player"))
        target = p->transform();
}

void SmoothFollow2::lateUpdate() {
    // The car may be spawned after this camera started (a level shown late, a respawn).
    if (!target && (lookupTimer_ -= Time::deltaTime()) <= 0.0f) {
        // The timer runs only while there is no target, so a missing player costs one search every
        // half second.
        lookupTimer_ = 0.5f;
        if (GameObject* p = world().findWithTag("Player"))
            target = p->transform();
    }
    if (!target)
        return;
    Transform* t = transform();
    Vec3 wanted = target->transformPoint({0, height, followBehind ? -distance : distance});
    Vec3 p = t->position();
    // At damping 5 a 0.02 s frame covers 10% of the way; the clamp keeps a long frame from
    // overshooting.
    Vec3 np = p + (wanted - p) * mathf::clamp01(Time::deltaTime() * damping);
    Vec3 look = target->position() - np;
    Quat rot = t->rotation();
    // A camera sitting on the target has no direction to look in, so it keeps its rotation.
    if (look.sqrMagnitude() > 1e-8f) {
        Quat wantedRot = Quat::lookRotation(look, target->up());
        rot = smoothRotation
                  ? Quat::slerp(rot, wantedRot, mathf::clamp01(Time::deltaTime() * rotationDamping))
                  : wantedRot;
    }
    t->setPositionAndRotation(np, rot);
}

} // namespace vehicle
