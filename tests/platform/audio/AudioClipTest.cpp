/*
 * Checks how AudioClip turns bytes, files and raw samples into a clip, and what it refuses. WAV
 * input is assembled in memory by wav() from a WavLayout, so a test can spoil one field or patch
 * the bytes afterwards, while Ogg input comes from files under kData. In the tables of malformed
 * input a refusal means two things: no clip comes back, and the log has grown by exactly one line
 * since a count taken just before the call.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "AudioTestUtil.h"
#include "platform/audio/AudioClip.h"
#include "platform/log/Log.h"

using eng::AudioClip;

namespace {

// The defaults describe a valid mono 16-bit PCM file. Tests fill the struct by position, as tag,
// channels, rate, bits and block align, so the order of the fields must stay.
struct WavLayout {
    uint16_t tag = 1;
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    int blockAlign = -1; // -1: consistent with the rest
};

// Writes the low byte first, as WAV requires, whatever the byte order of the machine.
void put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}
void putTag(std::vector<uint8_t>& b, const char* t) {
    b.insert(b.end(), t, t + 4);
}

// Lays out RIFF header, fmt chunk and data chunk. Without the extra chunk, "WAVE" sits at offset 8
// and the fmt size at offset 16, and the malformed cases patch those offsets directly.
std::vector<uint8_t> wav(const WavLayout& s, const std::vector<uint8_t>& pcm, bool extraChunk = false) {
    std::vector<uint8_t> b;
    b.reserve(64 + pcm.size());
    putTag(b, "RIFF");
    // Holds the place of the RIFF size, which is filled in at the end.
    put32(b, 0);
    putTag(b, "WAVE");
    if (extraChunk) { // odd-sized chunk before fmt: the reader must skip it and its pad byte
        putTag(b, "LIST");
        // The size says 3 although four bytes follow: the pad byte that makes a chunk even is not
        // counted.
        put32(b, 3);
        b.insert(b.end(), {'a', 'b', 'c', 0});
    }
    putTag(b, "fmt ");
    put32(b, 16);
    put16(b, s.tag);
    put16(b, s.channels);
    put32(b, s.rate);
    // 2 channels of 16 bits give 4 bytes per frame. The default is -1 and not 0, because a block
    // align of zero is itself a case to test.
    uint16_t align = s.blockAlign >= 0 ? uint16_t(s.blockAlign) : uint16_t(s.channels * s.bits / 8);
    put32(b, s.rate * align);
    put16(b, align);
    put16(b, s.bits);
    putTag(b, "data");
    put32(b, uint32_t(pcm.size()));
    b.insert(b.end(), pcm.begin(), pcm.end());
    // The RIFF size leaves out the tag and the size field themselves, 8 bytes.
    uint32_t riff = uint32_t(b.size() - 8);
    std::memcpy(&b[4], &riff, 4);
    return b;
}

std::shared_ptr<AudioClip> decodeBytes(const std::vector<uint8_t>& b) {
    return AudioClip::decode(b.data(), b.size(), "test.wav");
}

// Gives an empty vector if the file cannot be opened, so callers that index into the result must
// check its size first.
std::vector<uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Ends in a slash, so a file name can be appended; on its own it names a folder, which a later
// test uses.
const std::string kData = std::string(PARKING_TEST_DIR) + "/platform/audio/data/";

} // namespace

TEST(AudioClip, DecodesPcmLayouts) {
    // 16-bit little-endian: 0x7FFF, 0x8000, 0x0001, 0xFFFF
    std::vector<uint8_t> pcm16{0xFF, 0x7F, 0x00, 0x80, 0x01, 0x00, 0xFF, 0xFF};
    // 8-bit unsigned: 255, 0, 128, 129
    std::vector<uint8_t> pcm8{255, 0, 128, 129};
    struct Case {
        WavLayout layout;
        std::vector<uint8_t> pcm;
        size_t frames;
        std::vector<int16_t> samples;
    };
    // 8-bit samples are unsigned around 128 and are widened to 16 bits: 255 becomes 127 * 256 =
    // 32512, 0 becomes -32768, 128 becomes 0 and 129 becomes 256. In stereo the same samples make
    // half as many frames.
    const Case cases[] = {
        {{1, 1, 22050, 16}, pcm16, 4, {32767, -32768, 1, -1}},
        {{1, 2, 48000, 16}, pcm16, 2, {32767, -32768, 1, -1}},
        {{1, 1, 8000, 8}, pcm8, 4, {127 << 8, -128 << 8, 0, 1 << 8}},
        {{1, 2, 11025, 8}, pcm8, 2, {127 << 8, -128 << 8, 0, 1 << 8}},
    };
    for (const auto& c : cases) {
        for (bool extra : {false, true}) {
            auto clip = decodeBytes(wav(c.layout, c.pcm, extra));
            ASSERT_TRUE(clip) << c.layout.channels << "ch " << c.layout.bits << "-bit";
            EXPECT_EQ(clip->channels(), c.layout.channels);
            EXPECT_EQ(clip->sampleRate(), int(c.layout.rate));
            EXPECT_EQ(clip->frames(), c.frames);
            EXPECT_EQ(clip->samples(), c.samples);
            EXPECT_DOUBLE_EQ(clip->length(), double(c.frames) / c.layout.rate);
        }
    }
}

TEST(AudioClip, TrailingPartialFrameIsDropped) {
    // A stereo 16-bit frame takes 4 bytes, so these 6 bytes hold one frame and two left over.
    auto clip = decodeBytes(wav({1, 2, 22050, 16}, {1, 0, 2, 0, 3, 0}));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->frames(), 1u);
}

TEST(AudioClip, RefusesMalformedWavWithALogLine) {
    std::vector<uint8_t> pcm(64, 0x10);
    auto good = wav({}, pcm);
    auto truncatedData = good;
    truncatedData.resize(good.size() - 10); // data chunk claims more than the file holds
    std::vector<uint8_t> notWave = good;
    std::memcpy(&notWave[8], "AVI ", 4);
    // The first 12 bytes are the RIFF tag, the size and "WAVE", with no chunk after them.
    std::vector<uint8_t> onlyHeader(good.begin(), good.begin() + 12);
    auto noData = onlyHeader;
    {
        auto withFmt = wav({}, {});
        // With no samples the file ends in the data tag and its size, so cutting 8 bytes removes
        // the whole data chunk.
        noData.assign(withFmt.begin(), withFmt.end() - 8); // fmt chunk, no data chunk
    }
    std::vector<uint8_t> hugeChunk = good;
    // Large enough to wrap a 32-bit offset: the fmt body starts at 20, and 20 + 0xFFFFFFF0 comes
    // to 4, which would look like a position inside the file.
    uint32_t huge = 0xFFFFFFF0u;
    std::memcpy(&hugeChunk[16], &huge, 4); // fmt chunk size

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"garbage", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {"not WAVE", notWave},
        {"header only", onlyHeader},
        {"no data chunk", noData},
        {"data past end", truncatedData},
        {"chunk size overflow", hugeChunk},
        {"24-bit", wav({1, 1, 22050, 24}, pcm)},
        {"float", wav({3, 1, 22050, 32}, pcm)},
        {"compressed", wav({2, 1, 22050, 4}, pcm)},
        {"three channels", wav({1, 3, 22050, 16}, pcm)},
        {"no channels", wav({1, 0, 22050, 16}, pcm)},
        {"rate zero", wav({1, 1, 0, 16}, pcm)},
        {"rate absurd", wav({1, 1, 4000000, 16}, pcm)},
        {"bad block align", wav({1, 1, 22050, 16, 7}, pcm)},
        {"zero block align", wav({1, 1, 22050, 16, 0}, pcm)},
        {"no frames", wav({}, {})},
    };
    for (const auto& c : cases) {
        size_t before = eng::Log::lineCount();
        EXPECT_FALSE(AudioClip::decode(c.bytes.data(), c.bytes.size(), "bad.wav")) << c.what;
        auto lines = eng::Log::linesSince(before);
        // Exactly one line: silence would hide the bad file, and several would repeat one fault.
        // The line must also name the clip so that it can be found.
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_NE(lines[0].find("bad.wav"), std::string::npos) << lines[0];
    }
    // A null pointer with a non-zero size must be refused before any byte is read.
    EXPECT_FALSE(AudioClip::decode(nullptr, 100, "null.wav"));
}

TEST(AudioClip, DecodesOggVorbis) {
    // Made with: sox -n -r 22050 -c 1 tone440_mono22k.ogg synth 0.25 sine 440 vol 0.5
    auto mono = AudioClip::loadFile(kData + "tone440_mono22k.ogg");
    ASSERT_TRUE(mono);
    EXPECT_EQ(mono->channels(), 1);
    EXPECT_EQ(mono->sampleRate(), 22050);
    // 0.25 s at 22050 Hz is 5512.5 frames, of which 5512 are whole.
    EXPECT_EQ(mono->frames(), 5512u);
    EXPECT_NEAR(audiotest::toneFrequency(audiotest::channel(*mono, 0), 22050), 440.0, 2.0);
    // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 0.354; the tolerance leaves room
    // for the lossy coding.
    EXPECT_NEAR(audiotest::rms(audiotest::channel(*mono, 0)), 0.5 / std::sqrt(2.0), 0.03);

    // sox -n -r 44100 -c 2 stereo_44k.ogg synth 0.1 sine 1000 sine 250 vol 0.5
    auto stereo = AudioClip::loadFile(kData + "stereo_44k.ogg");
    ASSERT_TRUE(stereo);
    EXPECT_EQ(stereo->channels(), 2);
    EXPECT_EQ(stereo->frames(), 4410u);
    // The two channels carry different tones, so swapped or mixed channels would show up here.
    EXPECT_NEAR(audiotest::toneFrequency(audiotest::channel(*stereo, 0), 44100), 1000.0, 5.0);
    EXPECT_NEAR(audiotest::toneFrequency(audiotest::channel(*stereo, 1), 44100), 250.0, 2.0);
}

TEST(AudioClip, RefusesMalformedOgg) {
    auto good = readAll(kData + "tone440_mono22k.ogg");
    // Stops the test if the file is missing or too short, since the lines below touch bytes up to
    // offset 59.
    ASSERT_GT(good.size(), 200u);
    auto headerGarbled = good;
    for (size_t i = 30; i < 60; ++i)
        headerGarbled[i] ^= 0x5A; // inside the identification header
    std::vector<uint8_t> magicOnly{'O', 'g', 'g', 'S', 0, 0, 0, 0};
    // 58 bytes are a 28-byte page header and the 30-byte identification packet.
    std::vector<uint8_t> firstPage(good.begin(), good.begin() + 58); // identification page only

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"magic only", magicOnly}, {"garbled header", headerGarbled}, {"first page only", firstPage}};
    for (const auto& c : cases) {
        size_t before = eng::Log::lineCount();
        EXPECT_FALSE(AudioClip::decode(c.bytes.data(), c.bytes.size(), "bad.ogg")) << c.what;
        EXPECT_EQ(eng::Log::linesSince(before).size(), 1u) << c.what;
    }

    // Cut inside the audio: what decoded is kept, nothing is invented.
    std::vector<uint8_t> cut(good.begin(), good.begin() + long(good.size() * 2 / 3));
    auto partial = AudioClip::decode(cut.data(), cut.size(), "cut.ogg");
    // Both outcomes are accepted, no clip or a shorter one; a full 5512 frames would mean that
    // audio had been made up.
    if (partial) {
        EXPECT_LT(partial->frames(), 5512u);
    }
}

TEST(AudioClip, LoadFileRefusesMissingAndUnknownFiles) {
    size_t before = eng::Log::lineCount();
    EXPECT_FALSE(AudioClip::loadFile(kData + "does-not-exist.wav"));
    EXPECT_FALSE(AudioClip::loadFile(kData)); // a folder
    // One line for the missing file and one for the folder.
    EXPECT_EQ(eng::Log::linesSince(before).size(), 2u);
}

TEST(AudioClip, FromSamplesChecksLayout) {
    // The sample count must be a multiple of the channel count: 4 samples make 2 stereo frames,
    // while 3 leave half a frame. In the last case 6 samples fit 6 channels evenly, so it is the
    // channel count itself that is refused.
    EXPECT_TRUE(AudioClip::fromSamples("ok", 44100, 2, {1, 2, 3, 4}));
    EXPECT_FALSE(AudioClip::fromSamples("odd", 44100, 2, {1, 2, 3}));
    EXPECT_FALSE(AudioClip::fromSamples("empty", 44100, 1, {}));
    EXPECT_FALSE(AudioClip::fromSamples("rate", 0, 1, {1}));
    EXPECT_FALSE(AudioClip::fromSamples("channels", 44100, 6, {1, 2, 3, 4, 5, 6}));
}
