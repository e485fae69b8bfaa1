#include "app/App.h"

namespace app {

// Window, renderer, audio and physics modules join here as they land.
void addModules(eng::Engine& engine) { (void)engine; }

}  // namespace app
