#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

// Decoded sound: interleaved signed 16-bit frames, mono or stereo.
class AudioClip {
  public:
    // Longest clip we decode, so a hostile header cannot ask for gigabytes.
    static constexpr size_t kMaxFrames = size_t(48000) * 60 * 10;
    static constexpr size_t kMaxFileBytes = size_t(96) << 20;

    // Picks WAV or OGG Vorbis by content. Returns null after one log line when
    // the file is missing, malformed or unsupported.
    static std::shared_ptr<AudioClip> loadFile(const std::string& path);
    static std::shared_ptr<AudioClip> decode(const uint8_t* data, size_t size, const std::string& name);
    static std::shared_ptr<AudioClip> decodeWav(const uint8_t* data, size_t size, const std::string& name);
    static std::shared_ptr<AudioClip> decodeOgg(const uint8_t* data, size_t size, const std::string& name);
    // For generated sounds. Null when the layout is unusable.
    static std::shared_ptr<AudioClip> fromSamples(std::string name, int sampleRate, int channels,
                                                  std::vector<int16_t> samples);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    size_t frames() const { return samples_.size() / size_t(channels_); }
    // Seconds at pitch 1.
    double length() const { return double(frames()) / double(sampleRate_); }
    const std::vector<int16_t>& samples() const { return samples_; }

  private:
    AudioClip(std::string name, int rate, int channels, std::vector<int16_t> samples)
        : name_(std::move(name)), sampleRate_(rate), channels_(channels), samples_(std::move(samples)) {}

    std::string name_;
    int sampleRate_ = 0;
    int channels_ = 0;
    std::vector<int16_t> samples_;
};

} // namespace eng
