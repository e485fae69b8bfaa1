/*
 * Eases the rig towards the object tagged "Player" and towards the identity rotation, after the
 * frame's ordinary updates.
 */
#include "vehicle/CameraController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

using namespace eng;

namespace vehicle {

void CameraController::reflect(TypeBuilder<CameraController>& b) {
    ENG_FIELD(b, Target).runtime();
    ENG_FIELD(b, FollowIntensity);
}

void CameraController::lateUpdate() {
    // Looked up every frame, so a replaced player is followed at once.
    GameObject* p = world().findWithTag("Player");
    Target = p ? p->transform() : nullptr;
    if (!Target)
        return;
    Transform* t = transform();
    // At 60 fps the default covers 0.05 of the gap; the clamp prevents overshoot on long frames.
    float k = mathf::clamp01(FollowIntensity * Time::deltaTime());
    Vec3 pos = t->position();
    t->setPositionAndRotation(pos + (Target->position() - pos) * k,
                              Quat::slerp(t->rotation(), Quat::identity(), k));
}

} // namespace vehicle
