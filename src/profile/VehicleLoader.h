#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace profile {

// Puts the car chosen under "CarID" at the loader, unless a "Player" exists.
// Templates are names under assets/templates.
class VehicleLoader : public eng::Component {
  public:
    std::vector<std::string> Vehicle;

    void awake() override;
    static void reflect(eng::TypeBuilder<VehicleLoader>& b);
};

// Puts the car chosen under "CarSelected" at the spawner, always.
class CarSpawner : public eng::Component {
  public:
    int ObjToSpawn = 0;
    eng::Ref<eng::Transform> SpawnPoint;
    std::vector<std::string> ObjSelected;

    void start() override;
    void Back(std::string lev);
    static void reflect(eng::TypeBuilder<CarSpawner>& b);
};

// A copy of templates[index] at `at`; null (logged) when the index is out of range.
eng::GameObject* spawnCar(eng::World& world, const std::vector<std::string>& templates, int index,
                          const eng::Transform& at, const char* who);

} // namespace profile
