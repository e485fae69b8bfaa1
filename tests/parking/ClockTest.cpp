// The stand-alone countdown and the stopwatch labels.
#include "ParkingFixture.h"

#include "parking/ResultScreen.h"
#include "platform/store/SaveStore.h"

using parking_test::LevelTest;

// Fractions are cut, not rounded: 75.237 s is 1 minute, 15 seconds and 23 hundredths. Minutes
// never roll over into hours, so 3600 s reads 60 minutes and 6000.5 s needs three digits.
TEST(Stopwatch, FormatsMinutesSecondsAndHundredths) {
    struct Case {
        float t;
        const char* text;
    } cases[] = {{75.237f, "01 : 15 : 23"},
                 {9.5f, "00 : 09 : 50"},
                 {0, "00 : 00 : 00"},
                 {3600, "60 : 00 : 00"},
                 {6000.5f, "100 : 00 : 50"}};
    for (auto& c : cases)
        EXPECT_EQ(parking::stopwatchText(c.t), c.text) << c.t;
}

TEST_F(LevelTest, StopwatchRunsFromTheSceneStart) {
    level(
        "",
        R"({"name": "Watch", "components": [{"type": "Timer", "fields": {"timerLabel": "Watch"}}, {"type": "Text"}]},)");
    run(9.5f);
    // Only minutes and seconds are compared, because the hundredths depend on how the frames add
    // up to 9.5 s.
    EXPECT_EQ(text("Watch").substr(0, 7), "00 : 09");
    EXPECT_EQ(comp<parking::Timer>("Watch")->seconds, 9);
}

TEST_F(LevelTest, CountdownLabelHasNoLeadingZerosAndFailsOnce) {
    store.setInt("TotalFailed", 4);
    // The manager's own time limit is off, so the added TimeDown is the clock under test, although
    // both use the same label.
    level(R"(, "timeLimit": false)");
    auto* down = obj("Manager")->addComponent<parking::TimeDown>();
    down->_text = obj("ClockText");
    down->minutes = 0;
    down->seconds = 59;
    run(0.9f);
    EXPECT_EQ(text("ClockText"), "0:58");
    // 0.9 + 58.3 = 59.2 s, just past the 59 s on the clock. The final label is padded, unlike the
    // running one.
    run(58.3f);
    EXPECT_TRUE(active("Failed"));
    EXPECT_EQ(store.getInt("TotalFailed"), 5);
    run(2);
    EXPECT_EQ(store.getInt("TotalFailed"), 5);
    EXPECT_EQ(text("ClockText"), "00:00");
}

TEST_F(LevelTest, CountdownShowsMinutesAsTheyAre) {
    level();
    auto* down = obj("Manager")->addComponent<parking::TimeDown>();
    down->_text = obj("ClockText");
    down->minutes = 2;
    down->seconds = 7.5f;
    tw.frames(2);
    EXPECT_EQ(text("ClockText"), "2:7");
}
