#include "app/App.h"

#include "platform/window/RenderModule.h"

namespace app {

// Window, renderer, audio and physics modules join here as they land.
void addModules(eng::Engine& engine) { engine.addModule(std::make_unique<eng::RenderModule>()); }

}  // namespace app
