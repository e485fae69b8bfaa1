// Track selection: balance, browsing, buying and starting a track.
#include "ParkingFixture.h"

#include "parking/RaceSelection.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/store/SaveStore.h"

using parking::RaceSelection;
using parking_test::LevelTest;

namespace {
// The prices are picked for the tests: Quarry costs exactly the default balance of 5000, so buying
// it must leave zero. Only Harbour is marked unlocked, so a purchase seen on another track after
// reloading must have come from the store.
std::string tracksScene() {
    return std::string(R"({"objects": [)") + parking_test::label("Name") + "," +
           parking_test::label("Price") + "," + parking_test::label("State") + "," +
           parking_test::label("Best") + "," + parking_test::label("Money") + "," +
           R"({"name": "Buy"}, {"name": "Select"}, {"name": "NotMoney", "active": false},
      {"name": "Screen", "components": [{"type": "AudioSource"}, {"type": "RaceSelection", "fields": {
        "TrackName": "Name", "TrackPrice": "Price", "StateText": "State", "BestScoreText": "Best", "MoneyText": "Money",
        "Buy": "Buy", "Select": "Select", "NotMoney": "NotMoney",
        "ButtonSound": "audio/ui_click.wav", "BuySound": "audio/ui_buy.wav", "NotMoneySound": "audio/ui_refusal.wav",
        "track": [{"name": "Harbour", "SceneName": "Track_Harbour", "price": 0, "unlocked": true, "BestScore": 12},
                  {"name": "Airfield", "SceneName": "Track_Airfield", "price": 3000},
                  {"name": "Quarry", "SceneName": "Track_Quarry", "price": 5000}]}}]}]})";
}
} // namespace

class TrackTest : public LevelTest {
  protected:
    RaceSelection* screen = nullptr;
    // Loads the screen afresh and replaces `screen`, whose old value belonged to the previous
    // scene. The store is kept, which lets a second call stand for leaving and coming back.
    void open() {
        scene(tracksScene(), "TrackSelect");
        tw.frames(1);
        screen = comp<RaceSelection>("Screen");
    }
    std::string clip() { return comp<eng::AudioSource>("Screen")->clip(); }
};

TEST_F(TrackTest, FreshProfileShowsTheDefaultBalanceAndTheFirstTrack) {
    open();
    // Nothing is stored yet, so the 5000 is the screen's own default.
    EXPECT_EQ(text("Money"), "5000 $");
    EXPECT_EQ(text("Name"), "Harbour");
    EXPECT_EQ(text("State"), "Unloked");
    EXPECT_EQ(text("Price"), "");
    EXPECT_EQ(text("Best"), "12");
    EXPECT_TRUE(active("Select"));
    EXPECT_FALSE(active("Buy"));
    EXPECT_EQ(screen->TotalTrack, 3);
}

TEST_F(TrackTest, ArrowKeysBrowseAndWrapLikeTheButtons) {
    open();
    // From track 0, left wraps to 2 and right wraps back to 0. The direct calls below take the
    // same path: 2, 0, then 1.
    tap(eng::KeyCode::LeftArrow);
    EXPECT_EQ(screen->TrackSelected, 2);
    EXPECT_EQ(text("Name"), "Quarry");
    EXPECT_EQ(text("State"), "Locked");
    EXPECT_EQ(text("Price"), "5000 $");
    EXPECT_FALSE(active("Select"));
    EXPECT_EQ(clip(), "audio/ui_click.wav");
    tap(eng::KeyCode::RightArrow);
    EXPECT_EQ(screen->TrackSelected, 0);
    screen->Previous();
    screen->Next();
    screen->Next();
    EXPECT_EQ(screen->TrackSelected, 1);
    // The default balance is shown but not saved until something is bought.
    EXPECT_FALSE(store.hasKey("Money")) << "browsing writes nothing";
}

TEST_F(TrackTest, BuyingTheWholeBalanceLeavesZeroAndStaysBoughtOnReopening) {
    open();
    // Sets the selection directly, as BuyFunc() acts on the current index.
    screen->TrackSelected = 2;
    screen->BuyFunc();
    // The default of -1 tells a stored zero from a missing key, which would otherwise also read as
    // 0.
    EXPECT_EQ(store.getInt("Money", -1), 0);
    // The key begins with the track's index, so reordering the list would hand a purchase to
    // another track.
    EXPECT_EQ(store.getInt("2TrackUnlocked"), 1);
    EXPECT_EQ(clip(), "audio/ui_buy.wav");
    // The labels are read after one more frame, which gives the screen time to redraw them.
    tw.frames(1);
    EXPECT_EQ(text("Money"), "0 $");
    EXPECT_EQ(text("State"), "Unloked");
    open();
    EXPECT_TRUE(screen->track[2].unlocked);
    EXPECT_FALSE(screen->track[1].unlocked);
}

TEST_F(TrackTest, TooLittleMoneyRefusesAndChangesNothing) {
    // One short of Airfield's 3000, the closest balance that must still be refused.
    store.setInt("Money", 2999);
    open();
    screen->TrackSelected = 1;
    screen->BuyFunc();
    EXPECT_TRUE(active("NotMoney"));
    EXPECT_EQ(clip(), "audio/ui_refusal.wav");
    EXPECT_EQ(store.getInt("Money"), 2999);
    EXPECT_FALSE(screen->track[1].unlocked);
    // Checked besides the flag in memory, because a key written here would unlock the track on the
    // next visit.
    EXPECT_FALSE(store.hasKey("1TrackUnlocked"));
}
