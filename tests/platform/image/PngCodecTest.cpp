/*
 * Checks the PNG encoder, decoder and file functions: round trips, unusual but valid files,
 * damaged or oversized input, and saving and loading on disk. Pictures come from checker() or, for
 * chunks the encoder is not asked to write, from pngWithMetadata(), which drives libpng directly
 * and splices in one more chunk by hand. A failed decode or load must leave the caller's image as
 * it was, so several tests pass in a picture with known contents and look at it afterwards.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/image/PngCodec.h"
#include "platform/log/Log.h"

namespace eng {
namespace {

// Pixels with an odd x + y are opaque red, the others half-transparent blue, so neighbours differ
// in colour and in alpha and a shifted pixel is noticed.
Image checker(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, ((x + y) & 1) ? Color(1, 0, 0, 1) : Color(0, 0, 1, 0.5f));
    return img;
}

// The CRC-32 that PNG chunks carry, worked out bit by bit. 0u - (c & 1u) is all ones when the low
// bit is set and zero otherwise, so the polynomial is mixed in without a branch.
uint32_t crc32Of(const std::vector<uint8_t>& data) {
    uint32_t c = 0xFFFFFFFFu;
    for (uint8_t b : data) {
        c ^= b;
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// A PNG written straight through libpng with text and colour-profile chunks,
// the way cameras and editors leave them.
std::vector<uint8_t> pngWithMetadata(int w, int h) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep d, png_size_t n) {
            // The pointer handed to png_set_write_fn comes back here, so each piece libpng writes
            // is appended to the output vector.
            auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            v->insert(v->end(), d, d + n);
        },
        nullptr);
    // Grey and interlaced on purpose: the decoder has to expand one channel to RGBA and put the
    // passes together.
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::string longText(4000, 'x');
    png_text text[2] = {};
    text[0].compression = PNG_TEXT_COMPRESSION_NONE;
    text[0].key = const_cast<char*>("Comment");
    text[0].text = longText.data();
    text[1].compression = PNG_TEXT_COMPRESSION_zTXt;
    text[1].key = const_cast<char*>("Author");
    text[1].text = const_cast<char*>("someone");
    png_set_text(png, info, text, 2);
    png_write_info(png, info);
    std::vector<uint8_t> row(w);
    // A ramp from 0 on the left to 255 on the right: with w = 16 the last pixel is 15 * 255 / 15 =
    // 255. The max() avoids a division by zero when w is 1.
    for (int x = 0; x < w; ++x)
        row[x] = static_cast<uint8_t>((x * 255) / std::max(1, w - 1));
    // libpng picks the pixels that belong to each pass itself, so the full rows are handed over
    // again for every one of the seven Adam7 passes.
    const int passes = png_set_interlace_handling(png);
    for (int p = 0; p < passes; ++p)
        for (int y = 0; y < h; ++y)
            png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Splice a colour-profile chunk with garbage inside after the header: a
    // decoder that parsed it would fail.
    std::vector<uint8_t> body = {'i', 'C', 'C', 'P', 'j', 'u', 'n', 'k', 0, 0};
    body.insert(body.end(), 600, 0xAB);
    // The length field counts the data without the four type bytes: 10 + 600 - 4 = 606. The CRC
    // covers type and data, so it takes the whole body.
    const uint32_t len = static_cast<uint32_t>(body.size() - 4);
    const uint32_t crc = crc32Of(body);
    // PNG stores its integers with the highest byte first, both here and for the CRC at the end.
    std::vector<uint8_t> chunk = {uint8_t(len >> 24), uint8_t(len >> 16), uint8_t(len >> 8), uint8_t(len)};
    chunk.insert(chunk.end(), body.begin(), body.end());
    chunk.insert(chunk.end(), {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)});
    // The signature takes 8 bytes and the IHDR chunk 25 (length 4, type 4, data 13, CRC 4), so
    // offset 33 is the first byte after the header.
    out.insert(out.begin() + 33, chunk.begin(), chunk.end());
    return out;
}

TEST(PngCodec, RoundTripsWithAndWithoutAlpha) {
    Image src = checker(7, 5);
    for (bool alpha : {true, false}) {
        std::vector<uint8_t> bytes = encodePng(src, alpha);
        ASSERT_FALSE(bytes.empty());
        Image back;
        ASSERT_TRUE(decodePng(bytes.data(), bytes.size(), back, PngLimits::untrusted()));
        ASSERT_EQ(back.width, 7);
        ASSERT_EQ(back.height, 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) {
                Color a = src.pixel(x, y), b = back.pixel(x, y);
                EXPECT_NEAR(a.r, b.r, 1e-3);
                EXPECT_NEAR(a.b, b.b, 1e-3);
                // Alpha 0.5 has no exact 8-bit value; 127/255 and 128/255 both miss it by about
                // 0.002, hence the wider tolerance. Without alpha the picture must come back
                // opaque.
                EXPECT_NEAR(b.a, alpha ? a.a : 1.0f, 3e-3) << "alpha " << alpha << " at " << x << "," << y;
            }
    }
}

TEST(PngCodec, SkipsTextAndProfileChunksAndExpandsGreyInterlaced) {
    std::vector<uint8_t> bytes = pngWithMetadata(16, 3);
    Image img;
    std::string err;
    ASSERT_TRUE(decodePng(bytes.data(), bytes.size(), img, PngLimits::untrusted(), "meta", &err)) << err;
    EXPECT_EQ(img.width, 16);
    // Odd rows are sent only in the last Adam7 pass, so reading row 1 also shows that the final
    // pass was decoded.
    Color left = img.pixel(0, 1), right = img.pixel(15, 1);
    EXPECT_NEAR(left.r, 0.0f, 1e-3);
    EXPECT_NEAR(right.g, 1.0f, 1e-3);
    EXPECT_NEAR(right.a, 1.0f, 1e-3);
}

TEST(PngCodec, RejectsBadInputAndKeepsThePicture) {
    std::vector<uint8_t> good = encodePng(checker(4, 4));
    // One pixel over the width limit, and otherwise a valid picture.
    std::vector<uint8_t> wide = encodePng(Image(2049, 1, Color::white()));
    std::vector<uint8_t> truncated(good.begin(), good.begin() + good.size() / 2);
    std::vector<uint8_t> corrupt = good;
    corrupt[good.size() / 2] ^= 0x5A; // inside the image data: CRC or inflate fails
    std::vector<uint8_t> notPng = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0};

    struct Case {
        const char* name;
        const std::vector<uint8_t>* bytes;
    } cases[] = {
        {"wider than 2048", &wide}, {"truncated", &truncated}, {"corrupt", &corrupt}, {"not png", &notPng}};
    for (const Case& c : cases) {
        // Green and 2x2, unlike the inputs, so a decoder that wrote to it before failing would be
        // caught.
        Image keep(2, 2, Color::green());
        std::string err;
        size_t logBefore = Log::lineCount();
        EXPECT_FALSE(decodePng(c.bytes->data(), c.bytes->size(), keep, PngLimits::untrusted(), c.name, &err))
            << c.name;
        EXPECT_FALSE(err.empty()) << c.name;
        EXPECT_GT(Log::lineCount(), logBefore) << c.name << ": a decode error must be logged";
        EXPECT_EQ(keep.width, 2) << c.name;
        EXPECT_EQ(keep.pixel(0, 0), Color::green()) << c.name;
    }
    // The same wide image is fine for the game's own assets.
    Image img;
    EXPECT_TRUE(decodePng(wide.data(), wide.size(), img, PngLimits::assets()));
    EXPECT_EQ(img.width, 2049);
}

TEST(PngCodec, FileLimitAndAtomicSave) {
    namespace fs = std::filesystem;
    // The process id keeps test runs that happen at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("png_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "Livery_4.png").string();

    ASSERT_TRUE(savePngFile(path, checker(8, 8), false));
    ASSERT_TRUE(savePngFile(path, Image(3, 2, Color::red()), false)); // replaces the earlier file
    // No temporary file may be left beside the finished picture.
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    Image back;
    ASSERT_TRUE(loadPngFile(path, back, PngLimits::untrusted()));
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.pixel(2, 1), Color::red());

    // A file over the size limit is refused before decoding.
    {
        std::ofstream big(dir / "big.png", std::ios::binary);
        // 8 MiB plus one byte, the smallest size that goes over the limit.
        std::vector<char> junk((8u << 20) + 1, 0);
        big.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    std::string err;
    EXPECT_FALSE(loadPngFile((dir / "big.png").string(), back, PngLimits::untrusted(), &err));
    // The zeros are no PNG either, so the message has to show that the size was the reason for the
    // refusal.
    EXPECT_NE(err.find("over the limit"), std::string::npos) << err;
    EXPECT_EQ(back.width, 3);
    // Links are not followed.
    fs::create_symlink(path, dir / "link.png");
    EXPECT_FALSE(loadPngFile((dir / "link.png").string(), back, PngLimits::untrusted()));
    EXPECT_FALSE(loadPngFile((dir / "missing.png").string(), back, PngLimits::untrusted()));
    fs::remove_all(dir);
}

} // namespace
} // namespace eng
