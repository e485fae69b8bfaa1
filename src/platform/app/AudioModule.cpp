/*
 * Chooses the sound device at start-up and decides when it is silent. Two separate reasons can
 * suspend it, the app being in the background and the audio focus being lost, and each has its own
 * flag. pause, resume and poll only update their flag, then let applySuspension settle the device
 * from both.
 */
#include "platform/app/AudioModule.h"

#include <atomic>
#include <cstdlib>

#ifdef __ANDROID__
#include <jni.h>
#endif

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/log/Log.h"

namespace eng {

namespace {
// Atomic because the focus report may come from another thread; the device itself is touched only
// from the engine's calls.
std::atomic<bool> g_focusHeld{true};
} // namespace

void AudioModule::setAudioFocus(bool held) {
    g_focusHeld.store(held);
}

bool AudioModule::start(Engine& engine, std::string&) {
    std::unique_ptr<AudioDevice> device;
    const char* wave = std::getenv("PARKING_AUDIO_WAVE");
    // Checked ahead of headless, so a headless run can still write a WAV file; an empty variable
    // counts as unset.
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

void AudioModule::poll(Engine& engine) {
    const bool lost = !g_focusHeld.load();
    // Acts on changes only. A focus lost and regained between two polls goes unnoticed.
    if (lost == focusLost_)
        return;
    focusLost_ = lost;
    LOG_INFO("audio: focus %s", lost ? "lost; sound paused" : "back");
    applySuspension(engine);
}

void AudioModule::pause(Engine& engine) {
    backgrounded_ = true;
    applySuspension(engine);
}

void AudioModule::resume(Engine& engine) {
    backgrounded_ = false;
    applySuspension(engine);
}

void AudioModule::lowMemory(Engine& engine) {
    AudioSystem& audio = AudioSystem::of(engine.world());
    // Counted before the trim, since the log line needs both sizes.
    const size_t before = audio.clips().size();
    audio.clips().trim();
    LOG_INFO("audio: %zu of %zu decoded clips dropped", before - audio.clips().size(), before);
}

void AudioModule::applySuspension(Engine& engine) {
    AudioDevice& device = AudioSystem::of(engine.world()).device();
    // Either reason is enough for silence. If a call takes the focus, the app goes to the
    // background and the call ends, poll clears focusLost_ but the sound waits for resume.
    if (backgrounded_ || focusLost_)
        device.suspendAll();
    else
        device.resumeAll();
}

void AudioModule::shutdown(Engine& engine) {
    // Silence everything before the device closes with the world.
    for (AudioSource* s : engine.world().findObjectsOfType<AudioSource>(true))
        s->stop();
}

} // namespace eng

#ifdef __ANDROID__
// ParkingActivity passes on the system's audio focus changes.
extern "C" JNIEXPORT void JNICALL Java_org_parkinggame_app_ParkingActivity_nativeAudioFocus(JNIEnv*, jclass,
                                                                                            jboolean held) {
    eng::AudioModule::setAudioFocus(held == JNI_TRUE);
}
#endif
