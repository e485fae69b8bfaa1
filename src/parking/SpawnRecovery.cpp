#include "parking/SpawnRecovery.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsSystem.h"

using namespace eng;

namespace parking {

void SpawnRecovery::reflect(TypeBuilder<SpawnRecovery>& b) {
    ENG_FIELD(b, fallHeight);
    ENG_FIELD(b, recoveries).runtime();
}

void SpawnRecovery::fixedUpdate() {
    GameObject* car = world().findWithTag("Player");
    if (!car || car->transform()->position().y >= fallHeight)
        return;
    LOG_WARN("'%s' fell out of the level at (%.1f, %.1f, %.1f); put back at the spawn point",
             car->name().c_str(), car->transform()->position().x, car->transform()->position().y,
             car->transform()->position().z);
    car->transform()->setPositionAndRotation(transform()->position(), transform()->rotation());
    PhysicsSystem::of(world()).teleported(*car);
    ++recoveries;
}

} // namespace parking
