#pragma once
#include <SDL_events.h>

namespace eng {

class Engine;

// Turns the system's app events into the engine's lifecycle: background and
// foreground (also a desktop window minimised and restored), the system
// ending the app, low memory and a lost GL context. True when the event was
// one of these.
bool handleLifecycleEvent(Engine& engine, const SDL_Event& event);

} // namespace eng
