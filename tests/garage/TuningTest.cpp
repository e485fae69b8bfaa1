/*
 * Tests visual parts and performance levels from the garage screen through to the components that
 * apply them to a car. Browsing changes only a preview, buying writes an unlock flag, and fitting
 * stores the chosen index; the loaders read that index when a scene starts. Unlock flags are keyed
 * by car name but fitted indices by car number, so both must be kept apart. CarSelector supplies
 * the current car, and a frame is run after it changes so that the tuning components can follow.
 */
#include "profile/ProfileFixture.h"

#include "garage/CarSelector.h"
#include "garage/PerformanceTuning.h"
#include "garage/TuningController.h"
#include "garage/TuningLoader.h"
#include "garage/UpgradeLoader.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "profile/UiFields.h"
#include "vehicle/VehicleController2017.h"

using namespace garage;
using profile::UiFields;
using profile_test::ProfileTest;

namespace {

// Two cars sharing one name, hoods and wheels only: enough to show previews,
// keys and the shared unlock flags.
const char* kTuning = R"({"objects": [
    {"name": "Hood0"}, {"name": "Hood1"}, {"name": "Hood2"},
    {"name": "W0"}, {"name": "W1"},
    {"name": "Money", "components": [{"type": "Text"}]},
    {"name": "Locked", "components": [{"type": "Text"}]},
    {"name": "Price", "components": [{"type": "Text"}]},
    {"name": "Buy"}, {"name": "Fit"}, {"name": "NotMoney", "active": false},
    {"name": "Garage", "components": [{"type": "AudioSource"},
      {"type": "CarSelector", "fields": {"car": [{"name": "A"}, {"name": "A twin"}]}},
      {"type": "TuningController", "fields": {
        "TuningCar": [{"CarName": "Twin", "Hoods": [{"Hood": "Hood0", "Price": 0}, {"Hood": "Hood1", "Price": 400},
                                                  {"Hood": "Hood2", "Price": 900}],
                       "Wheels": [{"WheelFL": "W0", "Price": 0}, {"WheelFL": "W1", "Price": 50}]},
                      {"CarName": "Twin", "Hoods": [{"Hood": "Hood0"}, {"Hood": "Hood1"}, {"Hood": "Hood2"}]}],
        "CategoryImage": ["a", "b", "c", "d", "e", "f", "g"], "CategorySelected": 3,
        "MoneyText": "Money", "Locked": "Locked", "PartPrice": "Price", "Buy": "Buy", "Fit": "Fit",
        "NotMoney": "NotMoney", "FitSound": ["audio/fit_0.wav", "audio/fit_1.wav", "audio/fit_2.wav"]}}]}
]})";

// The scene opens on category 3, the hoods, so the part calls below act on them without choosing a
// category.
struct TuningTest : ProfileTest {
    TuningController* tc = nullptr;
    CarSelector* sel = nullptr;
    void start() {
        scene(kTuning, "Garage");
        tw.frames(1);
        tc = comp<TuningController>("Garage");
        sel = comp<CarSelector>("Garage");
    }
    std::vector<bool> hoods() {
        return {obj("Hood0")->activeSelf(), obj("Hood1")->activeSelf(), obj("Hood2")->activeSelf()};
    }
};

// From hood 0 the steps go to 2, back to 0 and then to 1. The previews are checked without a frame
// in between, so each step must switch the objects itself, while the price label is read after a
// frame.
TEST_F(TuningTest, BrowsingPreviewsAndWrapsWithoutStoringAndBackRestoresTheFittedPart) {
    start();
    EXPECT_EQ(hoods(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(UiFields::text(obj("Locked")), "Locked") << "part 0 is not bought on a fresh profile";
    tc->PreviousTuningPart();
    EXPECT_EQ(hoods(), (std::vector<bool>{false, false, true}));
    tc->NextTuningPart();
    tc->NextTuningPart();
    EXPECT_EQ(tc->HoodSelected, 1);
    tw.frames(1);
    EXPECT_EQ(UiFields::text(obj("Price")), "400 $");
    EXPECT_FALSE(store.hasKey("0HoodSelected"));
    tc->Back();
    EXPECT_EQ(hoods(), (std::vector<bool>{true, false, false}));
}

// Hood 1 costs the whole balance of 400. Its flag takes the tuning entry's CarName, "Twin", and
// not the selector's name "A"; the fitted index takes the car number, 0.
TEST_F(TuningTest, BuyingUnlocksByNameFittingStoresByIndexAndFitSoundsCycle) {
    store.setInt("Money", 400);
    start();
    tc->NextTuningPart();
    tc->BuyPart();
    EXPECT_EQ(store.getInt("Money"), 0);
    EXPECT_EQ(store.getInt("Twin_Hood_1"), 1);
    EXPECT_FALSE(store.hasKey("0HoodSelected")) << "buying does not fit";
    std::vector<std::string> played;
    auto* src = comp<eng::AudioSource>("Garage");
    // Five fits with three clips run 0, 1, 2, 0, 1, so the sound index has to wrap and not run
    // past the list.
    for (int i = 0; i < 5; ++i) {
        tc->SelectTuningPart();
        played.push_back(src->clip());
    }
    EXPECT_EQ(played, (std::vector<std::string>{"audio/fit_0.wav", "audio/fit_1.wav", "audio/fit_2.wav",
                                                "audio/fit_0.wav", "audio/fit_1.wav"}));
    EXPECT_EQ(store.getInt("0HoodSelected"), 1);

    tc->NextTuningPart();
    tc->BuyPart();
    EXPECT_TRUE(obj("NotMoney")->activeSelf());
    EXPECT_NE(store.getInt("Twin_Hood_2"), 1);

    // The second car shares the name, so the flag; not the fitted index.
    sel->Next();
    tw.frames(1);
    // Nothing was fitted on car 1, so it starts at hood 0 although car 0 has hood 1 fitted.
    EXPECT_EQ(tc->HoodSelected, 0);
    tc->NextTuningPart();
    tw.frames(1);
    EXPECT_EQ(UiFields::text(obj("Locked")), "Unloked");
}

// Wheel index 5 with two sets becomes 1. The hood preview was never fitted, so going to the second
// car and back shows hood 0 again. That second car has no wheels at all, so the trip also passes
// through an empty category.
TEST_F(TuningTest, ChangingCarDropsThePreviewAndAStoredIndexBeyondTheListIsClamped) {
    store.setInt("0WheelSelected", 5);
    start();
    EXPECT_EQ(tc->WheelSelected, 1);
    EXPECT_TRUE(obj("W1")->activeSelf());
    tc->NextTuningPart();
    sel->Next();
    tw.frames(1);
    sel->Previous();
    tw.frames(1);
    EXPECT_EQ(tc->HoodSelected, 0);
    EXPECT_EQ(hoods(), (std::vector<bool>{true, false, false}));
}

TEST_F(ProfileTest, LoadersShowTheFittedKitAndRandomTuningStaysInsideTheLists) {
    store.setInt("2HoodSelected", 2);
    store.setInt("2WheelSelected", 3);
    // Seeded before the scene loads, so that the random picks repeat from run to run.
    eng::Random::seed(7);
    scene(R"({"objects": [
        {"name": "Mine", "template": "Show_Coupe"},
        {"name": "Parked", "template": "Parked_Coupe"}]})");
    tw.frames(1);
    auto* loader = comp<TuningLoader>("Mine");
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->HoodSelected, 2);
    EXPECT_TRUE(obj("Mine/Body/BodyKit/Hood_2")->activeInHierarchy());
    EXPECT_FALSE(obj("Mine/Body/BodyKit/Hood_0")->activeInHierarchy());
    auto* random = comp<RandomTuning>("Parked");
    for (int c = 0; c < kTuningCategories; ++c) {
        // The part count is an exclusive limit, so a category with no parts would fail one of the
        // two checks whatever was picked.
        int v = *random->selected(c);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, random->TuningCar.partCount(c)) << "category " << c;
    }
}

// One car, three engine levels and a one-level brake list.
const char* kUpgrades = R"({"objects": [
    {"name": "Level", "components": [{"type": "Text"}]},
    {"name": "Price", "components": [{"type": "Text"}]},
    {"name": "Buy"}, {"name": "Fit"}, {"name": "NotMoney", "active": false},
    {"name": "Garage", "components": [{"type": "AudioSource"},
      {"type": "CarSelector", "fields": {"car": [{"name": "A", "HorsePower": 150, "Torque": 200, "BrakeTorque": 800}]}},
      {"type": "PerformanceTuning", "fields": {
        "car": [{"CarName": "A", "HorsePower": 150, "Torque": 200, "BrakeTorque": 800,
                 "CarEngine": [{"price": 0, "HP": 5}, {"price": 300, "HP": 20}, {"price": 600, "HP": 45}],
                 "CarTurbo": [{"price": 0, "NM": 0}], "CarBrake": [{"price": 100, "BNM": 120}]}],
        "CategoryImage": ["e", "t", "b"], "LevelText": "Level", "PerformancePrice": "Price",
        "Buy": "Buy", "Fit": "Fit", "NotMoney": "NotMoney"}}]}
]})";

// The engine levels cost 0, 300 and 600. Level 2 and then level 1 are bought and fitted, which
// uses up the 900 exactly.
TEST_F(ProfileTest, PerformanceFitsReplaceTheIncrementAndReachTheDriveLevels) {
    store.setInt("Money", 900);
    scene(kUpgrades, "Garage");
    tw.frames(1);
    auto* pt = comp<PerformanceTuning>("Garage");
    auto* sel = comp<CarSelector>("Garage");
    EXPECT_EQ(UiFields::text(obj("Level")), "Level 1");
    EXPECT_EQ(UiFields::text(obj("Price")), "0 $");
    pt->PreviousLevel();
    EXPECT_EQ(pt->EngineLevelSelected, 2) << "levels wrap";
    pt->BuyPerformance();
    pt->FitPerformance();
    pt->PreviousLevel();
    pt->BuyPerformance();
    pt->FitPerformance();
    EXPECT_EQ(store.getInt("Money"), 0);
    // A fit starts from the base: 150 + 20 = 170. Adding to the earlier fit would give 150 + 45 +
    // 20 = 215.
    EXPECT_FLOAT_EQ(sel->car[0].HorsePower, 170.0f) << "base + level 1, not the sum of the fits";
    EXPECT_FLOAT_EQ(store.getFloat("A_EngineStats"), 170.0f);
    // The fitted level is stored twice: one key restores this screen, and Engine0 has the form
    // UpgradeLoader reads, the category followed by the car number.
    EXPECT_EQ(store.getInt("0_EngineLevelSelected_"), 1);
    EXPECT_EQ(store.getInt("Engine0"), 1);
    pt->NextCategory();
    pt->NextCategory();
    // Labels count from 1, so the only brake level, index 0, reads "Level 1". It costs 100 against
    // a balance of 0 and is refused.
    EXPECT_EQ(UiFields::text(obj("Level")), "Level 1");
    pt->BuyPerformance();
    EXPECT_TRUE(obj("NotMoney")->activeSelf());
    EXPECT_FALSE(store.hasKey("A_BrakeUnlocked_0"));

    // A reload shows the fitted level, not a browsed one, and keeps the stat.
    pt->NextCategory();
    pt->NextLevel();
    scene(kUpgrades, "Garage");
    tw.frames(1);
    EXPECT_EQ(comp<PerformanceTuning>("Garage")->EngineLevelSelected, 1);
    // The scene brings back the base of 150, and 170 is expected again. Applying the 20 on top of
    // the stored stat would give 190.
    EXPECT_FLOAT_EQ(comp<CarSelector>("Garage")->car[0].HorsePower, 170.0f);
}

// A scene name and whether the upgrades are expected to apply in it.
struct UpgradeCase {
    const char* scene;
    bool applies;
};

class UpgradeLoaderScenes : public ProfileTest, public ::testing::WithParamInterface<UpgradeCase> {};

// Engine1 is 2 and picks 30. Speed has no stored level and falls back to the first entry, 40.
// Brake level 7 is cut to index 1 and picks 70. In excluded scenes the controller keeps the 1, 2
// and 3 from the scene data.
TEST_P(UpgradeLoaderScenes, WritesTheStoredLevelsOutsideGarageAndMenuScenes) {
    store.setInt("Engine1", 2);
    store.setInt("Brake1", 7); // beyond the list: clamped to the top level
    scene(R"({"objects": [{"name": "Car", "components": [
        {"type": "VehicleController2017", "enabled": false, "fields": {"enginePower": 1, "maxSpeed": 2, "brakePower": 3}},
        {"type": "UpgradeLoader", "fields": {"carNumber": 1, "enginePower": [10, 20, 30],
                                             "maxSpeed": [40, 50], "brakeUpgrade": [60, 70]}}]}]})",
          GetParam().scene);
    // Switched off: a drive model without wheels would take itself out of the scene.
    tw.frames(1);
    auto* ctrl = comp<vehicle::VehicleController2017>("Car");
    ASSERT_NE(ctrl, nullptr);
    if (GetParam().applies) {
        EXPECT_FLOAT_EQ(ctrl->enginePower, 30);
        EXPECT_FLOAT_EQ(ctrl->maxSpeed, 40);
        EXPECT_FLOAT_EQ(ctrl->brakePower, 70);
    } else {
        EXPECT_FLOAT_EQ(ctrl->enginePower, 1);
        EXPECT_FLOAT_EQ(ctrl->maxSpeed, 2);
        EXPECT_FLOAT_EQ(ctrl->brakePower, 3);
    }
}

// The exclusion looks for "Garage" or "Menu" anywhere in the scene name and is case-sensitive:
// MyGarage2 is left out, while lower-case garage gets the upgrades.
INSTANTIATE_TEST_SUITE_P(Scenes, UpgradeLoaderScenes,
                         ::testing::Values(UpgradeCase{"Day_Scene", true}, UpgradeCase{"Garage", false},
                                           UpgradeCase{"MyGarage2", false}, UpgradeCase{"BigMenuRoom", false},
                                           UpgradeCase{"garage", true}));

} // namespace
