#include "platform/audio/AudioRegister.h"

#include <nlohmann/json.hpp>

#include "platform/audio/AudioClipCache.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneFile.h"

namespace eng {

namespace {
bool isClipPath(const std::string& s) {
    auto ends = [&](const char* e) {
        const size_t n = std::char_traits<char>::length(e);
        return s.size() > n && s.compare(s.size() - n, n, e) == 0;
    };
    return ends(".ogg") || ends(".wav");
}
void collectClips(const nlohmann::json& j, std::vector<std::string>& out) {
    if (j.is_string()) {
        if (isClipPath(j.get_ref<const std::string&>()))
            out.push_back(j.get<std::string>());
    } else if (j.is_structured()) {
        for (const auto& e : j)
            collectClips(e, out);
    }
}
} // namespace

void registerAudio(Registry& r) {
    // The scene's music and sounds decode beside its build.
    SceneFile::addPrefetcher([](const nlohmann::json& doc) {
        std::vector<std::string> clips;
        collectClips(doc, clips);
        AudioClipCache::prefetch(clips);
    });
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
