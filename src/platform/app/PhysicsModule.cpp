/*
 * Fetches the world's physics system at start-up and subscribes it to the engine's teleport
 * callbacks.
 */
#include "platform/app/PhysicsModule.h"

#include "platform/physics/PhysicsSystem.h"

namespace eng {

bool PhysicsModule::start(Engine& engine, std::string&) {
    PhysicsSystem::of(engine.world());
    engine.onTeleport.push_back(
        [&engine](GameObject& go) { PhysicsSystem::of(engine.world()).teleported(go); });
    return true;
}

} // namespace eng
