// Asset textures keep their PNG bytes until the pixels are first needed: the
// size is known at once, the pixels are the file's when they are read, and a
// file whose body does not decode ends up as no pixels rather than a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/files/Files.h"
#include "platform/image/PngCodec.h"
#include "platform/render/RenderAssets.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

Image checker(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, ((x / 4 + y / 4) % 2) ? Color(1, 0, 0) : Color(0, 0, 1, 0.5f));
    return img;
}

TEST(LazyTexture, DecodesOnFirstReadAndRefusesWhatIsNotAPicture) {
    const fs::path root = fs::temp_directory_path() / "parking_lazy_texture_test";
    fs::remove_all(root);
    fs::create_directories(root / "textures");
    const Image picture = checker(24, 16);
    std::vector<uint8_t> png = encodePng(picture);
    ASSERT_FALSE(png.empty());
    auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(root / "textures" / name, std::ios::binary) << bytes;
    };
    const std::string good(png.begin(), png.end());
    write("good.png", good);
    // The header survives, the image data does not.
    std::string broken = good.substr(0, 33) + std::string(good.size() - 33, '\x11');
    write("broken.png", broken);
    write("text.png", "not a picture at all");
    const auto saved = Files::assetRoots();
    Files::setAssetRoots({root.string()});
    RenderAssets::clear();

    TexturePtr t = RenderAssets::texture("textures/good.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width(), 24);
    EXPECT_EQ(t->height(), 16);
    EXPECT_FALSE(t->decoded());
    Image direct;
    ASSERT_TRUE(decodePng(png.data(), png.size(), direct, PngLimits::assets()));
    EXPECT_EQ(t->image().pixels, direct.pixels);
    EXPECT_TRUE(t->decoded());
    EXPECT_EQ(RenderAssets::texture("textures/good.png"), t);

    // Edits start from the file's pixels.
    TexturePtr e = Texture::fromPngLater(std::string(good), PngLimits::assets(), "edit");
    ASSERT_NE(e, nullptr);
    e->editImage().setPixel(0, 0, Color::white());
    EXPECT_EQ(e->image().pixel(1, 0), direct.pixel(1, 0));
    EXPECT_EQ(e->image().pixel(0, 0), Color::white());

    TexturePtr b = RenderAssets::texture("textures/broken.png");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->image().empty());
    EXPECT_EQ(b->width(), 0);
    EXPECT_EQ(RenderAssets::texture("textures/text.png"), nullptr);
    // Over the limits or shorter than a header: not taken for later.
    std::string tooWide = good;
    tooWide[16] = 0x7f;
    EXPECT_EQ(Texture::fromPngLater(std::move(tooWide), PngLimits::assets(), "wide"), nullptr);
    EXPECT_EQ(Texture::fromPngLater(good.substr(0, 20), PngLimits::assets(), "short"), nullptr);

    RenderAssets::clear();
    Files::setAssetRoots(saved);
    fs::remove_all(root);
}

} // namespace
} // namespace eng
