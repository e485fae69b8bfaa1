/*
 * Loads small JSON scenes and checks the cheat console, the start of the ads SDK, and the buttons
 * that change scene or quit. Console tests open the console with a key chord, put a code in its
 * field and press Return, then read the answer from the same field or the effect from the store.
 * Ads tests install an offline SDK and catch its dialog requests in a list, so a test can count
 * them and inspect their settings.
 */
#include "ProfileFixture.h"

#include "platform/ads/AdsSdk.h"
#include "platform/input/Input.h"
#include "profile/AdsStartup.h"
#include "profile/CheatController.h"
#include "profile/UiFields.h"

using namespace profile;
using profile_test::ProfileTest;

namespace {
// The controller sits outside Console, which starts inactive, and its fields name the console, the
// input field and the menu by path.
const char* kConsole = R"({"objects": [
    {"name": "Canvas"},
    {"name": "Console", "active": false, "children": [{"name": "Field", "components": [{"type": "InputField"}]}]},
    {"name": "Cheats", "components": [{"type": "CheatController", "fields": {
        "CheatUI": "Console", "CheatField": "Console/Field", "MenuCanvas": "Canvas"}}]}
]})";

class ConsoleTest : public ProfileTest {
  protected:
    // Control has to be down before the backslash is tapped and is released afterwards, so later
    // keys are not read as part of a chord.
    void chord() {
        tw.world.input().setKey(eng::KeyCode::LeftControl, true);
        tap(eng::KeyCode::Backslash);
        tw.world.input().setKey(eng::KeyCode::LeftControl, false);
        tw.frames(1);
    }
    // Writes the code into the field directly instead of typing it, then submits it with Return.
    void enter(const std::string& code) {
        UiFields::setInputText(tw.world.findPath("Console/Field"), code);
        tap(eng::KeyCode::Return);
    }
    std::string field() { return UiFields::inputText(tw.world.findPath("Console/Field")); }
    CheatController* cheats() { return comp<CheatController>("Cheats"); }
};
} // namespace

TEST_F(ConsoleTest, ChordOpensAndClosesTheConsole) {
    scene(kConsole);
    tw.frames(1);
    tw.world.input().setKey(eng::KeyCode::Backslash, true); // backslash alone does nothing
    tw.frames(1);
    tw.world.input().setKey(eng::KeyCode::Backslash, false);
    tw.frames(1);
    EXPECT_FALSE(obj("Console")->activeSelf());
    chord();
    EXPECT_TRUE(obj("Console")->activeSelf());
    EXPECT_TRUE(cheats()->CanvasEnabled);
    // Closing must also empty the field, so unfinished text does not come back when the console is
    // next opened.
    UiFields::setInputText(obj("Console/Field"), "half typed");
    chord();
    EXPECT_FALSE(obj("Console")->activeSelf());
    EXPECT_EQ(field(), "");
}

TEST_F(ConsoleTest, CodesAndAnswers) {
    scene(kConsole);
    chord();
    // The answer replaces the code in the field. Pressing Return again therefore submits the
    // answer, which is not a known code and gets the refusal.
    enter("TestPhrase ;)");
    EXPECT_EQ(field(), "Ok, This Works.");
    tap(eng::KeyCode::Return); // the answer itself is checked next
    EXPECT_EQ(field(), "Not Lucky :(");
    // An empty entry is refused like a wrong code.
    enter("");
    EXPECT_EQ(field(), "Not Lucky :(");
    enter("rainofgoldxy"); // case matters
    EXPECT_EQ(field(), "Not Lucky :(");
    EXPECT_FALSE(store.hasKey("Money"));

    // A code that pays out also closes the console, so the chord is needed before it can be
    // entered again. The second entry adds to the balance: 5000, then 10000.
    enter("RainOfGoldXY");
    EXPECT_EQ(store.getInt("Money"), 5000);
    EXPECT_FALSE(cheats()->Enabled);
    EXPECT_FALSE(obj("Console")->activeSelf());
    chord();
    enter("RainOfGoldXY");
    EXPECT_EQ(store.getInt("Money"), 10000);
}

TEST_F(ConsoleTest, EraseClearsEverythingAndToggleHidesTheMenu) {
    // Keys unrelated to the console, stored up front to show that the erase code empties the whole
    // store and not just the money.
    store.setInt("Coins", 9);
    store.setString("PlayerName", "x");
    scene(kConsole);
    chord();
    // This code toggles the menu canvas and leaves the controller enabled, so the same code can be
    // entered again without a new chord to bring the menu back.
    enter("SnapShotView");
    EXPECT_FALSE(obj("Canvas")->activeSelf());
    EXPECT_TRUE(cheats()->Enabled);
    enter("SnapShotView");
    EXPECT_TRUE(obj("Canvas")->activeSelf());
    enter("WipeAllMyRecordsNo");
    EXPECT_EQ(store.size(), 0u);
    EXPECT_FALSE(cheats()->Enabled);
}

namespace {
// Counts the calls an event binding makes.
struct Hits : eng::Component {
    int count = 0;
    void Increment() { ++count; }
};

class AdsTest : public ProfileTest {
  protected:
    eng::OfflineAdsSdk sdk;
    std::vector<eng::AdsConfiguration> dialogs;
    void SetUp() override {
        ProfileTest::SetUp();
        // The registry outlives a single test while SetUp runs for each one, so the type is added
        // only if it is not there yet.
        auto& r = eng::Registry::instance();
        if (!r.find("AdsTestHits"))
            r.add<Hits>("AdsTestHits").field("count", &Hits::count).op("Increment", &Hits::Increment);
        // The SDK pointer and the presenter both refer to members of this fixture. TearDown has to
        // reset them before those members are destroyed.
        eng::AdsSdk::setCurrent(&sdk);
        eng::OfflineAdsSdk::setDialogPresenter(
            [this](const eng::AdsConfiguration& c) { dialogs.push_back(c); });
    }
    void TearDown() override {
        eng::AdsSdk::setCurrent(nullptr);
        eng::OfflineAdsSdk::setDialogPresenter({});
        ProfileTest::TearDown();
    }
};
// No terms link is given, so the test can check that it arrives empty. Custom colours are switched
// on, which is what makes the dialog carry a colour set.
const char* kAds = R"({"objects": [
    {"name": "Hits", "components": [{"type": "AdsTestHits"}]},
    {"name": "Ads", "components": [{"type": "AdsStartup", "fields": {
        "privacyPolicyLink": "https://example.org/privacy", "enabledCustomizeColors": true,
        "titleTextColor": [1, 0, 0, 1],
        "OnSDKIntialized": [{"target": "Hits", "component": "AdsTestHits", "op": "Increment"}]}}]}
]})";
} // namespace

TEST_F(AdsTest, StartsOnceShowsThePrivacyDialogAndSurvives) {
    scene(kAds, "Menu");
    tw.frames(1);
    auto* ads = comp<AdsStartup>("Ads");
    ASSERT_NE(ads, nullptr);
    EXPECT_TRUE(ads->isInitialized);
    EXPECT_EQ(AdsStartup::instance.get(), ads);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(dialogs[0].userPrivacyDialog);
    EXPECT_EQ(dialogs[0].privacyPolicyLink, "https://example.org/privacy");
    EXPECT_TRUE(dialogs[0].termsOfServiceLink.empty());
    ASSERT_TRUE(dialogs[0].colors.has_value());
    EXPECT_FLOAT_EQ(dialogs[0].colors->titleText.r, 1.0f);
    // The binding in the scene ran exactly once, so start-up reported completion a single time.
    EXPECT_EQ(UiFields::get(obj("Hits"), "AdsTestHits", "count"), 1);

    // Back to the menu: the new copy removes itself, the SDK is not started again.
    scene(kAds, "Menu");
    // Frames for the second copy to notice the existing instance and remove itself. The first one
    // has survived the scene change, so the pointer taken earlier is still compared with the
    // instance.
    tw.frames(2);
    EXPECT_EQ(tw.world.findObjectsOfType<AdsStartup>(true).size(), 1u);
    EXPECT_EQ(AdsStartup::instance.get(), ads);
    EXPECT_EQ(dialogs.size(), 1u);
}

TEST_F(AdsTest, NoPrivacyDialogWhenSwitchedOff) {
    // Only the dialog is turned off; the SDK must still be initialised.
    scene(
        R"({"objects": [{"name": "Ads", "components": [{"type": "AdsStartup", "fields": {"privacyPopup": false}}]}]})");
    tw.frames(1);
    EXPECT_TRUE(dialogs.empty());
    EXPECT_TRUE(comp<AdsStartup>("Ads")->isInitialized);
}

TEST_F(ProfileTest, BuildIndexAndStorePageButtons) {
    scene(R"({"objects": [{"name": "B", "components": [{"type": "aaq"}, {"type": "Exit"}]}]})", "Start");
    // 42 is not a valid build index here, so the request leaves the current scene in place.
    comp<aaq>("B")->NewGameBtn(42);
    EXPECT_EQ(tw.world.activeSceneName(), "Start");
    // The list of opened addresses may already hold entries, so the test checks that it grows by
    // one.
    size_t before = eng::Application::openedURLs().size();
    comp<Exit>("B")->Btn_Close();
    EXPECT_EQ(eng::Application::openedURLs().size(), before + 1);
    EXPECT_TRUE(eng::Application::quitRequested());
    scene(R"({"objects": [{"name": "B", "components": [{"type": "aaq"}]}]})", "Start");
    // Build index 1 is the Registration scene, so the switch is checked by name.
    comp<aaq>("B")->NewGameBtn(1);
    EXPECT_EQ(tw.world.activeSceneName(), "Registration");
}
