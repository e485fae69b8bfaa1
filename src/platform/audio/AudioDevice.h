#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioOutput.h"
#include "platform/core/HandlePool.h"
#include "platform/math/Math.h"

namespace eng {

class AudioClip;

// Voice slots are reused; a handle to a destroyed voice stops matching.
using VoiceId = Handle<struct VoiceTag>;

// Play state and timing of every voice, advanced by the frame clock through
// update(dt). The same code runs with or without a sound back end, so a
// headless run sees exactly the state and timing a windowed run sees; the
// back end, when there is one, only mirrors it.
class AudioDevice {
  public:
    // Distance attenuation of fully spatial voices: full gain inside
    // kMinDistance, then kMinDistance / d, held beyond kMaxDistance.
    static constexpr float kMinDistance = 1.0f;
    static constexpr float kMaxDistance = 500.0f;
    static constexpr float kMaxPitch = 3.0f;
    static constexpr size_t kMaxOneShotsPerVoice = 16;

    // No sound at all (headless).
    static std::unique_ptr<AudioDevice> createNull();
    // The system's default output; a null device, with a log line, when none opens.
    static std::unique_ptr<AudioDevice> createDefault();
    // Everything played is written to a WAV file at `path`, complete once the
    // device is destroyed. A process settles on one OpenAL back end the first
    // time it opens one, so do not mix this with createDefault() in one process.
    // A null device, with a log line, when it cannot open.
    static std::unique_ptr<AudioDevice> createWaveWriter(const std::string& path);

    explicit AudioDevice(std::unique_ptr<AudioOutput> output);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool audible() const { return output_ != nullptr; }

    VoiceId createVoice();
    void destroyVoice(VoiceId voice);
    bool valid(VoiceId voice) const { return voices_.get(voice) != nullptr; }

    // Changing the clip stops the current clip (one-shots keep going).
    void setClip(VoiceId voice, std::shared_ptr<const AudioClip> clip);
    const std::shared_ptr<const AudioClip>& clip(VoiceId voice) const;
    void setLoop(VoiceId voice, bool loop);
    void setVolume(VoiceId voice, float volume);      // clamped to [0, 1]
    void setPitch(VoiceId voice, float pitch);        // clamped to [0, kMaxPitch]
    void setSpatialBlend(VoiceId voice, float blend); // 0 = plain stereo, 1 = fully 3D
    void setPosition(VoiceId voice, const Vec3& position);
    bool loop(VoiceId voice) const;
    float volume(VoiceId voice) const;
    float pitch(VoiceId voice) const;
    float spatialBlend(VoiceId voice) const;

    // Starts the clip from the beginning (also after a pause).
    void play(VoiceId voice);
    // Stops the clip and every one-shot; time goes back to 0.
    void stop(VoiceId voice);
    void pause(VoiceId voice);
    void unpause(VoiceId voice);
    // Plays `clip` once over whatever the voice is playing, with the voice's
    // volume (times `volumeScale`), pitch and position.
    void playOneShot(VoiceId voice, std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
    // True while the clip or a one-shot is sounding; false while paused.
    bool isPlaying(VoiceId voice) const;
    bool isPaused(VoiceId voice) const;
    // Position of the clip in seconds (of the clip, not of wall time).
    float time(VoiceId voice) const;
    void setTime(VoiceId voice, float seconds);
    size_t oneShotCount(VoiceId voice) const;

    void setListener(const Vec3& position, const Quat& rotation);
    const Vec3& listenerPosition() const { return listenerPos_; }
    void setMasterVolume(float volume);
    float masterVolume() const { return master_; }

    // The app left the foreground: every sounding voice holds where it is and
    // the back end's device stops mixing. resumeAll() restarts just those.
    void suspendAll();
    void resumeAll();
    bool suspended() const { return suspended_; }
    // True while the back end's own device is stopped (never without a back end).
    bool outputSuspended() const { return outputSuspended_; }

    // What the voice's clip sounds like from the listener right now.
    ChannelMix mixOf(VoiceId voice) const;

    // Advances every playing voice by dt seconds of frame time. A voice
    // started since the last update (or beginFrame) is not advanced: dt
    // elapsed before it began.
    void update(float dt);
    // Marks the start of a frame: voices started before it (between frames)
    // count this frame's time in full.
    void beginFrame();

  private:
    struct OneShot {
        std::shared_ptr<const AudioClip> clip;
        double time = 0;
        float volumeScale = 1.0f;
        uint32_t channel = 0;
        bool fresh = true;
    };
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        bool loop = false;
        float volume = 1.0f;
        float pitch = 1.0f;
        float spatialBlend = 0.0f;
        Vec3 position;
        bool playing = false; // started and not yet ended or stopped
        bool paused = false;
        bool heldBySuspend = false; // paused by suspendAll, not by the game
        bool fresh = false;
        double time = 0;
        uint32_t channel = 0;
        std::vector<OneShot> oneShots;
    };

    Voice* find(VoiceId voice);
    const Voice* find(VoiceId voice) const;
    ChannelMix mix(const Voice& v, float volumeScale) const;
    uint32_t acquire();
    void endClip(Voice& v);
    void releaseOneShots(Voice& v);
    void pushMix(const Voice& v);
    void pauseVoice(Voice& v);
    void unpauseVoice(Voice& v);

    std::unique_ptr<AudioOutput> output_;
    HandlePool<VoiceTag, Voice> voices_;
    Vec3 listenerPos_;
    Quat listenerRot_;
    float master_ = 1.0f;
    bool warnedNoChannel_ = false;
    bool suspended_ = false;
    bool outputSuspended_ = false;
};

} // namespace eng
