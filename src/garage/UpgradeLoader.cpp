/*
 * Replaces a drivable car's engine, speed and brake values at start with those of its stored
 * upgrade levels, each level being an index into the matching list.
 */
#include "garage/UpgradeLoader.h"

#include "garage/GarageUi.h"
#include "platform/core/World.h"
#include "platform/store/SaveStore.h"
#include "profile/ProfileStore.h"
#include "vehicle/VehicleController2017.h"

using namespace eng;
using profile::store;

namespace garage {

void UpgradeLoader::reflect(TypeBuilder<UpgradeLoader>& b) {
    ENG_FIELD(b, enginePower);
    ENG_FIELD(b, maxSpeed);
    ENG_FIELD(b, brakeUpgrade);
    ENG_FIELD(b, car);
    ENG_FIELD(b, carNumber);
}

void UpgradeLoader::start() {
    // In scenes named as garage or menu the car keeps its own values.
    const std::string& scene = world().activeSceneName();
    if (profile::sceneNameContains(scene, "Garage") || profile::sceneNameContains(scene, "Menu"))
        return;
    car = getComponent<vehicle::VehicleController2017>();
    if (!car)
        return;
    // Returns null for an empty list, which leaves that value of the drive model untouched.
    // Otherwise the pointer leads into the member vector, so it stays valid after the lambda
    // returns. For car 2 the engine level is read from "Engine2", and a level never stored counts
    // as 0.
    auto level = [&](const char* key, const std::vector<float>& values) -> const float* {
        if (values.empty())
            return nullptr;
        int m = carNumber >= 0 ? carNumber : store().getInt("CarID", 0);
        int v = store().getInt(key + std::to_string(m), 0);
        return &values[size_t(clampIndex(v, int(values.size()), key))];
    };
    if (const float* v = level("Engine", enginePower))
        car->enginePower = *v;
    if (const float* v = level("Speed", maxSpeed))
        car->maxSpeed = *v;
    if (const float* v = level("Brake", brakeUpgrade))
        car->brakePower = *v;
}

} // namespace garage
