#pragma once
#include "platform/app/Engine.h"

namespace eng {

// Puts the world's audio system in place at start-up: silent when headless,
// the system's default output otherwise. PARKING_AUDIO_WAVE=FILE renders to
// a WAV file instead (checking sound on machines without a sound card).
// Sound stops while the app is in the background or another app holds the
// audio focus (a call, a navigation prompt), and comes back after both.
class AudioModule : public EngineModule {
  public:
    const char* name() const override { return "audio"; }
    bool start(Engine& engine, std::string& error) override;
    void poll(Engine& engine) override;
    void shutdown(Engine& engine) override;
    void pause(Engine& engine) override;
    void resume(Engine& engine) override;
    void lowMemory(Engine& engine) override;

    // The system's audio focus; may be called from any thread (on Android,
    // the activity's). Taken up at the next frame.
    static void setAudioFocus(bool held);

  private:
    void applySuspension(Engine& engine);

    bool backgrounded_ = false;
    bool focusLost_ = false;
};

} // namespace eng
