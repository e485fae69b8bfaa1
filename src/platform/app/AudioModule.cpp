#include "platform/app/AudioModule.h"

#include <cstdlib>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"

namespace eng {

bool AudioModule::start(Engine& engine, std::string&) {
    std::unique_ptr<AudioDevice> device;
    const char* wave = std::getenv("PARKING_AUDIO_WAVE");
    if (wave && *wave)
        device = AudioDevice::createWaveWriter(wave);
    else if (engine.options().headless)
        device = AudioDevice::createNull();
    else
        device = AudioDevice::createDefault();
    // A missing sound card is not a reason to stop: the device runs silent.
    AudioSystem::install(engine.world(), std::move(device));
    return true;
}

void AudioModule::shutdown(Engine& engine) {
    // Silence everything before the device closes with the world.
    for (AudioSource* s : engine.world().findObjectsOfType<AudioSource>(true))
        s->stop();
}

} // namespace eng
