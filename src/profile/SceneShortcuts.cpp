#include "profile/SceneShortcuts.h"

#include "platform/app/Application.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace profile {

void Quit::update() {
    if (eng::InputApi::getKeyDown(esc))
        eng::Application::quit();
}

void RestartScene::update() {
    if (eng::InputApi::getKeyDown(RestartKey))
        world().loadScene(Scene);
}

void ChangeSceneWithReturn::update() {
    if (eng::InputApi::getKeyDown(eng::KeyCode::Return))
        world().loadScene(scene);
}

} // namespace profile
