/*
 * Decides at start, from the active scene's name, which camera objects are on: MenuCamera can just
 * switch itself off, while GarageSettings sets its rig either way.
 */
#include "profile/GarageCameras.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "profile/ProfileStore.h"

namespace profile {

void GarageSettings::reflect(eng::TypeBuilder<GarageSettings>& b) {
    ENG_FIELD(b, garageSceneName);
    ENG_FIELD(b, cameraParent).required();
}

void MenuCamera::start() {
    if (sceneNameContains(world().activeSceneName(), "Garage"))
        gameObject()->setActive(false);
}

void GarageSettings::start() {
    setActive(cameraParent.get(), !sceneNameContains(world().activeSceneName(), garageSceneName));
}

} // namespace profile
