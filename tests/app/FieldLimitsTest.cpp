// The game's own field registrations against hostile values, through the
// scene loader and the runner's set; and the shipped scenes against them.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/App.h"
#include "parking/ParkingAutopilot.h"
#include "platform/app/Engine.h"
#include "platform/app/ScriptRunner.h"
#include "platform/core/SceneFile.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "support/game/HeadlessGameFixture.h"

using namespace eng;

namespace {

struct LimitsFixture : testing_support::HeadlessGameFixture {
    LimitsFixture() : HeadlessGameFixture("parking_field_limits") {}
    // Parse and build failures both end up in err, so a test can check the message without knowing
    // which stage refused the text.
    bool build(const std::string& text, std::string& err) {
        auto parsed = SceneFile::parseText(text, "t.json");
        if (!parsed) {
            err = parsed.error();
            return false;
        }
        return SceneFile::build(engine->world(), *parsed, "t.json", err);
    }
};

// Puts one component on "Thing" under "Level", so errors must name the path Level/Thing. The
// fields text is pasted in as it is and must be valid JSON members, such as "minutes": -1.
std::string one(const std::string& type, const std::string& fields) {
    return R"({"objects": [{"name": "Level", "children": [{"name": "Thing", "components": [{"type": ")" +
           type + R"(", "fields": {)" + fields + "}}]}]}]}";
}

} // namespace

// Each case has one component refused at load, for a number out of range, an index past its list,
// a value for computed state, or settings that contradict each other.
TEST_F(LimitsFixture, HostileSceneValuesAreRefusedWithTheFieldNamed) {
    struct Case {
        const char* type;
        const char* fields;
        const char* mustContain;
    } cases[] = {
        {"Trailer", R"("centerOfMass": [1e9, -1e9, 1e9])", "field 'centerOfMass': [1000000000.0,"},
        {"ParkingManager", R"("CollisionScore0": -40)", "field 'CollisionScore0': -40 is below"},
        {"ParkingManager", R"("CollisionScore3": -1)", "field 'CollisionScore3'"},
        {"ParkingManager", R"("timeLimit": true, "seconds": -5)", "field 'seconds': -5 is below"},
        {"ParkingManager", R"("timeLimit": true, "seconds": 0, "minutes": 0)",
         "component 'ParkingManager': timeLimit is on but minutes and seconds put no time on the clock"},
        {"ParkingManager", R"("CollisionCount": 2)",
         "field 'CollisionCount' is state the component computes"},
        {"ParkingManager", R"("FinisheD": true)", "field 'FinisheD' is state"},
        {"ParkingAutopilot", R"("planLength": 1)", "field 'planLength' is state"},
        {"ParkingAutopilot", R"("driftLimit": -1)", "field 'driftLimit': -1 is below"},
        {"VehicleController2017", R"("Revs": 0.5)", "field 'Revs' is state"},
        {"VehicleController2017", R"("COM": [0, -50, 0])", "field 'COM'"},
        {"VehicleController2017", R"("nextGearSpeed": 0)", "field 'nextGearSpeed': 0 is below"},
        {"RaceSelection", R"("track": [{"price": -100}])", "field 'track': [0]: price: -100 is below"},
        {"RaceSelection", R"("track": [{}, {}], "TrackSelected": 2)",
         "field 'TrackSelected': index 2 is outside 0..1"},
        {"TimeDown", R"("minutes": -1)", "field 'minutes': -1 is below"},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_FALSE(build(one(c.type, c.fields), err)) << c.type << " " << c.fields;
        // The message must also say which file and object are at fault, not just the field.
        EXPECT_NE(err.find(std::string("t.json: object 'Level/Thing': ")), std::string::npos) << err;
        EXPECT_NE(err.find(c.mustContain), std::string::npos) << c.type << " " << c.fields << "\n" << err;
    }
    std::string err;
    // The counterpart that must load: zero seconds is fine once minutes is 2, and a score of
    // exactly 0 sits on the allowed limit. Without it, a loader that refused everything would pass
    // the cases above.
    EXPECT_TRUE(build(
        one("ParkingManager", R"("timeLimit": true, "seconds": 0, "minutes": 2, "CollisionScore0": 0)"), err))
        << err;
}

TEST_F(LimitsFixture, SetRefusesValuesOutsideTheirMeaningAndKeepsTheOldOne) {
    std::string err;
    // Both menu references point at Level itself, so no further objects are needed. Two tracks
    // make 0 and 1 the valid indices for TrackSelected.
    ASSERT_TRUE(build(R"({"objects": [{"name": "Level", "components": [
        {"type": "ParkingManager", "fields": {"FinishMenu": "Level", "FailedMenu": "Level"}},
        {"type": "RaceSelection", "fields": {"track": [{}, {}]}}]}]})",
                      err))
        << err;
    std::string out;
    // A refused set ends the script with code 2, while a script whose commands all succeed returns
    // 0.
    EXPECT_EQ(run("set Level RaceSelection TrackSelected 2\n", &out), 2);
    EXPECT_NE(out.find("Level: component 'RaceSelection': field 'TrackSelected': index 2 is outside 0..1"),
              std::string::npos)
        << out;
    EXPECT_EQ(run("set Level ParkingManager CollisionScore0 -5\n", &out), 2);
    EXPECT_NE(out.find("field 'CollisionScore0': -5 is below the least allowed value 0"), std::string::npos)
        << out;
    // Values within the limits must go through and read back. CollisionCount is computed state
    // that a scene file may not carry, yet the runner's set may change it while the game runs.
    EXPECT_EQ(run("set Level RaceSelection TrackSelected 1\nset Level ParkingManager CollisionScore0 7\n"
                  "set Level ParkingManager CollisionCount 3\n"
                  "expect field Level RaceSelection TrackSelected == 1\n"
                  "expect field Level ParkingManager CollisionScore0 == 7\n"
                  "expect field Level ParkingManager CollisionCount == 3\n",
                  &out),
              0)
        << out;
}

// Loads each scene file through the runner, so a limit that is too strict for the game's own data
// shows up here.
TEST_F(LimitsFixture, EveryShippedSceneLoadsWiredAndWithinItsLimits) {
    std::filesystem::path scenes = std::filesystem::path(PARKING_TEST_DIR) / ".." / "assets" / "scenes";
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(scenes))
        if (e.path().extension() == ".json")
            names.push_back(e.path().stem().string());
    // An empty list would let the loop below pass without testing anything.
    ASSERT_FALSE(names.empty());
    // Directory order is unspecified; sorting gives the same load order on each run.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        // Marks the log's present end, so that only lines written while this scene loads and runs
        // are searched.
        size_t mark = Log::lineCount();
        std::string out;
        // The ten frames give components time to start, so wiring complaints logged after loading
        // are caught too.
        EXPECT_EQ(run("load " + name + "\nframes 10\n", &out), 0) << name << "\n" << out;
        EXPECT_EQ(engine->world().activeSceneName(), name);
        // A missing reference may only be logged while the load still succeeds, so the exit code
        // alone would not reveal it.
        for (const std::string& line : Log::linesSince(mark))
            EXPECT_EQ(line.find("the component cannot work without it"), std::string::npos)
                << name << ": " << line;
    }
}
