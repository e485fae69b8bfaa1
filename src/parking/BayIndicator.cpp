/*
 * Leads the player to the parking bay. A sequence begun in start() waits for the end of the frame,
 * fills in an unset bay and beacon from the scene, then aims the car's FlashLight at the bay
 * unless a route has checkpoints. update() shows or hides the beacon by distance, and does nothing
 * until beacon, car and bay are all known.
 */
#include "parking/BayIndicator.h"

#include "parking/Checkpoints.h"
#include "parking/ParkingManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/FlashLight.h"

using namespace eng;

namespace parking {

void BayIndicator::reflect(TypeBuilder<BayIndicator>& b) {
    ENG_FIELD(b, bay);
    ENG_FIELD(b, beacon);
    ENG_FIELD(b, hideDistance);
    ENG_FIELD(b, guiding).runtime();
}

void BayIndicator::start() {
    startSequence(takeCar());
}

Sequence BayIndicator::takeCar() {
    // After the level loader has shown a level and the car has been spawned.
    co_await EndOfFrame();
    if (!bay)
        if (auto* m = world().findObjectOfType<ParkingManager>(); m && m->ParkRenderer)
            bay = m->ParkRenderer->transform();
    if (bay && !beacon)
        if (Transform* parent = bay->parent())
            if (Transform* b = parent->find("Beacon"))
                beacon = b->gameObject();
    GameObject* player = world().findWithTag("Player");
    if (!player || !bay)
        co_return;
    // Kept before the route check, so the beacon still follows the distance on a level whose route
    // leads the indicators.
    car_ = player->transform();
    auto* route = world().findObjectOfType<CheckpointManager>();
    if (route && !route->checkpoints.empty())
        co_return; // the route leads the indicators
    if (auto* flash = player->getComponent<vehicle::FlashLight>()) {
        flash->tTarget = bay.get();
        flash->isActive = true;
        guiding = true;
    }
}

void BayIndicator::update() {
    if (!beacon || !car_ || !bay)
        return;
    Vec3 d = car_->position() - bay->position();
    // Height is ignored; at the default 7 the squared ground distance is compared with 49.
    d.y = 0;
    bool near = d.sqrMagnitude() < hideDistance * hideDistance;
    if (beacon->activeSelf() == near)
        beacon->setActive(!near);
}

} // namespace parking
