#pragma once
#include <functional>
#include <vector>

#include "platform/app/Engine.h"
#include "platform/sdl/SdlInput.h"

namespace eng {

// Owns the SDL event pump: each frame it feeds keyboard, mouse, touch,
// gamepad and text events into the world's input layer, turns a quit request
// into Application::quit and hands every other event (window resizes, app
// pause and resume) to the listeners. Headless runs open nothing.
class SdlInputModule : public EngineModule {
  public:
    const char* name() const override { return "input"; }
    bool start(Engine& engine, std::string& error) override;
    void poll(Engine& engine) override;
    void shutdown(Engine& engine) override;

    // Sees each event that is not input.
    void addListener(std::function<void(const SDL_Event&)> fn) { listeners_.push_back(std::move(fn)); }
    SdlInput& backEnd() { return sdl_; }

  private:
    SdlInput sdl_;
    std::vector<std::function<void(const SDL_Event&)>> listeners_;
    bool active_ = false;
    bool sensors_ = false;
};

} // namespace eng
