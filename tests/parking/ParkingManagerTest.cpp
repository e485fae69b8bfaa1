// The level controller: when a car counts as parked, the hold countdown, the
// award, progress, best times and the time limit.
#include "ParkingFixture.h"
#include <climits>

#include "platform/physics/Rigidbody.h"
#include "platform/store/SaveStore.h"

using parking_test::LevelTest;

// Records the count text only when it changes, giving one entry per second of the hold: 3 in the
// first second, 0 in the fourth.
TEST_F(LevelTest, HoldingParkedForFourSecondsFinishesWithCountdown) {
    level();
    park(true);
    std::vector<std::string> shown;
    float parkedAt = tw.world.time();
    // The six second bound ends the loop even if the level does not finish, so a broken hold shows
    // as a failed check instead of a hang.
    while (!manager->FinisheD && tw.world.time() - parkedAt < 6) {
        tw.frames(1);
        std::string t = text("Count");
        // FinisheD is tested again because the frame just run may have finished the level, and the
        // text after that is not part of the countdown.
        if (!manager->FinisheD && (shown.empty() || shown.back() != t))
            shown.push_back(t);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "0"}));
    EXPECT_NEAR(tw.world.time() - parkedAt, 4.0f, 0.05f);
    EXPECT_TRUE(active("Finish"));
    EXPECT_FALSE(active("Hold"));
    EXPECT_FALSE(active("Count"));
    EXPECT_FALSE(active("Controls"));
    EXPECT_TRUE(comp<eng::Rigidbody>("Player")->isKinematic());
}

// At 3.5 s the count is in its last second. One frame out of the bay must drop all of that
// progress: after returning, 3.9 s is still short of the four seconds and 4.1 s is past them. Time
// carried over from the first stay would finish the level early.
TEST_F(LevelTest, LeavingTheBayRestartsTheCountdown) {
    level();
    park(true);
    run(3.5f);
    EXPECT_EQ(text("Count"), "0");
    park(false);
    tw.frames(1);
    EXPECT_EQ(text("Count"), "3");
    EXPECT_FALSE(active("Hold"));
    park(true);
    float back = tw.world.time();
    run(3.9f);
    EXPECT_FALSE(manager->FinisheD) << "the first check must not finish the level";
    run(0.2f);
    EXPECT_TRUE(manager->FinisheD);
    EXPECT_NEAR(tw.world.time() - back, 4.0f, 0.3f);
}

TEST_F(LevelTest, OneMissingSensorIsNotParked) {
    level();
    park(true);
    // Cleared after park(true), so this sensor alone differs from a parked car. The five seconds
    // that follow are longer than a full hold.
    manager->tBack = false;
    run(5);
    EXPECT_FALSE(manager->FinisheD);
    EXPECT_FALSE(manager->isFinish);
}

// The star count is stored under a key ending in the level's ID, here Star2 for level 2, while the
// objects Star1 to Star3 are the icons for one, two or three stars. The stored 9 is overwritten
// even by a lower result, but three collisions leave it alone. That run still pays its 5 coins,
// though it plays the failure clip.
TEST_F(LevelTest, AwardFollowsTheCollisionCount) {
    struct Case {
        int collisions;
        int coins;
        int star; // 0: the key stays as it was
        const char* starObject;
        const char* clip;
    } cases[] = {{0, 30, 3, "Star3", "audio/success.wav"},
                 {1, 20, 2, "Star2", "audio/success.wav"},
                 {2, 10, 1, "Star1", "audio/success.wav"},
                 {3, 5, 0, nullptr, "audio/failure.wav"}};
    for (const Case& c : cases) {
        // Awards add to what is stored, so without a reset the second case would start from 130
        // coins, not 100.
        store.deleteAll();
        store.setInt("LevelID", 2);
        store.setInt("Coins", 100);
        store.setInt("LevelXP", 7);
        store.setInt("Star2", 9);
        level(
            R"(, "CollisionScore0": 30, "CollisionScore1": 20, "CollisionScore2": 10, "CollisionScore3": 5)");
        manager->CollisionCount = c.collisions;
        park(true);
        run(4.2f);
        SCOPED_TRACE("collisions " + std::to_string(c.collisions));
        ASSERT_TRUE(manager->FinisheD);
        EXPECT_EQ(store.getInt("Coins"), 100 + c.coins);
        EXPECT_EQ(store.getInt("LevelXP"), 7 + c.coins);
        EXPECT_EQ(text("Award"), "Awarded Coins : " + std::to_string(c.coins));
        EXPECT_EQ(store.getInt("Star2"), c.star ? c.star : 9);
        for (const char* s : {"Star1", "Star2", "Star3"})
            EXPECT_EQ(active(s), c.starObject && std::string(s) == c.starObject) << s;
        EXPECT_EQ(manager->As->clip(), c.clip);
    }
}

// In the two rows that move, LevelNum equals LevelID + 1: level 4 with LevelNum 5 goes to 6. In
// the last row 1 + 1 is behind 5, so LevelNum and PassedLevels stay, yet TotalPassed still rises
// from 3 to 4 because it counts replays of old levels too.
TEST_F(LevelTest, ProgressMovesOnlyFromTheFurthestLevel) {
    struct Case {
        int levelId, levelNum, passed;
        int levelNumAfter, passedAfter;
    } cases[] = {{0, 1, 0, 2, 1}, {4, 5, 4, 6, 5}, {1, 5, 4, 5, 4}};
    for (const Case& c : cases) {
        store.deleteAll();
        store.setInt("LevelID", c.levelId);
        store.setInt("LevelNum", c.levelNum);
        store.setInt("PassedLevels", c.passed);
        store.setInt("TotalPassed", 3);
        level();
        park(true);
        run(4.2f);
        SCOPED_TRACE("level " + std::to_string(c.levelId));
        EXPECT_EQ(store.getInt("TotalPassed"), 4);
        EXPECT_EQ(store.getInt("LevelNum"), c.levelNumAfter);
        EXPECT_EQ(store.getInt("PassedLevels"), c.passedAfter);
    }
}

TEST_F(LevelTest, BestTimeKeepsTheMostTimeLeft) {
    struct Case {
        float storedMin, storedSec; // negative: nothing stored
        float min, sec;
        float bestMin, bestSec;
        const char* line;
    } cases[] = {{1, 20.5f, 1, 30.2f, 1, 30.2f, "Best Time : 01:30"},
                 {1, 20.5f, 0, 50, 1, 20.5f, "Best Time : 01:20"},
                 {1, 20.5f, 2, 3, 2, 3, "Best Time : 02:03"},
                 {-1, -1, 0, 42.5f, 0, 42.5f, "Best Time : 00:42"}};
    for (const Case& c : cases) {
        store.deleteAll();
        // Skipping the writes leaves the keys absent, so the last row checks that a first finish
        // counts as the best.
        if (c.storedMin >= 0) {
            store.setFloat("Minutes0", c.storedMin);
            store.setFloat("Seconds0", c.storedSec);
        }
        level();
        // Set straight on the manager after loading. The level has no time limit, so these values
        // are still the same when the hold ends.
        manager->minutes = c.min;
        manager->seconds = c.sec;
        park(true);
        run(4.2f);
        SCOPED_TRACE(c.line);
        EXPECT_FLOAT_EQ(store.getFloat("Minutes0"), c.bestMin);
        EXPECT_FLOAT_EQ(store.getFloat("Seconds0"), c.bestSec);
        EXPECT_EQ(text("Best"), c.line);
    }
    // Reads the panel left by the last case, which finished with 0 minutes and 42.5 seconds.
    EXPECT_EQ(text("Current"), "CurrentTime : 00:42");
}

// The clock starts at 59 seconds: after 0.9 s it holds 58.1 and shows 58. At 58.5 s half a second
// is left, and at 59.5 s it has run out.
TEST_F(LevelTest, TimeLimitCountsDownAndFailsAtZero) {
    store.setInt("TotalFailed", 2);
    level(R"(, "timeLimit": true, "minutes": 0)");
    EXPECT_TRUE(active("Clock"));
    run(0.9f);
    EXPECT_EQ(text("ClockText"), "00:58");
    run(57.6f);
    EXPECT_FALSE(active("Failed"));
    run(1.0f);
    EXPECT_TRUE(active("Failed"));
    EXPECT_EQ(text("ClockText"), "00:00");
    EXPECT_EQ(store.getInt("TotalFailed"), 3);
    EXPECT_FALSE(manager->enabled());
    EXPECT_FALSE(active("Controls"));
    EXPECT_TRUE(comp<eng::Rigidbody>("Player")->isKinematic());
    // Two more seconds at zero must not count the same failure again.
    run(2);
    EXPECT_EQ(store.getInt("TotalFailed"), 3);
}

// The 1 minute limit lasts 59 + 59 = 118 seconds. At 58.5 s the first 59 are nearly gone and the
// text is 01:00; at 60 s one second of the next 59 has passed. The level is still open at 117.5 s
// and failed at 118.2 s.
TEST_F(LevelTest, EveryMinuteAfterTheFirstLastsFiftyNineSeconds) {
    level(R"(, "timeLimit": true, "minutes": 1)");
    run(58.5f);
    EXPECT_EQ(text("ClockText"), "01:00");
    run(1.5f);
    EXPECT_EQ(text("ClockText"), "00:58");
    run(57.5f);
    EXPECT_FALSE(active("Failed"));
    run(0.7f);
    EXPECT_TRUE(active("Failed"));
}

// Two seconds on the clock against a four second hold: being parked does not pause the clock, and
// the failure must stop the hold from paying out later.
TEST_F(LevelTest, ClockRunningOutDuringTheHoldFails) {
    level(R"(, "timeLimit": true, "minutes": 0, "seconds": 2)");
    park(true);
    run(5);
    EXPECT_TRUE(active("Failed"));
    EXPECT_FALSE(active("Finish"));
    EXPECT_FALSE(manager->Score);
    EXPECT_EQ(store.getInt("TotalPassed"), 0);
}

TEST_F(LevelTest, AfterFinishingTheClockStopsAndALateTimeOutChangesNothing) {
    level(R"(, "timeLimit": true, "minutes": 0, "seconds": 30)");
    park(true);
    run(4.2f);
    ASSERT_TRUE(manager->FinisheD);
    // Taken after the finish, so any later change means the clock kept running.
    float left = manager->seconds;
    run(2);
    EXPECT_FLOAT_EQ(manager->seconds, left);
    // A separate countdown reporting later must not turn a win into a loss.
    manager->TimeFailed();
    EXPECT_FALSE(active("Failed"));
    EXPECT_EQ(store.getInt("TotalFailed"), 0);
}

// Adding 100 to INT_MAX - 50 would pass the limit by 50, so the coins must stop at INT_MAX. The
// other two counters start at the limit and must stay there.
TEST_F(LevelTest, AwardsAndCountersHoldAtTheIntLimit) {
    store.setInt("Coins", INT_MAX - 50);
    store.setInt("LevelXP", INT_MAX);
    store.setInt("TotalPassed", INT_MAX);
    // A stored level at the limit once overflowed the progress test.
    store.setInt("LevelID", INT_MAX);
    // LevelID + 1 would typically wrap from INT_MAX to INT_MIN. Storing exactly that value makes a
    // wrapped comparison match and move the progress, which the last check would catch.
    store.setInt("LevelNum", INT_MIN);
    level(R"(, "CollisionScore0": 100)");
    park(true);
    run(4.2f);
    ASSERT_TRUE(manager->FinisheD);
    EXPECT_EQ(store.getInt("Coins"), INT_MAX);
    EXPECT_EQ(store.getInt("LevelXP"), INT_MAX);
    EXPECT_EQ(store.getInt("TotalPassed"), INT_MAX);
    EXPECT_EQ(store.getInt("LevelNum"), INT_MIN);
}

// The finish is asserted in both rounds, since before it hidden time lines would prove nothing.
TEST_F(LevelTest, TheResultPanelShowsTimesOnlyForALevelWithAClock) {
    for (bool timed : {false, true}) {
        store.deleteAll();
        level(timed ? R"(, "timeLimit": true, "minutes": 2)" : "");
        park(true);
        run(4.2f);
        SCOPED_TRACE(timed ? "timed" : "untimed");
        ASSERT_TRUE(manager->FinisheD);
        EXPECT_EQ(active("Best"), timed);
        EXPECT_EQ(active("Current"), timed);
    }
}
