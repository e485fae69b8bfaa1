// Asset textures with an ETC2 KTX beside their PNG: drawn from the blocks
// when asked for, their pixels still the PNG's, and a KTX that does not read
// gives way to the PNG with a log line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/files/Files.h"
#include "platform/image/KtxFile.h"
#include "platform/image/PngCodec.h"
#include "platform/log/Log.h"
#include "platform/render/RenderAssets.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// Levels of the right sizes for a w x h texture; what the blocks hold does not matter here.
CompressedImage blocksFor(int w, int h) {
    CompressedImage img;
    img.format = kGlEtc2Rgb8;
    img.width = w, img.height = h;
    for (;;) {
        const size_t size = etc2LevelBytes(img.format, w, h);
        img.levels.push_back({w, h, img.data.size(), size});
        img.data.append(size, '\x5a');
        if (w == 1 && h == 1)
            return img;
        w = std::max(1, w / 2), h = std::max(1, h / 2);
    }
}

class CompressedAssets : public ::testing::Test {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("parking_ktx_assets_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "textures");
        Image img(24, 16, Color(0.2f, 0.6f, 1.0f));
        img.setPixel(3, 2, Color(1, 0, 0));
        std::vector<uint8_t> bytes = encodePng(img);
        png.assign(bytes.begin(), bytes.end());
        ASSERT_TRUE(decodePng(bytes.data(), bytes.size(), pixels, PngLimits::assets()));
        good = writeKtx(blocksFor(24, 16));
        saved = Files::assetRoots();
        Files::setAssetRoots({root.string()});
        RenderAssets::clear();
        RenderAssets::setPreferCompressed(true);
    }
    void TearDown() override {
        RenderAssets::setPreferCompressed(false);
        RenderAssets::clear();
        Files::setAssetRoots(saved);
        fs::remove_all(root);
    }
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(root / "textures" / name, std::ios::binary) << bytes;
    }
    fs::path root;
    std::string png, good;
    Image pixels;
    std::vector<std::string> saved;
};

TEST_F(CompressedAssets, DrawnFromTheBlocksWithThePngsPixels) {
    write("road.png", png);
    write("road.ktx", good);
    TexturePtr t = RenderAssets::texture("textures/road.png");
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->compressed(), nullptr);
    EXPECT_EQ(t->width(), 24);
    EXPECT_EQ(t->height(), 16);
    EXPECT_TRUE(t->mipmaps());
    EXPECT_EQ(t->compressed()->levels.size(), 5u);
    EXPECT_EQ(RenderAssets::nameOf(t.get()), "textures/road.png");
    // The CPU reads the PNG's pixels; the GPU keeps the blocks until an edit.
    EXPECT_EQ(t->image().pixels, pixels.pixels);
    EXPECT_NE(t->compressed(), nullptr);
    const uint32_t version = t->version();
    t->editImage().setPixel(0, 0, Color::black());
    t->apply();
    EXPECT_EQ(t->compressed(), nullptr) << "an edited texture is drawn from its pixels";
    EXPECT_GT(t->version(), version);

    // Blocks are read again after an upload lets them go; a file that no
    // longer reads then gives way to the PNG.
    RenderAssets::clear();
    TexturePtr again = RenderAssets::texture("textures/road.png");
    ASSERT_NE(again, nullptr);
    again->releaseCompressedBytes();
    ASSERT_NE(again->compressed(), nullptr);
    EXPECT_EQ(again->compressed()->data.size(), good.size()) << "the file, read again";
    again->releaseCompressedBytes();
    write("road.ktx", good.substr(0, 100));
    const size_t before = Log::lineCount();
    EXPECT_EQ(again->compressed(), nullptr);
    EXPECT_EQ(Log::linesSince(before).size(), 1u);
    EXPECT_EQ(again->image().pixels, pixels.pixels);

    // Without the preference the same files give the PNG texture.
    RenderAssets::clear();
    RenderAssets::setPreferCompressed(false);
    TexturePtr plain = RenderAssets::texture("textures/road.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->compressed(), nullptr);
}

TEST_F(CompressedAssets, AKtxThatDoesNotReadGivesWayToThePng) {
    struct Case {
        const char* what;
        std::string ktx;
    };
    std::string wrongSize = good;
    wrongSize[64 + 28] = 1; // the first level's size, past the orientation entry
    const Case cases[] = {
        {"text", "not a texture"},
        {"truncated", good.substr(0, good.size() / 2)},
        {"wrong level size", wrongSize},
        {"header only", good.substr(0, 64)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenderAssets::clear();
        write("road.png", png);
        write("road.ktx", c.ktx);
        const size_t before = Log::lineCount();
        TexturePtr t = RenderAssets::texture("textures/road.png");
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->compressed(), nullptr);
        EXPECT_EQ(t->image().pixels, pixels.pixels);
        bool named = false;
        for (const std::string& line : Log::linesSince(before))
            named = named || (line.find("textures/road.ktx") != std::string::npos &&
                              line.find("drawing the PNG instead") != std::string::npos);
        EXPECT_TRUE(named) << "one log line names the KTX and the fallback";
    }
}

TEST_F(CompressedAssets, BlocksWithoutAPngHaveNoPixelsAndSaySo) {
    write("only.ktx", good);
    TexturePtr t = RenderAssets::texture("textures/only.png");
    ASSERT_NE(t, nullptr) << "a package may carry the KTX alone";
    EXPECT_NE(t->compressed(), nullptr);
    const size_t before = Log::lineCount();
    EXPECT_TRUE(t->image().empty());
    EXPECT_EQ(Log::linesSince(before).size(), 1u);
    EXPECT_TRUE(t->image().empty());
    EXPECT_EQ(Log::linesSince(before).size(), 1u) << "said once";
    // Neither file: as before, no texture.
    EXPECT_EQ(RenderAssets::texture("textures/missing.png"), nullptr);
}

} // namespace
} // namespace eng
