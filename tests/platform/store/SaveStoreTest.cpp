/*
 * Tests that drive a SaveStore on a database file in a temporary folder and compare it with a
 * Model that says what it should hold. The same state is checked from two sides: diffStore asks
 * the store's getters, while readFile opens the file on a connection of its own. Since file
 * contents are compared only after something has pushed them there, such checks follow commitNow,
 * close or a polling loop. Reopening the same path then shows that the values come back from disk.
 */
#include <cfloat>
#include <chrono>
#include <climits>
#include <thread>

#include "platform/store/StoreTestUtil.h"

using namespace storetest;
using eng::SaveStore;

namespace {

// Every kind of value and key the store must hand back unchanged, from
// memory, from a fresh open and as stored in the file itself.
TEST(SaveStore, ValuesAndKeysSurviveReopenUnchanged) {
    // Declared ahead of both stores, so it is destroyed after them and the folder outlives their
    // use of the file.
    TempDir dir;
    const std::string path = dir.file("profile.db");
    // The C++ type of each literal picks the variant alternative, and so which setter is used
    // below. The strings with an embedded NUL pass their length (3 + 1 + 3 = 7 and 3 + 1 + 5 = 9),
    // because the constructor without a length would stop at "nul".
    Model model = {
        {"Coins", 1400},
        {"coins", -1}, // keys are case-sensitive
        {"0RedMat", 0.5f},
        {"Plate0", 3},
        {"intMin", INT_MIN},
        {"intMax", INT_MAX},
        {"negZero", -0.0f},
        {"denormal", 1e-45f},
        {"fltMax", FLT_MAX},
        {"inf", INFINITY},
        {"negInf", -INFINITY},
        {"nan", NAN},
        {"tenth", 0.1f},
        {"empty", std::string()},
        {std::string("nul\0key", 7), std::string("nul\0value", 9)},
        {"", std::string("empty key")},
        {"utf8", std::string("R\xC3\xA9gl\xC3\xA9 \xE2\x9C\x93")},
        {"notUtf8", std::string("\xFF\xFE\x80")},
        {"big", std::string(200000, 'x')},
        {"PLayerName", std::string("Ann")},
        {"PlayerName", std::string("Bob")},
    };
    std::vector<std::string> keys;
    for (const auto& [k, v] : model)
        keys.push_back(k);
    // This key has no model entry, so diffStore also checks that an absent key stays absent.
    keys.push_back("neverWritten");

    {
        // The inner scope destroys this store before the second one opens the path, so the later
        // reads cannot be served from its memory.
        SaveStore store;
        ASSERT_TRUE(store.open(path));
        for (const auto& [k, v] : model) {
            if (v.index() == 0)
                store.setInt(k, std::get<int>(v));
            if (v.index() == 1)
                store.setFloat(k, std::get<float>(v));
            if (v.index() == 2)
                store.setString(k, std::get<std::string>(v));
        }
        EXPECT_EQ(diffStore(store, model, keys), "") << "in memory";
        ASSERT_TRUE(store.commitNow(5.0));
        // Runs while the store is still open, so the file is read alongside the store's own
        // connection.
        EXPECT_TRUE(sameModel(readFile(path), model)) << "the file differs from what was written";
    }
    SaveStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(diffStore(store, model, keys), "") << "after reopen";
    // Called without a default, the getters fall back to 0, 0.0f and the empty string.
    EXPECT_EQ(store.getInt("neverWritten"), 0);
    EXPECT_EQ(store.getFloat("neverWritten"), 0.0f);
    EXPECT_EQ(store.getString("neverWritten"), "");
    EXPECT_EQ(store.getInt("neverWritten", 7), 7);
}

TEST(SaveStore, ReadWithWrongTypeGivesDefaultAndLogsOncePerKey) {
    TempDir dir;
    SaveStore store;
    ASSERT_TRUE(store.open(dir.file("p.db")));
    store.setInt("a", 5);
    store.setString("b", "text");
    // Marks the log position so that only lines written by the reads below are counted.
    const size_t mark = eng::Log::lineCount();
    // Three rounds read "a" with a wrong type six times and "b" three times, yet each key may log
    // one line. The missing key logs nothing, which makes the total exactly two.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(store.getFloat("a", 1.5f), 1.5f);
        EXPECT_EQ(store.getString("a", "def"), "def");
        EXPECT_EQ(store.getInt("b", 9), 9);
        EXPECT_EQ(store.getInt("missing", 4), 4);
    }
    EXPECT_EQ(store.getInt("a"), 5);
    auto lines = eng::Log::linesSince(mark);
    EXPECT_EQ(linesContaining(lines, "\"a\"").size(), 1u) << joinLines(lines);
    EXPECT_EQ(linesContaining(lines, "\"b\"").size(), 1u) << joinLines(lines);
    EXPECT_EQ(lines.size(), 2u) << joinLines(lines);

    // A write with another type replaces the value and its type.
    store.setFloat("a", 2.5f);
    EXPECT_EQ(store.getFloat("a"), 2.5f);
    // The mismatch now runs the other way: "a" holds a float, so reading it as an int yields the
    // default.
    EXPECT_EQ(store.getInt("a", -1), -1);
}

// Seeded random workloads against a reference map, with reads checked as
// they go and the whole profile compared after each close and reopen.
TEST(SaveStore, RandomWorkloadMatchesReferenceAcrossReopens) {
    // The same 64 names, k0 to k63, that OpGen draws from when given a key count of 64.
    const auto keys = keyUniverse(64);
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TempDir dir;
        const std::string path = dir.file("p.db");
        // One op in 1500 on average is a clear, so about 8 are expected in the 12000 ops of a run.
        OpGen gen(seed, 64, 1500);
        // Reads are sampled from a separate generator, so changing how often they happen leaves
        // the sequence of ops for a seed unchanged.
        std::mt19937 readRng(seed * 7919u);
        Model model;
        SaveStore store;
        ASSERT_TRUE(store.open(path));
        for (int i = 1; i <= 12000; ++i) {
            Op op = gen.next();
            applyOp(op, model);
            applyOp(op, store);
            // About a quarter of the ops are followed by a check of one random key, not
            // necessarily the one just written. This catches stray changes to other keys without
            // comparing all 64 each time.
            if (readRng() % 4 == 0) {
                std::vector<std::string> one{keys[readRng() % keys.size()]};
                std::string d = diffStore(store, model, one);
                ASSERT_EQ(d, "") << "after op " << i;
            }
            // Reopens come at ops 3000, 6000, 9000 and 12000. Those at 6000 and 12000 commit
            // first; at 3000 and 9000 close alone has to save what is pending.
            if (i % 3000 == 0) {
                // Alternate a plain close with an explicit commit first.
                if (i % 6000 == 0) {
                    ASSERT_TRUE(store.commitNow(5.0));
                }
                store.close();
                ASSERT_TRUE(store.open(path));
                ASSERT_EQ(diffStore(store, model, keys), "") << "after reopen at op " << i;
            }
        }
        store.close();
        EXPECT_TRUE(sameModel(readFile(path), model));
    }
}

// Checks that deleteAll keeps its place among the writes around it: earlier writes vanish, whether
// already committed or still pending, and later ones survive.
TEST(SaveStore, ClearAllCommitsBeforeTheWritesThatFollowIt) {
    TempDir dir;
    const std::string path = dir.file("p.db");
    SaveStore store;
    ASSERT_TRUE(store.open(path));
    store.setInt("a", 1);
    store.setInt("b", 2);
    ASSERT_TRUE(store.commitNow(5.0));

    // Clear and rewrite inside one batch: only what follows the clear lands.
    store.setInt("c", 3);
    // At this point "a" and "b" are committed and "c" was set after that commit. All three must
    // go, and "a" comes back only through the write of 10 below.
    store.deleteAll();
    store.setInt("a", 10);
    store.setString("d", "new");
    ASSERT_TRUE(store.commitNow(5.0));
    EXPECT_TRUE(sameModel(readFile(path), Model{{"a", 10}, {"d", std::string("new")}}));
    EXPECT_FALSE(store.hasKey("b"));
    EXPECT_FALSE(store.hasKey("c"));

    // A clear with no write after it must still count as a change to commit.
    store.deleteAll();
    ASSERT_TRUE(store.commitNow(5.0));
    EXPECT_TRUE(readFile(path).empty());
    store.close();
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.size(), 0u);
}

// Without any request the writer commits a change within its flush
// interval; a scene-change request leads there too.
TEST(SaveStore, ChangesReachTheFileOnTheirOwn) {
    TempDir dir;
    const std::string path = dir.file("p.db");
    SaveStore store;
    ASSERT_TRUE(store.open(path));
    // Polls the file every 5 ms for up to 3 seconds and returns the seconds spent. A timeout has
    // no flag of its own: it returns 3 or more, which fails the limit of 1.0 at the call sites. A
    // failed read yields an empty or partial model, so it normally just leads to another try.
    auto waitForFile = [&](const Model& want) {
        auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(3)) {
            if (sameModel(readFile(path), want))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    ASSERT_TRUE(store.commitNow(5.0)); // past the writer's first connection
    store.setInt("LevelNum", 2);
    double waited = waitForFile({{"LevelNum", 2}});
    EXPECT_LT(waited, 1.0) << "the periodic commit did not happen in time";

    store.setInt("LevelNum", 3);
    store.requestCommit();
    waited = waitForFile({{"LevelNum", 3}});
    EXPECT_LT(waited, 1.0);
}

TEST(SaveStore, WorksInMemoryBeforeOpenAndAfterClose) {
    SaveStore store;
    store.setInt("x", 1);
    EXPECT_EQ(store.getInt("x"), 1);
    // With no file open there is nowhere to commit to, so the call must report failure although
    // the value is readable from memory.
    EXPECT_FALSE(store.commitNow(0.1));
    EXPECT_EQ(store.health(), SaveStore::Health::MemoryOnly);

    TempDir dir;
    ASSERT_TRUE(store.open(dir.file("p.db")));
    EXPECT_FALSE(store.hasKey("x")) << "open replaces memory with the file's profile";
    EXPECT_TRUE(store.commitNow(1.0)) << "nothing pending counts as committed";
    EXPECT_EQ(store.health(), SaveStore::Health::Ok);
}

TEST(SaveStore, CurrentStoreIsClearedWhenItGoes) {
    {
        // The scope makes the store's destructor run before the last check, which expects it to
        // have reset the current pointer.
        SaveStore store;
        SaveStore::setCurrent(&store);
        EXPECT_EQ(SaveStore::current(), &store);
    }
    EXPECT_EQ(SaveStore::current(), nullptr);
}

} // namespace
