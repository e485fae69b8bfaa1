#include "platform/app/AppLifecycle.h"

#include "platform/app/Engine.h"

namespace eng {

bool handleLifecycleEvent(Engine& engine, const SDL_Event& e) {
    switch (e.type) {
    // A phone sends both; the first one pauses, the second finds it done.
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
        engine.pause();
        return true;
    case SDL_APP_DIDENTERFOREGROUND:
        engine.resume();
        return true;
    case SDL_APP_WILLENTERFOREGROUND:
        return true; // the GL context may not be back yet: resume on "did"
    case SDL_APP_TERMINATING:
        engine.terminating();
        return true;
    case SDL_APP_LOWMEMORY:
        engine.lowMemory();
        return true;
    case SDL_RENDER_DEVICE_RESET:
        engine.deviceReset();
        return true;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
            engine.pause();
            return true;
        }
        if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
            engine.resume();
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace eng
