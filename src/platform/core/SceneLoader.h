#pragma once
// Scene loads of a world: at once, at the end of the frame that asked, or
// parsed in the background and swapped in at the end of a later frame.
#include <memory>
#include <string>
#include <vector>

namespace eng {

class World;

// A background scene load; progress runs from 0 to 1.
struct AsyncLoad {
    std::string scene;
    float progress = 0.0f;
    bool isDone = false;
    bool failed = false;
};

class SceneLoader {
  public:
    explicit SceneLoader(World& world);
    ~SceneLoader();
    SceneLoader(const SceneLoader&) = delete;
    SceneLoader& operator=(const SceneLoader&) = delete;

    // Reads and builds the scene now; false (logged) when it fails.
    bool loadNow(const std::string& name);
    // Kept until applyRequest; a later request replaces it.
    void request(const std::string& name) { requested_ = name; }
    void applyRequest();
    std::shared_ptr<AsyncLoad> loadAsync(const std::string& name);
    // End of a frame: background loads move on or swap in, then a requested
    // load takes effect.
    void endFrame();

    // Error text of the last load that failed (cleared when a scene loads).
    const std::string& lastError() const { return lastError_; }
    void clearError() { lastError_.clear(); }

  private:
    struct Job;
    // Parsed jobs swap in; the others report progress.
    void advanceBackgroundLoads();

    World& world_;
    std::string requested_;
    std::string lastError_;
    std::vector<std::shared_ptr<Job>> jobs_;
};

} // namespace eng
