#include "app/App.h"

#include "platform/app/AppLifecycle.h"
#include "platform/app/AudioModule.h"
#include "platform/app/PhysicsModule.h"
#include "platform/app/RenderModule.h"
#include "platform/app/SdlInputModule.h"
#include "platform/app/TweenModule.h"
#include "platform/app/UiModule.h"

namespace app {

// The platform modules, in start order.
void addModules(eng::Engine& engine) {
    // Tweens first, so they run before the other systems' late updates.
    engine.addModule(std::make_unique<eng::TweenModule>());
    engine.addModule(std::make_unique<eng::RenderModule>());
    // The one SDL event pump: keys, mouse, touches, gamepads, quit.
    auto input = std::make_unique<eng::SdlInputModule>();
    // Background, foreground, the system ending the app, low memory, a lost GL context.
    input->addListener([&engine](const SDL_Event& e) { eng::handleLifecycleEvent(engine, e); });
    engine.addModule(std::move(input));
    engine.addModule(std::make_unique<eng::AudioModule>());
    engine.addModule(std::make_unique<eng::PhysicsModule>());
    // After the renderer: the UI draws in its overlay pass.
    engine.addModule(std::make_unique<eng::UiModule>());
}

} // namespace app
