#include "platform/app/SdlInputModule.h"

#include "platform/app/Application.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/ui/InputField.h"

namespace eng {

bool SdlInputModule::start(Engine& engine, std::string&) {
    if (engine.options().headless)
        return true;
#ifdef __ANDROID__
    // The back button reaches the game (as Escape), which decides whether it leaves.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
#endif
    // Without gamepad support the keyboard, mouse and touches still work.
    if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        LOG_WARN("input: gamepads unavailable: %s", SDL_GetError());
        if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
            LOG_WARN("input: no SDL events: %s", SDL_GetError());
            return true;
        }
    }
    // Tilt steering reads the accelerometer; desktops simply have none.
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
        sensors_ = true;
        if (!sdl_.openAccelerometer())
            LOG_INFO("input: no accelerometer; tilt steering stays centred");
    } else {
        LOG_INFO("input: no sensor support: %s", SDL_GetError());
    }
    // Text events only while an input field asks for them.
    SDL_StopTextInput();
    InputField::textEntryHook = [](bool on) {
        if (on)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    };
    active_ = true;
    return true;
}

void SdlInputModule::poll(Engine& engine) {
    if (!active_)
        return;
    Input& input = engine.world().input();
    input.setScreenSize(Screen::width(), Screen::height());
    sdl_.pump(input, [&](const SDL_Event& e) {
        if (e.type == SDL_QUIT)
            Application::quit();
        // A quit event reaches the listeners too, after Application::quit has been called.
        for (auto& fn : listeners_)
            fn(e);
    });
}

void SdlInputModule::shutdown(Engine&) {
    if (!active_)
        return;
    active_ = false;
    InputField::textEntryHook = nullptr;
    sdl_.closeControllers();
    sdl_.closeAccelerometer();
    if (sensors_)
        SDL_QuitSubSystem(SDL_INIT_SENSOR);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

} // namespace eng
