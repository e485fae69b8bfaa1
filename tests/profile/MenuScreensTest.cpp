/*
 * Checks the screens that show or edit the profile: statistics, phone clock, options, settings,
 * environment choice and music. Most tests load a small JSON scene, run frames so that the
 * components fill their labels and take in changes, then compare UI fields, stored keys and engine
 * state. Screen size, quality level and the clock source are static and outlive a test, so a test
 * sets the ones it depends on or puts them back. Options and Settings store their switches
 * differently: the first uses 1 and 0, the second 3 and 0.
 */
#include "ProfileFixture.h"

#include "platform/app/Application.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/ui/Dropdown.h"
#include "profile/MainUtility.h"
#include "profile/MusicPlayer.h"
#include "profile/Options.h"
#include "profile/PhoneClock.h"
#include "profile/Settings.h"
#include "profile/Statistics.h"
#include "profile/UiFields.h"

using namespace profile;
using profile_test::ProfileTest;

namespace {
// The slider's maxValue of 100 is the limit that the experience test below runs into, so the two
// must change together.
const char* kStats = R"({"objects": [
    {"name": "Passed", "components": [{"type": "Text"}]},
    {"name": "Failed", "components": [{"type": "Text"}]},
    {"name": "Levels", "components": [{"type": "Text"}]},
    {"name": "Hits", "components": [{"type": "Text"}]},
    {"name": "Score", "components": [{"type": "Text"}]},
    {"name": "XpText", "components": [{"type": "Text"}]},
    {"name": "Xp", "components": [{"type": "Slider", "fields": {"maxValue": 100}}]},
    {"name": "Stats", "components": [{"type": "Statistics", "fields": {"TotalPassed": "Passed",
        "TotalFailed": "Failed", "PassedLevels": "Levels", "TotalCollisions": "Hits", "TotalScores": "Score",
        "levelXpTXT": "XpText", "levelXP": "Xp"}}]}
]})";

// Takes calendar values and turns them into the std::tm form. The weekday is not worked out from
// the date, so callers must pass the matching one (0 is Sunday), since the long date prints it.
std::tm at(int year, int mon, int day, int wday, int h, int m, int s = 0) {
    std::tm t{};
    // std::tm counts years from 1900, so 2026 is held as 126.
    t.tm_year = year - 1900;
    // Months count from 0 in std::tm, so December is 11.
    t.tm_mon = mon - 1;
    t.tm_mday = day;
    t.tm_wday = wday;
    t.tm_hour = h;
    t.tm_min = m;
    t.tm_sec = s;
    return t;
}
} // namespace

TEST_F(ProfileTest, StatisticsOnASeededProfile) {
    // Seeding directly spares the scene a MainUtility component.
    MainUtility::seedProfile(1400);
    scene(kStats);
    tw.frames(1);
    // Counters without a stored value must show as "0", not as an empty label.
    for (const char* label : {"Passed", "Failed", "Levels", "Hits"})
        EXPECT_EQ(UiFields::text(obj(label)), "0") << label;
    EXPECT_EQ(UiFields::text(obj("Score")), "1400 $");
    EXPECT_EQ(UiFields::text(obj("XpText")), "1");
    EXPECT_FLOAT_EQ(UiFields::sliderValue(obj("Xp")), 1.0f);
}

TEST_F(ProfileTest, StatisticsLimitsExperienceToTheSlider) {
    store.setInt("LevelXP", 250);
    store.setInt("TotalPassed", 12);
    store.setInt("Coins", 1234567);
    scene(kStats);
    tw.frames(1);
    // The stored 250 is cut to the slider's maximum of 100, and the label shows the limited
    // number, not the stored one.
    EXPECT_EQ(UiFields::text(obj("XpText")), "100");
    EXPECT_FLOAT_EQ(UiFields::sliderValue(obj("Xp")), 100.0f);
    EXPECT_EQ(UiFields::text(obj("Passed")), "12");
    EXPECT_EQ(UiFields::text(obj("Score")), "1234567 $"); // plain number here, no grouping
    store.setInt("LevelXP", -4);
    // LoadState reads the store again without rebuilding the scene. The stored -4 is raised to 0,
    // the lower end of the range.
    comp<Statistics>("Stats")->LoadState();
    EXPECT_EQ(UiFields::text(obj("XpText")), "0");
}

TEST(PhoneClockFormat, DeviceCulturePatterns) {
    // The 9 seconds appear only in the general form; the short time and the full date drop them.
    std::tm afternoon = at(2026, 12, 23, 3, 14, 5, 9);
    EXPECT_EQ(LocalClock::shortDate(afternoon), "12/23/2026");
    EXPECT_EQ(LocalClock::shortTime(afternoon), "2:05 PM");
    EXPECT_EQ(LocalClock::fullDateShortTime(afternoon), "Wednesday, December 23, 2026 2:05 PM");
    EXPECT_EQ(LocalClock::generalDateTime(afternoon), "12/23/2026 2:05:09 PM");
    // The two formats differ on purpose in this table. The phone form uses 24 hours and pads
    // nothing, so five past twelve is "12 : 5". The short time uses 12 hours with padded minutes,
    // where hour 0 becomes 12 AM and hour 12 becomes 12 PM.
    struct Case {
        int h, m;
        const char* phone;
        const char* shortTime;
    } cases[] = {{12, 5, "12 : 5", "12:05 PM"},
                 {9, 5, "9 : 5", "9:05 AM"},
                 {0, 0, "0 : 0", "12:00 AM"},
                 {23, 59, "23 : 59", "11:59 PM"}};
    for (auto& c : cases) {
        std::tm t = at(2026, 1, 2, 5, c.h, c.m);
        EXPECT_EQ(LocalClock::phoneTime(t), c.phone);
        EXPECT_EQ(LocalClock::shortTime(t), c.shortTime);
    }
}

TEST_F(ProfileTest, PhoneLabelsFollowTheClock) {
    std::tm now = at(2026, 3, 7, 6, 12, 5);
    // The lambda holds a reference to now, so assigning to that variable later in the test moves
    // the clock.
    LocalClock::setSource([&] { return now; });
    scene(
        R"({"objects": [{"name": "T", "components": [{"type": "Text"}]}, {"name": "D", "components": [{"type": "Text"}]},
        {"name": "S", "components": [{"type": "Text"}]},
        {"name": "Phone", "components": [{"type": "PhoneTime", "fields": {"timeTXT": "T", "dateTXT": "D"}},
                                         {"type": "DateHour", "fields": {"Stamp": "S"}}]}]})");
    tw.frames(1);
    EXPECT_EQ(UiFields::text(obj("T")), "12 : 5");
    // The date label prints the day with its time set to midnight, so it reads 12:00:00 AM
    // although the clock stands at 12:05.
    EXPECT_EQ(UiFields::text(obj("D")), "3/7/2026 12:00:00 AM");
    EXPECT_EQ(UiFields::text(obj("S")), "Saturday, March 7, 2026 12:05 PM");
    EXPECT_EQ(comp<DateHour>("Phone")->Hour, "12:05 PM");
    EXPECT_EQ(comp<DateHour>("Phone")->Date, "3/7/2026");
    // Only the clock changes here. One frame must be enough for the label to follow it.
    now = at(2026, 3, 7, 6, 13, 0);
    tw.frames(1);
    EXPECT_EQ(UiFields::text(obj("T")), "13 : 0");
    // The source is static and refers to a local variable of this test, so it has to be dropped
    // before the test returns.
    LocalClock::setSource({});
}

namespace {
// Cam carries several components, so the Bloom and Blur fields name both the object and the
// component they mean.
const char* kOptions = R"({"objects": [
    {"name": "Res", "components": [{"type": "Text"}]},
    {"name": "Full", "components": [{"type": "Text"}]},
    {"name": "Qual", "components": [{"type": "Text"}]},
    {"name": "BloomText", "components": [{"type": "Text"}]},
    {"name": "NameIn", "components": [{"type": "InputField"}]},
    {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Bloom"}, {"type": "Blur"}, {"type": "CameraLoadOptions",
        "fields": {"Bloom": {"ref": "Cam", "component": "Bloom"}}}]},
    {"name": "Opt", "components": [{"type": "Options", "fields": {"ResolutionOutput": "Res",
        "FullScreenOutput": "Full", "QualityOutput": "Qual", "BloomOutput": "BloomText", "PlayerNameInput": "NameIn",
        "Blur": {"ref": "Cam", "component": "Blur"}}}]}
]})";
}

TEST_F(ProfileTest, OptionsOnAFreshProfile) {
    eng::GameObject* cam = nullptr;
    scene(kOptions);
    cam = obj("Cam");
    // Nothing is stored yet, so every choice reads as 0: the first resolution, the lowest quality,
    // and full screen and bloom off.
    tw.frames(2);
    EXPECT_EQ(UiFields::text(obj("Res")), "640x480");
    EXPECT_EQ(UiFields::text(obj("Full")), "False");
    EXPECT_EQ(UiFields::text(obj("Qual")), "Fastest");
    EXPECT_EQ(UiFields::text(obj("BloomText")), "False");
    EXPECT_EQ(eng::Screen::width(), 640);
    EXPECT_EQ(eng::Screen::height(), 480);
    EXPECT_FALSE(eng::Screen::fullScreen());
    EXPECT_EQ(eng::QualitySettings::level(), 0);
    // A missing "Bloom" value counts as 0 and switches the effect off.
    EXPECT_FALSE(cam->getComponent("Bloom")->enabled());
    // Only the name is written, every frame.
    EXPECT_EQ(store.size(), 1u);
    // The key has a capital L as its second letter. Stored names are found only by this exact
    // text, so the usual spelling must stay absent.
    EXPECT_TRUE(store.hasKey("PLayerName"));
    EXPECT_FALSE(store.hasKey("PlayerName"));
}

TEST_F(ProfileTest, OptionsButtonsWrapAndStore) {
    scene(kOptions);
    tw.frames(1);
    auto* o = comp<Options>("Opt");
    // One table row per button press, with the member function to call. The rows run in order on
    // one Options object, so each starts from the state the last one left. Going back from index 0
    // wraps to the last entry, 2 for the three resolutions and 4 for the five quality levels.
    struct Step {
        void (Options::*press)();
        const char* key;
        int stored;
        const char* label;
        const char* labelObj;
    } steps[] = {{&Options::PreviousResolution, "Resolution", 2, "1280x720", "Res"},
                 {&Options::NextResolution, "Resolution", 0, "640x480", "Res"},
                 {&Options::NextResolution, "Resolution", 1, "800x600", "Res"},
                 {&Options::PreviousQuality, "Quality", 4, "Fantastic", "Qual"},
                 {&Options::NextQuality, "Quality", 0, "Fastest", "Qual"},
                 {&Options::NextQuality, "Quality", 1, "Simple", "Qual"},
                 {&Options::ChangeFullScreen, "FullScreen", 1, "True", "Full"},
                 {&Options::ChangeFullScreen, "FullScreen", 0, "False", "Full"},
                 {&Options::ChangeBloom, "Bloom", 1, "True", "BloomText"}};
    for (auto& s : steps) {
        (o->*s.press)();
        // Lets the per-frame updates run, so that labels and the camera effect have caught up
        // before the checks.
        tw.frames(1);
        EXPECT_EQ(store.getInt(s.key), s.stored) << s.key;
        EXPECT_EQ(UiFields::text(obj(s.labelObj)), s.label) << s.key;
    }
    // The last resolution step ended at index 1, which is 800x600; the later steps must not
    // disturb it.
    EXPECT_EQ(eng::Screen::width(), 800);
    EXPECT_EQ(eng::QualitySettings::level(), 1);
    EXPECT_TRUE(obj("Cam")->getComponent("Bloom")->enabled());
    UiFields::setInputText(obj("NameIn"), "Kit");
    // The typed name reaches the store on the next frame, with no button press.
    tw.frames(1);
    EXPECT_EQ(store.getString("PLayerName"), "Kit");
}

TEST_F(ProfileTest, OptionsIgnoreAnOutOfTableResolution) {
    store.setInt("Resolution", 1);
    store.setInt("FullScreen", 1);
    store.setInt("Bloom", 7); // neither 0 nor 1: the default (on) stays
    scene(kOptions);
    tw.frames(1);
    EXPECT_EQ(UiFields::text(obj("Res")), "800x600");
    EXPECT_EQ(UiFields::text(obj("BloomText")), "True");
    // The table has three entries, 0 to 2, so index 5 must be passed over without touching the
    // label or the screen.
    comp<Options>("Opt")->ResolutionSelected = 5;
    // This size is not in the table. If Options applied a resolution again, the width would move
    // away from 1024 and the last check would fail.
    eng::Screen::setResolution(1024, 768, false);
    tw.frames(1);
    EXPECT_EQ(UiFields::text(obj("Res")), "800x600");
    EXPECT_EQ(eng::Screen::width(), 1024);
}

namespace {
// The amplifyColor field is tied to the BloomT toggle, and the tests expect that toggle to drive
// the camera's Bloom component.
const char* kSettings = R"({"objects": [
    {"name": "Ambient", "components": [{"type": "Toggle"}]},
    {"name": "Shafts", "components": [{"type": "Toggle"}]},
    {"name": "BloomT", "components": [{"type": "Toggle"}]},
    {"name": "ResD", "components": [{"type": "Dropdown"}]},
    {"name": "QualD", "components": [{"type": "Dropdown"}]},
    {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Bloom"}, {"type": "SunShafts"}]},
    {"name": "Loader", "components": [{"type": "SettingsLoader"}]},
    {"name": "Set", "components": [{"type": "Settings", "fields": {"AmbientSound": "Ambient", "Shaft": "Shafts",
        "amplifyColor": "BloomT", "resolutionDrop": "ResD", "qualityDrop": "QualD"}}]}
]})";
}

TEST_F(ProfileTest, SettingsStartFromTheProfileAndApplyEffects) {
    MainUtility::seedProfile(1400);
    // Both choices differ from 0, so a dropdown left at its default would fail the checks.
    store.setInt("Quality", 3);
    store.setInt("Resolution", 2);
    scene(kSettings);
    tw.frames(1);
    // Seeding stores AmbientSound as 3, which is the "on" value for these toggles. The other two
    // toggles come up off.
    EXPECT_TRUE(UiFields::toggle(obj("Ambient")));
    EXPECT_FALSE(UiFields::toggle(obj("Shafts")));
    EXPECT_FALSE(UiFields::toggle(obj("BloomT")));
    EXPECT_EQ(UiFields::dropdownValue(obj("QualD")), 3);
    EXPECT_EQ(UiFields::dropdownValue(obj("ResD")), 2);
    EXPECT_FALSE(obj("Cam")->getComponent("Bloom")->enabled());
    EXPECT_FALSE(obj("Cam")->getComponent("SunShafts")->enabled());
}

TEST_F(ProfileTest, SettingsResolutionListOffersTheWindowsOwnSizeOnce) {
    // The window's own size is added only when the list lacks it: 2400x1080 becomes a fourth
    // entry, while 1280x720 is already there and the list stays at three.
    struct Case {
        int w, h;
        std::vector<std::string> options;
    } cases[] = {{2400, 1080, {"640x480", "800x600", "1280x720", "2400x1080"}},
                 {1280, 720, {"640x480", "800x600", "1280x720"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        eng::Screen::setResolution(c.w, c.h, false);
        // Stores the index of the last entry, 3 in the first case and 2 in the second. Index 3
        // exists only once the window's size has been added, so the list has to be complete before
        // the stored choice is applied.
        store.setInt("Resolution", int(c.options.size()) - 1);
        std::string text = kSettings;
        const std::string plain = R"({"name": "ResD", "components": [{"type": "Dropdown"}]})";
        // Swaps the plain dropdown for one with options. The searched text must match kSettings
        // letter for letter; if it is not found, replace() throws std::out_of_range.
        text.replace(text.find(plain), plain.size(), R"({"name": "ResD", "components": [{"type": "Dropdown",
            "fields": {"options": ["640x480", "800x600", "1280x720"]}}]})");
        scene(text);
        tw.frames(1);
        auto* drop = obj("ResD")->getComponent<eng::Dropdown>();
        ASSERT_NE(drop, nullptr);
        EXPECT_EQ(drop->options, c.options);
        EXPECT_EQ(drop->value, int(c.options.size()) - 1) << "the stored choice is the last entry";
    }
}

TEST_F(ProfileTest, SettingsTogglesActAtTheEndOfTheFrame) {
    scene(kSettings);
    tw.frames(1);
    auto* s = comp<Settings>("Set");
    UiFields::setToggle(obj("Shafts"), true);
    s->Set_Shaft();
    // The handler only notes the change. The store and the effect follow when the frame runs.
    EXPECT_FALSE(store.hasKey("Shaft"));
    tw.frames(1);
    EXPECT_EQ(store.getInt("Shaft"), 3);
    EXPECT_TRUE(obj("Cam")->getComponent("SunShafts")->enabled());
    UiFields::setToggle(obj("BloomT"), true);
    s->Set_AmplifyColor();
    UiFields::setToggle(obj("Ambient"), false);
    s->Set_AmbientSound();
    // Two handlers were called since the last frame, and this single frame must carry out both.
    tw.frames(1);
    EXPECT_EQ(store.getInt("amplifyColor"), 3);
    EXPECT_TRUE(obj("Cam")->getComponent("Bloom")->enabled());
    EXPECT_EQ(store.getInt("AmbientSound"), 0);
    UiFields::setToggle(obj("Shafts"), false);
    s->Set_Shaft();
    tw.frames(1);
    // Switching off stores a 0 and does not remove the key's value in some other way visible here:
    // the number read back is 0.
    EXPECT_EQ(store.getInt("Shaft"), 0);
    EXPECT_FALSE(obj("Cam")->getComponent("SunShafts")->enabled());

    UiFields::setDropdownValue(obj("QualD"), 4);
    s->SetQualityLevel();
    // Unlike the toggles, the dropdown handlers store and apply at once, so no frame runs before
    // these checks.
    EXPECT_EQ(store.getInt("Quality"), 4);
    EXPECT_EQ(eng::QualitySettings::level(), 4);
    int w = eng::Screen::width();
    UiFields::setDropdownValue(obj("ResD"), 5);
    s->SetResolution();
    // Index 5 is stored as given, while the window keeps the width it had.
    EXPECT_EQ(store.getInt("Resolution"), 5);
    EXPECT_EQ(eng::Screen::width(), w);
}

TEST_F(ProfileTest, ChangeEnvironmentShowsOne) {
    scene(R"({"objects": [{"name": "E0"}, {"name": "E1"}, {"name": "E2"},
        {"name": "C", "components": [{"type": "ChangeEnvironment", "fields": {"environment": ["E0", "E1", "E2"]}}]}]})");
    auto* c = comp<ChangeEnvironment>("C");
    c->ChangeEnvironmentVoid(1);
    EXPECT_FALSE(obj("E0")->activeSelf());
    EXPECT_TRUE(obj("E1")->activeSelf());
    // 3 is one past the last index. All three objects end up hidden, so E1 does not stay visible
    // from the call before.
    c->ChangeEnvironmentVoid(3);
    for (const char* e : {"E0", "E1", "E2"})
        EXPECT_FALSE(obj(e)->activeSelf()) << e;
}

TEST_F(ProfileTest, MusicPlayerStartsAtTheSecondSongAndSurvives) {
    scene(R"({"objects": [{"name": "Player", "components": [{"type": "AudioSource"},
        {"type": "MusicPlayer", "fields": {"music": ["audio/m0.ogg", "audio/m1.ogg", "audio/m2.ogg"]}}]}]})",
          "Menu");
    // The playing copy is looked up under the survivor name and not as "Player", because it has to
    // outlive the scene that made it.
    auto* p = tw.world.findPath(MusicPlayer::kSurvivorName)->getComponent<MusicPlayer>();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->Active);
    // Starting from a known index makes the order below independent of the song chosen at the
    // start. With three songs, index 2 is followed by 0.
    p->MusicIndex = 0;
    std::vector<int> order;
    for (int i = 0; i < 4; ++i) {
        p->NextSong();
        order.push_back(p->MusicIndex);
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 0, 1}));
    EXPECT_EQ(p->Source->clip(), "audio/m1.ogg");

    // The next menu's copy finds the survivor and stays silent.
    scene(
        R"({"objects": [{"name": "Player", "components": [{"type": "AudioSource"}, {"type": "MusicPlayer"}]},
        {"name": "Vol", "components": [{"type": "Slider"}, {"type": "MusicPlayerChangeVolume", "fields": {"VolumeSlider": "Vol"}}]}]})",
        "Menu");
    // The same pointer proves that the first player itself lived through the scene change, not a
    // new one made in its place.
    EXPECT_EQ(tw.world.findPath(MusicPlayer::kSurvivorName)->getComponent<MusicPlayer>(), p);
    EXPECT_FALSE(comp<MusicPlayer>("Player")->Active);
    tw.frames(1);
    // No volume has been stored yet, so the slider shows full volume.
    EXPECT_FLOAT_EQ(UiFields::sliderValue(obj("Vol")), 1.0f);
    // One call changes both the stored volume and the survivor's audio source, without waiting for
    // a frame.
    comp<MusicPlayerChangeVolume>("Vol")->ChangeVolume(0.25f);
    EXPECT_FLOAT_EQ(store.getFloat("MusicVolume"), 0.25f);
    EXPECT_FLOAT_EQ(p->Source->volume(), 0.25f);

    // This scene has no player of its own. The new slider must take 0.25 from the store, and the
    // survivor must keep playing at that volume.
    scene(R"({"objects": [{"name": "Vol", "components": [{"type": "Slider"},
        {"type": "MusicPlayerChangeVolume", "fields": {"VolumeSlider": "Vol"}}]}]})",
          "Garage");
    tw.frames(1);
    EXPECT_FLOAT_EQ(UiFields::sliderValue(obj("Vol")), 0.25f);
    EXPECT_FLOAT_EQ(p->Source->volume(), 0.25f);
}

// With the renderer's camera, the effects are the camera's own switches.
TEST_F(ProfileTest, EffectsReachTheCameraSwitches) {
    // The two effects use different "on" values: 3 for the Settings key and 1 for the Options key.
    store.setInt("Shaft", 3);
    store.setInt("Bloom", 1);
    scene(R"({"objects": [
        {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"},
            {"type": "CameraLoadOptions", "fields": {"Bloom": {"ref": "Cam", "component": "Camera"}}}]},
        {"name": "Loader", "components": [{"type": "SettingsLoader"}]},
        {"name": "Opt", "components": [{"type": "Options", "fields": {"Blur": {"ref": "Cam", "component": "Camera"}}}]}]})");
    tw.frames(1);
    // Reads a field of the Camera component by name, so the checks see the switch itself and not a
    // component's enabled state.
    auto field = [&](const char* f) { return UiFields::get(obj("Cam"), "Camera", f); };
    EXPECT_EQ(field("sunShafts"), true);
    EXPECT_EQ(field("bloom"), true); // CameraLoadOptions, "Bloom" = 1
    // The Bloom field refers to the Camera component here. Only its bloom switch may change;
    // disabling the component, as happens with a separate Bloom component, would turn off the
    // camera as well.
    EXPECT_TRUE(obj("Cam")->getComponent("Camera")->enabled());
    comp<Options>("Opt")->OpenOptions();
    EXPECT_FLOAT_EQ(field("blur").get<float>(), 1.0f);
    comp<Options>("Opt")->BackVoid();
    EXPECT_FLOAT_EQ(field("blur").get<float>(), 0.0f);
    store.setInt("Bloom", 0);
    // The changed value is picked up by a running scene, so the stored flag is read again after
    // the start.
    tw.frames(1);
    EXPECT_EQ(field("bloom"), false);
    EXPECT_TRUE(obj("Cam")->getComponent("Camera")->enabled());
}
