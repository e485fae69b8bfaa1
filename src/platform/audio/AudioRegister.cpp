#include "platform/audio/AudioRegister.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"

namespace eng {

void registerAudio(Registry& r) {
    if (!r.once("audio"))
        return;
    using S = AudioSource;
    r.add<AudioSource>("AudioSource")
        .property<std::string>(
            "clip", [](const S& s) { return s.clip(); }, [](S& s, const std::string& v) { s.setClip(v); })
        .property<bool>(
            "loop", [](const S& s) { return s.loop(); }, [](S& s, bool v) { s.setLoop(v); })
        .property<bool>(
            "playOnAwake", [](const S& s) { return s.playOnAwake(); },
            [](S& s, bool v) { s.setPlayOnAwake(v); })
        .property<float>(
            "spatialBlend", [](const S& s) { return s.spatialBlend(); },
            [](S& s, float v) { s.setSpatialBlend(v); })
        .property<float>(
            "volume", [](const S& s) { return s.volume(); }, [](S& s, float v) { s.setVolume(v); })
        .property<float>(
            "pitch", [](const S& s) { return s.pitch(); }, [](S& s, float v) { s.setPitch(v); })
        // Read-only: a copied or loaded object starts silent unless it plays on awake.
        .property<bool>(
            "isPlaying", [](const S& s) { return s.isPlaying(); }, [](S&, bool) {})
        .op("Play", &S::play)
        .op("Stop", &S::stop)
        .op("Pause", &S::pause)
        .op("UnPause", &S::unPause)
        .op("PlayOneShot", static_cast<void (S::*)(const std::string&)>(&S::playOneShot));
    r.add<AudioListener>("AudioListener");
}

} // namespace eng
