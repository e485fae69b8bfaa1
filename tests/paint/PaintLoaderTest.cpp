// The level car's paint loader: the paint screen's stored choices on the
// car's own materials, with the screen's defaults, and the palette loaders
// composed by which of the two was set last.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>

#include "paint/ChangeColor.h"
#include "paint/ColorPickers.h"
#include "paint/LiveryFile.h"
#include "paint/PaintLoader.h"
#include "platform/files/Files.h"
#include "platform/image/Image.h"
#include "platform/image/PngCodec.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderAssets.h"
#include "profile/ProfileFixture.h"
#include "profile/UiFields.h"

using namespace eng;
using profile::UiFields;
using profile_test::ProfileTest;

namespace {

// Eight colours, counted from 0: entry 3 is yellow and entry 4 is cyan. kGarage repeats the same
// list in the same order, so an index picked in the garage must give the same colour on the level
// car.
const char* kPalette =
    R"([[1,0,0,1],[0,1,0,1],[0,0,1,1],[1,1,0,1],[0,1,1,1],[1,0,1,1],[1,1,1,1],[0.5,0.5,0.5,1]])";

// A car whose palette loaders either start before the paint loader (beside it
// on the car) or after it (on children), and a parked car of the same model.
std::string levelScene(bool palettesFirst) {
    // The two loaders are joined by a comma and carry no brackets of their own, so the same text
    // can go into the car's component list or into a child's. Their CarID of 0 matches the paint
    // loader's CarIndex.
    std::string palettes = std::string(R"({"type": "ColorLoader", "fields": {"Colors": )") + kPalette +
                           R"(, "mat": "test/paint", "CarID": "0"}},
        {"type": "NeonColorLoader", "fields": {"Colors": )" +
                           kPalette + R"(, "mat": "test/neon", "CarID": "0"}})";
    // The lists are short on purpose: two liveries, three plates and two decals make 2, 3 and 2
    // the first indices past the end, which the table of stored choices relies on.
    std::string loader = R"({"type": "PaintLoader", "fields": {"CarIndex": 0,
        "Paint": "test/paint", "Glass": "test/glass", "Neon": "test/neon", "Plate": "test/plate", "Decal": "test/decal",
        "Livery": ["textures/liveries/livery_00_plain.png", "textures/liveries/livery_01_stripes.png"],
        "Plates": ["textures/plates/plate_00_euro.png", "textures/plates/plate_01_yellow.png",
                   "textures/plates/plate_02_classic.png"],
        "Decals": ["textures/windscreen/windscreen_00.png", "textures/windscreen/windscreen_01.png"],
        "CompleteAlpha": "textures/windscreen/windscreen_none.png",
        "PlateTexts": ["Car/Front Text", "Car/Rear Text"]}})";
    // With palettesFirst the palette loaders stand ahead of the paint loader in the same list;
    // otherwise the root holds the paint loader alone and the palettes go on a child added last.
    std::string rootComps = palettesFirst ? palettes + ", " + loader : loader;
    // Body has a second slot, test/trim, which the paint loader is not given. The two plates name
    // the same material, so a test can see whether they still share one after loading.
    std::string kids = R"(
        {"name": "Body", "components": [{"type": "MeshRenderer", "fields": {"materials": ["test/paint", "test/trim"]}}]},
        {"name": "Glass", "components": [{"type": "MeshRenderer", "fields": {"materials": ["test/glass"]}}]},
        {"name": "Underglow", "components": [{"type": "MeshRenderer", "fields": {"materials": ["test/neon"]}}]},
        {"name": "Plate Front", "components": [{"type": "MeshRenderer", "fields": {"materials": ["test/plate"]}}]},
        {"name": "Plate Rear", "components": [{"type": "MeshRenderer", "fields": {"materials": ["test/plate"]}}]},
        {"name": "Decal", "components": [{"type": "MeshRenderer", "fields": {"materials": ["test/decal"]}}]},
        {"name": "Front Text", "components": [{"type": "TextMesh"}]},
        {"name": "Rear Text", "components": [{"type": "TextMesh"}]})";
    if (!palettesFirst)
        kids += R"(, {"name": "Palettes", "components": [)" + palettes + "]}";
    // The parked car names the same shared paint and glass materials as the car, so any change
    // made to those instead of to a copy would show on it.
    return R"({"objects": [
      {"name": "Car", "components": [)" +
           rootComps + R"(], "children": [)" + kids + R"(]},
      {"name": "Parked", "components": [{"type": "MeshRenderer", "fields": {"materials": ["test/paint", "test/glass"]}}]}
    ]})";
}

// The two garages' writers: the paint screen and the palette buttons.
const char* kGarage = R"({"objects": [
  {"name": "Garage", "components": [{"type": "ChangeColor"}]},
  {"name": "Palettes", "components": [{"type": "ColorPicker", "fields": {"Colors": [[1,0,0,1],[0,1,0,1],[0,0,1,1],[1,1,0,1],[0,1,1,1],[1,0,1,1],[1,1,1,1],[0.5,0.5,0.5,1]]}},
    {"type": "NeonColorPicker", "fields": {"Colors": [[1,0,0,1],[0,1,0,1],[0,0,1,1],[1,1,0,1],[0,1,1,1],[1,0,1,1],[1,1,1,1],[0.5,0.5,0.5,1]]}}]}
]})";

// Each case runs in one order: fresh(), then the writes to the store, then openLevel(). Writing
// first would lose the choices, because fresh() empties the store.
struct PaintLoaderTest : ProfileTest {
    std::string dataDir;
    void SetUp() override {
        ProfileTest::SetUp();
        fresh();
    }
    // A fresh profile, data folder and model materials, for each case of a table.
    void fresh() {
        // Table rows run inside a single test, where SetUp is called just once, so what the
        // previous row stored has to be cleared here.
        store.deleteAll();
        dataDir =
            (std::filesystem::temp_directory_path() /
             ("paint_loader_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())))
                .string();
        // Removing the folder and making it again also drops a livery picture or a planted entry
        // left by the previous row.
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        Files::setDataDir(dataDir);
        // What the shared model materials hold before the car loads: none of it is a default.
        auto add = [](const char* n, Color c, const char* tex) {
            // A new Material is made on each call and registered under the same name, so that a
            // row starts from these values and not from what an earlier load left.
            auto m = std::make_shared<Material>();
            m->setColor(c);
            // 0.3 and 0.7 differ from the 0.95 and 0 expected on an unpainted car, so a loader
            // that skipped these two floats would be noticed.
            m->setFloat("_Glossiness", 0.3f);
            m->setFloat("_Metallic", 0.7f);
            if (tex)
                m->setMainTexture(RenderAssets::texture(tex));
            RenderAssets::addMaterial(std::string("test/") + n, m);
        };
        // The checker livery, the sport plate and windscreen_05 are in none of the loader's lists.
        // Seeing one of them after a load therefore means that the loader left that texture alone.
        add("paint", Color(0.2f, 0.4f, 0.6f, 1), "textures/liveries/livery_05_checker.png");
        add("trim", Color(0.1f, 0.1f, 0.1f, 1), nullptr);
        add("glass", Color(0.5f, 0.5f, 0.5f, 0.5f), nullptr);
        add("neon", Color(0.9f, 0.9f, 0.9f, 1), nullptr);
        add("plate", Color::white(), "textures/plates/plate_04_sport.png");
        add("decal", Color::white(), "textures/windscreen/windscreen_05.png");
    }
    void TearDown() override {
        std::filesystem::remove_all(dataDir);
        ProfileTest::TearDown();
    }
    // Builds the scene and runs two frames before anything is checked. The stored choices must
    // already be in place, since the tests look at the car straight after this.
    void openLevel(bool palettesFirst = false) {
        scene(levelScene(palettesFirst), "Level");
        tw.frames(2);
    }
    // Gives the registered material itself. Comparing its address with that of on() tells a part
    // that still draws with the model's material from one that has its own copy.
    Material& shared(const char* n) { return *RenderAssets::material(std::string("test/") + n); }
    // The material the car's part draws with now.
    Material& on(const std::string& part, size_t slot = 0) {
        // at() throws for a slot the renderer does not have, so a wrong slot number fails the test
        // instead of reading past the list.
        return *comp<MeshRenderer>("Car/" + part)->sharedMaterials().at(slot);
    }
    // Textures are compared as pointers in these tests, which counts on the same path giving the
    // same texture object each time.
    static TexturePtr tex(const char* path) { return RenderAssets::texture(path); }
};

// Each row writes to the store, opens the level and names the three textures expected. The rows
// differ only in livery, plate and decal; gloss, metal, glass and plate text are never stored
// here, so their defaults are checked on each row.
TEST_F(PaintLoaderTest, StoredChoicesWithTheScreensDefaultsAndOutOfRangeIndicesLeftAlone) {
    // These three are what fresh() puts on the materials, and so the expected result wherever an
    // index must be ignored.
    const char* checker = "textures/liveries/livery_05_checker.png";
    const char* sport = "textures/plates/plate_04_sport.png";
    const char* w05 = "textures/windscreen/windscreen_05.png";
    struct Case {
        const char* name;
        std::function<void(SaveStore&)> stored;
        const char *livery, *plate, *decal;
    } cases[] = {
        {"fresh profile", [](SaveStore&) {}, "textures/liveries/livery_00_plain.png",
         "textures/plates/plate_00_euro.png", "textures/windscreen/windscreen_none.png"},
        {"indices in range",
         [](SaveStore& s) {
             // Indices count from 0: livery 1 is the second of two, plate 2 the third of three,
             // decal 1 the second of two. The car number comes first in the livery key and last in
             // the other two.
             s.setInt("0Livery", 1);
             s.setInt("Plate0", 2);
             s.setInt("WindShield_Decal0", 1);
         },
         "textures/liveries/livery_01_stripes.png", "textures/plates/plate_02_classic.png",
         "textures/windscreen/windscreen_01.png"},
        {"one past each list",
         [](SaveStore& s) {
             // Each number equals the length of its list, the smallest index that is too large. A
             // bounds test written with <= in place of < would let it through.
             s.setInt("0Livery", 2);
             s.setInt("Plate0", 3);
             s.setInt("WindShield_Decal0", 2);
         },
         checker, sport, w05},
        {"negative indices",
         [](SaveStore& s) {
             s.setInt("0Livery", -1);
             s.setInt("Plate0", -1);
             s.setInt("WindShield_Decal0", -2);
         },
         checker, sport, w05},
        {"painted livery never saved", [](SaveStore& s) { s.setInt("0Livery", 99); }, checker,
         "textures/plates/plate_00_euro.png", "textures/windscreen/windscreen_none.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For the last row this also guarantees that no picture lies in the data folder, so livery
        // 99 finds nothing to show and the checker texture stays.
        fresh();
        c.stored(store);
        openLevel();
        EXPECT_EQ(on("Body").mainTexture(), tex(c.livery));
        EXPECT_EQ(on("Plate Front").mainTexture(), tex(c.plate));
        EXPECT_EQ(on("Plate Rear").mainTexture(), tex(c.plate));
        EXPECT_EQ(on("Decal").mainTexture(), tex(c.decal));
        // These are the paint screen's defaults, not the 0.3 and 0.7 of the shared material: an
        // unset key still leads to a write.
        EXPECT_FLOAT_EQ(on("Body").getFloat("_Glossiness"), 0.95f);
        EXPECT_FLOAT_EQ(on("Body").getFloat("_Metallic"), 0.0f);
        EXPECT_EQ(on("Glass").color(), Color(0, 0, 0, 1));
        EXPECT_EQ(UiFields::text(obj("Car/Front Text")), "STS");
        EXPECT_EQ(UiFields::text(obj("Car/Rear Text")), "STS");
    }
}

TEST_F(PaintLoaderTest, ConfirmedPaintGoesOnTheCarsOwnCopiesAndAPaintedLiveryShowsAtItsSize) {
    // Only red is stored for the body. Green and blue are expected as 0, which makes the colour
    // (0.8, 0, 0, 1); the glass likewise gets red and green 0 from its unset keys.
    store.setFloat("0RedMat", 0.8f);
    store.setFloat("0GlossMat", 0.4f);
    store.setFloat("0MetalMat", 0.6f);
    store.setFloat("0GlassB", 1);
    store.setFloat("0GlassA", 0.3f);
    // Red is written as 0 instead of being left out, so the expected green does not depend on what
    // an unset neon red reads as.
    store.setFloat("0neonR", 0);
    store.setFloat("0neonG", 1);
    store.setString("Plate_Text0", "PK 42");
    // 99 is no list index: it says that the livery is a painted picture kept in the data folder.
    store.setInt("0Livery", 99);
    // The picture is wider than high, so swapped sides or a resize to some fixed shape would fail
    // the size checks. It must be on disk before the level opens.
    ASSERT_TRUE(paint::saveLiveryImage(0, Image(48, 24, Color(0, 1, 0, 1))));
    openLevel();

    EXPECT_EQ(on("Body").color(), Color(0.8f, 0, 0, 1));
    EXPECT_FLOAT_EQ(on("Body").getFloat("_Glossiness"), 0.4f);
    EXPECT_FLOAT_EQ(on("Body").getFloat("_Metallic"), 0.6f);
    // This texture comes from a saved file and has no asset path to compare with, so it is
    // recognised by its size, 48 by 24.
    TexturePtr painted = on("Body").mainTexture();
    ASSERT_NE(painted, nullptr);
    EXPECT_EQ(painted->width(), 48);
    EXPECT_EQ(painted->height(), 24);
    EXPECT_EQ(on("Glass").color(), Color(0, 0, 1, 0.3f));
    EXPECT_EQ(on("Underglow").color(), Color(0, 1, 0, 1));
    EXPECT_EQ(UiFields::text(obj("Car/Front Text")), "PK 42");
    EXPECT_EQ(UiFields::text(obj("Car/Rear Text")), "PK 42");
    // Both plates share one copy; the trim slot keeps the model's material.
    EXPECT_EQ(&on("Plate Front"), &on("Plate Rear"));
    EXPECT_EQ(&on("Body", 1), &shared("trim"));

    // The parked car of the same model and the shared materials are untouched.
    auto* parked = comp<MeshRenderer>("Parked");
    // Both kinds of check are needed. The address shows that the parked car still draws with the
    // shared material, and the values show that nobody painted that material in place.
    EXPECT_EQ(parked->sharedMaterials()[0].get(), &shared("paint"));
    EXPECT_EQ(shared("paint").color(), Color(0.2f, 0.4f, 0.6f, 1));
    EXPECT_FLOAT_EQ(shared("paint").getFloat("_Glossiness"), 0.3f);
    EXPECT_EQ(shared("glass").color(), Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(shared("plate").mainTexture(), tex("textures/plates/plate_04_sport.png"));
}

// Whatever sits under the livery's name in the data folder, the level loads
// at once and the body keeps its own texture unless it is a picture.
TEST_F(PaintLoaderTest, APlantedLiveryFileNeitherHangsTheLoadNorShows) {
    // The picture lies beside dataDir, not in it, because fresh() wipes dataDir before each row.
    // It is a valid PNG, so if the link were followed the body would turn green.
    const std::string outside = dataDir + "_outside.png";
    ASSERT_TRUE(savePngFile(outside, Image(16, 16, Color(0, 1, 0, 1))));
    struct Case {
        const char* name;
        std::function<void(const std::string&)> plant;
    } cases[] = {
        {"a FIFO", [](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }},
        {"a link to a picture outside",
         [&](const std::string& f) { std::filesystem::create_symlink(outside, f); }},
        {"a folder", [](const std::string& f) { std::filesystem::create_directory(f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        // 99 is what sends the loader to the livery file; with a list index the planted entry
        // would not matter.
        store.setInt("0Livery", 99);
        const std::string file = paint::liveryPath(0);
        // The planting functions create only the last part of the path, so the folder has to exist
        // before they run.
        std::filesystem::create_directories(paint::liveryFolder());
        c.plant(file);
        // Opening a FIFO for reading blocks until someone opens it for writing. The load therefore
        // runs on another thread while this one keeps the time, and the scene is not touched here
        // until that thread has finished.
        auto loaded = std::async(std::launch::async, [&] { openLevel(); });
        if (loaded.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            // On Linux, opening a FIFO with O_RDWR does not wait and counts as a writer, so the
            // blocked open returns; closing it again gives the reader an end of file. Without this
            // the test would hang too, because the future from std::async waits for its thread
            // when destroyed.
            int fd = ::open(file.c_str(), O_RDWR | O_NONBLOCK); // frees the stuck open
            ::close(fd);
            loaded.wait();
            ADD_FAILURE() << "loading the level waited on the livery file";
        }
        EXPECT_EQ(on("Body").mainTexture(), tex("textures/liveries/livery_05_checker.png"));
    }
    // TearDown removes dataDir only, so the picture beside it has to be deleted here.
    std::filesystem::remove(outside);
}

// The garage scenes write to the profile and the level scene reads it back. Each history is loaded
// with both start orders of the loaders, since the colours must follow from the profile and not
// from which component starts first.
TEST_F(PaintLoaderTest, BodyAndUnderglowColourComeFromWhicheverWasSetLast) {
    // One channel per colour is set on the screen and the rest are expected as 0. Neither colour
    // is in the palette, so a wrong winner cannot pass by chance.
    const Color screenBody(0.3f, 0, 0, 1), screenNeon(0, 0, 0.7f, 1);
    const Color paletteBody(0, 1, 1, 1), paletteNeon(1, 1, 0, 1); // entries 4 and 3
    // The setters only edit the screen's values; ConfirmColor comes last because it is what
    // commits them to the profile.
    auto confirmScreen = [&] {
        scene(kGarage, "Garage");
        tw.frames(1);
        auto* cc = comp<paint::ChangeColor>("Garage");
        cc->SetR(0.3f);
        cc->SetNeonB(0.7f);
        cc->ConfirmColor();
    };
    // A palette pick needs no confirm step: the level already shows the entries after these two
    // calls.
    auto pickPalette = [&] {
        scene(kGarage, "Garage");
        tw.frames(1);
        comp<paint::ColorPicker>("Palettes")->SetColor(4);
        comp<paint::NeonColorPicker>("Palettes")->SetColor(3);
    };
    struct Case {
        const char* name;
        std::function<void()> garage;
        Color body, neon;
    } cases[] = {
        {"nothing painted: palette entry 0", [] {}, Color(1, 0, 0, 1), Color(1, 0, 0, 1)},
        {"palette only", pickPalette, paletteBody, paletteNeon},
        {"paint screen only", confirmScreen, screenBody, screenNeon},
        {"screen, then palette",
         [&] {
             confirmScreen();
             pickPalette();
         },
         paletteBody, paletteNeon},
        {"palette, then screen",
         [&] {
             pickPalette();
             confirmScreen();
         },
         screenBody, screenNeon},
        {"profile from before the mark, paint confirmed",
         [&] {
             // Written straight to the store, the values carry no record of which came last. Entry
             // 4 would make the body cyan, but the paint screen's 0.3 red is expected to win.
             store.setInt("CarColor0", 4);
             store.setFloat("0RedMat", 0.3f);
             store.setFloat("0neonR", 0);
             store.setFloat("0neonB", 0.7f);
         },
         screenBody, screenNeon},
    };
    for (const Case& c : cases)
        for (bool palettesFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.name) +
                         (palettesFirst ? ", palette loaders first" : ", paint loader first"));
            fresh();
            // Runs again for each start order, because fresh() has just emptied the store. Only
            // the store carries over, as openLevel replaces the garage scene.
            c.garage();
            openLevel(palettesFirst);
            EXPECT_EQ(on("Body").color(), c.body);
            EXPECT_EQ(on("Underglow").color(), c.neon);
        }
}

TEST_F(PaintLoaderTest, GarageCarsDrawTheirPlateAndDecalWithThePaintScreensMaterials) {
    // The model's decal differs from a default Material in shader, gloss and picture, so each of
    // them can be seen to arrive on the screen's blank decal material.
    auto decalLook = std::make_shared<Material>(ShaderKind::Glass);
    decalLook->setFloat("_Glossiness", 0.8f);
    decalLook->setMainTexture(tex("textures/windscreen/windscreen_05.png"));
    RenderAssets::addMaterial("test/modelDecal", decalLook);
    // This one already has a picture and a name of its own, to show what the swap must not
    // overwrite.
    auto screenPlate = std::make_shared<Material>(ShaderKind::Standard, "screen plate");
    screenPlate->setMainTexture(tex("textures/plates/plate_01_yellow.png"));
    RenderAssets::addMaterial("test/screenPlate", screenPlate);
    RenderAssets::addMaterial("test/screenDecal", std::make_shared<Material>());
    // From and To are matched by position: test/plate becomes test/screenPlate and test/modelDecal
    // becomes test/screenDecal.
    scene(R"({"objects": [{"name": "Car", "components": [{"type": "MaterialSwap", "fields": {
        "From": ["test/plate", "test/modelDecal"], "To": ["test/screenPlate", "test/screenDecal"]}}],
      "children": [
        {"name": "Plate", "components": [{"type": "MeshRenderer", "fields": {"materials": ["test/trim", "test/plate"]}}]},
        {"name": "Decal", "components": [{"type": "MeshRenderer", "fields": {"materials": ["test/modelDecal"]}}]}]}]})");
    tw.frames(1);
    // Trim is not in From, so slot 0 stays. Slot 1 must be the To material itself and not a copy,
    // or later changes made to the screen's material would not show on the car.
    EXPECT_EQ(&on("Plate", 0), &shared("trim"));
    EXPECT_EQ(&on("Plate", 1), screenPlate.get());
    // The picture already chosen stays; the rest of the look comes from the model.
    EXPECT_EQ(screenPlate->mainTexture(), tex("textures/plates/plate_01_yellow.png"));
    EXPECT_FLOAT_EQ(screenPlate->getFloat("_Glossiness"), 0.3f);
    EXPECT_EQ(screenPlate->name, "screen plate");
    Material& decal = on("Decal");
    EXPECT_EQ(&decal, RenderAssets::material("test/screenDecal").get());
    EXPECT_EQ(decal.shader(), ShaderKind::Glass);
    EXPECT_TRUE(decal.isTransparent());
    EXPECT_EQ(decal.mainTexture(), tex("textures/windscreen/windscreen_05.png"));
}

} // namespace
