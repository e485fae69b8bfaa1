// Paint and a stamped livery survive a restart: two runs of the real program
// on one data folder, the first painting, the second only looking.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/image/PngCodec.h"

namespace {

// Writes the script, runs the program on it and returns its exit code, or -1 if it could not be
// started or did not exit normally. Output is appended, so a caller who reuses the string must
// clear it.
int runScript(const std::filesystem::path& data, const std::string& name, const std::string& text,
              std::string& output) {
    auto path = data.parent_path() / name;
    // The stream is a temporary that closes at the end of this statement, so the whole script is
    // on disk before the program opens it.
    std::ofstream(path) << text;
    std::string cmd = std::string(PARKING_EXE) + " --headless --data-dir " + data.string() + " --script " +
                      path.string() + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    char buf[512];
    while (p && fgets(buf, sizeof buf, p))
        output += buf;
    // The output has been read to its end, so pclose can wait for the exit without a full pipe
    // holding the program up. The -1 of a failed popen does not count as a normal exit and comes
    // back as -1.
    int status = p ? pclose(p) : -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PaintRestart, ConfirmedPaintAndAStampedLiveryComeBackAfterARestart) {
    auto root = std::filesystem::temp_directory_path() / "parking_paint_restart";
    std::filesystem::remove_all(root);
    // Only the parent folder is made here, since the script goes into it; the data folder is left
    // to the program.
    std::filesystem::create_directories(root);
    auto data = root / "data";
    // The object path contains spaces, so it carries its own quotes inside the script line.
    const std::string painter = "\"Canvas/Livery Panel/Livery Painter\" TexturePainter";
    std::string out;
    // One Next from the start selects car 1, hence the 1 in the keys and in the file name. The
    // next car gets an edit without ConfirmColor, and leaving it and coming back must show blue at
    // 0 again.
    ASSERT_EQ(runScript(data, "first.txt", R"(store clear
load Garage
frames 2
call Garage CarSelector Next
frames 2
call Garage ChangeColor SetR 0.6
call Garage ChangeColor SetGloss 0.5
call Garage ChangeColor PlateText "PK 42"
call Garage ChangeColor ConfirmColor
expect store float 1RedMat == 0.6
expect store string Plate_Text1 == "PK 42"
# An edit of another car that is never confirmed.
call Garage CarSelector Next
frames 2
call Garage ChangeColor SetB 0.9
frames 1
call Garage CarSelector Previous
frames 1
call Garage CarSelector Next
frames 2
expect field Garage ChangeColor B == 0
call Garage CarSelector Previous
frames 2
activate "Canvas/Livery Panel" true
frames 40
call )" + painter + R"( SetBrushDecal 0
call )" + painter + R"( RedDecalMaterial 0
call )" + painter + R"( BrushZone Right
call )" + painter + R"( ApplyDecals
call )" + painter + R"( BrushZone Hood
call )" + painter + R"( ApplyDecals
call )" + painter + R"( SaveLivery
wait 3
expect log "Saved Successfully!"
expect store int 1Livery == 99
)",
                        out),
              0)
        << out;
    auto file = data / "Livery" / "Livery_1.png";
    ASSERT_TRUE(std::filesystem::exists(file)) << out;

    out.clear();
    // No store clear this time, as the first run's data is what is being tested. The plate text
    // field is expected to read STS although the first run stored PK 42.
    EXPECT_EQ(runScript(data, "second.txt", R"(load Garage
frames 2
call Garage CarSelector Next
frames 2
expect field Garage ChangeColor R == 0.6
expect field Garage ChangeColor Glossiness == 0.5
expect field Garage ChangeColor SelectedLivery == 99
expect field Garage ChangeColor PlateTextValue == "STS"
call Garage CarSelector Next
frames 2
expect field Garage ChangeColor B == 0
)",
                        out),
              0)
        << out;

    // The stamps are tinted cyan, a colour the plain livery under them lacks.
    eng::Image img;
    ASSERT_TRUE(eng::loadPngFile(file.string(), img, eng::PngLimits::assets()));
    ASSERT_EQ(img.width, 1024);
    // Takes a texture position with v counted upwards, while picture rows count downwards, hence 1
    // - v: v 0.62 lies 0.38 of the height from the top. Every second pixel within 60 of the centre
    // is tried, clamped to the picture's edges.
    auto cyanNear = [&](float u, float v) {
        int cx = int(u * img.width), cy = int((1 - v) * img.height);
        for (int dy = -60; dy <= 60; dy += 2)
            for (int dx = -60; dx <= 60; dx += 2)
                if (eng::Color c = img.pixel(std::clamp(cx + dx, 0, img.width - 1),
                                             std::clamp(cy + dy, 0, img.height - 1));
                    c.r < 0.2f && c.g > 0.8f && c.b > 0.8f)
                    return true;
        return false;
    };
    EXPECT_TRUE(cyanNear(0.5f, 0.62f)) << "no stamp on the right side";
    EXPECT_TRUE(cyanNear(0.17f, 0.38f)) << "no stamp on the hood";
    // Guards the two checks above: if cyan were found anywhere at all, they would prove nothing.
    EXPECT_FALSE(cyanNear(0.85f, 0.1f)) << "the back was never stamped";
    // A failed ASSERT returns before this line and leaves the folder behind, which is why the test
    // also clears it at the start.
    std::filesystem::remove_all(root);
}

// The script ends (and the program quits) on the frame that asked for the save.
TEST(PaintRestart, ALiverySavedAsTheProgramQuitsIsOnDisk) {
    auto root = std::filesystem::temp_directory_path() / "parking_paint_quit";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    auto data = root / "data";
    const std::string painter = "\"Canvas/Livery Panel/Livery Painter\" TexturePainter";
    std::string out;
    // Nothing waits after SaveLivery, unlike in the first test, so the picture is there only if
    // the program finishes the write before it exits. No car is selected either, so the file is
    // that of car 0.
    ASSERT_EQ(runScript(data, "quit.txt", R"(store clear
load Garage
frames 2
activate "Canvas/Livery Panel" true
frames 40
call )" + painter + R"( SetBrushDecal 0
call )" + painter + R"( GreenDecalMaterial 0
call )" + painter + R"( BrushZone Hood
call )" + painter + R"( ApplyDecals
call )" + painter + R"( SaveLivery
)",
                        out),
              0)
        << out;
    eng::Image img;
    ASSERT_TRUE(eng::loadPngFile((data / "Livery" / "Livery_0.png").string(), img, eng::PngLimits::assets()))
        << out;
    // Magenta stamp on the hood.
    bool found = false;
    int cx = int(0.17f * img.width), cy = int((1 - 0.38f) * img.height);
    // found is assigned anew for each pixel, so both loops must stop at the first hit or the next
    // pixel would overwrite it.
    for (int dy = -60; dy <= 60 && !found; dy += 2)
        for (int dx = -60; dx <= 60 && !found; dx += 2) {
            eng::Color c =
                img.pixel(std::clamp(cx + dx, 0, img.width - 1), std::clamp(cy + dy, 0, img.height - 1));
            found = c.r > 0.8f && c.g < 0.2f && c.b > 0.8f;
        }
    EXPECT_TRUE(found) << "no stamp on the hood";
    std::filesystem::remove_all(root);
}

} // namespace
