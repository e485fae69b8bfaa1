#include "platform/render/ModelPrefetch.h"

#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/core/SceneFile.h"
#include "platform/files/Files.h"

namespace eng {

namespace {
ModelPrefetch* g_active = nullptr;
}

ModelPrefetch::~ModelPrefetch() {
    stop();
}

ModelPrefetch* ModelPrefetch::active() {
    return g_active;
}

void ModelPrefetch::start(const std::string& scene, std::vector<std::string> loaded) {
    stop();
    {
        std::lock_guard lock(mutex_);
        entries_.clear();
        listed_ = false;
        finished_ = false;
        stopping_ = false;
    }
    g_active = this;
    worker_ =
        std::thread([this, scene, loaded = std::move(loaded)]() mutable { work(scene, std::move(loaded)); });
}

void ModelPrefetch::stop() {
    // Another prefetch may have become active since, so only this object's own registration is
    // withdrawn.
    if (g_active == this)
        g_active = nullptr;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    // Joined without holding mutex_, because the worker needs that lock to finish its current
    // entry.
    if (worker_.joinable())
        worker_.join();
    std::lock_guard lock(mutex_);
    entries_.clear();
}

void ModelPrefetch::work(std::string scene, std::vector<std::string> loaded) {
    std::vector<std::string> paths = SceneFile::assetsNamedBy(scene, {".glb", ".gltf"});
    size_t left = 0;
    {
        std::lock_guard lock(mutex_);
        for (std::string& p : paths)
            if (std::find(loaded.begin(), loaded.end(), p) == loaded.end())
                entries_.push_back(Entry{std::move(p), State::Queued, nullptr});
        listed_ = true;
        left = entries_.size();
    }
    changed_.notify_all();
    // From the back of the list: the scene's build asks from the front, and a
    // model the build reaches first it decodes itself, so the two meet halfway
    // rather than the build waiting on each model in turn.
    for (;;) {
        std::string path;
        size_t i = 0;
        {
            std::lock_guard lock(mutex_);
            while (left > 0 && entries_[left - 1].state != State::Queued)
                --left;
            if (stopping_ || left == 0)
                break;
            i = --left;
            entries_[i].state = State::Decoding;
            path = entries_[i].path;
        }
        std::shared_ptr<GltfModel> model;
        if (std::optional<std::string> bytes = Files::readAsset(path))
            model = loadGltf(*bytes, path);
        {
            std::lock_guard lock(mutex_);
            entries_[i].model = std::move(model);
            entries_[i].state = State::Done;
        }
        changed_.notify_all();
    }
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
    }
    changed_.notify_all();
#ifdef __GLIBC__
    // The decoders' scratch memory sits free in this thread's own heap; give
    // it back, or it counts against the program's peak.
    malloc_trim(0);
#endif
}

void ModelPrefetch::wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return finished_ || !worker_.joinable(); });
}

std::shared_ptr<GltfModel> ModelPrefetch::take(const std::string& path) {
    std::unique_lock lock(mutex_);
    // Until the worker has listed the scene's models, any request may be one of them.
    changed_.wait(lock, [&] { return listed_ || stopping_; });
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.path == path; });
    if (it == entries_.end())
        return nullptr;
    // Marking it Taken keeps the worker from decoding a model the caller now loads itself.
    if (it->state == State::Queued) {
        it->state = State::Taken;
        return nullptr;
    }
    changed_.wait(lock, [&] { return it->state != State::Decoding; });
    // A model that failed to decode is loaded again by the caller, which logs why.
    if (it->state != State::Done)
        return nullptr;
    it->state = State::Taken;
    return std::move(it->model);
}

} // namespace eng
