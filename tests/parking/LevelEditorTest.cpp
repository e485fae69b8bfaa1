// The level editor through its operations: a level is built, refused while a
// cone blocks the bay, fixed, saved, exported, and imported into a fresh
// profile where it reads back the same; hostile files in the storage folder
// are refused with their reason.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "ParkingFixture.h"
#include "parking/LevelEditor.h"
#include "parking/LevelFile.h"
#include "parking/LevelProver.h"
#include "parking/MyLevelList.h"
#include "parking/MyLevels.h"
#include "platform/files/Files.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"

using namespace parking;
namespace fs = std::filesystem;

namespace {

class EditorTest : public parking_test::LevelTest {
  protected:
    std::string root;
    LevelEditor* editor = nullptr;

    void SetUp() override {
        LevelTest::SetUp();
        root = (fs::temp_directory_path() / ("editor_test_" + std::to_string(::getpid()))).string();
        fs::remove_all(root);
        useFolders("a");
        scene(R"({"objects": [{"name": "Editor", "components": [{"type": "LevelEditor"}]}]})", "Editor");
        editor = comp<LevelEditor>("Editor");
        tw.frames(1);
    }
    void TearDown() override {
        eng::Files::setDataDir("");
        eng::Files::setStorageDir("");
        fs::remove_all(root);
        LevelTest::TearDown();
    }
    void useFolders(const std::string& profileName) {
        eng::Files::setDataDir(root + "/" + profileName);
        eng::Files::setStorageDir(root + "/storage");
        fs::create_directories(root + "/" + profileName);
    }
    void at(float x, float z) {
        editor->cursorX = x;
        editor->cursorZ = z;
    }
};

} // namespace

TEST_F(EditorTest, BuildRefuseFixSaveExportImport) {
    editor->SetName("Tight corner");
    editor->SetTool("spawn");
    at(0.2f, -29.9f);
    editor->Place();
    EXPECT_EQ(editor->level.spawn.x, 0.0f) << "snapped to the half-metre grid";
    EXPECT_EQ(editor->level.spawn.z, -30.0f);
    editor->SetTool("bay");
    at(6, 12);
    editor->Place();
    editor->SetBayKind("angled");
    editor->SetTool("cone");
    at(6.3f, 12.4f);
    editor->Place();
    at(-3, 0);
    editor->Place();
    editor->SetTool("parked");
    at(9.5f, 12);
    editor->Place();
    editor->Rotate(45);
    editor->SetTool("checkpoint");
    at(0, -10);
    editor->Place();
    editor->SetClock("limit");
    editor->SetMinutes(2);
    ASSERT_EQ(editor->level.cones.size(), 2u);

    editor->Save();
    EXPECT_EQ(editor->message, "Cannot save: A cone stands in the bay");
    EXPECT_EQ(MyLevels::count(), 0);

    // Pick the cone in the bay up and drag it aside.
    at(6.5f, 12.5f);
    ASSERT_TRUE(editor->Select());
    EXPECT_EQ(editor->selectedKind, "cone");
    at(2, 12);
    editor->Move();
    editor->Save();
    EXPECT_EQ(editor->message, "Saved as my level 1");
    EXPECT_EQ(MyLevels::count(), 1);
    editor->Export();
    EXPECT_EQ(editor->message, "Exported to " + MyLevels::exportPath(0));
    const LevelDesc made = editor->level;

    // A fresh profile on the same device finds the file and takes it in.
    profile::clearAll();
    useFolders("b");
    EXPECT_EQ(MyLevels::count(), 0);
    editor->New();
    editor->Import(0);
    EXPECT_EQ(editor->message, "Imported as my level 1");
    eng::Result<LevelDesc> back = MyLevels::load(0);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(encodeLevel(*back), encodeLevel(made));
    EXPECT_EQ(back->name, "Tight corner");
    EXPECT_EQ(back->bay.yaw, 45.0f);
    EXPECT_EQ(back->parked[0].yaw, 45.0f);
    EXPECT_EQ(back->clock, LevelDesc::Clock::Limit);
    EXPECT_EQ(back->minutes, 2);
}

TEST_F(EditorTest, TheStartAndBayStayAndDeleteTakesTheSelected) {
    editor->SetTool("cone");
    at(3, 3);
    editor->Place();
    at(-3, 3);
    editor->Place();
    at(3, 3);
    ASSERT_TRUE(editor->Select());
    editor->Delete();
    ASSERT_EQ(editor->level.cones.size(), 1u);
    EXPECT_EQ(editor->level.cones[0].x, -3.0f);
    at(0, 10);
    ASSERT_TRUE(editor->Select());
    EXPECT_EQ(editor->selectedKind, "bay");
    editor->Delete();
    EXPECT_EQ(editor->message, "Every level needs its start and its bay");
    at(20, 20);
    EXPECT_FALSE(editor->Select());
}

TEST_F(EditorTest, ImportRefusesHostileFilesWithTheReason) {
    fs::create_directories(root + "/storage/Levels");
    auto put = [&](const std::string& name, const std::string& text) {
        std::ofstream(root + "/storage/Levels/" + name) << text;
    };
    LevelDesc blocked;
    blocked.spawn = {0, 0, 0};
    blocked.bay = {0, 0, 0};
    put("a_version.json", R"({"format": "parking-level", "version": 9, "spawn": [0,0,0], "bay": [0,9,0]})");
    put("b_deep.json", std::string(100000, '['));
    put("c_blocked.json", encodeLevel(blocked));
    fs::create_directory(root + "/storage/Levels/d_folder.json");
    std::vector<MyLevels::Found> found = MyLevels::importable();
    ASSERT_EQ(found.size(), 3u) << "the folder is skipped";
    const char* reasons[] = {"version 9", "not valid JSON", "The car starts in the bay"};
    for (int i = 0; i < 3; ++i) {
        editor->Import(i);
        EXPECT_NE(editor->message.find(reasons[i]), std::string::npos)
            << reasons[i] << " in: " << editor->message;
    }
    EXPECT_EQ(MyLevels::count(), 0);
}

TEST(LayoutProver, FindsWhatMakesALevelUnsolvable) {
    auto level = [] {
        LevelDesc l;
        l.spawn = {0, -30, 0};
        l.bay = {0, 10, 0};
        return l;
    };
    struct Case {
        const char* what;
        LevelDesc l;
        std::string why;
    };
    std::vector<Case> cases;
    cases.push_back({"clear", level(), ""});
    LevelDesc l = level();
    l.barriers.push_back({1.5f, 10, 0}); // half of it reaches over the bay's side line
    cases.push_back({"barrier", l, "A barrier stands in the bay"});
    l = level();
    l.barriers.push_back({2.6f, 10, 0});
    cases.push_back({"barrier beside", l, ""});
    l = level();
    l.parked.push_back({0.5f, -28, 90, ""});
    cases.push_back({"parked on the start", l, "A parked car blocks the start"});
    l = level();
    l.spawn = {0, 60, 0};
    cases.push_back({"outside", l, "The start is outside the lot"});
    l = level();
    l.bay = {0, -28, 0};
    cases.push_back({"starts parked", l, "The car starts in the bay"});
    LayoutProver prover;
    for (const Case& c : cases)
        EXPECT_EQ(prover.whyUnsolvable(c.l), c.why) << c.what;
}

TEST(PlannerProver, FindsAWayInOrSaysThereIsNone) {
    LevelDesc open;
    open.spawn = {0, -30, 0};
    open.bay = {8, 10, 90};
    open.cones = {{-2, -10, 0}, {2, -10, 0}};
    open.checkpoints = {{-10, 0, 0}};
    PlannerProver prover;
    EXPECT_EQ(prover.whyUnsolvable(open), "");

    // Walled in on three sides and across the mouth: nothing overlaps the
    // bay, yet no car gets into it.
    LevelDesc closed = open;
    closed.bay = {0, 10, 0};
    for (float x : {-2.0f, 0.0f, 2.0f}) {
        closed.barriers.push_back({x, 13.6f, 0});
        closed.barriers.push_back({x, 6.4f, 0});
    }
    for (float z : {8.0f, 10.0f, 12.0f}) {
        closed.barriers.push_back({-2.0f, z, 90});
        closed.barriers.push_back({2.0f, z, 90});
    }
    EXPECT_EQ(LayoutProver().whyUnsolvable(closed), "");
    EXPECT_NE(prover.whyUnsolvable(closed).find("No way from the start into the bay"), std::string::npos);
}

namespace {

// The editor over an orthographic top camera, as its scene has it, with the
// cars a level may be played with.
constexpr const char* kTopScene = R"({"objects": [
    {"name": "Top Camera", "position": [0, 80, 0], "rotation": [90, 0, 0],
     "components": [{"type": "Camera", "fields": {"orthographic": true, "orthographicSize": 36}}]},
    {"name": "Editor", "components": [{"type": "LevelEditor", "fields": {
        "cars": ["Car_Hatchback", "Car_Pickup"],
        "topCamera": {"ref": "Top Camera", "component": "Camera"}}}]}]})";

} // namespace

TEST_F(EditorTest, FingersPlaceDragAndTurnOnTheGrid) {
    scene(kTopScene, "Editor");
    editor = comp<LevelEditor>("Editor");
    auto* cam = comp<eng::Camera>("Top Camera");
    ASSERT_NE(cam, nullptr);
    tw.frames(1);
    eng::Input& in = tw.world.input();
    auto screen = [&](float x, float z) {
        eng::Vec3 s = cam->worldToScreenPoint({x, 0, z});
        return eng::Vec2{s.x, s.y};
    };

    // One finger down places a cone where it lands, snapped to the grid;
    // held and moved, it drags the cone and places no other.
    editor->SetTool("cone");
    in.touchDown(0, screen(3.2f, 4.1f));
    tw.frames(1);
    ASSERT_EQ(editor->level.cones.size(), 1u);
    EXPECT_EQ(editor->level.cones[0].x, 3.0f);
    EXPECT_EQ(editor->level.cones[0].z, 4.0f);
    in.touchMove(0, screen(5.0f, 0.0f));
    tw.frames(1);
    in.touchMove(0, screen(6.3f, -2.2f));
    tw.frames(2);
    in.touchUp(0, screen(6.3f, -2.2f));
    tw.frames(1);
    ASSERT_EQ(editor->level.cones.size(), 1u);
    EXPECT_EQ(editor->level.cones[0].x, 6.5f);
    EXPECT_EQ(editor->level.cones[0].z, -2.0f);

    // A tap on a thing picks it instead of placing another; a finger lifted
    // and put down again is a new tap, not a drag of what was held.
    editor->SetTool("barrier");
    in.touchDown(0, screen(-5, 5));
    tw.frames(1);
    in.touchUp(0, screen(-5, 5));
    tw.frames(1);
    in.touchDown(0, screen(-5.2f, 5.3f));
    tw.frames(1);
    ASSERT_EQ(editor->level.barriers.size(), 1u);
    EXPECT_EQ(editor->selectedKind, "barrier");

    // A second finger turning round the first by 40 degrees, 8 at a time,
    // turns the barrier by whole 15-degree steps (anticlockwise on screen is
    // anticlockwise seen from above, which lowers the yaw); the rest is kept
    // for the next twist. The barrier stays where it was.
    const eng::Vec2 pivot = screen(-5, 5);
    auto finger = [&](float degrees) {
        float t = degrees * 3.14159265f / 180.0f;
        return eng::Vec2{pivot.x + 200 * std::cos(t), pivot.y + 200 * std::sin(t)};
    };
    in.touchDown(1, finger(0));
    tw.frames(1);
    for (int d = 8; d <= 40; d += 8) {
        in.touchMove(1, finger(float(d)));
        tw.frames(1);
    }
    EXPECT_EQ(editor->level.barriers[0].yaw, 330.0f);
    in.touchMove(1, finger(50));
    tw.frames(1);
    EXPECT_EQ(editor->level.barriers[0].yaw, 315.0f) << "the 10 degrees left over count";
    // Turning back the other way, 30 then 28 degrees: 15 then 30 more.
    in.touchMove(1, finger(20));
    tw.frames(1);
    EXPECT_EQ(editor->level.barriers[0].yaw, 330.0f);
    in.touchMove(1, finger(-8));
    tw.frames(1);
    EXPECT_EQ(editor->level.barriers[0].yaw, 0.0f);
    EXPECT_EQ(editor->level.barriers[0].x, -5.0f);
    EXPECT_EQ(editor->level.barriers[0].z, 5.0f);
    in.touchUp(1, finger(-8));
    in.touchUp(0, pivot);
    tw.frames(2);
    EXPECT_EQ(editor->level.barriers.size(), 1u);
    EXPECT_EQ(editor->level.cones.size(), 1u);
}

TEST_F(EditorTest, SaveProvesTheLevelForTheCarThePlayerDrives) {
    scene(kTopScene, "Editor");
    editor = comp<LevelEditor>("Editor");
    tw.frames(1);
    // A cone 3.6 m ahead of the start: a hatchback (4.03 m long) has room to
    // pull away, a pickup (5.33 m) does not.
    editor->grid = 0.1f;
    editor->SetTool("cone");
    at(0, -26.4f);
    editor->Place();
    ASSERT_EQ(editor->level.cones.size(), 1u);

    profile::write(profile::keys::CarSelected(), 1);
    ProverCar pickup = measurePlayerCar(tw.world, editor->cars, 0.15f);
    EXPECT_EQ(pickup.name, "Car_Pickup");
    EXPECT_NEAR(pickup.shape.length, 5.33, 1e-3);
    EXPECT_NEAR(pickup.shape.width, 1.91, 1e-3);
    EXPECT_EQ(tw.world.findWithTag("Player"), nullptr) << "the measured car is taken away";
    editor->Save();
    EXPECT_EQ(
        editor->message,
        "Cannot save: No way from the start into the bay was found for Car_Pickup (the car does not fit "
        "where it starts)");
    EXPECT_EQ(MyLevels::count(), 0);

    profile::write(profile::keys::CarSelected(), 0);
    editor->Save();
    EXPECT_EQ(editor->message, "Saved as my level 1");

    // A car the level cannot make falls back to the typical one, and says so in the log.
    profile::write(profile::keys::CarSelected(), 7);
    ProverCar fallback = measurePlayerCar(tw.world, editor->cars, 0.15f);
    EXPECT_EQ(fallback.name, "a typical car");
}

TEST(MyLevelList, NamesAreCutOnAWholeCharacter) {
    struct Case {
        std::string name, shown;
    } cases[] = {
        {"Tight corner", "Tight corner"},
        {std::string(24, 'a'), std::string(24, 'a')},
        {std::string(40, 'a'), std::string(23, 'a') + "\u2026"},
        // Two bytes each: byte 23 is the second half of the twelfth letter.
        {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9",
         "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u2026"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MyLevelList::shortName(c.name), c.shown) << c.name;
}
