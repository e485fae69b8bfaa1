/*
 * Drives the sign-up form from stored profile to finished registration. The form tests load the
 * kForm scene, run a few frames so that the start logic takes effect, call the form's methods
 * directly, then read back the profile store and the UI fields. Values a returning player would
 * have must be in the store before scene(), while typed values go in after it, because fill()
 * needs the objects to exist. The picture tests use a smaller scene and real files below a
 * temporary storage folder, and judge the result by the sprite shown and the form's
 * ownPictureShown flag.
 */
#include "ProfileFixture.h"

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/files/Files.h"
#include "platform/image/PngCodec.h"
#include "platform/ui/UiImage.h"
#include "profile/ProfileStore.h"
#include "profile/Submit.h"
#include "profile/UiFields.h"

using namespace profile;
using profile_test::ProfileTest;
namespace fs = std::filesystem;

namespace {
// The Submit fields point at the other objects by name, so renaming an object means changing its
// reference here and the obj() calls in the tests. Loading and Status start inactive, so finding
// them active later shows that the form switched them on. Three avatars make 0 to 2 the valid
// indices.
const char* kForm = R"({"objects": [
    {"name": "Loading", "active": false},
    {"name": "Skip"},
    {"name": "Status", "active": false, "components": [{"type": "Text"}]},
    {"name": "Name", "components": [{"type": "InputField"}]},
    {"name": "Age", "components": [{"type": "InputField"}]},
    {"name": "Car", "components": [{"type": "Dropdown"}]},
    {"name": "Avatar", "components": [{"type": "Image", "fields": {"sprite": "textures/none.png"}}]},
    {"name": "Form", "components": [{"type": "Submit", "fields": {
        "Loading": "Loading", "skipButton": "Skip", "statusTXT": "Status", "nameInput": "Name",
        "ageInput": "Age", "carInput": "Car", "avatarImage": ["Avatar"],
        "avatars": ["textures/a0.png", "textures/a1.png", "textures/a2.png"]}}]}
]})";

class RegistrationTest : public ProfileTest {
  protected:
    // Root folder for the picture files, one for each test process.
    fs::path storage;
    // The process id in the name keeps test processes running side by side out of each other's
    // files. Clearing the folder first removes what an aborted run with the same id may have left,
    // so a test starts with no avatar folder at all.
    void SetUp() override {
        ProfileTest::SetUp();
        storage = fs::temp_directory_path() / ("parking_avatar_" + std::to_string(::getpid()));
        fs::remove_all(storage);
        fs::create_directories(storage);
        eng::Files::setStorageDir(storage.string());
    }
    void TearDown() override {
        fs::remove_all(storage);
        ProfileTest::TearDown();
    }
    // Takes the age as text so that entries which are not numbers can be typed too. A scene must
    // be loaded first, since the objects are looked up in the current world.
    void fill(const std::string& name, const std::string& age, int car) {
        UiFields::setInputText(obj("Name"), name);
        UiFields::setInputText(obj("Age"), age);
        UiFields::setDropdownValue(obj("Car"), car);
    }
    // Looked up afresh on each call, because loading another scene replaces the form and a kept
    // pointer would go stale.
    Submit* form() { return comp<Submit>("Form"); }
};
} // namespace

// The whole text has to be digits, so a sign, a space, a letter or an exponent refuses it. Leading
// zeros are fine: "007" gives 7, but "000" is refused because its value is zero. The eleven nines
// do not fit a 32-bit int and must be refused, not wrapped.
TEST(AgeText, DigitsOnlyAndNotZero) {
    struct Case {
        const char* text;
        bool ok;
        int age;
    } cases[] = {{"25", true, 25},  {"007", true, 7},          {"0", false, 0},   {"", false, 0},
                 {"-3", false, 0},  {"2a", false, 0},          {" 25", false, 0}, {"25 ", false, 0},
                 {"1e3", false, 0}, {"99999999999", false, 0}, {"+4", false, 0},  {"000", false, 0}};
    for (auto& c : cases) {
        int age = 0;
        EXPECT_EQ(Submit::parseAge(c.text, age), c.ok) << c.text;
        // The age is compared for accepted texts only; the zeros in the refused rows are fillers.
        if (c.ok) {
            EXPECT_EQ(age, c.age) << c.text;
        }
    }
}

TEST_F(RegistrationTest, ValidEntryIsStoredAndOpensTheGarage) {
    scene(kForm, "Registration");
    tw.frames(2);
    // With no StartMenu stored the player is new, so there is nothing to skip yet.
    EXPECT_FALSE(obj("Skip")->activeSelf());
    fill("Ann", "31", 2);
    form()->SubmitPlayer();
    EXPECT_EQ(store.getString("PlayerName"), "Ann");
    EXPECT_EQ(store.getInt("PlayerAge"), 31);
    EXPECT_EQ(store.getInt("PlayerCar"), 2);
    // The value 3 marks registration as done; the returning-player test stores the same value to
    // be let through.
    EXPECT_EQ(store.getInt("StartMenu"), 3);
    EXPECT_TRUE(obj("Loading")->activeSelf());
    // The scene changes some frames after the submit. The limit of 200 turns a load that never
    // happens into a failed check instead of an endless loop.
    for (int i = 0; i < 200 && tw.world.activeSceneName() == "Registration"; ++i)
        tw.frames(1);
    EXPECT_EQ(tw.world.activeSceneName(), "Garage");
}

TEST_F(RegistrationTest, IncompleteEntriesShowTheMessageAndStoreNothing) {
    // One field is wrong in each row: first the name is empty, then the age is empty, zero, a
    // word, negative or a fraction. The car is always a valid 1, so it cannot be the cause of a
    // refusal.
    const char* bad[][2] = {{"", "30"},        {"Ann", ""},   {"Ann", "0"},
                            {"Ann", "thirty"}, {"Ann", "-5"}, {"Ann", "4.5"}};
    scene(kForm, "Registration");
    tw.frames(2);
    for (auto& b : bad) {
        // Hidden again before each entry, otherwise the message from the first row would satisfy
        // the check for all later ones.
        setActive(obj("Status"), false);
        fill(b[0], b[1], 1);
        form()->SubmitPlayer();
        EXPECT_TRUE(obj("Status")->activeSelf()) << b[0] << "/" << b[1];
        EXPECT_EQ(UiFields::text(obj("Status")), Submit::kFillMessage);
    }
    // Asking for the key itself tells "never written" apart from a stored value that equals a
    // default.
    for (const char* key : {"PlayerName", "PlayerAge", "PlayerCar", "StartMenu"})
        EXPECT_FALSE(store.hasKey(key)) << key;
    EXPECT_FALSE(obj("Loading")->activeSelf());
}

// The keys are stored before the scene loads because the form reads them as it starts. AvatarID 2
// picks the third entry of the list, textures/a2.png.
TEST_F(RegistrationTest, ReturningPlayerPassesStraightOnWithTheFieldsFilled) {
    store.setInt("StartMenu", 3);
    store.setString("PlayerName", "Bo");
    store.setInt("PlayerAge", 44);
    store.setInt("PlayerCar", 1);
    store.setInt("AvatarID", 2);
    scene(kForm, "Registration");
    // A single frame is enough to fill the fields, and the form's objects are still there to be
    // read before the next scene takes over.
    tw.frames(1);
    EXPECT_TRUE(obj("Skip")->activeSelf());
    EXPECT_TRUE(obj("Loading")->activeSelf());
    EXPECT_EQ(UiFields::inputText(obj("Name")), "Bo");
    EXPECT_EQ(UiFields::inputText(obj("Age")), "44");
    EXPECT_EQ(UiFields::dropdownValue(obj("Car")), 1);
    EXPECT_EQ(UiFields::get(obj("Avatar"), "Image", "sprite"), "textures/a2.png");
}

// LoadLevel writes the mark itself, without a submit, so a profile can count as registered and
// still have no PlayerName.
TEST_F(RegistrationTest, SkipMarksRegistrationDone) {
    scene(kForm, "Registration");
    tw.frames(1);
    form()->LoadLevel("Garage");
    EXPECT_EQ(store.getInt("StartMenu"), 3);
    EXPECT_FALSE(store.hasKey("PlayerName"));
}

TEST_F(RegistrationTest, SelectAvatarStoresAndShowsOutOfRangeKeepsPicture) {
    scene(kForm, "Registration");
    tw.frames(1);
    form()->SelectAvatar(1);
    EXPECT_EQ(store.getInt("AvatarID"), 1);
    EXPECT_EQ(UiFields::get(obj("Avatar"), "Image", "sprite"), "textures/a1.png");
    // The index is stored as given, even 9 with three avatars, but the picture changes only when
    // the list has that entry.
    form()->SelectAvatar(9);
    EXPECT_EQ(store.getInt("AvatarID"), 9);
    EXPECT_EQ(UiFields::get(obj("Avatar"), "Image", "sprite"), "textures/a1.png");
}

// SetUp creates just the storage root, so the avatar folder can only have come from the form.
TEST_F(RegistrationTest, EmptyAvatarFolderIsCreatedAndKeepsThePicture) {
    scene(kForm, "Registration");
    tw.frames(3);
    EXPECT_TRUE(fs::is_directory(storage / "Quillmarsh" / "Avatar"));
    EXPECT_FALSE(form()->ownPictureShown);
    EXPECT_EQ(UiFields::get(obj("Avatar"), "Image", "sprite"), "textures/none.png");
}

// The player's own picture: real image displays, hostile folder content.
TEST_F(RegistrationTest, OwnPictureIsCheckedBeforeUse) {
    fs::path folder = storage / "Quillmarsh" / "Avatar";
    fs::create_directories(folder);
    // Empties the folder, lets prepare() put one candidate in, then loads a fresh scene so the
    // form starts its search anew. True needs both a sprite on the display and the form's flag; a
    // false result means at least one is absent.
    auto runWith = [&](auto prepare) {
        for (auto& e : fs::directory_iterator(folder))
            fs::remove_all(e.path());
        prepare();
        scene(R"({"objects": [{"name": "Form", "components": [{"type": "Submit"}]}]})", "Registration");
        eng::GameObject* display = tw.world.createObject("Display");
        auto* img = display->addComponent<eng::UiImage>();
        form()->avatarImage = {display};
        tw.frames(3);
        return img->currentSprite() != nullptr && form()->ownPictureShown;
    };
    auto png = [](int w, int h) {
        eng::Image im(w, h, eng::Color::red());
        auto bytes = eng::encodePng(im);
        return std::string(bytes.begin(), bytes.end());
    };
    // A good picture is shown.
    EXPECT_TRUE(runWith([&] { std::ofstream(folder / "me.png", std::ios::binary) << png(64, 48); }));
    // Not a picture, too large a side, a link and a folder: logged, never shown, never a crash.
    EXPECT_FALSE(runWith([&] { std::ofstream(folder / "a.png", std::ios::binary) << "not a png at all"; }));
    // Just 8,192 pixels in all, so it is the long side that gets it refused.
    EXPECT_FALSE(runWith([&] { std::ofstream(folder / "big.png", std::ios::binary) << png(4096, 2); }));
    // The link leads to a valid 8 by 8 picture outside the folder, so the refusal is about the
    // link and not the content.
    EXPECT_FALSE(runWith([&] {
        std::ofstream(storage / "secret.png", std::ios::binary) << png(8, 8);
        fs::create_symlink(storage / "secret.png", folder / "link.png");
    }));
    // A matching extension is not enough: the entry has to be a file.
    EXPECT_FALSE(runWith([&] { fs::create_directories(folder / "sub.png"); }));
}

// Folders that once hid a good picture: every candidate is tried in order.
TEST_F(RegistrationTest, OwnPictureIsFoundPastFilesThatAreNotPictures) {
    fs::path folder = storage / "Quillmarsh" / "Avatar";
    eng::Image im(16, 16, eng::Color::red());
    auto bytes = eng::encodePng(im);
    const std::string png(bytes.begin(), bytes.end());
    struct Case {
        const char* what;
        std::function<void()> fill;
    } cases[] = {
        {"a .nomedia before it", [&] { std::ofstream(folder / ".nomedia") << "x"; }},
        {"a text file before it", [&] { std::ofstream(folder / "0readme.txt") << "hello"; }},
        {"a broken picture before it", [&] { std::ofstream(folder / "a.png") << "not a png"; }},
        {"10,000 other files",
         [&] {
             // Counting from 10000 gives every name five digits, f10000 to f19999, so text order
             // and number order agree. The amount checks that a crowded folder does not end the
             // search early.
             for (int i = 0; i < 10000; ++i)
                 std::ofstream(folder / ("f" + std::to_string(10000 + i) + ".txt")) << "x";
         }},
    };
    for (auto& c : cases) {
        // The folder is rebuilt for each case, so a file from one row cannot affect the next.
        fs::remove_all(folder);
        fs::create_directories(folder);
        c.fill();
        // In name order zz.png comes after .nomedia, 0readme.txt, a.png and the f files, which
        // puts the good picture behind everything else.
        std::ofstream(folder / "zz.png", std::ios::binary) << png;
        scene(R"({"objects": [{"name": "Form", "components": [{"type": "Submit"}]}]})", "Registration");
        eng::GameObject* display = tw.world.createObject("Display");
        auto* img = display->addComponent<eng::UiImage>();
        form()->avatarImage = {display};
        tw.frames(3);
        EXPECT_TRUE(form()->ownPictureShown) << c.what;
        EXPECT_NE(img->currentSprite(), nullptr) << c.what;
    }
}
