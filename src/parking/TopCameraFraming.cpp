/*
 * Keeps the midpoint between car and bay on the camera's view axis, at a distance worked out
 * afresh from the gap between them. lateUpdate first looks for a missing target, then measures the
 * gap along the two screen axes, turns the larger need into a distance and eases towards that
 * place. While either target is missing, the camera is not moved here.
 */
#include "parking/TopCameraFraming.h"

#include <algorithm>
#include <cmath>

#include "parking/ParkingManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

using namespace eng;

namespace parking {

void TopCameraFraming::reflect(TypeBuilder<TopCameraFraming>& b) {
    ENG_FIELD(b, bay);
    ENG_FIELD(b, pitch);
    ENG_FIELD(b, yaw);
    ENG_FIELD(b, margin);
    ENG_FIELD(b, minDistance);
    ENG_FIELD(b, maxDistance);
    ENG_FIELD(b, damping);
}

void TopCameraFraming::start() {
    lookupTimer_ = 0;
}

void TopCameraFraming::lateUpdate() {
    // The level and its car appear after the scene starts; look now and then.
    if ((!car_ || !bay) && (lookupTimer_ -= Time::deltaTime()) <= 0.0f) {
        lookupTimer_ = 0.5f;
        // A bay that is already set wins; the search only fills an empty one.
        if (!bay)
            if (auto* m = world().findObjectOfType<ParkingManager>(); m && m->ParkRenderer)
                bay = m->ParkRenderer->transform();
        if (GameObject* p = world().findWithTag("Player"))
            car_ = p->transform();
    }
    if (!car_ || !bay)
        return;
    Quat rot = Quat::euler(pitch, yaw, 0);
    Vec3 forward = rot * Vec3{0, 0, 1};
    Vec3 right = rot * Vec3{1, 0, 0};
    Vec3 a = car_->position(), b = bay->position();
    Vec3 centre = (a + b) * 0.5f;
    Vec3 span = b - a;
    // Across the screen the span shows whole; along the ground it is foreshortened.
    Vec3 ground{forward.x, 0, forward.z};
    float groundLen = ground.magnitude();
    float across = std::fabs(span.x * right.x + span.z * right.z) * 0.5f + margin;
    // Half the gap in depth, shortened by the sine of the pitch as the screen shows it. A bay 20 m
    // straight ahead at pitch 65 gives 10 * 0.906 + 7 = 16.1 m.
    float along = (groundLen > 1e-4f ? std::fabs(span.x * ground.x + span.z * ground.z) / groundLen : 0.0f) *
                      0.5f * std::sin(pitch * mathf::Deg2Rad) +
                  margin;
    auto* cam = getComponent<Camera>();
    float vfov = (cam ? cam->fieldOfView : 45.0f) * mathf::Deg2Rad;
    float aspect = cam ? cam->aspect() : 16.0f / 9.0f;
    float tanV = std::tan(vfov * 0.5f), tanH = tanV * std::max(aspect, 0.1f);
    // The tighter axis decides. With a 45 degree view at 16:9, that 16.1 m needs 16.1 / 0.414 =
    // 38.8 m, against 7 / 0.736 = 9.5 m across, so 38.8 is used.
    float dist = std::clamp(std::max(across / tanH, along / tanV), minDistance, maxDistance);
    Vec3 wanted = centre - forward * dist;
    Transform* t = transform();
    // The first placement jumps. Later ones cover a share of what is left, 5% per frame at damping
    // 3 and 60 frames a second; the clamp stops a long frame from overshooting.
    Vec3 p = placed_ ? t->position() + (wanted - t->position()) * mathf::clamp01(Time::deltaTime() * damping)
                     : wanted;
    placed_ = true;
    t->setPositionAndRotation(p, rot);
}

} // namespace parking
