/*
 * Checks how pictures in a plate folder on the device's storage reach the car's plates and the
 * paint screen. A test writes files into a temporary storage folder, loads a small scene or the
 * real garage, runs a few frames and looks at the texture or sprite that results. The folder's own
 * order decides which file an index means, so the tests work out the expected file from the
 * listing. Files have to be written before the scene is loaded.
 */
#include <dirent.h>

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
#include "support/TestJpeg.h"

using namespace eng;
using namespace paint;
using profile_test::ProfileTest;
namespace fs = std::filesystem;

namespace {

// The storage root is made for each test, but the plate folder inside it is not, because two tests
// check whether a loader creates it.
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
        // Has to be the place that the device path /mnt/sdcard/Quillmarsh/Plate/ resolves to once
        // root is the storage folder.
        plates = root / "Quillmarsh" / "Plate";
        Files::setStorageDir(root.string());
    }
    void TearDown() override {
        fs::remove_all(root);
        ProfileTest::TearDown();
    }
    // Creates the plate folder on first use, so a test that has to start without the folder must
    // not call this earlier.
    void write(const std::string& name, const std::string& bytes) {
        fs::create_directories(plates);
        std::ofstream(plates / name, std::ios::binary) << bytes;
    }
    static std::string png(int w, int h, Color c) {
        auto v = encodePng(Image(w, h, c), true);
        return std::string(v.begin(), v.end());
    }
    // Both renderers start with a material that has no texture, so a null texture after the load
    // means that the plates were left alone.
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

// Each file of the listing is loaded in turn through its own FileIndex, and its name decides what
// is expected of it.
TEST_F(PlateImagesTest, EachGoodFileOfTheListingLoadsAndBadOnesAreSkippedWithALogLine) {
    write("red.png", png(8, 4, Color(1, 0, 0, 1)));
    write("blue.png", png(4, 4, Color(0, 0, 1, 1)));
    // What a phone camera writes.
    std::vector<uint8_t> jpeg = testing_jpeg::encodeJpeg(16, 8, testing_jpeg::Shape::Progressive);
    write("photo.jpg", std::string(jpeg.begin(), jpeg.end()));
    // Half of a valid file still begins with a proper header, so a check of the first bytes alone
    // would accept it.
    write("cut.jpg", std::string(jpeg.begin(), jpeg.begin() + long(jpeg.size() / 2)));
    write("noise.png", std::string(300, 'x'));
    std::string whole = png(64, 64, Color(0, 1, 0, 1));
    write("truncated.png", whole.substr(0, whole.size() / 2));
    // A well-formed picture and a small file, so its width of 2049 pixels is the only reason to
    // refuse it.
    write("wide.png", png(2049, 2, Color(1, 1, 1, 1)));
    // 9u << 20 is 9 MiB, 9437184 bytes, all of them zero.
    write("heavy.png", std::string(9u << 20, '\0'));

    std::vector<std::string> listing = listPlatePictures(resolveStoragePath("/mnt/sdcard/Quillmarsh/Plate/"));
    // All eight are listed, the bad ones too: listing does not look at the contents, and a bad
    // file is refused only when it is loaded.
    ASSERT_EQ(listing.size(), 8u);
    int good = 0;
    for (int i = 0; i < static_cast<int>(listing.size()); ++i) {
        std::string file = fs::path(listing[i]).filename().string();
        // Taken before the scene loads, so the search further down sees only the log lines of this
        // file.
        size_t logBefore = Log::lineCount();
        scene(sceneWith(i));
        tw.frames(3);
        TexturePtr front = plateTexture("Front"), rear = plateTexture("Rear");
        if (file == "red.png" || file == "blue.png") {
            ASSERT_NE(front, nullptr) << file;
            EXPECT_EQ(front, rear) << file;
            Color want = file == "red.png" ? Color(1, 0, 0, 1) : Color(0, 0, 1, 1);
            EXPECT_EQ(front->image().pixel(1, 1), want) << file;
            ++good;
        } else if (file == "photo.jpg") {
            ASSERT_NE(front, nullptr) << file;
            EXPECT_EQ(front, rear) << file;
            EXPECT_EQ(front->image().width, 16);
            // The picture is 16 wide, so the halves meet at x = 8; columns 2 and 13 lie well
            // inside them. JPEG does not keep colours exactly, hence a threshold in place of
            // equality.
            Color left = front->image().pixel(2, 4), right = front->image().pixel(13, 4);
            EXPECT_GT(left.r, 0.8f) << "the left half is red";
            EXPECT_GT(right.b, 0.8f) << "the right half is blue";
            ++good;
        } else {
            EXPECT_EQ(front, nullptr) << file << " must leave the plates unchanged";
            // One line must hold both the skip message and the file name; two separate lines do
            // not count.
            bool logged = false;
            for (const std::string& line : Log::linesSince(logBefore))
                logged = logged || (line.find("plate: skipped") != std::string::npos &&
                                    line.find(file) != std::string::npos);
            EXPECT_TRUE(logged) << "no log line for " << file;
        }
    }
    // Red, blue and the photo. The count makes sure that all three were met in the loop.
    EXPECT_EQ(good, 3);
}

TEST_F(PlateImagesTest, FilesComeInTheFolderOwnOrderAndFileIndexPicksFromIt) {
    // Names out of alphabetical order and of any type: the folder decides.
    const char* files[] = {"zebra.png", "apple", "mango.PNG", "kiwi.dat", "b.png"};
    // Matched by position with the names above, so the colour on the plate tells which file was
    // loaded.
    Color colours[] = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1), Color(1, 1, 0, 1),
                       Color(0, 1, 1, 1)};
    for (int i = 0; i < 5; ++i)
        write(files[i], png(2, 2, colours[i]));
    fs::create_directories(plates / "folder.png"); // not a file: left out
    // Reads the folder with readdir and does not sort, which gives the order the listing has to
    // reproduce.
    std::vector<std::string> direct;
    if (DIR* d = ::opendir(plates.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != ".." && n != "folder.png")
                direct.push_back((plates / n).string());
        }
        ::closedir(d);
    }
    std::vector<std::string> listing = listPlatePictures(plates.string() + "/");
    std::vector<std::string> names;
    for (const std::string& p : listing)
        names.push_back(fs::path(p).filename().string());
    std::vector<std::string> want;
    for (const std::string& p : direct)
        want.push_back(fs::path(p).filename().string());
    EXPECT_EQ(names, want);

    // Must stop the test if it fails, because listing[1] is read next.
    ASSERT_EQ(listing.size(), 5u);
    const std::string second = fs::path(listing[1]).filename().string();
    scene(sceneWith(1));
    tw.frames(3);
    ASSERT_NE(plateTexture("Front"), nullptr);
    // Finds the position of that name among the files written, which is also the position of its
    // colour. The comparison is of text, not of pointers, since second is a std::string.
    int at = 0;
    while (files[at] != second)
        ++at;
    EXPECT_EQ(plateTexture("Front")->image().pixel(0, 0), colours[at]) << "FileIndex 1 shows " << second;
}

// Two ways to have nothing to show: no folder at all, then a folder with one file and FileIndex 1,
// whose only valid index would be 0.
TEST_F(PlateImagesTest, MissingFolderOrIndexPastTheEndLeavesThePlates) {
    scene(sceneWith(0));
    tw.frames(3);
    EXPECT_EQ(plateTexture("Front"), nullptr);
    EXPECT_FALSE(fs::exists(plates)) << "the plate loader does not create the folder";
    write("only.png", png(2, 2, Color(1, 0, 0, 1)));
    scene(sceneWith(1));
    tw.frames(3);
    EXPECT_EQ(plateTexture("Front"), nullptr);
}

// The same scene is loaded twice: first without a folder, which this loader creates, then with one
// picture in it.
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

TEST_F(PlateImagesTest, ThePaintScreensPlatePreviewShowsTheDevicesFirstPicture) {
    std::optional<std::string> garage = Files::readAsset("scenes/Garage.json");
    ASSERT_TRUE(garage);
    const std::string preview = "Canvas/Paint Panel/Content/Details Section/Plate Picture";
    // Gives null when the preview object is missing, so that the ASSERT in the test reports it.
    auto shown = [&]() -> SpritePtr {
        auto* img = comp<UiImage>(preview);
        return img ? img->currentSprite() : nullptr;
    };
    // The preview starts when the player opens the paint screen's details.
    auto openDetails = [&] {
        // Loads the garage from scratch on each call, so the preview starts again and picks up a
        // file written since the last time.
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

    // The size of 40 by 10 and the magenta colour identify this file, so neither the placeholder
    // nor a stale sprite could pass.
    write("mine.png", png(40, 10, Color(1, 0, 1, 1)));
    openDetails();
    SpritePtr s = shown();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->region.texture, nullptr);
    EXPECT_EQ(s->region.texture->width(), 40);
    EXPECT_EQ(s->region.texture->image().pixel(3, 3), Color(1, 0, 1, 1));
}

} // namespace
