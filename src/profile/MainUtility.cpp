/*
 * Prepares the menu scene and serves its buttons and keys. awake sets the screen and camera aspect
 * and then seeds the profile if it is new; update polls Escape and, when developerKeys is set, the
 * two developer keys. The remaining methods are thin operations for buttons to bind.
 */
#include "profile/MainUtility.h"

#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "profile/ProfileStore.h"
#include "profile/Purchase.h"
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
    // The marker is part of the batch below, so later starts stop here and keep the player's coins
    // and purchases.
    if (holds(keys::FirstRun(), kYes))
        return;
    // One batch: a kill part way through never leaves a half-seeded profile
    // marked as seeded.
    WriteSet seed;
    seed.set(keys::FirstRun(), kYes).set(keys::LevelNum(), 1).set(keys::AmbientSound(), kYes);
    seed.set(keys::Sea(), kYes).set(keys::Car(0), kYes).set(keys::CarColor(0), 0).set(keys::CarColor(1), 3);
    seed.set(keys::Coins(), startingScore).set(keys::LevelXP(), 1);
    // Marks item 0 of each of the three kinds as owned for indices 0 to 9, 30 keys in all.
    for (int i = 0; i < 10; ++i)
        for (ShopItem kind : {ShopItem::Ring, ShopItem::Spoiler, ShopItem::Mirror})
            seed.set(keys::ShopItemOwned(i, kind, 0), kYes);
    seed.apply();
}

void MainUtility::awake() {
    eng::Screen::setResolution(xx, yy, true);
    // The camera's aspect goes before the profile is read, as the menu expects.
    if (eng::GameObject* cam = world().findWithTag("MainCamera"))
        UiFields::set(cam, "Camera", "aspect", 16.0f / 9.0f);
    seedProfile(startingScore);
}

void MainUtility::update() {
    // Stands before the developerKeys test, so the exit menu works whatever that flag says.
    if (eng::InputApi::getKeyDown(eng::KeyCode::Escape))
        toggleActive(exitMenu.get());
    if (!developerKeys)
        return;
    // Clearing comes before paying: with H and E pressed in the same frame, the 14000 coins go to
    // the cleared profile. The starting values are not written again here, since seeding happens
    // in awake.
    if (eng::InputApi::getKeyDown(eng::KeyCode::H)) {
        clearAll();
        LOG_INFO("developer key H: the whole profile was cleared");
    }
    if (eng::InputApi::getKeyDown(eng::KeyCode::E))
        payOut(keys::Coins(), 14000);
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
    // The panel goes on before the load is requested, so it is up while the scene loads in the
    // background.
    setActive(Loading.get(), true);
    world().loadSceneAsync(name);
}

void MainUtility::OpenURL(std::string val) {
    eng::Application::openURL(val);
}

} // namespace profile
