#include "platform/audio/AudioClipCache.h"

#include <algorithm>
#include <future>
#include <mutex>
#include <set>

#include "platform/audio/AudioClip.h"
#include "platform/core/StartupTimes.h"
#include "platform/files/Files.h"
#include "platform/log/Log.h"

namespace eng {

namespace {
std::shared_ptr<const AudioClip> decodeAsset(const std::string& path) {
    if (auto bytes = Files::readAsset(path))
        return AudioClip::decode(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), path);
    return nullptr;
}

struct Prefetch {
    std::mutex mutex;
    std::map<std::string, std::shared_future<std::shared_ptr<const AudioClip>>> pending;
    std::set<std::string> started; // each path is decoded ahead at most once
    std::vector<std::future<void>> workers;
    ~Prefetch() {
        for (auto& w : workers)
            w.wait();
    }
};
Prefetch& prefetched() {
    static Prefetch p;
    return p;
}
} // namespace

void AudioClipCache::prefetch(const std::vector<std::string>& paths) {
    Prefetch& pf = prefetched();
    auto jobs = std::make_shared<
        std::vector<std::pair<std::string, std::promise<std::shared_ptr<const AudioClip>>>>>();
    std::lock_guard lock(pf.mutex);
    for (const std::string& p : paths) {
        if (!pf.started.insert(p).second || !Files::assetExists(p))
            continue;
        std::promise<std::shared_ptr<const AudioClip>> promise;
        pf.pending.emplace(p, promise.get_future().share());
        jobs->emplace_back(p, std::move(promise));
    }
    if (jobs->empty())
        return;
    // Long music tracks would hold up the short clips behind them: a few threads share the list.
    const size_t threads = std::min<size_t>(jobs->size(), 4);
    for (size_t k = 0; k < threads; ++k)
        pf.workers.push_back(std::async(std::launch::async, [jobs, k, threads] {
            for (size_t i = k; i < jobs->size(); i += threads)
                (*jobs)[i].second.set_value(decodeAsset((*jobs)[i].first));
        }));
}

std::shared_ptr<const AudioClip> AudioClipCache::get(const std::string& path) {
    if (path.empty())
        return nullptr;
    if (auto it = clips_.find(path); it != clips_.end())
        return it->second;
    StartupTimes::Scope timed("sounds");
    std::shared_ptr<const AudioClip> clip;
    std::shared_future<std::shared_ptr<const AudioClip>> ahead;
    {
        Prefetch& pf = prefetched();
        std::lock_guard lock(pf.mutex);
        if (auto it = pf.pending.find(path); it != pf.pending.end()) {
            ahead = it->second;
            pf.pending.erase(it);
        }
    }
    if (ahead.valid() && (clip = ahead.get())) {
        // Decoded ahead; a failure falls through to the usual paths and their log lines.
    } else if (auto bytes = Files::readAsset(path)) {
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
    clips_[path] = std::move(clip);
}

void AudioClipCache::trim() {
    for (auto it = clips_.begin(); it != clips_.end();) {
        if (it->second && it->second.use_count() == 1)
            it = clips_.erase(it);
        else
            ++it;
    }
}

} // namespace eng
