/*
 * Drives the main menu's utility component and the wallet component, then checks what they leave
 * in the profile store, on labels and on scene objects. Fixture tests build a JSON scene, which
 * runs the start hooks, then tap keys or call methods and compare the results. The store belongs
 * to the fixture, not to the scene: values set before scene() are what the start hooks find, and a
 * second scene() in one test acts like starting the game again on the same profile.
 */
#include "ProfileFixture.h"

#include "platform/input/Input.h"
#include "profile/MainUtility.h"
#include "profile/ProfileStore.h"
#include "profile/T_Money.h"
#include "profile/UiFields.h"

using namespace profile;
using profile_test::ProfileTest;

namespace {
// Both panels start inactive, so seeing one active proves that the component switched it on. The
// component's fields refer to them by object name, so renaming an object here means changing the
// field too.
const char* kMenu = R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera"},
    {"name": "Exit Panel", "active": false},
    {"name": "Loading", "active": false},
    {"name": "Utility", "components": [{"type": "MainUtility",
        "fields": {"exitMenu": "Exit Panel", "Loading": "Loading"}}]}
]})";

// What --developer-keys does for a run, for the components made while it lives.
struct DeveloperKeysOn {
    // The default is shared state read by components as they are made, so this object has to be
    // declared before the call to scene().
    DeveloperKeysOn() { setDeveloperKeysDefault(true); }
    // Without the reset, the setting would leak into later tests of the same run, including the
    // one that expects the keys to be off.
    ~DeveloperKeysOn() { setDeveloperKeysDefault(false); }
};
} // namespace

TEST_F(ProfileTest, FirstRunSeedsTheWholeProfile) {
    scene(kMenu, "Menu");
    struct Key {
        const char* key;
        int value;
    } expected[] = {{"FirstRun", 3}, {"LevelNum", 1},  {"LevelXP", 1},     {"Coins", 1400},
                    {"Car0", 3},     {"CarColor0", 0}, {"CarColor1", 3},   {"AmbientSound", 3},
                    {"Sea", 3},      {"LevelID", 0},   {"CarSelected", 0}, {"CarID", 0},
                    {"10Ring0", 0},  {"Money", 0}};
    // getInt gives 0 for a missing key, so the rows expecting 0 pass whether a 0 was stored or
    // nothing was. The hasKey checks below tell the two apart for LevelID and Money.
    for (auto& k : expected)
        EXPECT_EQ(store.getInt(k.key), k.value) << k.key;
    // Item 0 is seeded for cars 0 to 9 only, which is why the table above expects 0 for "10Ring0".
    for (int i = 0; i < 10; ++i)
        for (const char* item : {"Ring0", "Spoiler0", "Mirror0"})
            EXPECT_EQ(store.getInt(std::to_string(i) + item), 3) << i << item;
    EXPECT_FALSE(store.hasKey("LevelID"));
    EXPECT_FALSE(store.hasKey("Money"));
    EXPECT_FALSE(store.hasKey("0Ring1"));
}

TEST_F(ProfileTest, SecondStartLeavesTheProfileAlone) {
    scene(kMenu, "Menu");
    // Each value differs from its seed (1400, 1 and 3), so a second seeding would show in the
    // checks below.
    store.setInt("Coins", 77);
    store.setInt("LevelNum", 9);
    store.setInt("0Ring0", 0);
    scene(kMenu, "Menu");
    EXPECT_EQ(store.getInt("Coins"), 77);
    EXPECT_EQ(store.getInt("LevelNum"), 9);
    EXPECT_EQ(store.getInt("0Ring0"), 0);
}

TEST_F(ProfileTest, StartingScoreAndAnyFlagOtherThanThreeReseed) {
    // 1 is present and not zero, yet it still triggers seeding: only the value 3 marks a finished
    // profile. Seeding then writes 3 and takes Coins from startingScore, 250 here in place of
    // 1400.
    store.setInt("FirstRun", 1);
    scene(
        R"({"objects": [{"name": "U", "components": [{"type": "MainUtility", "fields": {"startingScore": 250}}]}]})");
    EXPECT_EQ(store.getInt("Coins"), 250);
    EXPECT_EQ(store.getInt("FirstRun"), 3);
}

TEST_F(ProfileTest, BackKeyTogglesTheExitPanel) {
    scene(kMenu, "Menu");
    tap(eng::KeyCode::Escape);
    EXPECT_TRUE(obj("Exit Panel")->activeSelf());
    // tap() has released the key since the first press, so this counts as a new press and closes
    // the panel.
    tap(eng::KeyCode::Escape);
    EXPECT_FALSE(obj("Exit Panel")->activeSelf());
}

TEST_F(ProfileTest, DeveloperKeysClearAndAddCoinsUnlessSwitchedOff) {
    DeveloperKeysOn on;
    scene(kMenu, "Menu");
    tw.frames(1);
    tap(eng::KeyCode::E);
    EXPECT_EQ(store.getInt("Coins"), 1400 + 14000);
    // H empties the whole store, the FirstRun mark included, and not just the coins.
    tap(eng::KeyCode::H);
    EXPECT_EQ(store.size(), 0u);
    // The cleared profile is not reseeded until the menu starts again.
    tw.frames(3);
    EXPECT_EQ(store.getInt("FirstRun"), 0);
    tap(eng::KeyCode::E);
    // Coins is missing after the clearing and counts as 0, so the result is 0 + 14000.
    EXPECT_EQ(store.getInt("Coins"), 14000);

    // The field is turned off on the live component while the default is still on. One check then
    // covers both keys: E would have made 28000 and H would have left 0.
    comp<MainUtility>("Utility")->developerKeys = false;
    tap(eng::KeyCode::E);
    tap(eng::KeyCode::H);
    EXPECT_EQ(store.getInt("Coins"), 14000);
}

TEST_F(ProfileTest, LoadLevelShowsTheIndicatorAndLoadsInTheBackground) {
    scene(kMenu, "Menu");
    comp<MainUtility>("Utility")->LoadLevel("Garage");
    EXPECT_TRUE(obj("Loading")->activeSelf());
    EXPECT_EQ(tw.world.activeSceneName(), "Menu"); // still running until the load is ready
    // The load takes an unknown number of frames. The limit of 200 turns a load that never ends
    // into a failed check instead of a hang.
    for (int i = 0; i < 200 && tw.world.activeSceneName() == "Menu"; ++i)
        tw.frames(1);
    EXPECT_EQ(tw.world.activeSceneName(), "Garage");
}

TEST_F(ProfileTest, OpenURLOnlyOpensWebLinks) {
    scene(kMenu, "Menu");
    auto* u = comp<MainUtility>("Utility");
    // The list is reached through a static call and SetUp does not empty it, so the test counts
    // from its present size.
    size_t before = eng::Application::openedURLs().size();
    u->OpenURL("https://example.org/privacy");
    u->OpenURL("file:///etc/passwd");
    u->OpenURL("javascript:alert(1)");
    u->OpenURL("http://example.org/a b");
    const auto& opened = eng::Application::openedURLs();
    // Exactly one of the four calls may add an entry. The file and javascript schemes are refused,
    // and so is an http address that contains a space.
    ASSERT_EQ(opened.size(), before + 1);
    EXPECT_EQ(opened.back(), "https://example.org/privacy");
}

// Amounts of 50 and 51 stand on either side of the switch to grouping, though commas first show at
// four digits. Negative amounts are not grouped: 1000 gives "1,000 $" but -5000 gives "-5000 $".
TEST(WalletFormat, GroupsFromFiftyOneUp) {
    struct Case {
        int amount;
        const char* text;
    } cases[] = {{0, "0 $"},           {50, "50 $"},       {51, "51 $"},
                 {999, "999 $"},       {1000, "1,000 $"},  {1234567, "1,234,567 $"},
                 {-20, "-20 $"},       {-5000, "-5000 $"}, {2147483647, "2,147,483,647 $"},
                 {100000, "100,000 $"}};
    for (auto& c : cases)
        EXPECT_EQ(T_Money::formatBalance(c.amount), c.text) << c.amount;
}

TEST_F(ProfileTest, WalletAddsSignedAmountsAndStoresThem) {
    store.setInt("Wallet", 1000);
    scene(R"({"objects": [{"name": "Label", "components": [{"type": "Text"}]},
        {"name": "W", "components": [{"type": "T_Money", "fields": {"totalMoneyKey": "Wallet", "totalMoneyText": "Label"}}]}]})");
    tw.frames(1);
    auto* w = comp<T_Money>("W");
    EXPECT_EQ(UiFields::text(obj("Label")), "1,000 $");
    // SetMoney adds its argument instead of replacing the balance: 1000 - 300 = 700. The balance
    // in memory, the label and the store all change within the call, with no frame in between.
    w->SetMoney(-300);
    EXPECT_EQ(w->GetMoney(), 700);
    EXPECT_EQ(UiFields::text(obj("Label")), "700 $");
    EXPECT_EQ(store.getInt("Wallet"), 700);
    w->ChangeMoney(-680);
    EXPECT_EQ(UiFields::text(obj("Label")), "20 $");
    EXPECT_EQ(store.getInt("Wallet"), 20);
}

TEST_F(ProfileTest, DeveloperKeysDoNothingUnlessTheRunAsksForThem) {
    store.setInt("Wallet", 100);
    scene(R"({"objects": [{"name": "Main Camera", "tag": "MainCamera"},
        {"name": "Utility", "components": [{"type": "MainUtility"}]},
        {"name": "W", "components": [{"type": "T_Money", "fields": {"totalMoneyKey": "Wallet"}}]}]})",
          "Menu");
    tw.frames(1);
    EXPECT_FALSE(comp<MainUtility>("Utility")->developerKeys);
    EXPECT_FALSE(comp<T_Money>("W")->developerKeys);
    tap(eng::KeyCode::E);
    tap(eng::KeyCode::H);
    tw.frames(1);
    // Any reaction to the keys would show here: E would raise Coins to 15400 and Wallet to
    // 1000100, and H would remove the FirstRun mark.
    EXPECT_EQ(store.getInt("Coins"), 1400);
    EXPECT_EQ(store.getInt("Wallet"), 100);
    EXPECT_EQ(store.getInt("FirstRun"), 3);
}

TEST_F(ProfileTest, WalletDeveloperKeyMovesOnlyTheStoredValue) {
    // The scene has no MainUtility, so the wallet component itself answers E and H here.
    DeveloperKeysOn on;
    store.setInt("Wallet", 100);
    scene(R"({"objects": [{"name": "Label", "components": [{"type": "Text"}]},
        {"name": "W", "components": [{"type": "T_Money", "fields": {"totalMoneyKey": "Wallet", "totalMoneyText": "Label"}}]}]})");
    tw.frames(1);
    tap(eng::KeyCode::E);
    // E adds 1000000 to the stored value alone. The balance in memory and the label keep the 100
    // read at the start.
    EXPECT_EQ(store.getInt("Wallet"), 1000100);
    auto* w = comp<T_Money>("W");
    EXPECT_EQ(w->totalMoney, 100);
    EXPECT_EQ(UiFields::text(obj("Label")), "100 $");
    // The next change stores the balance in memory plus its delta.
    w->SetMoney(5);
    // 100 in memory plus 5 overwrites the stored 1000100, so the developer amount is lost at the
    // next change.
    EXPECT_EQ(store.getInt("Wallet"), 105);
    tap(eng::KeyCode::H);
    EXPECT_EQ(store.getInt("Wallet"), 0);
    EXPECT_EQ(w->totalMoney, 105); // what the scene had read stays
}

TEST_F(ProfileTest, WalletWithoutStoredBalanceReadsZero) {
    // Nothing in this scene seeds the profile, so the Coins key stays missing and the label must
    // show a zero.
    scene(R"({"objects": [{"name": "Label", "components": [{"type": "Text"}]},
        {"name": "W", "components": [{"type": "T_Money", "fields": {"totalMoneyKey": "Coins", "totalMoneyText": "Label"}}]}]})");
    tw.frames(1);
    EXPECT_EQ(UiFields::text(obj("Label")), "0 $");
}
