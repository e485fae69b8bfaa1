/*
 * Loads scenes for a world by reading a JSON document and handing it to SceneFile::replaceScene.
 * Immediate and requested loads do both steps in one call, while loadAsync reads on another thread
 * and leaves a Job that endFrame polls. Only the read leaves the calling thread; the swap happens
 * inside endFrame.
 */
#include "platform/core/SceneLoader.h"

#include <algorithm>
#include <chrono>
#include <future>

#include "platform/core/SceneFile.h"
#include "platform/core/StartupTimes.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace eng {

struct SceneLoader::Job {
    std::shared_ptr<AsyncLoad> op;
    std::future<Result<nlohmann::json>> future;
    bool parsed = false;
    Result<nlohmann::json> result = Status::failure("not read yet");
};

SceneLoader::SceneLoader(World& world) : world_(world) {}

// Destroying an unfinished job blocks until its read ends, because a future from std::async waits
// in its destructor.
SceneLoader::~SceneLoader() = default;

bool SceneLoader::loadNow(const std::string& name) {
    StartupTimes::beginScene(name, world_.frameCount());
    if (world_.sceneLoadStarting)
        world_.sceneLoadStarting(name);
    // Reading comes before replaceScene, so an unreadable file returns without unloading the
    // current scene.
    Result<nlohmann::json> parsed = SceneFile::readScene(name);
    if (!parsed) {
        lastError_ = parsed.error();
        LOG_ERROR("%s", parsed.error().c_str());
        return false;
    }
    std::string error;
    if (!SceneFile::replaceScene(world_, name, *parsed, error)) {
        lastError_ = error;
        return false;
    }
    return true;
}

void SceneLoader::applyRequest() {
    if (requested_.empty())
        return;
    std::string name;
    // Emptying requested_ before the load keeps a request made during it for the next
    // applyRequest.
    name.swap(requested_);
    loadNow(name);
}

std::shared_ptr<AsyncLoad> SceneLoader::loadAsync(const std::string& name) {
    auto job = std::make_shared<Job>();
    job->op = std::make_shared<AsyncLoad>();
    job->op->scene = name;
    job->future = std::async(std::launch::async, [name] { return SceneFile::readScene(name); });
    jobs_.push_back(job);
    return job->op;
}

void SceneLoader::endFrame() {
    advanceBackgroundLoads();
    applyRequest();
}

void SceneLoader::advanceBackgroundLoads() {
    for (size_t i = 0; i < jobs_.size();) {
        std::shared_ptr<Job> job = jobs_[i];
        if (!job->parsed) {
            // Deterministic runs wait for the parse, so every run sees the same frames.
            if (world_.deterministicLoads ||
                job->future.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
                job->result = job->future.get();
                job->parsed = true;
                job->op->progress = 0.9f;
            } else {
                // Progress counts polls, not bytes: 0.1, 0.2 and so on, held at 0.85 until the
                // parse is in.
                job->op->progress = std::min(0.85f, job->op->progress + 0.1f);
            }
            // A job parsed in this pass swaps in on the next call at the earliest, so 0.9 can be
            // seen first.
            ++i;
            continue;
        }
        // The local shared_ptr keeps the job alive after the erase, and i stays put because the
        // next job moves into this slot.
        jobs_.erase(jobs_.begin() + long(i));
        if (!job->result) {
            lastError_ = job->result.error();
            LOG_ERROR("%s", job->result.error().c_str());
            job->op->failed = true;
            job->op->isDone = true;
            continue;
        }
        // The background scene wins over a load requested in the same frame.
        requested_.clear();
        // Parsed while the old scene ran: the entry the player waits for starts here.
        StartupTimes::beginScene(job->op->scene, world_.frameCount());
        if (world_.sceneLoadStarting)
            world_.sceneLoadStarting(job->op->scene);
        std::string error;
        if (SceneFile::replaceScene(world_, job->op->scene, *job->result, error)) {
            job->op->progress = 1.0f;
        } else {
            lastError_ = error;
            job->op->failed = true;
        }
        // Set on success and failure alike, so callers must also check failed.
        job->op->isDone = true;
    }
}

} // namespace eng
