/*
 * Checks halfSize, which makes the next smaller mipmap level, on even, odd and one-pixel-wide
 * sizes. One test compares the sum of the output, weighted by block size, with the sum of the
 * source; the other compares the flipped result with that of a picture turned by hand.
 */
#include <gtest/gtest.h>

#include "platform/image/Mipmap.h"

using namespace eng;

TEST(Mipmap, HalvesEachSideAndAveragesBlocks) {
    struct Case {
        // An output side is half the source side rounded down, but at least 1: 5x3 gives 2x1 and
        // 1x6 gives 1x3.
        int w, h, outW, outH;
    } cases[] = {{4, 4, 2, 2}, {5, 3, 2, 1}, {1, 6, 1, 3}, {1, 1, 1, 1}, {7, 1, 3, 1}};
    for (const Case& k : cases) {
        Image src(k.w, k.h);
        // Each pixel's red is its index, so a mean shows which pixels were used.
        for (int y = 0; y < k.h; ++y)
            for (int x = 0; x < k.w; ++x) {
                uint8_t* p = src.row(y) + x * 4;
                p[0] = uint8_t(y * k.w + x);
                p[3] = 255;
            }
        Image out = halfSize(src);
        ASSERT_EQ(out.width, k.outW) << k.w << "x" << k.h;
        ASSERT_EQ(out.height, k.outH) << k.w << "x" << k.h;
        // Every source pixel is in exactly one block: the weighted means add up.
        long total = 0, weighted = 0;
        for (int y = 0; y < k.h; ++y)
            for (int x = 0; x < k.w; ++x)
                total += src.row(y)[x * 4];
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x) {
                // The last column or row takes what is left of an odd side: with w = 5 the output
                // is 2 wide, and the block at x = 1 covers 5 - 2 = 3 pixels.
                int bw = (x == out.width - 1) ? k.w - 2 * x : 2, bh = (y == out.height - 1) ? k.h - 2 * y : 2;
                weighted += long(out.row(y)[x * 4]) * std::max(1, bw) * std::max(1, bh);
                EXPECT_EQ(out.row(y)[x * 4 + 3], 255);
            }
        // An output byte holds a whole number, so mean times block size can miss the true sum a
        // little; the tolerance allows 4 for each block.
        EXPECT_NEAR(double(weighted), double(total), double(out.width * out.height) * 4.0)
            << k.w << "x" << k.h << ": a block lost or doubled pixels";
    }
    EXPECT_TRUE(halfSize(Image()).empty());
}

// The upside-down level is the level of the turned picture, odd edges included.
TEST(Mipmap, UpsideDownLevelIsTheLevelOfTheTurnedPicture) {
    for (auto [w, h] : {std::pair{4, 4}, {5, 5}, {7, 3}, {1, 6}, {3, 1}}) {
        Image src(w, h), turned(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = src.row(y) + x * 4;
                // Red differs for every pixel and still fits a byte, at most 5 * 40 = 200 for 1x6.
                // Green and alpha change by row, so a wrong row order shows there too.
                p[0] = uint8_t(y * 40 + x), p[1] = uint8_t(y * 7), p[3] = uint8_t(255 - y);
                std::copy(p, p + 4, turned.row(h - 1 - y) + x * 4);
            }
        Image want = halfSize(turned), got = halfSize(src, true);
        ASSERT_EQ(got.width, want.width);
        ASSERT_EQ(got.height, want.height);
        EXPECT_EQ(got.pixels, want.pixels) << w << "x" << h;
    }
}
