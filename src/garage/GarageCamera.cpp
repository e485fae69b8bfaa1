/*
 * Moves its own transform a fraction of the way to the current viewpoint on each update, then
 * turns it to the target. Switching viewpoints just replaces the reference that the next update
 * eases towards.
 */
#include "garage/GarageCamera.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"

using namespace eng;

namespace garage {

void GarageCamera::reflect(TypeBuilder<GarageCamera>& b) {
    ENG_FIELD(b, target);
    ENG_FIELD(b, currentTarget);
    ENG_FIELD(b, smoothTime);
    ENG_FIELD(b, velocity);
    ENG_FIELD(b, points);
    ENG_OP(b, SwitchTarget);
}

void GarageCamera::start() {
    if (!points.empty())
        currentTarget = points[0];
}

void GarageCamera::update() {
    Transform* t = transform();
    // A larger smoothTime moves faster: 0.3 with a 0.02 s frame covers 0.6% of the remaining gap.
    if (currentTarget)
        t->setPosition(Vec3::lerp(t->position(), currentTarget->position(), smoothTime * Time::deltaTime()));
    // Aimed after the move, so the view direction fits the new position.
    if (target)
        t->lookAt(target->position());
}

void GarageCamera::SwitchTarget(int id) {
    if (id < 0 || id >= int(points.size()) || !points[size_t(id)]) {
        LOG_WARN("GarageCamera: viewpoint %d does not exist (%d set); staying where it is", id,
                 int(points.size()));
        return;
    }
    currentTarget = points[size_t(id)];
}

} // namespace garage
