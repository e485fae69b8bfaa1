// Replay files: what is written reads back exactly, anything else is refused
// with its reason; the level's best is kept by hits then time; a replay only
// writes the car settings it may.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>

#include "ParkingFixture.h"
#include "parking/GhostCar.h"
#include "parking/ReplayFile.h"
#include "parking/ReplayStore.h"
#include "platform/core/BuildId.h"
#include "platform/files/Files.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"

using namespace parking;

namespace {

// The number of steps stands for the length of the run: the comparison tests vary only it and the
// hits, while minutes and seconds stay fixed.
Replay sample(int collisions = 1, size_t steps = 3) {
    Replay r;
    r.buildId = eng::buildId();
    r.scene = "Day_Scene";
    r.place = "";
    r.level = 2;
    r.car = 1;
    r.setup = {{"CarID", 4}, {"1Engine", 2}};
    r.seed = 0xdeadbeef;
    r.finished = true;
    r.collisions = collisions;
    r.minutes = 1;
    r.seconds = 20.5f;
    r.finalPosition = {1.25f, 0.5f, -3.0f};
    r.finalRotation = eng::Quat::euler(0, 90, 0);
    for (size_t i = 0; i < steps; ++i) {
        ReplayStep s;
        // Cycles from 0 to 0.9, so any number of steps stays in the throttle's range.
        s.throttle = 0.1f * float(i % 10);
        s.steer = -0.3f;
        s.bits = ReplayStep::HandBrake | ReplayStep::Nitro;
        s.position = {float(i), 0, 0};
        r.steps.push_back(s);
    }
    return r;
}

// Recomputes the trailing checksum, so a test reaches the checks behind it.
std::string resealed(std::string bytes) {
    // The checksum is the last 8 bytes. It is cut off, computed again over all that remains and
    // appended lowest byte first. It must match the encoder's sum exactly, or each resealed case
    // would stop at the checksum.
    bytes.resize(bytes.size() - 8);
    uint64_t h = 1469598103934665603ull;
    // Unsigned matters: a signed char of 0x80 or more would be sign extended and flip the upper
    // bits of the hash too.
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    for (int i = 0; i < 8; ++i)
        bytes.push_back(char((h >> (8 * i)) & 0xff));
    return bytes;
}

// Overwrites four bytes in place, so the length and all later offsets stay the same. The copy also
// works at offsets that are not aligned for a float.
void putFloat(std::string& bytes, size_t at, float v) {
    std::memcpy(&bytes[at], &v, 4);
}

// Where the first step's throttle sits in an encoded sample().
size_t firstStepOffset(const Replay& r) {
    // Counts back from the end, because the names and settings before the steps vary in length.
    // Each step takes 37 bytes and the checksum 8, so with three steps the first begins 119 bytes
    // before the end.
    return encodeReplay(r).size() - 8 - r.steps.size() * 37;
}

} // namespace

TEST(ReplayFile, ReadsBackBitForBit) {
    Replay r = sample();
    // The next float above 0.5, which any rounding on the way through the file would lose.
    r.steps[1].throttle = std::nextafter(0.5f, 1.0f);
    eng::Result<Replay> back = decodeReplay(encodeReplay(r));
    ASSERT_TRUE(back) << back.error();
    // Comparing the encodings covers every field the file holds, including those not checked one
    // by one below.
    EXPECT_EQ(encodeReplay(*back), encodeReplay(r));
    EXPECT_EQ(back->setup, r.setup);
    EXPECT_EQ(back->seed, r.seed);
    EXPECT_EQ(back->steps[1].throttle, r.steps[1].throttle);
    EXPECT_EQ(back->steps[2].bits, ReplayStep::HandBrake | ReplayStep::Nitro);
}

TEST(ReplayFile, RefusesDamagedAndHostileFiles) {
    const Replay r = sample();
    const std::string good = encodeReplay(r);
    // Valid for the copies patched below, as they keep the length of the good file. Within a step
    // the throttle is at 0, the steering at 4, the control bits at 8 and the position at 9.
    const size_t step0 = firstStepOffset(r);
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    std::string flipped = good;
    // Left without a new checksum on purpose: the checksum itself has to notice a single changed
    // bit.
    flipped[step0 + 2] ^= 0x10;
    std::string version = good;
    // The version follows the four bytes that mark the file type.
    version[4] = 2;
    std::string nanThrottle = good;
    // A NaN makes both v < low and v > high false, so a plain range test would let it through.
    putFloat(nanThrottle, step0, std::numeric_limits<float>::quiet_NaN());
    std::string bigSteer = good;
    putFloat(bigSteer, step0 + 4, 1.5f);
    std::string farAway = good;
    putFloat(farAway, step0 + 9, 1e9f);
    std::string bits = good;
    bits[step0 + 8] = char(0x80);
    Replay longName = r;
    // The encoder writes names without checking them, so this case and the next already carry a
    // correct checksum and the decoder must do the refusing.
    longName.scene = std::string(Replay::kMaxText + 1, 'a');
    Replay slash = r;
    slash.scene = "../etc";
    // The count claims more than the file holds: refused before any allocation.
    std::string lying = good;
    // The largest count the format permits, so a cap on the count alone would accept it. Only
    // comparing it with the bytes that follow shows the mismatch. The count is the four bytes just
    // before the first step.
    uint32_t huge = Replay::kMaxSteps;
    std::memcpy(&lying[step0 - 4], &huge, 4);
    // Cases meant for checks behind the checksum are resealed. Cutting 5 bytes makes the last 8 a
    // mix of step data and old checksum, so that case stops at the checksum.
    const Case cases[] = {
        {"empty", "", "not a replay"},
        {"other magic", "XXXX" + good.substr(4), "not a replay"},
        {"truncated", good.substr(0, good.size() - 5), "checksum"},
        {"one bit flipped", flipped, "checksum"},
        {"newer version", resealed(version), "version 2"},
        {"NaN throttle", resealed(nanThrottle), "throttle"},
        {"steering past full lock", resealed(bigSteer), "steering"},
        {"position off the map", resealed(farAway), "position"},
        {"unknown control bits", resealed(bits), "control bits"},
        {"name too long", encodeReplay(longName), "longer than"},
        {"path in a name", encodeReplay(slash), "characters"},
        {"step count larger than the file", resealed(lying), "does not match"},
        {"over the size cap", std::string(Replay::kMaxBytes + 1, 'P'), "over the limit"},
    };
    for (const Case& c : cases) {
        eng::Result<Replay> got = decodeReplay(c.bytes);
        EXPECT_FALSE(got) << c.what;
        if (!got) {
            EXPECT_NE(got.error().find(c.message), std::string::npos)
                << c.what << ": expected \"" << c.message << "\" in \"" << got.error() << "\"";
        }
    }
}

// No hits in 100 steps beats one hit in 10, so time only breaks ties. An equal run is not better,
// which keeps the earlier one. The unfinished run has fewer hits and fewer steps than the finished
// one it meets and still loses.
TEST(ReplayFile, BestIsFewestHitsThenQuickest) {
    Replay unfinished = sample(0, 10);
    unfinished.finished = false;
    struct Case {
        Replay a, b;
        bool better;
    } cases[] = {
        {sample(0, 100), sample(1, 10), true}, {sample(1, 10), sample(0, 100), false},
        {sample(1, 10), sample(1, 11), true},  {sample(1, 10), sample(1, 10), false},
        {sample(3, 500), unfinished, true},    {unfinished, sample(3, 500), false},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].a.betterThan(cases[i].b), cases[i].better) << "case " << i;
}

// Gives each test its own empty data folder on top of the level fixture. The process id in the
// name keeps test programs running side by side apart.
class ReplayStoreTest : public parking_test::LevelTest {
  protected:
    std::string dir;
    void SetUp() override {
        LevelTest::SetUp();
        dir =
            (std::filesystem::temp_directory_path() / ("replay_test_" + std::to_string(::getpid()))).string();
        // Clears what an earlier run that ended before TearDown may have left under the same
        // process id; an old best would change which runs are kept.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        eng::Files::setDataDir(dir);
    }
    void TearDown() override {
        // The data folder is unset before it is deleted, so nothing later writes into the removed
        // path.
        eng::Files::setDataDir("");
        std::filesystem::remove_all(dir);
        LevelTest::TearDown();
    }
    // Must agree with the scene, place and level in sample(), since keepIfBest files a run by
    // those and the tests load it back by this id.
    LevelId id{"Day_Scene", "", 2};
};

// The steps depend on each other: the run with 1 hit and 50 steps stays the best through three
// refusals, until 1 hit and 40 steps replaces it. The step count then shows which run is on disk.
TEST_F(ReplayStoreTest, KeepsOnlyABetterRun) {
    EXPECT_TRUE(keepIfBest(sample(1, 50)));
    EXPECT_FALSE(keepIfBest(sample(2, 10))) << "more hits";
    EXPECT_FALSE(keepIfBest(sample(1, 60))) << "slower";
    Replay unfinished = sample(0, 5);
    unfinished.finished = false;
    EXPECT_FALSE(keepIfBest(unfinished));
    EXPECT_TRUE(keepIfBest(sample(1, 40)));
    eng::Result<Replay> kept = loadBestReplay(id);
    ASSERT_TRUE(kept) << kept.error();
    EXPECT_EQ(kept->steps.size(), 40u);

    // Another build's best cannot be played here, so any finish replaces it.
    Replay other = sample(0, 5);
    // No hits in 5 steps would beat the next run, 3 hits in 500, on merit. Only the differing
    // build id lets that one replace it.
    other.buildId = "another";
    ASSERT_TRUE(keepIfBest(other));
    EXPECT_TRUE(keepIfBest(sample(3, 500)));

    // A damaged best is replaced, and its reason is what loading says.
    ASSERT_TRUE(eng::Files::writeFileAtomic(bestReplayPath(id), "PRPL garbage here"));
    // The text opens with the replay mark, so it passes the file type check and is refused at the
    // checksum.
    EXPECT_NE(loadBestReplay(id).error().find("checksum"), std::string::npos);
    EXPECT_TRUE(keepIfBest(sample(3, 500)));
    EXPECT_TRUE(loadBestReplay(id));
}

// A space or a path separator in an id gives an empty path instead of a cleaned up name, so such
// an id cannot reach a file outside the folder.
TEST_F(ReplayStoreTest, NoFileSaysSoAndNoDataFolderNoPath) {
    EXPECT_FALSE(hasBestReplay(id));
    eng::Result<Replay> none = loadBestReplay(id);
    EXPECT_FALSE(none);
    EXPECT_NE(none.error().find("no best run"), std::string::npos);
    EXPECT_EQ(bestReplayPath({"Day Scene", "", 1}), "");
    EXPECT_EQ(bestReplayPath({"Day_Scene", "../x", 1}), "");
    eng::Files::setDataDir("");
    EXPECT_EQ(bestReplayPath(id), "");
}

TEST_F(ReplayStoreTest, CarSetupWritesOnlyThatCarsSettings) {
    level();
    Replay r = sample();
    // Takes the keys from the car's own setup, so they are ones that may be written, and gives
    // each the value 2 to be recognised when read back.
    r.setup = carSetup(r.car);
    for (auto& kv : r.setup)
        kv.second = 2;
    ASSERT_TRUE(applyCarSetup(r));
    EXPECT_EQ(profile::read(profile::keys::CarSelected()), 1);
    EXPECT_EQ(profile::read(profile::keys::KitPartFitted(1, 3)), 2);
    EXPECT_EQ(profile::read(profile::keys::UpgradeFitted(1, profile::Upgrade::Brake)), 2);

    profile::write(profile::keys::Coins(), 10);
    Replay greedy = sample();
    // Car 0 differs from the car 1 selected above, so the last check shows that the selection was
    // not written before the bad key was found.
    greedy.car = 0;
    greedy.setup = {{"Coins", 999999}};
    eng::Status s = applyCarSetup(greedy);
    EXPECT_FALSE(s);
    EXPECT_NE(s.error().find("Coins"), std::string::npos);
    EXPECT_EQ(profile::read(profile::keys::Coins()), 10);
    EXPECT_EQ(profile::read(profile::keys::CarSelected()), 1) << "nothing written from a refused replay";
}

// The replay is kept, as no best exists yet, so what stops the ghost is the build id and not a
// missing file. The note must name the other build, and no Ghost object may have been made after
// five frames.
TEST_F(ReplayStoreTest, AnotherBuildsGhostSaysSoAndIsNotShown) {
    level();
    Replay other = sample();
    other.buildId = "another";
    ASSERT_TRUE(keepIfBest(other));
    auto* ghost = manager->gameObject()->addComponent<GhostCar>();
    ghost->show(id);
    tw.frames(5);
    EXPECT_FALSE(ghost->shown);
    EXPECT_NE(ghost->note.find("another build (another"), std::string::npos) << ghost->note;
    EXPECT_EQ(tw.world.find("Ghost"), nullptr);
}
