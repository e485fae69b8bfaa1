#include "vehicle/TimedObjectDetroyer.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

using namespace eng;

void TimedObjectDetroyer::start() {
    startSequence(destroyLater());
}

Sequence TimedObjectDetroyer::destroyLater() {
    co_await WaitForSeconds(destroyTime);
    world().destroy(gameObject());
}
