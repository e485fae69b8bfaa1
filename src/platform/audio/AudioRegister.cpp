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
    ENG_REFLECT(r, AudioSource);
    ENG_REFLECT(r, AudioListener);
}

} // namespace eng
