// Level files: the shared example that the generator's reader also reads comes
// back field for field and writes out byte for byte the same; hostile files
// are refused with the reason.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "parking/LevelFile.h"

using namespace parking;

namespace {

// Slurps the whole file through its stream buffer. If the file cannot be opened the result is an
// empty string rather than an error, which is why the round trip test asserts that the text is not
// empty before decoding it.
std::string example() {
    std::ifstream f(std::string(PARKING_TEST_DIR) + "/parking/data/level_example.json");
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Changes the first match only. When the pattern is absent it records a failure naming it and
// returns the text unchanged, so a case that no longer fits the example file is reported at its
// cause.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

TEST(LevelFile, ReadsTheSharedExampleAndWritesItBackTheSame) {
    const std::string text = example();
    ASSERT_FALSE(text.empty());
    eng::Result<LevelDesc> l = decodeLevel(text);
    ASSERT_TRUE(l) << l.error();
    EXPECT_EQ(l->name, "Example: round the van");
    EXPECT_EQ(l->spawn.z, -30.0f);
    EXPECT_EQ(l->bay.yaw, 180.0f);
    ASSERT_EQ(l->parked.size(), 2u);
    EXPECT_EQ(l->parked[0].model, "");
    EXPECT_EQ(l->parked[1].model, "suv");
    EXPECT_EQ(l->parked[1].x, 6.5f);
    EXPECT_EQ(l->clock, LevelDesc::Clock::Limit);
    EXPECT_EQ(l->minutes, 1);
    // ASSERT rather than EXPECT: a shorter route would make route[3] below read past the end.
    ASSERT_EQ(l->route.size(), 4u);
    EXPECT_TRUE(l->route[3].reverse);
    EXPECT_EQ(l->route[3].speed, 2.5f);
    EXPECT_EQ(l->award, 150);
    // Compares text, not values, so the example file must keep the encoder's own spacing, key
    // order and number format.
    EXPECT_EQ(encodeLevel(*l), text);
}

// 0.1f is really about 0.10000000149, so printing it as a double would give a long tail. The short
// text must still parse to the same float, hence the exact comparisons after decoding.
TEST(LevelFile, FractionsWriteInTheirShortestForm) {
    LevelDesc l;
    l.spawn = {0.1f, -2.25f, 33.3f};
    l.cones = {{1.7f, 0, 0}};
    std::string text = encodeLevel(l);
    EXPECT_NE(text.find("[0.1,-2.25,33.3]"), std::string::npos) << text;
    eng::Result<LevelDesc> back = decodeLevel(text);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->spawn.x, 0.1f);
    EXPECT_EQ(back->cones[0].x, 1.7f);
}

TEST(LevelFile, RefusesHostileFiles) {
    const std::string good = example();
    // 65 entries, one past the limit of 64. The list is left open because the replacement puts a
    // comma after it and the example's own cones follow.
    std::string manyCones = "\"cones\": [";
    for (int i = 0; i < 65; ++i)
        manyCones += std::string(i ? "," : "") + "[1,1]";
    // Most rows make one change to the good text, so the message can be tied to that change. A row
    // passes only if the error contains its message, not merely because decoding failed. The
    // -1e400 row is valid JSON grammar but exceeds the largest double, about 1.8e308.
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    } cases[] = {
        {"not JSON", "{\"format\": ", "not valid JSON"},
        {"a list", "[1, 2]", "not a level file"},
        {"another format", replaced(good, "parking-level", "scene"), "not a level file"},
        {"newer version", replaced(good, "\"version\": 1", "\"version\": 2"), "version 2"},
        {"no bay", replaced(good, "\"bay\"", "\"bays\""), "needs a spawn and a bay"},
        {"off the lot", replaced(good, "[0,-30,0]", "[0,-3000,0]"), "spawn z"},
        {"number beyond a double", replaced(good, "[0,-30,0]", "[0,-1e400,0]"), "out of range"},
        {"too many cones", replaced(good, "\"cones\": [", manyCones + ","), "at most 64"},
        {"unknown model", replaced(good, "\"suv\"", "\"tank\""), "no car model"},
        {"fractional minutes", replaced(good, "[\"limit\",1]", "[\"limit\",1.5]"), "whole number"},
        {"bad clock", replaced(good, "[\"limit\",1]", "[\"sundial\"]"), "clock"},
        {"route flag", replaced(good, "\"rev\"", "\"fwd\""), "\"rev\""},
        {"crawling speed", replaced(good, "[0,14,3]", "[0,14,0]"), "speed"},
        {"point of four", replaced(good, "[[0,8,90]]", "[[0,8,90,1]]"), "barriers[0]"},
        {"control character in the name", replaced(good, "round the van", "round\\u0007"), "control"},
        {"nested deep", std::string(5000, '[') + std::string(5000, ']'), "nested deeper"},
        {"over the size cap", std::string(LevelDesc::kMaxBytes + 1, ' '), "over the limit"},
    };
    for (const Case& c : cases) {
        eng::Result<LevelDesc> got = decodeLevel(c.text);
        EXPECT_FALSE(got) << c.what;
        if (!got) {
            EXPECT_NE(got.error().find(c.message), std::string::npos)
                << c.what << ": expected \"" << c.message << "\" in \"" << got.error() << "\"";
        }
    }
}
