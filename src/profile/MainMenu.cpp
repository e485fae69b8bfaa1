#include "profile/MainMenu.h"

#include "platform/app/Application.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "profile/ProfileStore.h"

namespace profile {

void MainMenu::reflect(eng::TypeBuilder<MainMenu>& b) {
    ENG_FIELD(b, Loading);
    ENG_OP(b, LoadLevel);
    ENG_OP(b, Exit);
}

void MainMenu::LoadLevel(std::string name) {
    setActive(Loading.get(), true);
    // Last: outside a frame the load replaces this scene, and this object, at once.
    world().loadScene(name);
}

void MainMenu::Exit() {
    eng::Application::quit();
}

} // namespace profile
