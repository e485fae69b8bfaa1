#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/GltfModel.h"

namespace eng {

// Decodes the models a scene is about to load on a worker thread, so that
// work overlaps what the main thread must do first (opening the window and
// the GL context). RenderAssets::model takes a decoded model from here; a
// model the worker has not reached yet is left to the main thread, so it
// never waits for more than the one decode in progress.
class ModelPrefetch {
  public:
    ModelPrefetch() = default;
    ~ModelPrefetch();
    ModelPrefetch(const ModelPrefetch&) = delete;
    ModelPrefetch& operator=(const ModelPrefetch&) = delete;

    // Starts decoding the models scene `scene` names, less those in `loaded`
    // (already at hand); serves RenderAssets until stop().
    void start(const std::string& scene, std::vector<std::string> loaded = {});
    // Waits for the decode in progress, then frees what nobody took.
    void stop();

    // Blocks until the worker has been through its list (for tests).
    void wait();
    // A decoded `path`, or null when the caller should load it itself.
    std::shared_ptr<GltfModel> take(const std::string& path);

    // The running prefetch, if any (main thread only).
    static ModelPrefetch* active();

  private:
    enum class State { Queued, Decoding, Done, Taken };
    struct Entry {
        std::string path;
        State state = State::Queued;
        std::shared_ptr<GltfModel> model;
    };
    void work(std::string scene, std::vector<std::string> loaded);

    std::mutex mutex_;
    std::condition_variable changed_;
    bool listed_ = false;
    bool finished_ = false;
    bool stopping_ = false;
    std::vector<Entry> entries_;
    std::thread worker_;
};

} // namespace eng
