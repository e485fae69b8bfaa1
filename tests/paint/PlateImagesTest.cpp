/*
 * Checks how pictures from a folder on the device's storage reach the number plates and the plate
 * preview. The fixture moves the storage root to a temporary folder, and the tests write good and
 * damaged files there before loading a scene whose loader reads them. One loader puts the picture
 * at a given index on two plates, and another shows the first picture in a UI image. The scene has
 * to be loaded after the files are written, followed by a few frames for the picture to appear. A
 * picture that cannot be used leaves the plates as they were.
 */
#include <filesystem>
#include <fstream>

#include "paint/ChangeColor.h"
#include "paint/PlateImages.h"
#include "platform/files/Files.h"
#include "platform/image/PngCodec.h"
#include "platform/log/Log.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/UiAtlas.h"
#include "platform/ui/UiImage.h"
#include "profile/ProfileFixture.h"

using namespace eng;
using namespace paint;
using profile_test::ProfileTest;
namespace fs = std::filesystem;

namespace {

// The plate folder itself is not created in SetUp: some tests depend on it being absent at first.
struct PlateImagesTest : ProfileTest {
    fs::path root;
    fs::path plates;
    void SetUp() override {
        ProfileTest::SetUp();
        root =
            fs::temp_directory_path() /
            ("paint_plates_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        fs::create_directories(root);
        plates = root / "Quillmarsh" / "Plate";
        // Makes the device path used by the loaders resolve to a place below root, so nothing
        // outside the temporary folder is touched.
        Files::setStorageDir(root.string());
    }
    void TearDown() override {
        fs::remove_all(root);
        ProfileTest::TearDown();
    }
    // Creates the plate folder on first use. Binary mode keeps the bytes unaltered, which PNG data
    // needs.
    void write(const std::string& name, const std::string& bytes) {
        fs::create_directories(plates);
        std::ofstream(plates / name, std::ios::binary) << bytes;
    }
    static std::string png(int w, int h, Color c) {
        auto v = encodePng(Image(w, h, c), true);
        return std::string(v.begin(), v.end());
    }
    // Both plates start with a plain material and no texture, so a null texture later means that
    // the loader changed nothing.
    std::string sceneWith(int fileIndex) {
        return R"({"objects": [
          {"name": "Front", "components": [{"type": "MeshRenderer", "fields": {"materials": [{"shader": "Standard"}]}}]},
          {"name": "Rear", "components": [{"type": "MeshRenderer", "fields": {"materials": [{"shader": "Standard"}]}}]},
          {"name": "Loader", "components": [{"type": "PlateLoader", "fields": {"target1": "Front", "target2": "Rear",
             "FileIndex": )" +
               std::to_string(fileIndex) + "}}]}]}";
    }
    TexturePtr plateTexture(const char* name) {
        return comp<MeshRenderer>(name)->sharedMaterial()->mainTexture();
    }
};

// Six files go in and two are usable. Each is loaded in turn by its index, so one bad file cannot
// hide the result of another.
TEST_F(PlateImagesTest, EachGoodFileOfTheListingLoadsAndBadOnesAreSkippedWithALogLine) {
    write("red.png", png(8, 4, Color(1, 0, 0, 1)));
    write("blue.png", png(4, 4, Color(0, 0, 1, 1)));
    write("noise.png", std::string(300, 'x'));
    std::string whole = png(64, 64, Color(0, 1, 0, 1));
    // Half of a valid PNG: the header is sound and the data runs out later, so looking at the
    // signature alone would not catch it.
    write("truncated.png", whole.substr(0, whole.size() / 2));
    // The width is one pixel more than 2048, although the file is small and well formed.
    write("wide.png", png(2049, 2, Color(1, 1, 1, 1)));
    // 9 shifted left by 20 is 9,437,184 bytes, or 9 MiB.
    write("heavy.png", std::string(9u << 20, '\0'));

    std::vector<std::string> listing = listPlatePictures(resolveStoragePath("/mnt/sdcard/Quillmarsh/Plate/"));
    // The listing includes the bad files too; they are turned down only when they are loaded.
    ASSERT_EQ(listing.size(), 6u);
    int good = 0;
    for (int i = 0; i < static_cast<int>(listing.size()); ++i) {
        // The name is taken from the listing because the order of the files is not assumed.
        std::string file = fs::path(listing[i]).filename().string();
        // Marks the end of the log, so that only lines written by this load count.
        size_t logBefore = Log::lineCount();
        scene(sceneWith(i));
        tw.frames(3);
        TexturePtr front = plateTexture("Front"), rear = plateTexture("Rear");
        if (file == "red.png" || file == "blue.png") {
            ASSERT_NE(front, nullptr) << file;
            // Compares pointers: both plates share a single texture instead of decoding the file
            // twice.
            EXPECT_EQ(front, rear) << file;
            Color want = file == "red.png" ? Color(1, 0, 0, 1) : Color(0, 0, 1, 1);
            EXPECT_EQ(front->image().pixel(1, 1), want) << file;
            ++good;
        } else {
            EXPECT_EQ(front, nullptr) << file << " must leave the plates unchanged";
            bool logged = false;
            for (const std::string& line : Log::linesSince(logBefore))
                logged = logged || (line.find("plate: skipped") != std::string::npos &&
                                    line.find(file) != std::string::npos);
            EXPECT_TRUE(logged) << "no log line for " << file;
        }
    }
    EXPECT_EQ(good, 2);
}

TEST_F(PlateImagesTest, MissingFolderOrIndexPastTheEndLeavesThePlates) {
    scene(sceneWith(0));
    tw.frames(3);
    EXPECT_EQ(plateTexture("Front"), nullptr);
    EXPECT_FALSE(fs::exists(plates)) << "the plate loader does not create the folder";
    write("only.png", png(2, 2, Color(1, 0, 0, 1)));
    // One file is present, so index 1 is the first one past the end.
    scene(sceneWith(1));
    tw.frames(3);
    EXPECT_EQ(plateTexture("Front"), nullptr);
}

// Unlike PlateLoader, this loader makes the folder when it is missing. The first load creates it,
// and the second finds the picture written in between.
TEST_F(PlateImagesTest, ImageLoaderCreatesTheFolderAndShowsTheFirstPicture) {
    const char* ui = R"({"objects": [{"name": "Pic", "components": [{"type": "Image"}]},
        {"name": "Loader", "components": [{"type": "ImageLoader", "fields": {"Plate": "Pic"}}]}]})";
    scene(ui);
    tw.frames(3);
    EXPECT_TRUE(fs::is_directory(plates));
    write("only.png", png(6, 3, Color(0, 1, 0, 1)));
    scene(ui);
    tw.frames(3);
    auto* img = comp<UiImage>("Pic");
    ASSERT_NE(img, nullptr);
    ASSERT_NE(img->currentSprite(), nullptr);
}

// Uses the real garage scene instead of a small one, so it also fails if the preview's path or its
// wiring in that scene changes.
TEST_F(PlateImagesTest, ThePaintScreensPlatePreviewShowsTheDevicesFirstPicture) {
    std::optional<std::string> garage = Files::readAsset("scenes/Garage.json");
    ASSERT_TRUE(garage);
    const std::string preview = "Canvas/Paint Panel/Content/Details Section/Plate Picture";
    auto shown = [&]() -> SpritePtr {
        auto* img = comp<UiImage>(preview);
        return img ? img->currentSprite() : nullptr;
    };
    // The preview starts when the player opens the paint screen's details.
    auto openDetails = [&] {
        // Loading the scene afresh makes the preview start again and look at the folder anew;
        // pictures added since the last call are picked up this way.
        scene(*garage, "Garage");
        tw.frames(1);
        tw.world.findPath("Canvas/Paint Panel")->setActive(true);
        tw.world.findPath("Garage")->getComponent<paint::ChangeColor>()->NextSection();
        tw.frames(3);
    };
    openDetails();
    EXPECT_TRUE(fs::is_directory(plates));
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->path, "textures/paint/plate_picture_empty.png")
        << "an empty folder keeps the placeholder";

    write("mine.png", png(40, 10, Color(1, 0, 1, 1)));
    openDetails();
    SpritePtr s = shown();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->region.texture, nullptr);
    // 40 pixels is the width of the file just written, so the sprite comes from the device's
    // folder and is no longer the placeholder.
    EXPECT_EQ(s->region.texture->width(), 40);
    EXPECT_EQ(s->region.texture->image().pixel(3, 3), Color(1, 0, 1, 1));
}

} // namespace
