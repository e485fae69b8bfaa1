/*
 * Turns a stored car choice into an object in the scene. Both components get their index from
 * readIndex and pass it to spawnCar with their own template list and transform, so the range check
 * and the warning sit in one place. VehicleLoader does this in awake, CarSpawner in start.
 */
#include "profile/VehicleLoader.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "profile/Profile.h"
#include "profile/ProfileStore.h"

namespace profile {

void VehicleLoader::reflect(eng::TypeBuilder<VehicleLoader>& b) {
    ENG_FIELD(b, Vehicle);
}

void CarSpawner::reflect(eng::TypeBuilder<CarSpawner>& b) {
    ENG_FIELD(b, ObjToSpawn).runtime();
    ENG_FIELD(b, SpawnPoint).runtime();
    ENG_FIELD(b, ObjSelected);
    ENG_OP(b, Back);
}

eng::GameObject* spawnCar(eng::World& world, const std::vector<std::string>& templates, int index,
                          const eng::Transform& at, const char* who) {
    // With three templates, 0 to 2 pass and 3 is refused; an empty list refuses every index, so
    // the lookup below stays in bounds.
    if (index < 0 || size_t(index) >= templates.size()) {
        LOG_WARN("%s: car index %d has no template (%zu known); no car spawned", who, index,
                 templates.size());
        return nullptr;
    }
    return world.instantiateTemplate(templates[size_t(index)], at.position(), at.rotation());
}

void VehicleLoader::awake() {
    if (world().findWithTag("Player"))
        return;
    // A stored index outside the list (an edited or older profile) still gets the player a car.
    spawnCar(world(), Vehicle, readIndex(keys::CarID(), int(Vehicle.size()), "car"), *transform(),
             "VehicleLoader");
}

void CarSpawner::start() {
    ObjToSpawn = readIndex(keys::CarSelected(), int(ObjSelected.size()), "car");
    SpawnPoint = transform();
    spawnCar(world(), ObjSelected, ObjToSpawn, *SpawnPoint, "CarSpawner");
}

void CarSpawner::Back(std::string lev) {
    world().loadScene(lev);
}

} // namespace profile
