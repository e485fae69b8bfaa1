/*
 * Keeps a source's settings in its own fields and mirrors them into a device voice that is created
 * on first use. Until then the setters only store values; the first play, one-shot, time change or
 * code-made clip attaches to the AudioSystem and hands over what was stored. From then on the
 * setters for clip, loop, blend, volume and pitch write to both places. Destruction detaches the
 * source and forgets the voice.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Registry.h"
#include "platform/core/Transform.h"

namespace eng {

void AudioSource::reflect(TypeBuilder<AudioSource>& b) {
    using S = AudioSource;
    b.property<std::string>(
        "clip", [](const S& s) { return s.clip(); }, [](S& s, const std::string& v) { s.setClip(v); });
    b.property<bool>(
        "loop", [](const S& s) { return s.loop(); }, [](S& s, bool v) { s.setLoop(v); });
    b.property<bool>(
        "playOnAwake", [](const S& s) { return s.playOnAwake(); }, [](S& s, bool v) { s.setPlayOnAwake(v); });
    b.property<float>(
        "spatialBlend", [](const S& s) { return s.spatialBlend(); },
        [](S& s, float v) { s.setSpatialBlend(v); });
    b.property<float>(
        "volume", [](const S& s) { return s.volume(); }, [](S& s, float v) { s.setVolume(v); });
    b.property<float>(
        "pitch", [](const S& s) { return s.pitch(); }, [](S& s, float v) { s.setPitch(v); });
    // Read-only: a copied or loaded object starts silent unless it plays on awake.
    b.property<bool>(
        "isPlaying", [](const S& s) { return s.isPlaying(); }, [](S&, bool) {});
    b.op("Play", &S::play);
    b.op("Stop", &S::stop);
    b.op("Pause", &S::pause);
    b.op("UnPause", &S::unPause);
    b.op("PlayOneShot", static_cast<void (S::*)(const std::string&)>(&S::playOneShot));
}

// Covers a source deleted without onDestroy. After onDestroy, or once the AudioSystem has gone,
// system_ is null and nothing is detached twice.
AudioSource::~AudioSource() {
    if (system_)
        system_->detach(*this);
}

// Sets system_ before voice_, so other methods may test voice_ alone and then use device() and
// system_. The new voice starts with the device's defaults, hence the copy of every stored
// setting.
VoiceId AudioSource::voice() {
    if (voice_)
        return voice_;
    system_ = &AudioSystem::of(world());
    voice_ = system_->attach(*this);
    AudioDevice& d = system_->device();
    d.setClip(voice_, system_->clips().get(clipPath_));
    d.setLoop(voice_, loop_);
    d.setVolume(voice_, volume_);
    d.setPitch(voice_, pitch_);
    d.setSpatialBlend(voice_, spatialBlend_);
    d.setPosition(voice_, transform()->position());
    return voice_;
}

AudioDevice* AudioSource::device() const {
    return system_ ? &system_->device() : nullptr;
}

void AudioSource::setClip(const std::string& assetPath) {
    if (assetPath == clipPath_)
        return;
    clipPath_ = assetPath;
    // Without a voice only the path is kept; the clip is looked up when voice() runs.
    if (voice_)
        device()->setClip(voice_, system_->clips().get(clipPath_));
}

// The voice comes first because creating it sets system_, which the cache access needs. There is
// no equality check on the name, so new data under an unchanged name still replaces the old clip.
void AudioSource::setClip(std::shared_ptr<const AudioClip> clip, const std::string& name) {
    VoiceId v = voice();
    system_->clips().put(name, clip);
    clipPath_ = name;
    device()->setClip(v, std::move(clip));
}

std::shared_ptr<const AudioClip> AudioSource::clipData() const {
    return voice_ ? device()->clip(voice_) : nullptr;
}

void AudioSource::setLoop(bool on) {
    loop_ = on;
    if (voice_)
        device()->setLoop(voice_, on);
}
// Position goes out before the blend: lateUpdate skips sources at blend 0, so a voice turning 3D
// would otherwise be placed where it was last updated.
void AudioSource::setSpatialBlend(float blend) {
    spatialBlend_ = mathf::clamp01(blend);
    if (!voice_)
        return;
    device()->setPosition(voice_, transform()->position());
    device()->setSpatialBlend(voice_, spatialBlend_);
}
void AudioSource::setVolume(float v) {
    volume_ = mathf::clamp01(v);
    if (voice_)
        device()->setVolume(voice_, volume_);
}
void AudioSource::setPitch(float p) {
    // Clamped here as well so that pitch() reports the limited value even before a voice exists: 5
    // is stored as 3.
    pitch_ = mathf::clamp(p, 0.0f, AudioDevice::kMaxPitch);
    if (voice_)
        device()->setPitch(voice_, pitch_);
}

bool AudioSource::isPlaying() const {
    return voice_ && device()->isPlaying(voice_);
}
float AudioSource::time() const {
    return voice_ ? device()->time(voice_) : 0.0f;
}
void AudioSource::setTime(float seconds) {
    device()->setTime(voice(), seconds);
}

// Sends the position at once, since the last late update may have left an old one or skipped this
// source as 2D.
void AudioSource::play() {
    VoiceId v = voice();
    device()->setPosition(v, transform()->position());
    device()->play(v);
}
void AudioSource::stop() {
    if (voice_)
        device()->stop(voice_);
}
void AudioSource::pause() {
    if (voice_)
        device()->pause(voice_);
}
void AudioSource::unPause() {
    if (voice_)
        device()->unpause(voice_);
}

void AudioSource::playOneShot(const std::string& assetPath, float volumeScale) {
    // Called for its side effect: it sets system_, which the lookup below dereferences.
    voice();
    playOneShot(system_->clips().get(assetPath), volumeScale);
}
void AudioSource::playOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    VoiceId v = voice();
    device()->setPosition(v, transform()->position());
    device()->playOneShot(v, std::move(clip), volumeScale);
}

void AudioSource::onEnable() {
    // A source with no clip path creates no voice just by being enabled.
    if (playOnAwake_ && !clipPath_.empty())
        play();
}
void AudioSource::onDisable() {
    stop();
}
void AudioSource::onDestroy() {
    if (system_)
        system_->detach(*this);
    system_ = nullptr;
    voice_ = {};
}

} // namespace eng
