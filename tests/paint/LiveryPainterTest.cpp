/*
 * Tests of the livery painter from the first brush setting to the picture found again on disk. A
 * JSON scene with a camera, a body quad, a canvas rig and the garage components is opened by the
 * fixture. The tests then drive the painter through its own calls or a simulated touch, and read
 * back the stamps under the canvas container, the shared body material, the saved PNG and the
 * profile store. Saving spans frames and a writer thread, so a test must run frames and flush or
 * poll the writer before it reads a file. The exception is the test of leaving right after a save,
 * where leaving itself has to finish the write.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "garage/CarSelector.h"
#include "paint/ChangeColor.h"
#include "paint/LiveryCanvas.h"
#include "paint/LiveryFile.h"
#include "paint/LiveryWriter.h"
#include "paint/TexturePainter.h"
#include "platform/core/Transform.h"
#include "platform/files/Files.h"
#include "platform/image/PngCodec.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/SpriteRenderer.h"
#include "profile/ProfileFixture.h"
#include "profile/UiFields.h"

using namespace eng;
using paint::Painter_BrushMode;
using paint::TexturePainter;
using profile::UiFields;
using profile_test::ProfileTest;
namespace fs = std::filesystem;

namespace {

// Builds a JSON array of 37 texture paths, decal_00 to decal_36. The separator goes in front of
// each entry but the first, so no trailing comma breaks the scene's JSON. The start-up test relies
// on decal_36 being in the list.
std::string decalList() {
    std::string s = "[";
    for (int i = 0; i <= 36; ++i) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s\"textures/decals/decal_%02d.png\"", i ? ", " : "", i);
        s += buf;
    }
    return s + "]";
}

// A camera looking at a one-metre body quad whose texture coordinates run
// 0..1, the canvas rig far off to the side, the garage's selector and paint
// screen. The painter's object is active unless told otherwise.
std::string painterScene(bool painterActive) {
    // Zone positions are in container units with the canvas centre at zero, so adding 0.5 gives
    // the texture coordinate. HoodZone (-0.25, 0.25) becomes (0.25, 0.75), which on the 256-pixel
    // canvas is pixel 64 from the left and 64 from the top. Pixel checks further down depend on
    // these zones, on the canvas size and on the orthographic size of 0.5.
    return std::string(R"({"objects": [
      {"name": "Cam", "position": [0, 0, -3], "components": [{"type": "Camera"}]},
      {"name": "Body", "components": [{"type": "MeshCollider", "fields": {"sharedMesh": "Quad"}}]},
      {"name": "CanvasRoot", "position": [100, 0, 0], "children": [
        {"name": "CanvasCam", "position": [0, 0, -1],
         "components": [{"type": "Camera", "fields": {"orthographic": true, "orthographicSize": 0.5}}]},
        {"name": "Container"},
        {"name": "Cursor", "components": [{"type": "SpriteRenderer"}]}]},
      {"name": "Size", "components": [{"type": "Slider", "fields": {"value": 1}}]},
      {"name": "Rotation", "components": [{"type": "Slider", "fields": {"value": 0}}]},
      {"name": "RotationText", "components": [{"type": "Text"}]},
      {"name": "SaveStatus", "components": [{"type": "Text"}]},
      {"name": "Car A"},
      {"name": "Garage", "components": [{"type": "AudioSource"},
        {"type": "CarSelector", "fields": {"car": [{"name": "A", "carObj": "Car A", "Unlocked": true}]}},
        {"type": "ChangeColor", "fields": {"Mat": ["test/livery_body"],
          "Livery": ["textures/liveries/livery_00_plain.png"]}}]},
      {"name": "Painter", "active": )") +
           (painterActive ? "true" : "false") + R"(, "components": [{"type": "TexturePainter", "fields": {
        "brushCursor": "CanvasRoot/Cursor", "brushContainer": "CanvasRoot/Container",
        "sceneCamera": {"ref": "Cam", "component": "Camera"},
        "canvasCam": {"ref": "CanvasRoot/CanvasCam", "component": "Camera"},
        "cursorPaint": "textures/sprites/cursor_brush.png", "cursorDecal": "textures/sprites/cursor_decal.png",
        "canvasTexture": {"renderTexture": [256, 256]}, "baseMaterial": {"shader": "Unlit"},
        "decals": )" +
           decalList() + R"(,
        "sizeSlider": "Size", "rotationSlider": "Rotation", "rotationText": "RotationText",
        "saveStatusText": "SaveStatus",
        "carManager": {"ref": "Garage", "component": "CarSelector"},
        "carColorManager": {"ref": "Garage", "component": "ChangeColor"},
        "CarMaterial": ["test/livery_body"],
        "HoodZone": [-0.25, 0.25, 0], "RightZone": [0.25, -0.25, 0], "LeftZone": [-0.25, -0.25, 0],
        "FrontZone": [0.25, 0.25, 0], "BackZone": [0, 0.3, 0]}}]}
    ]})";
}

// Fixture that gives each test its own data folder and one body material, which the garage's
// ChangeColor and the painter both look up by name. Since the test holds that material itself, it
// can check what the car shows without going through the scene.
struct LiveryPainterTest : ProfileTest {
    fs::path dataDir;
    MaterialPtr body = std::make_shared<Material>();
    // Set by open(), and null when the painter starts inactive. A test that activates the object
    // later has to fetch the component itself before using stampAt() or any other painter call.
    TexturePainter* painter = nullptr;

    void SetUp() override {
        ProfileTest::SetUp();
        // The folder carries the running test's name, so tests of this fixture do not read each
        // other's liveries.
        dataDir =
            fs::temp_directory_path() /
            ("paint_livery_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted earlier run may have left; an old Livery_0.png could
        // otherwise make a save test pass.
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        Files::setDataDir(dataDir.string());
        // The material has to be registered before a scene is opened, because the scene JSON
        // refers to it by this name.
        RenderAssets::addMaterial("test/livery_body", body);
    }
    void TearDown() override {
        fs::remove_all(dataDir);
        ProfileTest::TearDown();
    }
    void open(bool painterActive = true) {
        scene(painterScene(painterActive), "Garage");
        tw.frames(1);
        painter = painterActive ? comp<TexturePainter>("Painter") : nullptr;
    }
    int stamps() { return obj("CanvasRoot/Container")->transform()->childCount(); }
    // Turns seconds into whole frames, with one added so that the cut-off fraction is still
    // covered. With a dt of 0.1, 0.25 s is cut to 2 and runs 3 frames.
    void runSeconds(float s) { tw.frames(static_cast<int>(s / tw.dt) + 1); }
    // Reads back the PNG of the car with the given index. A file that fails to load is recorded as
    // a failure but does not stop the test, since the fatal ASSERT macros cannot be used in a
    // function that returns a value.
    Image savedFile(int car = 0) {
        Image file;
        EXPECT_TRUE(loadPngFile((dataDir / "Livery" / ("Livery_" + std::to_string(car) + ".png")).string(),
                                file, PngLimits::assets()));
        return file;
    }
    // Frames go on until the writer thread has finished every save.
    void settleSaves() {
        // The order matters: the first frames let the painter hand its pictures to the writer,
        // flush() waits for the thread, and the last second of frames lets the painter act on the
        // result and clear the stamps.
        runSeconds(0.3f);
        paint::LiveryWriter::instance().flush();
        runSeconds(1.0f);
    }
    // Sets the tint, moves the cursor to the zone and stamps there, so the stamp takes the size,
    // rotation, flip and decal chosen earlier. The tint's alpha is not used. A misspelt zone would
    // leave the cursor where it was, and the stamp would land there.
    void stampAt(const char* zone, Color tint) {
        painter->RedDecalMaterial(tint.r);
        painter->GreenDecalMaterial(tint.g);
        painter->BlueDecalMaterial(tint.b);
        painter->BrushZone(zone);
        painter->ApplyDecals();
    }
    // The camera looks straight at the quad, so the middle of the screen is the middle of the
    // body. With the button up this is a hover, which places the cursor without stamping.
    void holdOnBodyCentre(bool down) {
        auto* cam = comp<Camera>("Cam");
        tw.world.input().setPointer({cam->pixelWidth() * 0.5f, cam->pixelHeight() * 0.5f});
        tw.world.input().setMouseButton(0, down);
    }
};

TEST(LiveryPainterRules, RotationSnapsOnlyStrictlyInsideTheFiveDegreeBands) {
    // The bands are open at both ends: 88 lies between 85 and 95 and becomes 90, while 85 and 95
    // stay as they are. 184.9 still falls to 180, and 37.5 is far from any band.
    struct Case {
        float in, out;
    } cases[] = {{88, 90}, {85, 85}, {95, 95}, {176, 180}, {184.9f, 180}, {266, 270}, {37.5f, 37.5f}, {0, 0}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(TexturePainter::snapRotation(c.in), c.out) << c.in;
}

TEST_F(LiveryPainterTest, StartsInDecalModeOnAWhiteCanvasAndTheBodyShowsTheCanvas) {
    open();
    // Goes in as 88 and is shown as 90, so the label follows the snapped angle and not the one
    // passed in.
    painter->SetBrushRotation(88);
    EXPECT_EQ(UiFields::text(obj("RotationText")), "90\u00b0");
    EXPECT_EQ(painter->mode, Painter_BrushMode::DECAL);
    EXPECT_EQ(body->mainTexture(), painter->canvasTexture);
    EXPECT_EQ(painter->baseMaterial->mainTexture(), RenderAssets::texture("textures/decals/decal_36.png"));
    runSeconds(0.6f);
    EXPECT_EQ(body->color(), Color::white());
    EXPECT_FLOAT_EQ(comp<paint::ChangeColor>("Garage")->R, 1);
}

// The painter opens on the car as the player painted it, and STAMP lands on
// the body (at the bonnet) before the car has ever been touched.
TEST_F(LiveryPainterTest, TheCanvasKeepsThePaintAndStampWorksBeforeAnyTouch) {
    // Profile keys begin with the car's index, here 0. They are set before the scene opens so that
    // the garage finds the paint when it starts.
    store.setFloat("0RedMat", 0.8f);
    store.setFloat("0GreenMat", 0.1f);
    store.setFloat("0BlueMat", 0.6f);
    open(false); // the paint screen first, as in the garage
    tw.frames(2);
    obj("Painter")->setActive(true);
    painter = comp<TexturePainter>("Painter");
    tw.frames(1);
    runSeconds(0.6f);
    Color base = painter->baseMaterial->getColor("_Color");
    EXPECT_NEAR(base.r, 0.8f, 1e-4f);
    EXPECT_NEAR(base.g, 0.1f, 1e-4f);
    EXPECT_NEAR(base.b, 0.6f, 1e-4f);
    EXPECT_EQ(body->color(), Color::white()) << "the body shows the canvas, which carries the paint";

    painter->ApplyDecals();
    ASSERT_EQ(stamps(), 1);
    // BrushZone() was not called, so this position is where the cursor rests when the painter
    // opens. It equals HoodZone.
    eng::Vec3 at = obj("CanvasRoot/Container")->transform()->getChild(0)->localPosition();
    EXPECT_NEAR(at.x, -0.25f, 1e-4f) << "at the bonnet zone, inside the canvas";
    EXPECT_NEAR(at.y, 0.25f, 1e-4f);
}

TEST_F(LiveryPainterTest, AHeldTouchStampsOncePerFrameAndUndoTakesTheThreeNewest) {
    open();
    holdOnBodyCentre(false);
    tw.frames(2); // the first frame over the body only places the cursor
    ASSERT_TRUE(painter->ISenabled);
    holdOnBodyCentre(true);
    tw.frames(30);
    holdOnBodyCentre(false);
    tw.frames(1);
    // Thirty frames with the button down give thirty stamps, one per frame. Undo then takes the
    // counter from 30 to 26 but the children from 30 to 27, so the two are checked separately and
    // must not be taken as equal afterwards.
    EXPECT_EQ(painter->brushCounter, 30);
    EXPECT_EQ(stamps(), 30);
    painter->Undo();
    tw.frames(1);
    EXPECT_EQ(painter->brushCounter, 26);
    EXPECT_EQ(stamps(), 27);
}

TEST_F(LiveryPainterTest, ZonesIgnoreUnknownSidesAndFlippingTwiceUnmirrors) {
    open();
    Transform* cursor = obj("CanvasRoot/Cursor")->transform();
    painter->BrushZone("Hood");
    EXPECT_EQ(cursor->localPosition(), Vec3(-0.25f, 0.25f, 0));
    // No zone has this name, so the cursor has to keep the hood position from the call before.
    painter->BrushZone("Roof");
    EXPECT_EQ(cursor->localPosition(), Vec3(-0.25f, 0.25f, 0));
    painter->SetBrushSize(0.5f);
    painter->FlipX();
    // A flip is held as the sign of the cursor's scale, so the size survives it: 0.5 becomes -0.5
    // and then 0.5 again. The stamp further down copies that scale, sign included.
    EXPECT_FLOAT_EQ(cursor->localScale().x, -0.5f);
    painter->FlipX();
    EXPECT_FLOAT_EQ(cursor->localScale().x, 0.5f);
    painter->ApplyDecals();
    EXPECT_FLOAT_EQ(obj("CanvasRoot/Container")->transform()->getChild(0)->localScale().x, 0.5f);
}

TEST_F(LiveryPainterTest, StampsAtTwoZonesAreSavedAndFoundOnTheBodyAfterARestart) {
    open();
    // A plain square so the test knows every pixel the stamp covers.
    painter->decals[0] = Texture::solid(Color::white(), 64);
    // Selected again after the swap, so that the brush picks up the new texture in slot 0.
    painter->SetBrushDecal(0);
    painter->RedDecalMaterial(1);
    painter->GreenDecalMaterial(0);
    painter->BlueDecalMaterial(0);
    painter->BrushZone("Hood");
    painter->ApplyDecals();
    painter->BlueDecalMaterial(1);
    painter->RedDecalMaterial(0);
    painter->BrushZone("Right");
    painter->ApplyDecals();
    EXPECT_EQ(stamps(), 2);
    painter->SaveLivery();
    // The choice is in the store as soon as SaveLivery() returns, before a single frame has run
    // and before the picture is written.
    EXPECT_EQ(store.getInt("0Livery"), paint::kPaintedLivery);
    // The write runs off the frame; frames go on until it has landed.
    runSeconds(0.3f);
    // The loop has an upper limit, so a writer that does not finish fails the assertion below
    // instead of hanging the run.
    for (int i = 0; i < 100000 && !painter->writeFinished(); ++i)
        std::this_thread::yield();
    ASSERT_TRUE(painter->writeFinished());
    // A finished write is not yet a finished save: the painter needs more frames to remove the
    // stamps and drop its saving flag.
    runSeconds(1.0f);
    EXPECT_EQ(stamps(), 0);
    EXPECT_FALSE(painter->saving);

    Image file;
    ASSERT_TRUE(loadPngFile((dataDir / "Livery" / "Livery_0.png").string(), file, PngLimits::assets()));
    EXPECT_EQ(file.width, 256);
    // Hood zone: texture coordinate (0.25, 0.75), 64 px from the left and the top.
    EXPECT_EQ(file.pixel(64, 64), Color(1, 0, 0, 1));
    // Right zone: (0.75, 0.25).
    EXPECT_EQ(file.pixel(192, 192), Color(0, 0, 1, 1));
    // The centre lies between the two zones and must keep the white base, which shows that neither
    // stamp spread that far.
    EXPECT_EQ(file.pixel(128, 128), Color(1, 1, 1, 1));
    // Without this check an empty folder would pass the loop below, which would have nothing to
    // compare.
    EXPECT_TRUE(fs::directory_iterator(dataDir / "Livery") != fs::directory_iterator());
    for (const auto& e : fs::directory_iterator(dataDir / "Livery"))
        EXPECT_EQ(e.path().filename(), "Livery_0.png") << "no temporary file is left behind";

    // The next visit to the garage, painter closed: the paint screen shows the file.
    body->setMainTexture(nullptr);
    // The body material belongs to the fixture and outlives the scene. Had its texture not been
    // cleared first, the old canvas could pass for the file loaded from disk.
    open(false);
    TexturePtr shown = body->mainTexture();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->image().pixel(64, 64), Color(1, 0, 0, 1));
    EXPECT_EQ(shown->image().pixel(192, 192), Color(0, 0, 1, 1));
}

TEST_F(LiveryPainterTest, TheFileBakedOffTheFrameEqualsTheBakeOnTheFrame) {
    open();
    painter->SetBrushSize(0.6f);
    // An angle that snapping leaves alone, so the two bakes are compared on a stamp that is really
    // tilted and not on an easy right angle.
    painter->SetBrushRotation(37.5f);
    painter->SetBrushDecal(16);
    stampAt("Hood", Color(1, 0.5f, 0, 1));
    painter->FlipX();
    painter->SetBrushDecal(3);
    stampAt("Right", Color(0, 0.3f, 1, 1));
    painter->FlipY();
    painter->SetBrushRotation(200);
    stampAt("Back", Color(0.2f, 1, 0.2f, 1));
    // Baked before the save, because the save removes the stamps this call reads. The 0.5 and the
    // 256 by 256 repeat the canvas camera's size and the canvas texture of the scene, and have to
    // change with them.
    Image onFrame = paint::bakeLivery(painter->baseMaterial->mainTexture().get(),
                                      painter->baseMaterial->getColor("_Color"),
                                      obj("CanvasRoot/Container")->transform(), 0.5f, 256, 256);
    painter->SaveLivery();
    settleSaves();
    Image file = savedFile();
    ASSERT_EQ(file.width, onFrame.width);
    ASSERT_EQ(file.height, onFrame.height);
    // Counts pixels, not bytes. Three of the four bytes are compared, so a difference in alpha
    // alone does not count.
    int differing = 0;
    for (int y = 0; y < file.height; ++y)
        for (int x = 0; x < file.width; ++x)
            differing += std::memcmp(file.row(y) + x * 4, onFrame.row(y) + x * 4, 3) != 0;
    EXPECT_EQ(differing, 0);
    // The canvas base is the baked picture now, and the stamps are gone.
    EXPECT_EQ(stamps(), 0);
    // One full row, alpha included, is enough here: row 64 runs through the middle of the hood
    // stamp.
    EXPECT_EQ(std::memcmp(painter->baseMaterial->mainTexture()->image().row(64), onFrame.row(64), 256 * 4),
              0);
}

TEST_F(LiveryPainterTest, ASecondSaveWhileTheFirstIsQueuedLandsAfterItWithBothStamps) {
    open();
    painter->decals[0] = Texture::solid(Color::white(), 64);
    painter->SetBrushDecal(0);
    auto& writer = paint::LiveryWriter::instance();
    // Holding the writer makes the two saves overlap for certain instead of by luck of timing. The
    // test does not release the hold itself; it counts on flush() to get the held saves written.
    writer.hold(true);
    stampAt("Hood", Color(1, 0, 0, 1));
    painter->SaveLivery();
    runSeconds(0.3f); // the first save's pictures are queued, not yet baked
    EXPECT_FALSE(painter->writeFinished());
    EXPECT_EQ(stamps(), 1) << "the stamp stays on the canvas until its bake replaces it";
    stampAt("Right", Color(0, 0, 1, 1));
    painter->SaveLivery();
    runSeconds(0.3f);
    writer.flush();
    runSeconds(1.0f);
    EXPECT_EQ(stamps(), 0);
    Image file = savedFile();
    EXPECT_EQ(file.pixel(64, 64), Color(1, 0, 0, 1));
    // The second stamp was made after the first save, so its blue is in the file only if the later
    // save landed last.
    EXPECT_EQ(file.pixel(192, 192), Color(0, 0, 1, 1));
    for (const auto& e : fs::directory_iterator(dataDir / "Livery"))
        EXPECT_EQ(e.path().filename(), "Livery_0.png");
}

// Leaving the garage or closing the panel right after save still writes it.
TEST_F(LiveryPainterTest, ASaveAskedForJustBeforeLeavingIsWritten) {
    struct Case {
        const char* name;
        bool closePanel;
    } cases[] = {{"scene change", false}, {"panel closed", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case leaves a correct file behind, which would hide a failure of the second.
        fs::remove_all(dataDir / "Livery");
        open();
        painter->decals[0] = Texture::solid(Color::white(), 64);
        painter->SetBrushDecal(0);
        stampAt("Hood", Color(1, 0, 0, 1));
        painter->SaveLivery();
        tw.frames(1);
        if (c.closePanel)
            obj("Painter")->setActive(false);
        else
            scene(R"({"objects": [{"name": "Elsewhere"}]})", "Menu");
        // The test neither flushes nor runs frames of its own after leaving, so the write has to
        // be complete once the scene change or the deactivation is done.
        EXPECT_EQ(savedFile().pixel(64, 64), Color(1, 0, 0, 1));
    }
}

TEST_F(LiveryPainterTest, ASaveOfOneCarIsNotWrittenOverTheNextCarPickedDuringTheWait) {
    open();
    auto* selector = comp<garage::CarSelector>("Garage");
    // Car 1 is a copy of car 0 and gets a material of its own, so index 1 is valid in both lists
    // when the selection moves.
    selector->car.push_back(selector->car[0]);
    painter->CarMaterial.push_back(std::make_shared<Material>());
    painter->decals[0] = Texture::solid(Color::white(), 64);
    painter->SetBrushDecal(0);
    stampAt("Hood", Color(1, 0, 0, 1));
    painter->SaveLivery();
    tw.frames(1);
    // Changed one frame after the save was asked for, while it is still under way. The picture
    // must go to the car that was selected at the time of the save.
    selector->CarSelected = 1;
    settleSaves();
    EXPECT_EQ(savedFile(0).pixel(64, 64), Color(1, 0, 0, 1));
    EXPECT_FALSE(fs::exists(dataDir / "Livery" / "Livery_1.png"));
}

// A reader for a FIFO planted at the temporary's name, should a write wait
// on it: the write then finishes and the test fails instead of hanging.
struct FifoRescue {
    std::string path;
    // Shared between threads without a lock: the destructor sets done for the thread to see, and
    // the thread sets fired for the test to read.
    std::atomic<bool> done{false}, fired{false};
    std::thread t;
    explicit FifoRescue(std::string p) : path(std::move(p)) {
        t = std::thread([this] {
            // Waits up to 500 times 10 ms, about five seconds, and leaves early once the test is
            // over.
            for (int i = 0; i < 500 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (done)
                return;
            fired = true;
            // Opening a FIFO for writing blocks until a reader appears, and this open is that
            // reader. O_NONBLOCK keeps the rescue from blocking in its turn. Where no file has
            // this name the open fails and the loop is skipped.
            int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
            char buf[4096];
            for (int idle = 0; fd >= 0 && idle < 200;) {
                ssize_t n = ::read(fd, buf, sizeof buf);
                // Any data resets the count; end of file and "nothing to read yet" both add to it.
                // The thread gives up after 200 quiet reads 5 ms apart, about one second.
                idle = n > 0 ? 0 : idle + 1;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            if (fd >= 0)
                ::close(fd);
        });
    }
    ~FifoRescue() {
        done = true;
        t.join();
    }
};

// "Saved" is said once the picture and the car's choice of it would both
// come back after a restart; a save that did not get there says so on the
// livery screen instead.
TEST_F(LiveryPainterTest, SavedIsSaidOnlyOnceFileAndChoiceAreOnDisk) {
    struct Case {
        const char* name;
        bool profileOnDisk;
        // An ASSERT inside one of these functions leaves only that function: the test is marked as
        // failed, but the case still runs on.
        std::function<void(const fs::path& livery)> plant;
        bool fileWritten;
        const char* status; // "" when the save got through
    } cases[] = {
        {"both written", true, [](const fs::path&) {}, true, ""},
        {"a FIFO at the temporary's name", true,
         [](const fs::path& l) { ASSERT_EQ(::mkfifo((l / "Livery_0.png.tmp").c_str(), 0644), 0); }, true, ""},
        {"the profile cannot be written", false, [](const fs::path&) {}, true,
         "LIVERY NOT SAVED YET: the profile cannot be written"},
        {"the livery folder is a file", true,
         [](const fs::path& l) {
             // With a plain file in the folder's place, no path below it can be created, so the
             // write fails whatever rights the user has.
             fs::remove_all(l);
             std::ofstream(l) << "not a folder";
         },
         false, "LIVERY NOT SAVED: the file cannot be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Closed before the folder is deleted, since the previous case's profile.db lives in it.
        // If the case does not open it again, the store stays closed, and that is what makes the
        // profile unwritable.
        store.close();
        fs::remove_all(dataDir);
        fs::create_directories(dataDir / "Livery");
        if (c.profileOnDisk)
            ASSERT_TRUE(store.open((dataDir / "profile.db").string()));
        c.plant(dataDir / "Livery");
        FifoRescue rescue((dataDir / "Livery" / "Livery_0.png.tmp").string());
        open();
        // A successful save empties the label and a failed one fills it. Starting from other words
        // lets the loop below notice both outcomes.
        UiFields::setText(obj("SaveStatus"), "earlier words");
        painter->decals[0] = Texture::solid(Color::white(), 64);
        painter->SetBrushDecal(0);
        stampAt("Hood", Color(1, 0, 0, 1));
        const size_t mark = Log::lineCount();
        painter->SaveLivery();
        // Frames go on, in real time, until the outcome is on screen or in the log.
        auto said = [&] { return UiFields::text(obj("SaveStatus")) != "earlier words"; };
        for (int i = 0; i < 600 && !said(); ++i) {
            tw.frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_FALSE(rescue.fired) << "the save waited on the FIFO";
        EXPECT_EQ(UiFields::text(obj("SaveStatus")), c.status);
        auto lines = Log::linesSince(mark);
        size_t saved = 0;
        for (const std::string& l : lines)
            saved += l.find("Saved Successfully!") != std::string::npos;
        // The status is empty for a save that got through, which must log the message exactly
        // once; a failed save must not log it at all.
        EXPECT_EQ(saved, *c.status ? 0u : 1u);
        EXPECT_EQ(fs::is_regular_file(dataDir / "Livery" / "Livery_0.png"), c.fileWritten);
        if (!*c.status) {
            // Said only once it is there: another reader of the profile file sees the choice.
            SaveStore reader;
            ASSERT_TRUE(reader.open((dataDir / "profile.db").string()));
            EXPECT_EQ(reader.getInt("0Livery"), paint::kPaintedLivery);
        }
        // Replaces the scene, and the painter with it, before the next case closes the store and
        // deletes the folder.
        scene(R"({"objects": []})", "Menu");
    }
    store.close();
}

} // namespace
