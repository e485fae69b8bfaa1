#include "profile/MainUtility.h"

#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/store/SaveStore.h"
#include "profile/ProfileStore.h"
#include "profile/UiFields.h"

namespace profile {

void MainUtility::reflect(eng::TypeBuilder<MainUtility>& b) {
    ENG_FIELD(b, Loading);
    ENG_FIELD(b, exitMenu);
    ENG_FIELD(b, startingScore).nonNegative();
    ENG_FIELD(b, xx);
    ENG_FIELD(b, yy);
    ENG_FIELD(b, developerKeys);
    ENG_OP(b, Exit);
    ENG_OP(b, SetTrue);
    ENG_OP(b, SetFalse);
    ENG_OP(b, ToggleObject);
    ENG_OP(b, LoadLevel);
    ENG_OP(b, OpenURL);
}

bool MainUtility::developerKeysOn() {
    return developerKeysDefault();
}

void MainUtility::seedProfile(int startingScore) {
    eng::SaveStore& s = store();
    if (s.getInt("FirstRun") == 3)
        return;
    s.setInt("FirstRun", 3);
    s.setInt("LevelNum", 1);
    s.setInt("AmbientSound", 3);
    s.setInt("Sea", 3);
    s.setInt("Car0", 3);
    s.setInt("CarColor0", 0);
    s.setInt("CarColor1", 3);
    s.setInt("Coins", startingScore);
    s.setInt("LevelXP", 1);
    for (int i = 0; i < 10; ++i) {
        std::string n = std::to_string(i);
        s.setInt(n + "Ring0", 3);
        s.setInt(n + "Spoiler0", 3);
        s.setInt(n + "Mirror0", 3);
    }
}

void MainUtility::awake() {
    eng::Screen::setResolution(xx, yy, true);
    // The camera's aspect goes before the profile is read, as the menu expects.
    if (eng::GameObject* cam = world().findWithTag("MainCamera"))
        UiFields::set(cam, "Camera", "aspect", 16.0f / 9.0f);
    seedProfile(startingScore);
}

void MainUtility::update() {
    if (eng::InputApi::getKeyDown(eng::KeyCode::Escape))
        toggleActive(exitMenu.get());
    if (!developerKeys)
        return;
    if (eng::InputApi::getKeyDown(eng::KeyCode::H)) {
        store().deleteAll();
        LOG_INFO("developer key H: the whole profile was cleared");
    }
    if (eng::InputApi::getKeyDown(eng::KeyCode::E))
        store().setInt("Coins", store().getInt("Coins") + 14000);
}

void MainUtility::Exit() {
    eng::Application::quit();
}
void MainUtility::SetTrue(eng::GameObject* target) {
    setActive(target, true);
}
void MainUtility::SetFalse(eng::GameObject* target) {
    setActive(target, false);
}
void MainUtility::ToggleObject(eng::GameObject* target) {
    toggleActive(target);
}

void MainUtility::LoadLevel(std::string name) {
    setActive(Loading.get(), true);
    world().loadSceneAsync(name);
}

void MainUtility::OpenURL(std::string val) {
    eng::Application::openURL(val);
}

} // namespace profile
