/*
 * Polls one key per component on each update and quits or loads a scene when it goes down.
 */
#include "profile/SceneShortcuts.h"

#include "platform/app/Application.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace profile {

void Quit::reflect(eng::TypeBuilder<Quit>& b) {
    ENG_FIELD(b, esc);
}

void RestartScene::reflect(eng::TypeBuilder<RestartScene>& b) {
    ENG_FIELD(b, RestartKey);
    ENG_FIELD(b, Scene);
}

void ChangeSceneWithReturn::reflect(eng::TypeBuilder<ChangeSceneWithReturn>& b) {
    ENG_FIELD(b, scene);
}

void Quit::update() {
    // The field holds a key code, 0 until set, and need not be Escape.
    if (eng::InputApi::getKeyDown(esc))
        eng::Application::quit();
}

void RestartScene::update() {
    if (eng::InputApi::getKeyDown(RestartKey))
        world().loadScene(Scene);
}

void ChangeSceneWithReturn::update() {
    // The key is fixed here, so reflect exposes only the scene.
    if (eng::InputApi::getKeyDown(eng::KeyCode::Return))
        world().loadScene(scene);
}

} // namespace profile
