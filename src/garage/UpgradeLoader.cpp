#include "garage/UpgradeLoader.h"

#include "garage/GarageUi.h"
#include "platform/core/World.h"
#include "profile/Profile.h"
#include "profile/ProfileStore.h"
#include "vehicle/VehicleController2017.h"

using namespace eng;

namespace garage {

void UpgradeLoader::reflect(TypeBuilder<UpgradeLoader>& b) {
    ENG_FIELD(b, enginePower);
    ENG_FIELD(b, maxSpeed);
    ENG_FIELD(b, brakeUpgrade);
    ENG_FIELD(b, car);
    ENG_FIELD(b, carNumber);
}

void UpgradeLoader::start() {
    const std::string& scene = world().activeSceneName();
    if (profile::sceneNameContains(scene, "Garage") || profile::sceneNameContains(scene, "Menu"))
        return;
    car = getComponent<vehicle::VehicleController2017>();
    if (!car)
        return;
    auto level = [&](profile::Upgrade kind, const std::vector<float>& values) -> const float* {
        if (values.empty())
            return nullptr;
        int m = carNumber >= 0 ? carNumber : profile::read(profile::keys::CarID());
        profile::IntKey key = profile::keys::DriveLevel(kind, m);
        int v = profile::read(key);
        return &values[size_t(clampIndex(v, int(values.size()), key.name.c_str()))];
    };
    if (const float* v = level(profile::Upgrade::Engine, enginePower))
        car->enginePower = *v;
    if (const float* v = level(profile::Upgrade::Turbo, maxSpeed))
        car->maxSpeed = *v;
    if (const float* v = level(profile::Upgrade::Brake, brakeUpgrade))
        car->brakePower = *v;
}

} // namespace garage
