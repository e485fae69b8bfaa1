/*
 * Turns contacts with the sensors around a bay into flags on a ParkingManager. In both classes the
 * trigger callbacks go through setFlag(), which filters by tag and by the sensor's own setting
 * before it writes true or false. Nothing is judged here; the flags are only raised and lowered.
 */
#include "parking/BaySensors.h"

#include "parking/ParkingManager.h"
#include "platform/physics/Collider.h"

using namespace eng;

namespace parking {

void ParkingTrigger::reflect(TypeBuilder<ParkingTrigger>& b) {
    ENG_FIELD(b, tNum);
    ENG_FIELD(b, tManager).required();
}

void ParkingTrigger::setFlag(const Collider& other, bool on) {
    if (!tManager || !(other.compareTag("Player") || other.compareTag("Trailer")))
        return;
    switch (tNum) {
    case 1:
        tManager->t0 = on;
        break;
    case 2:
        tManager->t1 = on;
        break;
    case 3:
        tManager->t2 = on;
        break;
    case 4:
        tManager->t3 = on;
        break;
    // Numbers outside 1 to 4, the default 0 among them, change no flag.
    default:
        break;
    }
}

// Raised on every stay, not just on entry: when one of two tagged colliders leaves, the exit
// clears the flag and the next stay of the other sets it again.
void ParkingTrigger::onTriggerStay(Collider& other) {
    setFlag(other, true);
}

void ParkingTrigger::onTriggerExit(Collider& other) {
    setFlag(other, false);
}

void TriggerFrontBack::reflect(TypeBuilder<TriggerFrontBack>& b) {
    ENG_FIELD(b, manager).required();
    ENG_FIELD(b, triggerType);
}

void TriggerFrontBack::setFlag(const Collider& other, bool on) {
    if (!manager)
        return;
    if (triggerType == TriggerType::Front && other.compareTag("Front"))
        manager->tFront = on;
    else if (triggerType == TriggerType::Back && other.compareTag("Back"))
        manager->tBack = on;
}

void TriggerFrontBack::onTriggerEnter(Collider& other) {
    setFlag(other, true);
}

void TriggerFrontBack::onTriggerExit(Collider& other) {
    setFlag(other, false);
}

} // namespace parking
