#pragma once
#include <memory>
#include <string>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Component.h"

namespace eng {

class AudioClip;
class AudioSystem;

// A sound emitter on a scene object. Its clip is an asset path; a 3D source
// (spatial blend above 0) follows its object's position each frame.
class AudioSource : public Component {
  public:
    ~AudioSource() override;

    const std::string& clip() const { return clipPath_; }
    // Asset path ("audio/horn.ogg"); empty clears. A new clip cuts the old one.
    void setClip(const std::string& assetPath);
    // A clip made in code; `name` makes it reachable by path (copies, scripts).
    void setClip(std::shared_ptr<const AudioClip> clip, const std::string& name);
    std::shared_ptr<const AudioClip> clipData() const;

    bool loop() const { return loop_; }
    void setLoop(bool on);
    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool on) { playOnAwake_ = on; }
    float spatialBlend() const { return spatialBlend_; }
    void setSpatialBlend(float blend);
    float volume() const { return volume_; }
    void setVolume(float v);
    float pitch() const { return pitch_; }
    void setPitch(float p);
    bool isPlaying() const;
    float time() const;
    void setTime(float seconds);

    void play();
    void stop();
    void pause();
    void unPause();
    // Plays a clip once over this source without replacing its clip.
    void playOneShot(const std::string& assetPath, float volumeScale);
    void playOneShot(const std::string& assetPath) { playOneShot(assetPath, 1.0f); }
    void playOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);

    // The device voice, 0 before first use (for inspection).
    VoiceId voiceHandle() const { return voice_; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    static void reflect(TypeBuilder<AudioSource>& b);

  private:
    friend class AudioSystem;
    // Creates the voice on first use.
    VoiceId voice();
    AudioDevice* device() const;

    std::string clipPath_;
    bool loop_ = false;
    bool playOnAwake_ = true;
    float spatialBlend_ = 0.0f;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    AudioSystem* system_ = nullptr;
    VoiceId voice_;
};

} // namespace eng
