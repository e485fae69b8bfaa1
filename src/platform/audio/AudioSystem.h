#pragma once
#include <memory>
#include <vector>

#include "platform/audio/AudioClipCache.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/World.h"

namespace eng {

class AudioSource;
class AudioListener;

// The world's sound: owns the device and the clip cache, moves 3D sources
// and the listener to their objects and advances play state by the frame's
// unscaled time (sound keeps going while game time is paused), after the
// late updates.
class AudioSystem : public WorldSystem {
  public:
    explicit AudioSystem(std::unique_ptr<AudioDevice> device);
    ~AudioSystem() override;

    // The world's audio system. When the app has installed none (tools,
    // tests) a silent one is added; install one before the first frame.
    static AudioSystem& of(World& world);
    static AudioSystem& install(World& world, std::unique_ptr<AudioDevice> device);

    AudioDevice& device() { return *device_; }
    AudioClipCache& clips() { return clips_; }

    void beginFrame() override { device_->beginFrame(); }
    void lateUpdate() override;
    void onSceneLoaded() override;

    // Called by the components.
    VoiceId attach(AudioSource& source);
    void detach(AudioSource& source);
    void listenerEnabled(AudioListener& listener, bool on);

  private:
    void placeListener(World& world);

    World* world_ = nullptr;
    std::unique_ptr<AudioDevice> device_;
    AudioClipCache clips_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
};

} // namespace eng
