// KTX files are outside input: what the writer makes reads back whole, and
// every way a file can be wrong is refused with a reason, never read past.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/image/KtxFile.h"

namespace eng {
namespace {

// A 10x6 RGB texture with its four levels (10x6, 5x3, 2x1, 1x1), each block numbered.
CompressedImage sample(uint32_t format = kGlEtc2Rgb8) {
    CompressedImage img;
    img.format = format;
    img.width = 10;
    img.height = 6;
    int w = 10, h = 6;
    for (;;) {
        const size_t size = etc2LevelBytes(format, w, h);
        // The offset is taken before the level's bytes are appended, so levels lie back to back.
        // For RGB the sizes are 48, 16, 8 and 8, 80 in all.
        img.levels.push_back({w, h, img.data.size(), size});
        // Each byte comes from its own position: 1, 8, 15 and so on. The pattern repeats only
        // after 256 bytes, more than either format fills here, so a level read from a wrong offset
        // does not compare equal.
        for (size_t i = 0; i < size; ++i)
            img.data.push_back(char(img.data.size() * 7 + 1));
        // Tested after the level is stored, so the 1x1 level is part of the chain.
        if (w == 1 && h == 1)
            break;
        // The shorter side is held at 1 while the other goes on halving: 5x3 gives 2x1, then 1x1.
        w = std::max(1, w / 2), h = std::max(1, h / 2);
    }
    return img;
}

// Overwrites four bytes in the machine's own byte order. The string must already reach to at + 4;
// nothing is grown here.
void putU32(std::string& s, size_t at, uint32_t v) {
    std::memcpy(s.data() + at, &v, 4);
}

TEST(KtxFile, WhatIsWrittenReadsBack) {
    for (uint32_t format : {kGlEtc2Rgb8, kGlEtc2Rgba8Eac}) {
        const CompressedImage img = sample(format);
        CompressedImage back;
        std::string error;
        ASSERT_TRUE(parseKtx(writeKtx(img), back, error)) << error;
        EXPECT_EQ(back.format, format);
        EXPECT_EQ(back.width, 10);
        EXPECT_EQ(back.height, 6);
        // Must hold before the loop, which indexes the levels read back by the count of those
        // written.
        ASSERT_EQ(back.levels.size(), 4u);
        for (size_t i = 0; i < img.levels.size(); ++i) {
            EXPECT_EQ(back.levels[i].width, img.levels[i].width);
            EXPECT_EQ(back.levels[i].height, img.levels[i].height);
            // Each side is cut by its own offsets, so the contents must match even if the two lay
            // out their data differently.
            EXPECT_EQ(back.data.substr(back.levels[i].offset, back.levels[i].size),
                      img.data.substr(img.levels[i].offset, img.levels[i].size));
        }
        EXPECT_EQ(back.gpuBytes(), img.data.size());
    }
    // Three 4x4 blocks across, two down; 8 or 16 bytes each.
    EXPECT_EQ(etc2LevelBytes(kGlEtc2Rgb8, 10, 6), 48u);
    // A 1x1 level still takes one whole 4x4 block.
    EXPECT_EQ(etc2LevelBytes(kGlEtc2Rgba8Eac, 1, 1), 16u);
    EXPECT_EQ(etc2LevelBytes(0x8D64, 4, 4), 0u) << "ETC1 is not one of ours";
}

TEST(KtxFile, RefusesEveryWayAFileCanBeWrong) {
    const std::string good = writeKtx(sample());
    // Header fields after the 12-byte identifier, 4 bytes each.
    auto field = [](int i) { return size_t(12 + 4 * i); };
    // The length of the key/value data is read from the written file, at byte 12 + 4 * 12 = 60, so
    // the offsets below hold whatever the writer stores there.
    const size_t kvBytes = [&] {
        uint32_t v;
        std::memcpy(&v, good.data() + field(12), 4);
        return size_t(v);
    }();
    // The header ends at byte 64. Here stands the first level's four-byte size, and its 48 bytes
    // of data follow.
    const size_t firstLevel = 64 + kvBytes;
    struct Case {
        const char* what;
        std::function<void(std::string&)> spoil;
        const char* reason; // a piece of the error text
    };
    // Each case spoils one thing in a file that is otherwise good. Some values sit at an edge: the
    // last level is 4 bytes of size and 8 of data, so cutting 12 ends the file exactly before
    // level 3. The huge key/value length would wrap to 48 if added to 64 in 32 bits, and so seem
    // to fit.
    const Case cases[] = {
        {"empty", [](std::string& s) { s.clear(); }, "not a KTX"},
        {"a PNG's signature", [](std::string& s) { s[1] = 'P'; }, "not a KTX"},
        {"header cut short", [](std::string& s) { s.resize(40); }, "not a KTX"},
        {"other byte order", [&](std::string& s) { putU32(s, field(0), 0x01020304); }, "byte order"},
        {"ETC1", [&](std::string& s) { putU32(s, field(4), 0x8D64); }, "not an ETC2"},
        {"uncompressed", [&](std::string& s) { putU32(s, field(1), 0x1401); }, "not an ETC2"},
        {"a cube", [&](std::string& s) { putU32(s, field(10), 6); }, "2D"},
        {"an array", [&](std::string& s) { putU32(s, field(9), 2); }, "2D"},
        {"zero wide", [&](std::string& s) { putU32(s, field(6), 0); }, "out of range"},
        {"too wide", [&](std::string& s) { putU32(s, field(6), 100000); }, "out of range"},
        {"levels left to GL", [&](std::string& s) { putU32(s, field(11), 0); }, "mip levels"},
        {"more levels than sizes", [&](std::string& s) { putU32(s, field(11), 5); }, "mip levels"},
        {"key/value past the end", [&](std::string& s) { putU32(s, field(12), 4000); }, "key/value"},
        {"key/value huge", [&](std::string& s) { putU32(s, field(12), 0xFFFFFFF0u); }, "key/value"},
        {"level size wrong", [&](std::string& s) { putU32(s, firstLevel, 40); }, "needs 48"},
        {"level size huge", [&](std::string& s) { putU32(s, firstLevel, 0xFFFFFFFFu); }, "needs 48"},
        {"cut inside a level", [&](std::string& s) { s.resize(firstLevel + 20); }, "cut short"},
        {"cut before a level", [&](std::string& s) { s.resize(s.size() - 8 - 4); }, "ends before level 3"},
        {"fewer levels than it holds", [&](std::string& s) { putU32(s, field(11), 3); },
         "after the last level"},
        {"bytes after the end", [](std::string& s) { s += "tail"; }, "after the last level"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so damage does not add up from one to the next.
        std::string bytes = good;
        c.spoil(bytes);
        CompressedImage out;
        out.width = 77; // untouched on refusal
        std::string error;
        EXPECT_FALSE(parseKtx(bytes, out, error));
        // The reason is checked as well as the refusal; otherwise a case could pass because some
        // other check caught it first.
        EXPECT_NE(error.find(c.reason), std::string::npos) << "error was: " << error;
        EXPECT_EQ(out.width, 77);
        EXPECT_TRUE(out.levels.empty());
    }
}

} // namespace
} // namespace eng
