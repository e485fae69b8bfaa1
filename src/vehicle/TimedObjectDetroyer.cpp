/*
 * Starts a sequence that waits destroyTime seconds and then destroys the whole game object, so
 * every other component on it goes too.
 */
#include "vehicle/TimedObjectDetroyer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

using namespace eng;

namespace vehicle {

void TimedObjectDetroyer::reflect(TypeBuilder<TimedObjectDetroyer>& b) {
    ENG_FIELD(b, destroyTime).nonNegative();
}

void TimedObjectDetroyer::start() {
    startSequence(destroyLater());
}

Sequence TimedObjectDetroyer::destroyLater() {
    co_await WaitForSeconds(destroyTime);
    world().destroy(gameObject());
}

} // namespace vehicle
