/*
 * Makes the folder's types known to the registry in a single pass, guarded so that repeated calls
 * do no work. Plain records go in first and components after them, each through its own reflect
 * function. A new component needs its header included above and a line in the second group; a
 * record type it holds needs a line in the first.
 */
#include "garage/Register.h"

#include "garage/CameraRotate.h"
#include "garage/CarAccessories.h"
#include "garage/CarRepairSystem.h"
#include "garage/CarSelector.h"
#include "garage/DetailsTuning1.h"
#include "garage/GarageCamera.h"
#include "garage/LookComponents.h"
#include "garage/ModelViewControls.h"
#include "garage/PerformanceTuning.h"
#include "garage/ShopSelection.h"
#include "garage/T_Shop.h"
#include "garage/TuningController.h"
#include "garage/TuningLoader.h"
#include "garage/TuningParts.h"
#include "garage/UpgradeLoader.h"
#include "garage/VehicleSelect.h"
#include "platform/core/Registry.h"

namespace garage {

void registerGarage(eng::Registry& r) {
    // The name "garage" is the key for the guard, so it must stay distinct from the names other
    // callers give to once.
    if (!r.once("garage"))
        return;
    // Records first: the component fields that hold them look them up.
    ENG_RECORD(r, FrontBumperParts);
    ENG_RECORD(r, RearBumperParts);
    ENG_RECORD(r, SideSkirtParts);
    ENG_RECORD(r, HoodsParts);
    ENG_RECORD(r, RoofsParts);
    ENG_RECORD(r, SpoilersParts);
    ENG_RECORD(r, WheelsParts);
    ENG_RECORD(r, TuningCars);
    // These three come before PerformanceTuning.Cars, whose fields are vectors of them.
    ENG_RECORD(r, Engine);
    ENG_RECORD(r, Turbo);
    ENG_RECORD(r, Brake);
    // Four classes each nest a struct called Cars, so these are registered with the outer class in
    // the name to keep them apart.
    eng::reflectRecord<CarSelector::Cars>(r, "CarSelector.Cars");
    eng::reflectRecord<PerformanceTuning::Cars>(r, "PerformanceTuning.Cars");
    eng::reflectRecord<DetailsTuning1::Cars>(r, "DetailsTuning1.Cars");
    eng::reflectRecord<CarRepairSystem::Cars>(r, "CarRepairSystem.Cars");

    // From here on come the components, whose record fields rely on the entries above.
    ENG_REFLECT(r, CarSelector);
    ENG_REFLECT(r, VehicleSelect);
    ENG_REFLECT(r, TuningController);
    ENG_REFLECT(r, TuningLoader);
    ENG_REFLECT(r, RandomTuning);
    ENG_REFLECT(r, PerformanceTuning);
    ENG_REFLECT(r, UpgradeLoader);
    ENG_REFLECT(r, DetailsTuning1);
    ENG_REFLECT(r, T_Shop);
    ENG_REFLECT(r, T_RingSelection);
    ENG_REFLECT(r, T_SpoilerSelection);
    ENG_REFLECT(r, T_MirrorSelection);
    ENG_REFLECT(r, T_Rings);
    ENG_REFLECT(r, T_Spoiler);
    ENG_REFLECT(r, T_Mirror);
    ENG_REFLECT(r, ControllSelection);
    ENG_REFLECT(r, CarRepairSystem);
    ENG_REFLECT(r, CameraRotate);
    ENG_REFLECT(r, ModelViewControls);
    ENG_REFLECT(r, GarageCamera);
    ENG_REFLECT(r, LookTarget);
    ENG_REFLECT(r, CameraLook);
    ENG_REFLECT(r, Rotator);
    ENG_REFLECT(r, GRCamRotate);
    ENG_REFLECT(r, FollowHeading);
}

} // namespace garage
