// Paint and a stamped livery survive a restart: two runs of the real program
// on one data folder, the first painting, the second only looking.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/image/PngCodec.h"
#include "support/game/RestartRun.h"

namespace {

// Scripts the garage to paint a car, then judges the outcome in two ways: `expect` lines inside
// the scripts, which decide the exit code, and C++ code that reads what the run left behind. One
// case starts the program again and decodes the saved PNG, another decodes the PNG straight after
// a run that quits at once, and the last parses materials that a level prints. Order matters:
// `store clear` opens the first script of a case, and a follow-up script leaves it out so that it
// meets the stored values.
TEST(PaintRestart, ConfirmedPaintAndAStampedLiveryComeBackAfterARestart) {
    testing_support::RestartRun runs("parking_paint_restart");
    // The inner quotes belong to the script: the path has spaces and must arrive as one word.
    // Joined with the raw strings it gives lines such as `call "Canvas/Livery Panel/Livery
    // Painter" TexturePainter BrushZone Right`.
    const std::string painter = "\"Canvas/Livery Panel/Livery Painter\" TexturePainter";
    std::string out;
    // One `Next` after the clear reaches the car whose keys carry a 1: 1RedMat, Plate_Text1,
    // 1Livery. The blue of 0.9 goes on the car after it and is gone after stepping away and back.
    // ASSERT, because everything below rests on what this run stored.
    ASSERT_EQ(runs.run("first.txt", R"(store clear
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
# The bake and the profile's commit run on their own threads in wall-clock
# time, and headless frames are fast: many frames give both time to land
# while the painter stays open, so it can say "Saved".
frames 60000
expect log "Saved Successfully!"
expect store int 1Livery == 99
)",
                       out),
              0)
        << out;
    // The number in the file name is the same car number as in the key 1Livery.
    auto file = runs.data() / "Livery" / "Livery_1.png";
    ASSERT_TRUE(std::filesystem::exists(file)) << out;

    out.clear();
    // Unlike the first script this one also confirms. The car after the painted one was never
    // typed on, so its plate reads "STS", and confirming both cars must leave "PK 42" and "STS"
    // under their own keys.
    EXPECT_EQ(runs.run("second.txt", R"(load Garage
frames 2
call Garage CarSelector Next
frames 2
expect field Garage ChangeColor R == 0.6
expect field Garage ChangeColor Glossiness == 0.5
expect field Garage ChangeColor SelectedLivery == 99
expect field Garage ChangeColor PlateTextValue == "PK 42"
expect text "Canvas/Paint Panel/Content/Details Section/Plate Text" == "PK 42"
# Confirming another car, and this one again, without typing keeps each car's own text.
call Garage CarSelector Next
frames 2
expect field Garage ChangeColor B == 0
expect field Garage ChangeColor PlateTextValue == "STS"
call Garage ChangeColor ConfirmColor
call Garage CarSelector Previous
frames 2
call Garage ChangeColor ConfirmColor
expect store string Plate_Text1 == "PK 42"
expect store string Plate_Text2 == "STS"
)",
                       out),
              0)
        << out;

    // The stamps are tinted cyan, a colour the plain livery under them lacks.
    eng::Image img;
    // ASSERT, since the scan below clamps to width - 1 and height - 1; with an empty image the
    // upper bound would fall below 0, which std::clamp does not allow.
    ASSERT_TRUE(eng::loadPngFile(file.string(), img, eng::PngLimits::assets()));
    // The search box below is measured in pixels, so its reach depends on this size: 60 of 1024 is
    // about 6% of the width.
    ASSERT_EQ(img.width, 1024);
    // u runs from the left and v from the bottom, while image rows count from the top, hence 1 -
    // v. With a height of 1024 too, (0.5, 0.62) becomes column 512, row 389.
    auto cyanNear = [&](float u, float v) {
        int cx = int(u * img.width), cy = int((1 - v) * img.height);
        // Steps of 2 over -60 to 60 give 61 positions per axis, 3721 samples at most. Clamping
        // repeats border pixels instead of reading outside the image.
        for (int dy = -60; dy <= 60; dy += 2)
            for (int dx = -60; dx <= 60; dx += 2)
                if (eng::Color c = img.pixel(std::clamp(cx + dx, 0, img.width - 1),
                                             std::clamp(cy + dy, 0, img.height - 1));
                    c.r < 0.2f && c.g > 0.8f && c.b > 0.8f)
                    return true;
        return false;
    };
    // This box and the hood's do not overlap in a 1024 by 1024 image (columns 452 to 572 against
    // 114 to 234), so one stamp cannot satisfy both checks.
    EXPECT_TRUE(cyanNear(0.5f, 0.62f)) << "no stamp on the right side";
    EXPECT_TRUE(cyanNear(0.17f, 0.38f)) << "no stamp on the hood";
    // The counter-check: a livery flooded with cyan all over would pass the two checks above but
    // not this one.
    EXPECT_FALSE(cyanNear(0.85f, 0.1f)) << "the back was never stamped";
}

// The script ends (and the program quits) on the frame that asked for the save.
TEST(PaintRestart, ALiverySavedAsTheProgramQuitsIsOnDisk) {
    testing_support::RestartRun runs("parking_paint_quit");
    const std::string painter = "\"Canvas/Livery Panel/Livery Painter\" TexturePainter";
    std::string out;
    // No `wait` or `frames` follows SaveLivery, unlike in the other cases. Adding one would take
    // away the very thing this case tests.
    ASSERT_EQ(runs.run("quit.txt", R"(store clear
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
    // The script never calls `Next`, so the file is number 0. Loading also covers existence, and
    // the scan needs an image that is not empty.
    ASSERT_TRUE(
        eng::loadPngFile((runs.data() / "Livery" / "Livery_0.png").string(), img, eng::PngLimits::assets()))
        << out;
    // Magenta stamp on the hood.
    bool found = false;
    // The same hood point as in the first case, (0.17, 0.38), with v flipped in the same way.
    int cx = int(0.17f * img.width), cy = int((1 - 0.38f) * img.height);
    // Both loops test `found`, because the body assigns it anew for each pixel; without the test a
    // later pixel would overwrite a hit.
    for (int dy = -60; dy <= 60 && !found; dy += 2)
        for (int dx = -60; dx <= 60 && !found; dx += 2) {
            eng::Color c =
                img.pixel(std::clamp(cx + dx, 0, img.width - 1), std::clamp(cy + dy, 0, img.height - 1));
            // The script sets the decal's green to 0, so red and blue stay high. White fails here
            // on its green.
            found = c.r > 0.8f && c.g < 0.2f && c.b > 0.8f;
        }
    EXPECT_TRUE(found) << "no stamp on the hood";
}

// What the paint screen stored for a car, after a restart, on that car in a
// level: the level car's own materials and both plate labels.
TEST(PaintRestart, PaintConfirmedInTheGarageShowsOnTheCarInALevelAfterARestart) {
    testing_support::RestartRun runs("parking_paint_in_levels");
    const std::string painter = "\"Canvas/Livery Panel/Livery Painter\" TexturePainter";
    std::string out;
    // Red, green and blue get different values for body and glass, so a swapped channel shows up
    // later. The number of PlateNext and decalNext calls decides which texture names the level run
    // must print; change one and the other has to follow.
    ASSERT_EQ(runs.run("garage.txt", R"(store clear
load Garage
frames 2
call Garage CarSelector Next
frames 2
activate "Canvas/Livery Panel" true
frames 40
call )" + painter + R"( SetBrushDecal 0
call )" + painter + R"( BrushZone Hood
call )" + painter + R"( ApplyDecals
call )" + painter + R"( SaveLivery
wait 3
expect store int 1Livery == 99
call Garage ChangeColor SetR 0.2
call Garage ChangeColor SetG 0.5
call Garage ChangeColor SetB 0.9
call Garage ChangeColor SetGloss 0.4
call Garage ChangeColor SetMetal 0.7
call Garage ChangeColor SetGlassR 0.1
call Garage ChangeColor SetGlassG 0.6
call Garage ChangeColor SetGlassB 0.3
call Garage ChangeColor SetGlassA 0.5
call Garage ChangeColor SetNeonG 1
call Garage ChangeColor PlateNext
call Garage ChangeColor PlateNext
call Garage ChangeColor PlateText "PK 42"
call Garage ChangeColor decalNext
call Garage ChangeColor decalNext
call Garage ChangeColor ConfirmColor
frames 2
expect text "Stand/Cars/Car 1/Body/Plate Text Front" == "PK 42"
expect text "Stand/Cars/Car 1/Body/Plate Text Rear" == "PK 42"
)",
                       out),
              0)
        << out;

    out.clear();
    // The opening quote stands in the raw string before this prefix and the closing one after the
    // object's name, so the path stays one word despite spaces, as in "Car_Saloon/Body/Plate Text
    // Front".
    const std::string car = "Car_Saloon/Body/";
    // CarSelected is set here, so the level does not depend on which car the garage left selected.
    // The order of the `print` lines fixes the indices used on `mats` below.
    EXPECT_EQ(runs.run("level.txt", R"(store set int CarSelected 1
store set int LevelID 1
load Track_Airfield
frames 3
expect exists "#Player"
expect text ")" + car + R"(Plate Text Front" == "PK 42"
expect text ")" + car + R"(Plate Text Rear" == "PK 42"
print field ")" + car + R"(Body" MeshRenderer material
print field ")" + car + R"(Glass" MeshRenderer material
print field ")" + car + R"(Underglow" MeshRenderer material
print field ")" + car + R"(Plate_Front" MeshRenderer material
print field ")" + car + R"(Plate_Rear" MeshRenderer material
print field ")" + car + R"(WindshieldDecal" MeshRenderer material
print field ")" + car + R"(BodyKit/Spoiler_1" MeshRenderer material
)",
                       out),
              0)
        << out;
    // The printed materials, one line each, in the order asked.
    std::vector<nlohmann::json> mats;
    // A printed material is told from other output by the script name and a brace after a colon.
    // Parsing starts at the first brace with exceptions off, so bad JSON gives a discarded value
    // that still counts as an entry.
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (line.find("level.txt:") != std::string::npos && line.find(": {") != std::string::npos)
            mats.push_back(nlohmann::json::parse(line.substr(line.find('{')), nullptr, false));
    // Indices 0 to 6 are read below without a bounds check, so the count must hold first.
    ASSERT_EQ(mats.size(), 7u) << out;
    // Compares as many channels as `want` holds, within 0.001: 0.2005 passes for 0.2, 0.202 does
    // not. A shorter array makes at() throw.
    auto near = [](const nlohmann::json& c, std::vector<float> want) {
        for (size_t i = 0; i < want.size(); ++i)
            if (std::fabs(c.at(i).get<float>() - want[i]) > 1e-3f)
                return false;
        return true;
    };
    const nlohmann::json &body = mats[0], &glass = mats[1], &glow = mats[2], &front = mats[3],
                         &rear = mats[4], &decal = mats[5];
    EXPECT_TRUE(near(body["color"], {0.2f, 0.5f, 0.9f, 1})) << body;
    EXPECT_NEAR(body["floats"]["_Glossiness"].get<float>(), 0.4f, 1e-4) << body;
    EXPECT_NEAR(body["floats"]["_Metallic"].get<float>(), 0.7f, 1e-4) << body;
    // A saved livery appears by bare name with the car's number, while the plates and the
    // windscreen decal below appear as asset paths.
    EXPECT_EQ(body["textures"]["_MainTex"], "Livery_1") << "the painted livery: " << body;
    EXPECT_TRUE(near(glass["color"], {0.1f, 0.6f, 0.3f, 0.5f})) << glass;
    // SetNeonG is the one neon call in the script, so red and blue are expected at 0.
    EXPECT_TRUE(near(glow["color"], {0, 1, 0, 1})) << glow;
    EXPECT_EQ(front["textures"]["_MainTex"], "textures/plates/plate_02_classic.png") << front;
    EXPECT_EQ(rear["textures"]["_MainTex"], "textures/plates/plate_02_classic.png") << rear;
    EXPECT_EQ(decal["textures"]["_MainTex"], "textures/windscreen/windscreen_01.png") << decal;
    // A kit part not fitted yet wears the same paint once it is.
    EXPECT_EQ(mats[6], body) << mats[6];
    // The car's own copies: none of them is the model's shared material.
    for (const nlohmann::json& m : mats)
        EXPECT_FALSE(m.contains("shared")) << m;
}

} // namespace
