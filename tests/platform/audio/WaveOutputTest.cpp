// Sound through OpenAL Soft's wave-file back end, measured in the file it
// writes. The writer mixes in real time, so each case sleeps while it plays.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <unistd.h>

#include "AudioTestUtil.h"
#include "platform/audio/AudioDevice.h"

using eng::AudioDevice;

namespace {

struct Take {
    std::vector<float> left, right;
    int rate = 0;
};

// Plays a 440 Hz tone with `setup` applied to the voice and returns what the
// device wrote, or an empty take when the wave writer did not open.
template <class Setup> Take record(const std::string& name, Setup setup) {
    std::string path = (std::filesystem::temp_directory_path() /
                        ("parking-audio-test-" + std::to_string(::getpid()) + "-" + name + ".wav"))
                           .string();
    std::filesystem::remove(path);
    {
        auto device = AudioDevice::createWaveWriter(path);
        if (!device->audible())
            return {};
        auto v = device->createVoice();
        device->setClip(v, audiotest::sine(440, 2.0));
        setup(*device, v);
        device->play(v);
        for (int i = 0; i < 20; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            device->update(0.02f);
        }
        EXPECT_TRUE(device->isPlaying(v));
        device->stop(v);
    }
    auto file = eng::AudioClip::loadFile(path);
    std::filesystem::remove(path);
    if (!file || file->channels() != 2)
        return {};
    return {audiotest::channel(*file, 0), audiotest::channel(*file, 1), file->sampleRate()};
}

} // namespace

TEST(WaveOutput, PitchFollowsTheSource) {
    Take base = record("pitch1", [](AudioDevice&, eng::VoiceId) {});
    ASSERT_GT(base.left.size(), 4410u) << "the wave writer wrote no usable file";
    Take fast = record("pitch15", [](AudioDevice& d, eng::VoiceId v) { d.setPitch(v, 1.5f); });
    ASSERT_GT(fast.left.size(), 4410u);

    double f1 = audiotest::toneFrequency(base.left, base.rate);
    double f15 = audiotest::toneFrequency(fast.left, fast.rate);
    EXPECT_NEAR(f1, 440.0, 440.0 * 0.01);
    EXPECT_NEAR(f15, 660.0, 660.0 * 0.01);
    EXPECT_NEAR(f15 / f1, 1.5, 0.01);
    // 2D voices are centred.
    auto span = audiotest::sounding(base.left, base.right, base.rate);
    EXPECT_NEAR(audiotest::rms(base.left, span), audiotest::rms(base.right, span),
                0.02 * audiotest::rms(base.left, span));
}

TEST(WaveOutput, SpatialVoicePansAndAttenuates) {
    // Listener at the origin facing +Z; the source to its right, then twice as far.
    auto at = [](eng::Vec3 p) {
        return [p](AudioDevice& d, eng::VoiceId v) {
            d.setSpatialBlend(v, 1.0f);
            d.setPosition(v, p);
        };
    };
    Take near = record("near", at({1, 0, 0}));
    ASSERT_GT(near.left.size(), 4410u);
    Take far = record("far", at({2, 0, 0}));
    ASSERT_GT(far.left.size(), 4410u);

    auto ns = audiotest::sounding(near.left, near.right, near.rate);
    auto fs = audiotest::sounding(far.left, far.right, far.rate);
    ASSERT_GT(ns.end, ns.begin);
    ASSERT_GT(fs.end, fs.begin);
    double l = audiotest::rms(near.left, ns), r = audiotest::rms(near.right, ns);
    EXPECT_GT(r, 2.0 * l) << "left " << l << " right " << r;
    // Inverse distance: half the amplitude at twice the distance.
    EXPECT_NEAR(audiotest::rms(far.right, fs) / r, 0.5, 0.03);
}
