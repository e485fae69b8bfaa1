/*
 * Times two audio costs: a frame of listener moves, voice moves and device update on a device from
 * createNull, and the decoding of a WAV image held in memory. Both draw their samples from one
 * sine generator, so no sound file is read. Voices, header and sample data are prepared before the
 * timed loops, which leaves only the repeated calls in the figures.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"

namespace {

// The phase step of 0.06 radian per sample gives about 421 Hz at 44100 Hz, and the peak of 8000
// stays well inside int16_t.
std::shared_ptr<eng::AudioClip> tone(double seconds) {
    std::vector<int16_t> s(size_t(seconds * 44100));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = int16_t(8000 * std::sin(double(i) * 0.06));
    return eng::AudioClip::fromSamples("tone", 44100, 1, std::move(s));
}

// One frame of play-state bookkeeping for N spatial voices (silent device).
void BM_AudioDeviceUpdate(benchmark::State& state) {
    auto device = eng::AudioDevice::createNull();
    auto clip = tone(1.0);
    std::vector<eng::VoiceId> voices;
    for (int i = 0; i < state.range(0); ++i) {
        auto v = device->createVoice();
        device->setClip(v, clip);
        // A one-second clip lasts about 62 frames of 0.016 s, so looping keeps the voices busy
        // through longer runs.
        device->setLoop(v, true);
        device->setSpatialBlend(v, 1.0f);
        device->play(v);
        voices.push_back(v);
    }
    float t = 0;
    for (auto _ : state) {
        t += 0.016f;
        device->setListener({std::sin(t), 0, std::cos(t)}, eng::Quat::euler(0, t * 10, 0));
        for (size_t i = 0; i < voices.size(); ++i)
            device->setPosition(voices[i], {float(i), 0, 5});
        device->update(0.016f);
    }
}
BENCHMARK(BM_AudioDeviceUpdate)->Arg(16)->Arg(200);

// Decoding a 5 s mono 16-bit WAV from memory.
void BM_DecodeWav(benchmark::State& state) {
    auto clip = tone(5.0);
    std::vector<uint8_t> file(44 + clip->samples().size() * 2);
    // Writes the low n bytes of v, lowest first, as WAV headers require: 44100 (0xAC44) in four
    // bytes becomes 44 AC 00 00.
    auto put = [&](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            file[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    std::memcpy(file.data(), "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 220500 samples make a 441044-byte file and a
    // field of 441036.
    put(4, uint32_t(file.size() - 8), 4);
    std::memcpy(file.data() + 8, "WAVEfmt ", 8);
    put(16, 16, 4);
    put(20, 1, 2);
    put(22, 1, 2);
    put(24, 44100, 4);
    // Bytes per second, 44100 samples of 2 bytes in one channel; it must change along with the
    // rate, channel count or sample width.
    put(28, 88200, 4);
    put(32, 2, 2);
    put(34, 16, 2);
    std::memcpy(file.data() + 36, "data", 4);
    put(40, uint32_t(clip->samples().size() * 2), 4);
    std::memcpy(file.data() + 44, clip->samples().data(), clip->samples().size() * 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(eng::AudioClip::decode(file.data(), file.size(), "bench.wav"));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}
BENCHMARK(BM_DecodeWav);

} // namespace
