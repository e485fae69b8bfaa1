/*
 * Keeps the play state and clip time of each voice and mirrors them into an AudioOutput when one
 * exists. Calls from the game change a Voice, and pushMix sends the resulting gain, pitch,
 * direction and loop flag to its channels. Once per frame update moves time forward, ends what has
 * run out, pushes the mixes again and then lets the output finish its frame. Channel 0 means no
 * channel, so a voice without one, or a device without an output, goes through the same timing in
 * silence. The fresh flag ties play, beginFrame and update together: it decides whether a new
 * sound counts the current dt.
 */
#include "platform/audio/AudioDevice.h"

#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/OpenALOutput.h"
#include "platform/log/Log.h"

namespace eng {
namespace {
// clip() returns a reference, so an unknown voice needs an object that outlives the call.
const std::shared_ptr<const AudioClip> kNoClip;

bool finite(float v) {
    return std::isfinite(v);
}

// Less than half a sample left counts as the end, so float frame steps that
// sum to a hair under the length do not cost an extra frame.
double endSlack(const AudioClip& clip) {
    // At 44100 Hz this is about 0.0000113 seconds.
    return 0.5 / clip.sampleRate();
}
} // namespace

std::unique_ptr<AudioDevice> AudioDevice::createNull() {
    return std::make_unique<AudioDevice>(nullptr);
}

std::unique_ptr<AudioDevice> AudioDevice::createDefault() {
    auto out = OpenALOutput::openDefault();
    if (!out)
        LOG_WARN("audio: no output device, continuing silently");
    return std::make_unique<AudioDevice>(std::move(out));
}

std::unique_ptr<AudioDevice> AudioDevice::createWaveWriter(const std::string& path) {
    auto out = OpenALOutput::openWaveWriter(path);
    if (!out)
        LOG_WARN("audio: wave writer for '%s' did not open, continuing silently", path.c_str());
    return std::make_unique<AudioDevice>(std::move(out));
}

AudioDevice::AudioDevice(std::unique_ptr<AudioOutput> output) : output_(std::move(output)) {}

// Channels go back to the output here, while it still exists; the output only cleans up sources
// that have been returned to it.
AudioDevice::~AudioDevice() {
    if (!output_)
        return;
    voices_.forEach([&](Voice& v) {
        releaseOneShots(v);
        if (v.channel)
            output_->releaseChannel(v.channel);
    });
}

AudioDevice::Voice* AudioDevice::find(VoiceId voice) {
    return voices_.get(voice);
}
const AudioDevice::Voice* AudioDevice::find(VoiceId voice) const {
    return voices_.get(voice);
}

VoiceId AudioDevice::createVoice() {
    return voices_.insert(std::make_unique<Voice>());
}

// Channels must be returned before the slot is erased, because the voice holds the only record of
// their numbers.
void AudioDevice::destroyVoice(VoiceId voice) {
    Voice* v = find(voice);
    if (!v)
        return;
    releaseOneShots(*v);
    if (output_ && v->channel)
        output_->releaseChannel(v->channel);
    voices_.erase(voice);
}

// Returns 0 without an output or when its channels have run out, and callers carry on with that.
// The warning is logged once per device, not once per sound.
uint32_t AudioDevice::acquire() {
    if (!output_)
        return 0;
    uint32_t ch = output_->acquireChannel();
    if (!ch && !warnedNoChannel_) {
        LOG_WARN("audio: out of output channels; further sounds keep their timing but are silent");
        warnedNoChannel_ = true;
    }
    return ch;
}

// Resets the clip but leaves one-shots alone. The output is stopped before playing is cleared,
// since that flag tells whether the channel has anything to stop. The voice keeps its channel for
// the next play.
void AudioDevice::endClip(Voice& v) {
    if (output_ && v.channel && v.playing)
        output_->stop(v.channel);
    v.playing = false;
    v.paused = false;
    v.fresh = false;
    v.time = 0;
}

void AudioDevice::releaseOneShots(Voice& v) {
    if (output_) {
        for (auto& s : v.oneShots) {
            if (!s.channel)
                continue;
            output_->stop(s.channel);
            output_->releaseChannel(s.channel);
        }
    }
    v.oneShots.clear();
}

void AudioDevice::setClip(VoiceId voice, std::shared_ptr<const AudioClip> clip) {
    Voice* v = find(voice);
    // Setting the clip that is already there changes nothing, so a playing clip is not cut or
    // rewound.
    if (!v || v->clip == clip)
        return;
    endClip(*v);
    v->clip = std::move(clip);
}

const std::shared_ptr<const AudioClip>& AudioDevice::clip(VoiceId voice) const {
    const Voice* v = find(voice);
    return v ? v->clip : kNoClip;
}

void AudioDevice::setLoop(VoiceId voice, bool loop) {
    if (Voice* v = find(voice)) {
        v->loop = loop;
        pushMix(*v);
    }
}
void AudioDevice::setVolume(VoiceId voice, float volume) {
    // NaN and infinity are ignored and the previous value stays; the same holds for pitch, blend
    // and position.
    if (Voice* v = find(voice); v && finite(volume)) {
        v->volume = mathf::clamp01(volume);
        pushMix(*v);
    }
}
void AudioDevice::setPitch(VoiceId voice, float pitch) {
    if (Voice* v = find(voice); v && finite(pitch)) {
        v->pitch = mathf::clamp(pitch, 0.0f, kMaxPitch);
        pushMix(*v);
    }
}
void AudioDevice::setSpatialBlend(VoiceId voice, float blend) {
    if (Voice* v = find(voice); v && finite(blend)) {
        v->spatialBlend = mathf::clamp01(blend);
        pushMix(*v);
    }
}
// Nothing is pushed here; the new position reaches the output with the next pushMix, normally the
// one in update.
void AudioDevice::setPosition(VoiceId voice, const Vec3& position) {
    if (Voice* v = find(voice); v && position.isFinite())
        v->position = position;
}

bool AudioDevice::loop(VoiceId voice) const {
    const Voice* v = find(voice);
    return v && v->loop;
}
float AudioDevice::volume(VoiceId voice) const {
    const Voice* v = find(voice);
    return v ? v->volume : 0.0f;
}
float AudioDevice::pitch(VoiceId voice) const {
    const Voice* v = find(voice);
    return v ? v->pitch : 1.0f;
}
float AudioDevice::spatialBlend(VoiceId voice) const {
    const Voice* v = find(voice);
    return v ? v->spatialBlend : 0.0f;
}

void AudioDevice::play(VoiceId voice) {
    Voice* v = find(voice);
    if (!v || !v->clip)
        return;
    // A channel is taken on first play and then kept until the voice is destroyed. If none was
    // free, the next play asks again.
    if (!v->channel)
        v->channel = acquire();
    if (output_ && v->channel && v->playing)
        output_->stop(v->channel);
    v->playing = true;
    v->paused = false;
    // The next update clears this instead of adding its dt, unless beginFrame has cleared it
    // first.
    v->fresh = true;
    v->time = 0;
    if (output_ && v->channel)
        output_->start(v->channel, v->clip, 0.0, mix(*v, 1.0f));
}

void AudioDevice::stop(VoiceId voice) {
    Voice* v = find(voice);
    if (!v)
        return;
    endClip(*v);
    releaseOneShots(*v);
}

void AudioDevice::pause(VoiceId voice) {
    if (Voice* v = find(voice))
        pauseVoice(*v);
}

void AudioDevice::unpause(VoiceId voice) {
    if (Voice* v = find(voice))
        unpauseVoice(*v);
}

// One paused flag covers the clip and the one-shots together. A voice with nothing sounding is not
// marked, so a later play or one-shot does not start out paused.
void AudioDevice::pauseVoice(Voice& v) {
    if (v.paused || (!v.playing && v.oneShots.empty()))
        return;
    v.paused = true;
    if (!output_)
        return;
    if (v.channel && v.playing)
        output_->pause(v.channel);
    for (auto& s : v.oneShots)
        if (s.channel)
            output_->pause(s.channel);
}

void AudioDevice::unpauseVoice(Voice& v) {
    // Cleared even if the voice is not paused, so that resumeAll leaves alone a voice that was
    // already unpaused during the suspension.
    v.heldBySuspend = false;
    if (!v.paused)
        return;
    v.paused = false;
    if (!output_)
        return;
    // update skips paused voices, so the voice or listener may have moved since the last push. The
    // mix is refreshed before the channels sound again.
    pushMix(v);
    if (v.channel && v.playing)
        output_->resume(v.channel);
    for (auto& s : v.oneShots)
        if (s.channel)
            output_->resume(s.channel);
}

void AudioDevice::suspendAll() {
    if (suspended_)
        return;
    suspended_ = true;
    voices_.forEach([&](Voice& v) {
        // This repeats the test in pauseVoice so that heldBySuspend marks only voices paused right
        // here.
        if (v.paused || (!v.playing && v.oneShots.empty()))
            return;
        pauseVoice(v);
        v.heldBySuspend = true;
    });
    outputSuspended_ = output_ && output_->suspendDevice();
}

void AudioDevice::resumeAll() {
    if (!suspended_)
        return;
    suspended_ = false;
    // The device runs again before its channels are resumed. resumeDevice is called only if
    // suspendDevice reported success.
    if (outputSuspended_)
        output_->resumeDevice();
    outputSuspended_ = false;
    // Voices the game paused itself stay paused.
    voices_.forEach([&](Voice& v) {
        if (v.heldBySuspend)
            unpauseVoice(v);
    });
}

void AudioDevice::playOneShot(VoiceId voice, std::shared_ptr<const AudioClip> clip, float volumeScale) {
    Voice* v = find(voice);
    if (!v || !clip)
        return;
    if (!finite(volumeScale))
        volumeScale = 1.0f;
    // One-shots are appended, so the front is the oldest. With 16 running, the 17th removes index
    // 0 and the count stays at 16.
    if (v->oneShots.size() >= kMaxOneShotsPerVoice) {
        // Drop the oldest so a rapid-fire caller cannot pile up channels.
        OneShot& old = v->oneShots.front();
        if (output_ && old.channel) {
            output_->stop(old.channel);
            output_->releaseChannel(old.channel);
        }
        v->oneShots.erase(v->oneShots.begin());
    }
    OneShot s;
    s.clip = std::move(clip);
    s.volumeScale = std::max(0.0f, volumeScale);
    s.channel = acquire();
    if (output_ && s.channel) {
        output_->start(s.channel, s.clip, 0.0, mix(*v, s.volumeScale));
        // The voice's pause covers its one-shots, so a new one is started and held at once, then
        // sounds on unpause.
        if (v->paused)
            output_->pause(s.channel);
    }
    v->oneShots.push_back(std::move(s));
}

bool AudioDevice::isPlaying(VoiceId voice) const {
    const Voice* v = find(voice);
    return v && !v->paused && (v->playing || !v->oneShots.empty());
}

bool AudioDevice::isPaused(VoiceId voice) const {
    const Voice* v = find(voice);
    return v && v->paused;
}

float AudioDevice::time(VoiceId voice) const {
    const Voice* v = find(voice);
    return v ? float(v->time) : 0.0f;
}

void AudioDevice::setTime(VoiceId voice, float seconds) {
    Voice* v = find(voice);
    if (!v || !v->clip || !finite(seconds))
        return;
    double len = v->clip->length();
    // The latest position is one whole sample before the end, outside the half-sample slack, so
    // seeking past the end does not finish the clip by itself. For 2 seconds at 44100 Hz the limit
    // is about 1.999977.
    v->time = std::clamp(double(seconds), 0.0, std::max(0.0, len - 1.0 / v->clip->sampleRate()));
    if (output_ && v->channel && v->playing) {
        // The output has no separate seek, so the channel is started again at the new offset and
        // paused again if the voice was.
        output_->start(v->channel, v->clip, v->time, mix(*v, 1.0f));
        if (v->paused)
            output_->pause(v->channel);
    }
}

size_t AudioDevice::oneShotCount(VoiceId voice) const {
    const Voice* v = find(voice);
    return v ? v->oneShots.size() : 0;
}

void AudioDevice::setListener(const Vec3& position, const Quat& rotation) {
    if (!position.isFinite() || !rotation.isFinite())
        return;
    listenerPos_ = position;
    // mix reads the distance from the rotated offset, so the rotation has to keep lengths
    // unchanged.
    listenerRot_ = rotation.normalized();
}

void AudioDevice::setMasterVolume(float volume) {
    if (!finite(volume))
        return;
    master_ = mathf::clamp01(volume);
    // Master volume goes to the output as a single gain and is not part of mix, so mixOf does not
    // include it.
    if (output_)
        output_->setMasterGain(master_);
}

// Resolves a voice into the listener's frame. With volume 0.8, distance 4 and blend 0.5,
// attenuation is 1 / 4 = 0.25, the lerp gives 0.625 and the gain is 0.5. With blend 0 the position
// is ignored and the direction stays straight ahead.
ChannelMix AudioDevice::mix(const Voice& v, float volumeScale) const {
    ChannelMix m;
    m.pitch = v.pitch;
    m.loop = v.loop;
    float gain = v.volume * volumeScale;
    if (v.spatialBlend > 0.0f) {
        Vec3 local = listenerRot_.inverse() * (v.position - listenerPos_);
        float d = local.magnitude();
        // The gain levels off at 1 / 500 = 0.002 instead of fading to zero.
        float attenuation = d <= kMinDistance ? 1.0f : kMinDistance / std::min(d, kMaxDistance);
        gain *= mathf::lerpUnclamped(1.0f, attenuation, v.spatialBlend);
        Vec3 ahead{0, 0, 1};
        // On top of the listener there is no usable direction, and dividing by a tiny distance
        // would be unstable.
        Vec3 dir = d > 1e-4f ? local / d : ahead;
        // Blending the direction toward straight ahead narrows the pan smoothly.
        Vec3 blended = Vec3::lerpUnclamped(ahead, dir, v.spatialBlend);
        // A source directly behind at blend 0.5 blends to the zero vector, which cannot be
        // normalized, so it is heard from ahead.
        m.direction = blended.magnitude() > 1e-4f ? blended.normalized() : ahead;
    }
    m.gain = gain;
    return m;
}

ChannelMix AudioDevice::mixOf(VoiceId voice) const {
    const Voice* v = find(voice);
    return v ? mix(*v, 1.0f) : ChannelMix{};
}

void AudioDevice::pushMix(const Voice& v) {
    if (!output_)
        return;
    if (v.channel && v.playing)
        output_->apply(v.channel, mix(v, 1.0f));
    for (const auto& s : v.oneShots) {
        if (!s.channel)
            continue;
        ChannelMix m = mix(v, s.volumeScale);
        // mix copies the loop flag of the voice, which belongs to its clip; a one-shot ends after
        // one pass.
        m.loop = false;
        output_->apply(s.channel, m);
    }
}

// A sound started after the last update has existed for the whole coming frame, so clearing fresh
// lets update add the full dt. One started after this call stays fresh and skips that dt.
void AudioDevice::beginFrame() {
    voices_.forEach([](Voice& v) {
        v.fresh = false;
        for (auto& s : v.oneShots)
            s.fresh = false;
    });
}

void AudioDevice::update(float dt) {
    // A bad or negative step becomes zero: time stands still, but mixes are still pushed and the
    // output still gets its endFrame.
    if (!finite(dt) || dt < 0.0f)
        dt = 0.0f;
    voices_.forEach([&](Voice& v) {
        if (v.paused)
            return;
        // Time is measured in clip seconds, so 0.016 seconds at pitch 2 advances 0.032, and pitch
        // 0 holds the position.
        double step = double(dt) * double(v.pitch);
        if (v.playing) {
            if (v.fresh) {
                v.fresh = false;
            } else {
                v.time += step;
                double len = v.clip->length();
                if (v.time >= len - endSlack(*v.clip)) {
                    if (v.loop)
                        v.time = std::fmod(v.time, len);
                    else
                        endClip(v);
                }
            }
        }
        // i advances only when the entry is kept, because erasing moves the next one-shot into the
        // same index.
        for (size_t i = 0; i < v.oneShots.size();) {
            OneShot& s = v.oneShots[i];
            if (s.fresh) {
                s.fresh = false;
            } else {
                s.time += step;
            }
            if (s.time >= s.clip->length() - endSlack(*s.clip)) {
                if (output_ && s.channel) {
                    output_->stop(s.channel);
                    output_->releaseChannel(s.channel);
                }
                v.oneShots.erase(v.oneShots.begin() + long(i));
            } else {
                ++i;
            }
        }
        // Runs after the ending checks, so finished sounds get no mix, and it picks up voice and
        // listener movement since the last frame.
        pushMix(v);
    });
    if (output_)
        output_->endFrame();
}

} // namespace eng
