/*
 * Switches to a fixed camera when an object tagged Player enters the trigger and locks camera
 * changes until it leaves, when camera 0 returns. The manager is looked up once in start; without
 * one, both trigger handlers do nothing.
 */
#include "vehicle/TrailerCamera.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "vehicle/CameraManager.h"

using namespace eng;

namespace vehicle {

void TrailerCamera::reflect(TypeBuilder<TrailerCamera>& b) {
    ENG_FIELD(b, manager).runtime();
    ENG_FIELD(b, cameraIndex).nonNegative();
    ENG_FIELD(b, helpArrow);
    ENG_FIELD(b, checkPoints);
}

void TrailerCamera::start() {
    if (checkPoints)
        checkPoints->setActive(false);
    manager = world().findObjectOfType<CameraManager>();
}

void TrailerCamera::onTriggerEnter(Collider& other) {
    if (!other.compareTag("Player") || !manager)
        return;
    manager->ActivateCam(cameraIndex);
    manager->canChangeCamera = false;
    if (checkPoints)
        checkPoints->setActive(true);
    // The arrow goes for good on the first entry, while checkPoints, hidden since start, stays
    // shown after the car leaves.
    if (helpArrow)
        world().destroy(helpArrow.get());
}

void TrailerCamera::onTriggerExit(Collider& other) {
    if (!other.compareTag("Player") || !manager)
        return;
    manager->ActivateCam(0);
    manager->canChangeCamera = true;
}

} // namespace vehicle
