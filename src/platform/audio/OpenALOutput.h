#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <AL/alc.h>

#include "platform/audio/AudioOutput.h"

namespace eng {

// Sound through OpenAL Soft: one AL source per channel, one AL buffer per
// clip in use. Sources are listener-relative; the device resolves distance
// and direction itself.
class OpenALOutput final : public AudioOutput {
  public:
    static constexpr size_t kMaxChannels = 200;

    // Null, with a log line, when no device opens.
    static std::unique_ptr<OpenALOutput> openDefault();
    // Renders into a WAV file at `path`, moved into place when the output closes.
    static std::unique_ptr<OpenALOutput> openWaveWriter(const std::string& path);
    ~OpenALOutput() override;

    // The name the back end gives its device.
    const std::string& deviceName() const { return deviceName_; }

    uint32_t acquireChannel() override;
    void releaseChannel(uint32_t channel) override;
    void start(uint32_t channel, const std::shared_ptr<const AudioClip>& clip, double offsetSeconds,
               const ChannelMix& mix) override;
    void apply(uint32_t channel, const ChannelMix& mix) override;
    void stop(uint32_t channel) override;
    void pause(uint32_t channel) override;
    void resume(uint32_t channel) override;
    void setMasterGain(float gain) override;
    // Through ALC_SOFT_pause_device: the device stops mixing and its sources keep their place.
    bool suspendDevice() override;
    void resumeDevice() override;
    void endFrame() override;

  private:
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        unsigned id = 0;
    };

    OpenALOutput(ALCdevice* device, ALCcontext* context);
    static std::unique_ptr<OpenALOutput> open(const char* purpose);
    unsigned bufferFor(const std::shared_ptr<const AudioClip>& clip);
    void detach(unsigned source);

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    std::string deviceName_;
    std::string moveOutputTo_;
    std::vector<unsigned> freeSources_;
    size_t sourceCount_ = 0;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    bool warnedError_ = false;
};

} // namespace eng
