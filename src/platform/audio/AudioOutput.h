#pragma once
#include <cstdint>
#include <memory>

#include "platform/math/Math.h"

namespace eng {

class AudioClip;

// What one output channel should sound like right now, already in the
// listener's frame (+X right, +Y up, +Z ahead), gain fully resolved.
struct ChannelMix {
    float gain = 1.0f;
    float pitch = 1.0f;
    Vec3 direction{0, 0, 1}; // straight ahead = centred
    bool loop = false;
};

// A sound back end the device mirrors its voices into. The device owns all
// play state and timing; an output only makes it audible.
class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    // 0 when the back end has no channel left.
    virtual uint32_t acquireChannel() = 0;
    virtual void releaseChannel(uint32_t channel) = 0;
    // Starts `clip` from `offsetSeconds` with the given mix.
    virtual void start(uint32_t channel, const std::shared_ptr<const AudioClip>& clip, double offsetSeconds,
                       const ChannelMix& mix) = 0;
    virtual void apply(uint32_t channel, const ChannelMix& mix) = 0;
    virtual void stop(uint32_t channel) = 0;
    virtual void pause(uint32_t channel) = 0;
    virtual void resume(uint32_t channel) = 0;
    virtual void setMasterGain(float gain) = 0;
    // Stops and restarts the whole device (the app in the background); false
    // when the back end cannot, and then the paused channels are all there is.
    virtual bool suspendDevice() { return false; }
    virtual void resumeDevice() {}
    // Once a frame, after the device has applied its changes.
    virtual void endFrame() {}
};

} // namespace eng
