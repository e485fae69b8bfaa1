/*
 * Asks for the world's tween system once so that it exists from start-up.
 */
#include "platform/app/TweenModule.h"

#include "platform/tween/TweenSystem.h"

namespace eng {

bool TweenModule::start(Engine& engine, std::string&) {
    TweenSystem::of(engine.world());
    return true;
}

} // namespace eng
