/*
 * Checks how stored profile values, the scene's name and key taps decide what a scene shows,
 * spawns or loads next. Each case writes the store first, then builds a scene from JSON text,
 * because the components pick up those values as the scene starts. Most then step a frame before
 * looking at the world. Building another scene within a case replaces the one before, so object
 * counts start afresh.
 */
#include "ProfileFixture.h"

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "profile/GarageCameras.h"
#include "profile/LevelLoader.h"
#include "profile/ProfileStore.h"
#include "profile/VehicleLoader.h"

using namespace profile;
using profile_test::ProfileTest;

namespace {
std::string levels(int n) {
    std::string objs, refs;
    for (int i = 0; i < n; ++i) {
        // Each level ends with a comma because the Loader object follows it; refs puts the comma
        // before each name but the first. With n = 0 both stay empty and the text is still valid
        // JSON with an empty Levels list.
        objs += R"({"name": "L)" + std::to_string(i) + R"("},)";
        refs += (i ? ", " : "") + std::string("\"L") + std::to_string(i) + "\"";
    }
    return R"({"objects": [)" + objs +
           R"({"name": "Loader", "components": [{"type": "LevelLoader", "fields": {"Levels": [)" + refs +
           "]}}]}]}";
}
} // namespace

TEST_F(ProfileTest, LevelLoaderActivatesOneLevel) {
    struct Case {
        int stored; // -1000: key missing
        int active;
    } cases[] = {{-1000, 0}, {0, 0}, {2, 2}, {3, 3}, {4, 3}, {40, 3}, {-1, 0}};
    // With four levels the stored index is held to 0..3: 4 and 40 give level 3, while -1 and a
    // missing key give level 0. The store is emptied each round so that the missing-key case
    // really has no key.
    for (auto& c : cases) {
        store.deleteAll();
        if (c.stored != -1000)
            store.setInt("LevelID", c.stored);
        scene(levels(4));
        tw.frames(1);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(obj("L" + std::to_string(i))->activeSelf(), i == c.active)
                << "LevelID " << c.stored << " level " << i;
    }
}

TEST_F(ProfileTest, LevelLoaderWithNoLevelsDoesNothing) {
    store.setInt("LevelID", 2);
    scene(levels(0));
    tw.frames(2);
    EXPECT_NE(obj("Loader"), nullptr);
}

TEST_F(ProfileTest, VehicleLoaderSpawnsTheCarIdCarUnlessAPlayerExists) {
    const std::string loader = R"({"name": "Spawn", "position": [3, 0, 4], "rotation": [0, 90, 0],
        "components": [{"type": "VehicleLoader", "fields": {"Vehicle": ["SpawnTestCar", "SpawnTestVan"]}}]})";
    store.setInt("CarID", 1);
    scene(R"({"objects": [)" + loader + "]}");
    // No frame is stepped here, so the car must already exist when scene() returns. It takes over
    // the position and turn of the loader's object.
    auto players = tw.world.findObjectsWithTag("Player");
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0]->name(), "SpawnTestVan");
    EXPECT_NEAR(players[0]->transform()->position().x, 3.0f, 1e-4f);
    EXPECT_NEAR(players[0]->transform()->eulerAngles().y, 90.0f, 1e-3f);

    // The parked object already carries the Player tag, so the loader holds back; a spawned car
    // would make the count 2.
    scene(R"({"objects": [{"name": "Parked", "tag": "Player"}, )" + loader + "]}");
    EXPECT_EQ(tw.world.findObjectsWithTag("Player").size(), 1u);

    // Past the list (an edited or older profile): the nearest car, never a level without one.
    store.setInt("CarID", 7);
    scene(R"({"objects": [)" + loader + "]}");
    EXPECT_EQ(tw.world.findObjectsWithTag("Player").size(), 1u);
}

// Unlike VehicleLoader, CarSpawner reads CarSelected and does not look for an existing player.
// With no key stored it takes template 0.
TEST_F(ProfileTest, CarSpawnerFollowsCarSelectedAndSpawnsRegardless) {
    const std::string spawner = R"({"name": "Spawner", "position": [-2, 0, 1],
        "components": [{"type": "CarSpawner", "fields": {"ObjSelected": ["SpawnTestCar", "SpawnTestVan"]}}]})";
    scene(R"({"objects": [{"name": "Parked", "tag": "Player"}, )" + spawner + "]}");
    tw.frames(1);
    auto players = tw.world.findObjectsWithTag("Player");
    ASSERT_EQ(players.size(), 2u); // the parked one and template 0
    EXPECT_EQ(comp<CarSpawner>("Spawner")->ObjToSpawn, 0);
    EXPECT_NE(tw.world.findPath("SpawnTestCar"), nullptr);
    EXPECT_NEAR(tw.world.findPath("SpawnTestCar")->transform()->position().x, -2.0f, 1e-4f);

    // Indices outside the two templates go to the nearer end: -1 spawns entry 0, the car, and 9
    // spawns entry 1, the van.
    for (int stored : {-1, 9}) {
        store.setInt("CarSelected", stored);
        scene(R"({"objects": [)" + spawner + "]}");
        tw.frames(1);
        EXPECT_EQ(tw.world.findObjectsWithTag("Player").size(), 1u) << "CarSelected " << stored;
        EXPECT_NE(tw.world.findPath(stored < 0 ? "SpawnTestCar" : "SpawnTestVan"), nullptr) << stored;
    }
}

// Two cars depend on the order: A spawns while no player exists, then B adds its own regardless.
// Were B first, A would find a player and the count would be 1.
TEST_F(ProfileTest, BothSpawnersInOneSceneGiveTwoCars) {
    store.setInt("CarID", 0);
    store.setInt("CarSelected", 1);
    scene(R"({"objects": [
        {"name": "A", "components": [{"type": "VehicleLoader", "fields": {"Vehicle": ["SpawnTestCar"]}}]},
        {"name": "B", "components": [{"type": "CarSpawner", "fields": {"ObjSelected": ["SpawnTestCar", "SpawnTestVan"]}}]}]})");
    tw.frames(1);
    EXPECT_EQ(tw.world.findObjectsWithTag("Player").size(), 2u);
}

TEST_F(ProfileTest, ShortcutKeysLoadTheirScenes) {
    scene(
        R"({"objects": [{"name": "R", "components": [{"type": "RestartScene", "fields": {"Scene": "Shop"}}]}]})",
        "Day");
    // Keys that must do nothing are tapped first, while the scene is still Day; after a scene
    // change they would prove nothing.
    tap(eng::KeyCode::Return);
    tap(eng::KeyCode::E);
    EXPECT_EQ(tw.world.activeSceneName(), "Day");
    tap(eng::KeyCode::R);
    EXPECT_EQ(tw.world.activeSceneName(), "Shop");

    scene(
        R"({"objects": [{"name": "C", "components": [{"type": "ChangeSceneWithReturn", "fields": {"scene": "Showroom"}}]}]})",
        "Day");
    tap(eng::KeyCode::R);
    tap(eng::KeyCode::Escape);
    EXPECT_EQ(tw.world.activeSceneName(), "Day");
    tap(eng::KeyCode::Return);
    EXPECT_EQ(tw.world.activeSceneName(), "Showroom");
}

TEST_F(ProfileTest, QuitKeyIsWhatTheSceneSets) {
    scene(R"({"objects": [{"name": "Q", "components": [{"type": "Quit", "fields": {"esc": 27}}]}]})");
    tap(eng::KeyCode::Return);
    // The quit request is a static flag, so this also needs no earlier request to be still
    // standing.
    EXPECT_FALSE(eng::Application::quitRequested());
    tap(eng::KeyCode::Escape);
    EXPECT_TRUE(eng::Application::quitRequested());
}

TEST_F(ProfileTest, GarageTestsAreCaseSensitiveSubstrings) {
    struct Case {
        const char* scene;
        bool garage;
    } cases[] = {{"Garage", true},  {"MyGarage2", true}, {"VehicleGarage", true}, {"my garage", false},
                 {"garage", false}, {"Menu", false},     {"GARAGE", false}};
    // MyGarage2 counts as a garage because it contains "Garage" with that capital; "my garage" and
    // "GARAGE" do not. In a garage the menu camera switches itself off and GarageSettings switches
    // off the object named by cameraParent.
    for (auto& c : cases) {
        scene(R"({"objects": [
            {"name": "Rig"},
            {"name": "MenuCam", "components": [{"type": "MenuCamera"}]},
            {"name": "Settings", "components": [{"type": "GarageSettings", "fields": {"cameraParent": "Rig"}}]}]})",
              c.scene);
        tw.frames(1);
        EXPECT_EQ(obj("MenuCam")->activeSelf(), !c.garage) << c.scene;
        EXPECT_EQ(obj("Rig")->activeSelf(), !c.garage) << c.scene;
    }
}

// Here the garage name is Workshop, so a scene called Garage is an ordinary one. Rig starts
// inactive, which shows that GarageSettings switches it on outside the garage rather than just
// leaving it alone.
TEST_F(ProfileTest, GarageSettingsUsesItsOwnSceneName) {
    scene(R"({"objects": [{"name": "Rig", "active": false},
        {"name": "S", "components": [{"type": "GarageSettings", "fields": {"garageSceneName": "Workshop", "cameraParent": "Rig"}}]}]})",
          "Garage");
    tw.frames(1);
    EXPECT_TRUE(obj("Rig")->activeSelf());
}
