// What the garages sold survives a restart: two runs of the real program on
// one data folder, the first buying and fitting, the second only looking.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/game/RestartRun.h"

namespace {

// Drives the garage scenes by script in a first run, then checks the stored values and the scenes
// built from them in a second. Both go through one RestartRun object, and only the first script
// clears the store, so the second starts from what the first left. The first result is an ASSERT
// because the second script's expected numbers depend on every purchase having gone through.
TEST(GarageRestart, PurchasesFitsAndSettingsComeBackAfterARestart) {
    testing_support::RestartRun runs("parking_garage_restart");
    std::string out;
    ASSERT_EQ(runs.run("first.txt", R"(store clear
load Menu
frames 2
store set int Money 9000
store set int Coins 5000
load Garage
frames 2
call Garage CarSelector Next
call Garage CarSelector Next
frames 1
call Garage CarSelector BuyFunc
call Garage CarSelector SelectFunc
frames 1
call Garage TuningController NextTuningCategory
call Garage TuningController NextTuningPart
call Garage TuningController BuyPart
call Garage TuningController SelectTuningPart
call Garage DetailsTuning1 SetBackOffSet 0.03
call Garage DetailsTuning1 Back
load VehicleGarage
frames 2
call Garage VehicleSelect NextCar
call Garage VehicleSelect NextCar
call Garage VehicleSelect BuyCar
expect store int Coins == 0
)",
                       out),
              0)
        << out;
    // Store checks come before any scene loads, so they read the saved values before scene code
    // can rewrite them. Money 2000 means 7000 of the 9000 was spent, and CarSelected 2 follows
    // from two Next calls on a cleared store. The later checks look at the objects in the garage
    // and in a level.
    out.clear();
    EXPECT_EQ(runs.run("second.txt", R"(expect store int Money == 2000
expect store int 2CarUnlocked == 1
expect store int CarSelected == 2
expect store int "Arrow Coupe_RearBumper_1" == 1
expect store int 2RearBumperSelected == 1
expect store float "Arrow Coupe_BackOffset" == 0.03
expect store int Car2 == 3
expect store int CarID == 2
load Garage
frames 2
expect field Garage CarSelector CarSelected == 2
expect text "Canvas/Main Menu/Car Card/Locked" == "Unloked"
expect active "Stand/Cars/Car 2/Body/BodyKit/RearBumper_1" true
expect field Garage DetailsTuning1 BackOffset == 0.03
load LevelCheckSelected
frames 2
expect active Car_Coupe/Body/BodyKit/RearBumper_1 true
)",
                       out),
              0)
        << out;
}

} // namespace
