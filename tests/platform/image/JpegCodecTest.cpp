// JPEG pictures from the device: what decodes, and what the untrusted limits
// refuse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/image/JpegCodec.h"
#include "platform/image/PngCodec.h"
#include "support/TestJpeg.h"

using namespace eng;
using testing_jpeg::encodeJpeg;
using testing_jpeg::Shape;

namespace {

// Passes the bytes on under the fixed source name "test". A case that gives no limits runs under
// JpegLimits::untrusted(), so the plain decoding test also shows that ordinary pictures fit within
// those limits.
bool decode(const std::vector<uint8_t>& bytes, Image& img, std::string& error,
            const JpegLimits& limits = JpegLimits::untrusted()) {
    return decodeJpeg(bytes.data(), bytes.size(), img, limits, "test", &error);
}

} // namespace

TEST(JpegCodec, BaselineProgressiveAndGreyDecodeToRgba) {
    struct Case {
        Shape shape;
        const char* name;
    } cases[] = {{Shape::Baseline, "baseline"}, {Shape::Progressive, "progressive"}, {Shape::Grey, "grey"}};
    for (const Case& c : cases) {
        Image img;
        std::string error;
        // Stops the test on failure, because the pixel reads below need a picture that really is
        // 64x32.
        ASSERT_TRUE(decode(encodeJpeg(64, 32, c.shape), img, error)) << c.name << ": " << error;
        ASSERT_EQ(img.width, 64) << c.name;
        ASSERT_EQ(img.height, 32) << c.name;
        // Grey pictures are widened too: each shape must give four bytes a pixel, 64 * 32 * 4 =
        // 8192.
        ASSERT_EQ(img.pixels.size(), 64u * 32u * 4u) << c.name;
        // The two samples sit deep inside the left and right halves, on the middle row, so the
        // blur JPEG leaves along an edge does not reach them.
        Color left = img.pixel(8, 16), right = img.pixel(56, 16);
        EXPECT_FLOAT_EQ(left.a, 1.0f) << c.name;
        if (c.shape == Shape::Grey) {
            // JPEG is lossy, so the grey level may be off by 0.03, about 7 steps of 255: 40 / 255
            // = 0.157 passes from 0.127 to 0.187.
            EXPECT_NEAR(left.r, 40 / 255.0f, 0.03f) << c.name;
            EXPECT_NEAR(right.g, 220 / 255.0f, 0.03f) << c.name;
            // The one grey channel is copied to the colour channels, so they agree with each other
            // even where the level itself is slightly off.
            EXPECT_FLOAT_EQ(left.r, left.b) << c.name;
        } else {
            EXPECT_GT(left.r, 0.8f) << c.name;
            EXPECT_LT(left.b, 0.2f) << c.name;
            EXPECT_GT(right.b, 0.8f) << c.name;
            EXPECT_LT(right.r, 0.2f) << c.name;
        }
    }
}

TEST(JpegCodec, UntrustedLimitsRefuseWithAReasonAndLeaveTheImage) {
    // Progressive, so that it holds several scans: the same bytes serve the scan limit, the file
    // size limit and the two shortened files.
    const std::vector<uint8_t> good = encodeJpeg(64, 64, Shape::Progressive);
    JpegLimits fewScans;
    fewScans.maxScans = 3;
    JpegLimits littleMemory;
    // 65,536 bytes. A progressive 512x512 picture has to keep its coefficients between scans, and
    // at two bytes each a single channel already takes 524,288.
    littleMemory.maxWorkingBytes = 64u << 10;
    JpegLimits smallFile;
    // One byte under the real size, so the check is tried right at its edge.
    smallFile.maxFileBytes = good.size() - 1;
    std::vector<uint8_t> cut(good.begin(), good.begin() + long(good.size() / 2));
    // Bytes of the coded picture itself, short of the end marker.
    std::vector<uint8_t> flipped = encodeJpeg(64, 64, Shape::Baseline);
    // Changes 40 bytes and leaves the last 20 alone, so the end marker survives and the complaint
    // is about the coded data, not a missing end. The file must be at least 60 bytes long, as the
    // subtraction is unsigned.
    for (size_t i = flipped.size() - 60; i < flipped.size() - 20; ++i)
        flipped[i] ^= 0x5A;
    // Three bytes still carry the JPEG start marker, so the refusal is for the early end and not
    // for the signature.
    std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 3);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        JpegLimits limits;
        const char* reason; // a part of the error text
    } cases[] = {
        {"wider than 2048", encodeJpeg(2049, 8, Shape::Baseline), JpegLimits::untrusted(), "over the limit"},
        {"taller than 2048", encodeJpeg(8, 2049, Shape::Baseline), JpegLimits::untrusted(), "over the limit"},
        {"truncated", cut, JpegLimits::untrusted(), "Premature end"},
        {"corrupt entropy data", flipped, JpegLimits::untrusted(), "Corrupt JPEG data"},
        {"signature only", headerOnly, JpegLimits::untrusted(), "Premature end"},
        {"one scan per coefficient", encodeJpeg(64, 64, Shape::ScanPerCoefficient), JpegLimits::untrusted(),
         "too many scans"},
        {"more scans than allowed", good, fewScans, "too many scans"},
        {"over the working memory", encodeJpeg(512, 512, Shape::Progressive), littleMemory, "working memory"},
        {"over the file size", good, smallFile, "bytes is over the limit"},
        {"CMYK", encodeJpeg(16, 16, Shape::Cmyk), JpegLimits::untrusted(), "CMYK"},
        {"a PNG", encodePng(Image(4, 4, Color(1, 0, 0, 1))), JpegLimits::untrusted(), "not a JPEG"},
    };
    for (const Case& c : cases) {
        // A small green picture stands in for the caller's old image; its size and colour must
        // both survive each refusal.
        Image img(2, 2, Color(0, 1, 0, 1));
        std::string error;
        EXPECT_FALSE(decode(c.bytes, img, error, c.limits)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(img.width, 2) << c.name << " changed the image";
        EXPECT_EQ(img.pixel(0, 0), Color(0, 1, 0, 1)) << c.name << " changed the image";
    }
}

TEST(JpegCodec, UntrustedPicturesAreTakenByTheirSignature) {
    const std::vector<uint8_t> jpeg = encodeJpeg(16, 8, Shape::Baseline);
    const std::vector<uint8_t> png = encodePng(Image(5, 3, Color(0, 0, 1, 1)));
    const std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'};
    // One image and one error string serve all the calls, so the width tells which decode wrote
    // last: 16 from the JPEG, then 5 from the PNG.
    Image img;
    std::string error;
    ASSERT_TRUE(decodeUntrustedPicture(jpeg.data(), jpeg.size(), img, "j", &error)) << error;
    EXPECT_EQ(img.width, 16);
    ASSERT_TRUE(decodeUntrustedPicture(png.data(), png.size(), img, "p", &error)) << error;
    EXPECT_EQ(img.width, 5);
    EXPECT_FALSE(decodeUntrustedPicture(text.data(), text.size(), img, "t", &error));
    EXPECT_EQ(error, "not a PNG or JPEG file");
    // No bytes at all is an ordinary refusal; the null pointer comes with a size of zero.
    EXPECT_FALSE(decodeUntrustedPicture(nullptr, 0, img, "n", &error));
    // A picture too wide for the plate limits is refused on either path.
    const std::vector<uint8_t> wide = encodePng(Image(2049, 2, Color(1, 1, 1, 1)));
    EXPECT_FALSE(decodeUntrustedPicture(wide.data(), wide.size(), img, "w", &error));
    // Still the width of the 5x3 PNG: none of the three refusals since then has touched the image.
    EXPECT_EQ(img.width, 5);
}
