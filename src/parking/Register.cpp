/*
 * Hands the parking component types and the Tracks record to the engine's registry in a single
 * pass, guarded so that repeated calls do nothing. A new component type needs both its header
 * above and its own line in the list.
 */
#include "parking/Register.h"

#include "parking/BayIndicator.h"
#include "parking/BaySensors.h"
#include "parking/Checkpoints.h"
#include "parking/CollisionItem.h"
#include "parking/ControlScheme.h"
#include "parking/GhostCar.h"
#include "parking/LevelEditor.h"
#include "parking/LevelHelp.h"
#include "parking/LevelMap.h"
#include "parking/LevelPause.h"
#include "parking/MyLevelBest.h"
#include "parking/MyLevelBuilder.h"
#include "parking/MyLevelList.h"
#include "parking/NightDrive.h"
#include "parking/ParkingAutopilot.h"
#include "parking/ParkingManager.h"
#include "parking/RaceSelection.h"
#include "parking/ReplayPlayer.h"
#include "parking/ReplayRecorder.h"
#include "parking/ResultScreen.h"
#include "parking/ShowMe.h"
#include "parking/SpawnRecovery.h"
#include "parking/TopCameraFraming.h"
#include "parking/Trailer.h"
#include "platform/core/Registry.h"

namespace parking {

void registerParking(eng::Registry& r) {
    // The first call for a registry gets through and marks the "parking" key; a second one returns
    // here, so no type is registered twice.
    if (!r.once("parking"))
        return;
    ENG_REFLECT(r, ParkingManager);
    ENG_REFLECT(r, ParkingTrigger);
    ENG_REFLECT(r, TriggerFrontBack);
    ENG_REFLECT(r, CollisionItem);
    ENG_REFLECT(r, CollisionItemCar);
    ENG_REFLECT(r, CollisionDamage);
    ENG_REFLECT(r, CheckpointManager);
    ENG_REFLECT(r, Checkpoint);
    ENG_REFLECT(r, Success);
    ENG_REFLECT(r, TimeDown);
    ENG_REFLECT(r, Timer);
    // Tracks is a plain struct and not a Component, hence the record form. It is registered ahead
    // of RaceSelection, whose track field is a vector of these records.
    ENG_RECORD(r, Tracks);
    ENG_REFLECT(r, RaceSelection);
    ENG_REFLECT(r, Trailer);
    ENG_REFLECT(r, TrailerHitch);
    ENG_REFLECT(r, unattachBump);
    ENG_REFLECT(r, RuntimeWH);
    ENG_REFLECT(r, ParkingAutopilot);
    ENG_REFLECT(r, SpawnRecovery);
    ENG_REFLECT(r, LevelPause);
    ENG_REFLECT(r, ControlScheme);
    ENG_REFLECT(r, BayIndicator);
    ENG_REFLECT(r, LevelHelp);
    ENG_REFLECT(r, TopCameraFraming);
    ENG_REFLECT(r, LevelMap);
    ENG_REFLECT(r, NightDrive);
    ENG_REFLECT(r, ReplayRecorder);
    ENG_REFLECT(r, ReplayPlayer);
    ENG_REFLECT(r, GhostCar);
    ENG_REFLECT(r, LevelEditor);
    ENG_REFLECT(r, MyLevelBuilder);
    ENG_REFLECT(r, MyLevelList);
    ENG_REFLECT(r, MyLevelBest);
    ENG_REFLECT(r, ShowMe);
}

} // namespace parking
