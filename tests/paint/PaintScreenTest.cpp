/*
 * Runs the paint screen inside a small in-memory garage of three cars and checks what its edits do
 * to materials, widgets and the stored profile. The fixture registers blank materials, points the
 * data folder at a temporary directory and loads the scene; tests then call the screen's methods
 * as its buttons would. Switching car takes a frame, in which the screen loads that car's stored
 * paint. Loading the scene again on the same store plays the part of a restart. Edits change the
 * materials straight away, but colours, plate and decal reach the store only through ConfirmColor,
 * while a livery choice is stored at once.
 */
#include <filesystem>

#include "garage/CarSelector.h"
#include "paint/ChangeColor.h"
#include "paint/LiveryFile.h"
#include "platform/files/Files.h"
#include "platform/image/PngCodec.h"
#include "platform/render/RenderAssets.h"
#include "profile/ProfileFixture.h"
#include "profile/UiFields.h"

using namespace eng;
using paint::ChangeColor;
using profile::UiFields;
using profile_test::ProfileTest;

namespace {

// Three cars with their own body, glass and underglow materials, a shared
// plate and decal material, and the sliders and panels of the paint screen.
const char* kPaintScreen = R"({"objects": [
    {"name": "Car A"}, {"name": "Car B"}, {"name": "Car C"},
    {"name": "PlateA", "components": [{"type": "Text"}]},
    {"name": "PlateB", "components": [{"type": "Text"}]},
    {"name": "PlateC", "components": [{"type": "Text"}]},
    {"name": "Red", "components": [{"type": "Slider"}]},
    {"name": "Green", "components": [{"type": "Slider"}]},
    {"name": "Blue", "components": [{"type": "Slider"}]},
    {"name": "Gloss", "components": [{"type": "Slider"}]},
    {"name": "Metal", "components": [{"type": "Slider"}]},
    {"name": "Section", "components": [{"type": "Text"}]},
    {"name": "BodyPanel"}, {"name": "DetailsPanel", "active": false},
    {"name": "Garage", "components": [{"type": "AudioSource"},
      {"type": "CarSelector", "fields": {"car": [{"name": "A", "carObj": "Car A", "Unlocked": true},
          {"name": "B", "carObj": "Car B", "Unlocked": true}, {"name": "C", "carObj": "Car C", "Unlocked": true}]}},
      {"type": "ChangeColor", "fields": {
        "Mat": ["test/body0", "test/body1", "test/body2"],
        "GMat": ["test/glass0", "test/glass1", "test/glass2"],
        "Nmat": ["test/neon0", "test/neon1", "test/neon2"],
        "Livery": ["textures/liveries/livery_00_plain.png", "textures/liveries/livery_01_stripes.png"],
        "PlateMaterial": "test/plate",
        "Plates": ["textures/plates/plate_00_euro.png", "textures/plates/plate_01_yellow.png",
                   "textures/plates/plate_02_classic.png", "textures/plates/plate_03_state.png"],
        "PlateTexts": ["PlateA", "PlateB", "PlateC"],
        "DecalMaterial": "test/decal",
        "Decals": ["textures/windscreen/windscreen_00.png", "textures/windscreen/windscreen_01.png",
                   "textures/windscreen/windscreen_02.png"],
        "CompleteAlpha": "textures/windscreen/windscreen_none.png",
        "SectionText": "Section", "BodySection": "BodyPanel", "DetailsSection": "DetailsPanel",
        "CarColorRed": "Red", "CarColorGreen": "Green", "CarColorBlue": "Blue",
        "CarGloss": "Gloss", "CarMetal": "Metal"}}]}
]})";

// Holds the screen and the car selector of the scene loaded last. Both pointers belong to that
// scene, so they have to be fetched again after each load.
struct PaintScreenTest : ProfileTest {
    ChangeColor* cc = nullptr;
    garage::CarSelector* sel = nullptr;
    std::string dataDir;

    void SetUp() override {
        ProfileTest::SetUp();
        // The seed and the test's name go into the folder name, so tests running side by side do
        // not share livery files.
        dataDir = (std::filesystem::temp_directory_path() /
                   ("paint_screen_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                    "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                      .string();
        // Clears what an interrupted earlier run may have left, since a stray Livery_1.png would
        // spoil the test that relies on its absence.
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        Files::setDataDir(dataDir);
        // The scene refers to these materials by name, so they have to be registered before open()
        // loads it. New ones for each test keep one test's colours out of the next.
        for (std::string n : {"body0", "body1", "body2", "glass0", "glass1", "glass2", "neon0", "neon1",
                              "neon2", "plate", "decal"})
            RenderAssets::addMaterial("test/" + n, std::make_shared<Material>());
        open();
    }
    void TearDown() override {
        std::filesystem::remove_all(dataDir);
        ProfileTest::TearDown();
    }
    // Loads the screen again on the same profile, as after a restart.
    void open() {
        // Neither the store nor the registered materials are reset here; only the scene and its
        // components start over.
        scene(kPaintScreen, "Garage");
        tw.frames(1);
        cc = comp<ChangeColor>("Garage");
        sel = comp<garage::CarSelector>("Garage");
        ASSERT_NE(cc, nullptr);
    }
    Material& mat(const std::string& n) { return *RenderAssets::material("test/" + n); }
    // Writes the selection directly instead of stepping with Next and Previous. The frame
    // afterwards is needed for ChangeColor to notice the new index and load that car.
    void selectCar(int c) {
        sel->CarSelected = c;
        tw.frames(1);
    }
};

TEST_F(PaintScreenTest, FreshProfileLoadsTheDefaultPaint) {
    EXPECT_EQ(mat("body0").color(), Color(0, 0, 0, 1));
    EXPECT_FLOAT_EQ(mat("body0").getFloat("_Glossiness"), 0.95f);
    EXPECT_FLOAT_EQ(mat("body0").getFloat("_Metallic"), 0.0f);
    EXPECT_EQ(mat("body0").mainTexture(), RenderAssets::texture("textures/liveries/livery_00_plain.png"));
    EXPECT_EQ(mat("glass0").color(), Color(0, 0, 0, 1));
    EXPECT_EQ(mat("neon0").color(), Color(0, 0, 0, 1));
    EXPECT_EQ(mat("plate").mainTexture(), RenderAssets::texture("textures/plates/plate_00_euro.png"));
    EXPECT_EQ(UiFields::text(obj("PlateA")), "STS");
    // -1 means that no windscreen decal was chosen; the material then shows the CompleteAlpha
    // picture rather than an entry of Decals.
    EXPECT_EQ(cc->DecalsIndex, -1);
    EXPECT_EQ(mat("decal").mainTexture(), RenderAssets::texture("textures/windscreen/windscreen_none.png"));
    EXPECT_FLOAT_EQ(UiFields::sliderValue(obj("Gloss")), 0.95f);
}

// Colours put the car number in front of the name, as in 2RedMat, while plate settings put it at
// the end, as in Plate2. Profiles depend on both shapes, so changing either would lose paint that
// players have already stored.
TEST_F(PaintScreenTest, ConfirmedPaintUsesBothKeyShapesAndSurvivesARestart) {
    selectCar(2);
    cc->SetR(0.8f);
    cc->SetGlassA(0.4f);
    cc->SetNeonB(1);
    cc->PlateText("AB 123");
    cc->PlateNext();
    cc->ConfirmColor();
    // The fallbacks passed to the getters, such as -1, differ from the expected values, so a
    // missing key cannot pass for a stored one.
    EXPECT_FLOAT_EQ(store.getFloat("2RedMat", -1), 0.8f);
    EXPECT_EQ(store.getString("Plate_Text2", ""), "AB 123");
    EXPECT_EQ(store.getInt("Plate2", -1), 1);
    EXPECT_FALSE(store.hasKey("RedMat2"));

    // The new component starts from its defaults, so R can be 0.8 below only if it was read back
    // from the store.
    open();
    selectCar(2);
    EXPECT_FLOAT_EQ(cc->R, 0.8f);
    EXPECT_EQ(mat("body2").color(), Color(0.8f, 0, 0, 1));
    EXPECT_EQ(mat("glass2").color(), Color(0, 0, 0, 0.4f));
    EXPECT_EQ(mat("neon2").color(), Color(0, 0, 1, 1));
    EXPECT_EQ(UiFields::text(obj("PlateC")), "AB 123");
    EXPECT_FLOAT_EQ(UiFields::sliderValue(obj("Red")), 0.8f);
}

TEST_F(PaintScreenTest, UnconfirmedEditShowsAtOnceAndIsGoneAfterSwitchingCarAndBack) {
    cc->SetR(0.5f);
    // No ConfirmColor is called anywhere in this test; one frame is enough for the slider value to
    // reach the material.
    tw.frames(1);
    EXPECT_EQ(mat("body0").color(), Color(0.5f, 0, 0, 1));
    selectCar(1);
    selectCar(0);
    EXPECT_FLOAT_EQ(cc->R, 0);
    EXPECT_EQ(mat("body0").color(), Color(0, 0, 0, 1));
}

// With four plates, going back from 0 gives 3 and going on from 3 gives 0. The decals start at -1,
// and the first step back lands on the last of three, index 2.
TEST_F(PaintScreenTest, PlateAndDecalChoicesWrapBothWays) {
    cc->PlatePrevious();
    EXPECT_EQ(cc->PlateIndex, 3);
    cc->PlateNext();
    EXPECT_EQ(cc->PlateIndex, 0);
    cc->decalPrevious();
    EXPECT_EQ(cc->DecalsIndex, 2);
    EXPECT_EQ(mat("decal").mainTexture(), RenderAssets::texture("textures/windscreen/windscreen_02.png"));
    cc->ConfirmColor();
    // The fallback is -9 because -1 is itself a meaningful decal index.
    EXPECT_EQ(store.getInt("WindShield_Decal0", -9), 2);
    // Once a decal is chosen the pair never comes back to "none".
    for (int i = 0; i < 7; ++i) {
        // Seven steps through three decals, starting at 2, pass the end of the list more than
        // once.
        cc->decalNext();
        EXPECT_NE(cc->DecalsIndex, -1);
    }
}

// The body section is the one open at the start. Two calls make a full round, so the second half
// checks that the first panel comes back.
TEST_F(PaintScreenTest, SectionsAlternateBetweenBodyAndDetails) {
    cc->NextSection();
    EXPECT_EQ(UiFields::text(obj("Section")), "Details");
    EXPECT_FALSE(obj("BodyPanel")->activeSelf());
    EXPECT_TRUE(tw.world.findPath("DetailsPanel")->activeSelf());
    cc->NextSection();
    EXPECT_EQ(UiFields::text(obj("Section")), "Body");
    EXPECT_TRUE(obj("BodyPanel")->activeSelf());
}

TEST_F(PaintScreenTest, LiveryChoiceIsStoredAtOnceAndAPaintedFileShowsAtItsOwnSize) {
    // There is no confirm after this call, yet the store already holds the choice on the next
    // line.
    cc->SetLivery(1);
    EXPECT_EQ(store.getInt("0Livery"), 1);
    EXPECT_EQ(mat("body0").mainTexture(), RenderAssets::texture("textures/liveries/livery_01_stripes.png"));

    // A size and colour unlike the bundled liveries, so a match below can come only from the
    // painted file.
    Image painted(64, 32, Color(0, 1, 0, 1));
    ASSERT_TRUE(paint::saveLiveryImage(1, painted));
    EXPECT_TRUE(Files::exists(Files::join(Files::join(dataDir, "Livery"), "Livery_1.png")));
    // 99 lies far outside the two-entry Livery list and selects the car's painted file instead. It
    // is set before selectCar because switching is what makes the screen read it.
    store.setInt("1Livery", 99);
    selectCar(1);
    TexturePtr t = mat("body1").mainTexture();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width(), 64);
    EXPECT_EQ(t->height(), 32);
    EXPECT_EQ(t->image().pixel(5, 5), Color(0, 1, 0, 1));
}

// Each stored index points past its list: 17 with four plates, 40 with three decals, and 99
// without a file behind it. Loading such a car must neither read out of range nor blank a texture,
// so the plate and decal stay as the first car's load left them.
TEST_F(PaintScreenTest, BadStoredIndicesAndAMissingLiveryFileKeepTheMaterials) {
    TexturePtr before = mat("body1").mainTexture();
    store.setInt("1Livery", 99); // no file was ever painted
    store.setInt("Plate1", 17);
    store.setInt("WindShield_Decal1", 40);
    selectCar(1);
    EXPECT_EQ(mat("body1").mainTexture(), before);
    EXPECT_EQ(mat("plate").mainTexture(), RenderAssets::texture("textures/plates/plate_00_euro.png"));
    EXPECT_EQ(mat("decal").mainTexture(), RenderAssets::texture("textures/windscreen/windscreen_none.png"));
}

} // namespace
