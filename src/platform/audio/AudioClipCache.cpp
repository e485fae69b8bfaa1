/*
 * Looks a path up in the map first, then in the assets, then as a plain file, and stores the
 * outcome whether or not a clip came of it.
 */
#include "platform/audio/AudioClipCache.h"

#include "platform/audio/AudioClip.h"
#include "platform/core/StartupTimes.h"
#include "platform/files/Files.h"
#include "platform/log/Log.h"

namespace eng {

std::shared_ptr<const AudioClip> AudioClipCache::get(const std::string& path) {
    if (path.empty())
        return nullptr;
    // A stored null is returned here as well, without another attempt to load.
    if (auto it = clips_.find(path); it != clips_.end())
        return it->second;
    StartupTimes::Scope timed("sounds");
    std::shared_ptr<const AudioClip> clip;
    if (auto bytes = Files::readAsset(path)) {
        clip = AudioClip::decode(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), path);
    } else if (Files::exists(path)) {
        // Outside the asset roots (tests, tools).
        clip = AudioClip::loadFile(path);
    } else {
        LOG_WARN("audio clip '%s' not found in the assets", path.c_str());
    }
    clips_.emplace(path, clip);
    return clip;
}

void AudioClipCache::put(const std::string& path, std::shared_ptr<const AudioClip> clip) {
    // Replaces an existing entry, including a remembered failure.
    clips_[path] = std::move(clip);
}

void AudioClipCache::trim() {
    for (auto it = clips_.begin(); it != clips_.end();) {
        // A count of 1 means only the map holds the clip. Null entries stay, so failed paths
        // remain remembered.
        if (it->second && it->second.use_count() == 1)
            it = clips_.erase(it);
        else
            ++it;
    }
}

} // namespace eng
