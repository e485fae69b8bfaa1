#pragma once
#include "platform/app/Engine.h"

namespace eng {

// Puts the world's audio system in place at start-up: silent when headless,
// the system's default output otherwise. PARKING_AUDIO_WAVE=FILE renders to
// a WAV file instead (checking sound on machines without a sound card).
class AudioModule : public EngineModule {
  public:
    const char* name() const override { return "audio"; }
    bool start(Engine& engine, std::string& error) override;
    void shutdown(Engine& engine) override;
};

} // namespace eng
