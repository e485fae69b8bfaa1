#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace vehicle {
class VehicleController2017;
}

namespace garage {

// On a drivable car: engine power, top speed and brake power of the stored
// upgrade levels, written into the drive model before it first drives.
class UpgradeLoader : public eng::Component {
  public:
    std::vector<float> enginePower;
    std::vector<float> maxSpeed;
    std::vector<float> brakeUpgrade;
    eng::Ref<vehicle::VehicleController2017> car;
    // The car index whose levels apply; below 0 the stored "CarID" names it.
    int carNumber = -1;

    void start() override;
    static void reflect(eng::TypeBuilder<UpgradeLoader>& b);
};

} // namespace garage
