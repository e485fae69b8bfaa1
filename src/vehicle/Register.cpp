/*
 * Enters the vehicle component types in the registry it is given, one after another, behind a
 * guard that lets the list run once. The types' own headers are included here because each entry
 * names the class itself, while Register.h needs no more than a forward declaration of the
 * registry.
 */
#include "vehicle/Register.h"

#include "platform/core/Registry.h"
#include "vehicle/CameraController.h"
#include "vehicle/CameraManager.h"
#include "vehicle/CameraMove.h"
#include "vehicle/CameraZoom.h"
#include "vehicle/CarBodyRig.h"
#include "vehicle/CarController.h"
#include "vehicle/CarSwitcher.h"
#include "vehicle/DragCamera.h"
#include "vehicle/FlashLight.h"
#include "vehicle/HeadLight.h"
#include "vehicle/LightFlashing.h"
#include "vehicle/PlayerCarInput.h"
#include "vehicle/PlayerScript.h"
#include "vehicle/SkidMarks.h"
#include "vehicle/SkidTrail.h"
#include "vehicle/SmoothFollow2.h"
#include "vehicle/SpeedoMeterScript.h"
#include "vehicle/SteeringWheel.h"
#include "vehicle/TimedObjectDetroyer.h"
#include "vehicle/TrailerCamera.h"
#include "vehicle/TurnlightsIndicators.h"
#include "vehicle/VehicleAudio2017.h"
#include "vehicle/VehicleController2017.h"
#include "vehicle/VehicleHorn.h"
#include "vehicle/VehicleNitro.h"

using namespace eng;

namespace vehicle {

void registerVehicle(Registry& r) {
    // The name is the guard's key: a repeated call with the same registry returns here, so no type
    // is entered twice.
    if (!r.once("vehicle"))
        return;
    // A new component of this folder needs both its include above and an entry in this list.
    ENG_REFLECT(r, VehicleController2017);
    ENG_REFLECT(r, VehicleAudio2017);
    ENG_REFLECT(r, VehicleHorn);
    ENG_REFLECT(r, PlayerCarInput);
    ENG_REFLECT(r, CarBodyRig);
    ENG_REFLECT(r, CarSwitcher);
    ENG_REFLECT(r, VehicleNitro);
    ENG_REFLECT(r, SkidMarks);
    ENG_REFLECT(r, SkidTrail);
    ENG_REFLECT(r, FlashLight);
    ENG_REFLECT(r, HeadLight);
    ENG_REFLECT(r, LightFlashing);
    ENG_REFLECT(r, TurnlightsIndicators);
    // The header's file name has this same spelling, so a rename must cover both.
    ENG_REFLECT(r, TimedObjectDetroyer);
    ENG_REFLECT(r, SteeringWheel);
    ENG_REFLECT(r, PlayerScript);
    ENG_REFLECT(r, SpeedoMeterScript);
    ENG_REFLECT(r, CarController);
    ENG_REFLECT(r, CameraManager);
    ENG_REFLECT(r, TrailerCamera);
    ENG_REFLECT(r, CameraMove);
    ENG_REFLECT(r, DragCamera);
    ENG_REFLECT(r, SmoothFollow2);
    ENG_REFLECT(r, CameraController);
    ENG_REFLECT(r, CameraZoom);
}

} // namespace vehicle
