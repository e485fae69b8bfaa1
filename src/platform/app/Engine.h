#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/ScriptCommand.h"
#include "platform/core/World.h"

namespace eng {

class SaveStore;
class Engine;

struct EngineOptions {
    bool headless = false;
    bool offscreen = false;
    bool windowed = false;
    std::string dataDir;
    std::string storageDir;
    std::string scene;
    std::string script;
    std::string logFile;
    // A line of renderer statistics every few seconds.
    bool logStats = false;
    uint32_t seed = 0;
    bool hasSeed = false;
    // The window's (or off-screen surface's) size in pixels; 0 keeps the stored or default size.
    int width = 0;
    int height = 0;
};

// A piece of the platform that plugs into the engine (window and renderer,
// audio, physics). Modules start in the order they were added.
class EngineModule {
  public:
    virtual ~EngineModule() = default;
    virtual const char* name() const = 0;
    // Adds its systems to the world; false (with `error`) stops start-up.
    virtual bool start(Engine& engine, std::string& error) = 0;
    // Once a frame before the world runs: platform events into the input layer.
    virtual void poll(Engine&) {}
    // After the world's frame: present the picture.
    virtual void present(Engine&) {}
    virtual void shutdown(Engine&) {}
    // The app went to the background and came back (sound stops and starts).
    virtual void pause(Engine&) {}
    virtual void resume(Engine&) {}
    // The system is short of memory: drop what can be loaded again.
    virtual void lowMemory(Engine&) {}
    // The GL context was lost and another one is current: remake every GPU
    // resource from its source.
    virtual void deviceReset(Engine&) {}
};

class Engine {
  public:
    explicit Engine(EngineOptions options);
    ~Engine();

    void addModule(std::unique_ptr<EngineModule> m) { modules_.push_back(std::move(m)); }
    // The module of that name (EngineModule::name), null when none was added.
    EngineModule* module(std::string_view name) const;
    // Sets up folders, the log, the store and every module; returns an exit
    // code (0 when the engine is ready).
    int init();
    void shutdown();

    World& world() { return world_; }
    SaveStore& store() { return *store_; }
    const EngineOptions& options() const { return options_; }

    // One frame: platform events, then the world's frame, then presenting.
    void frame(float dt);
    // Platform events only, as while paused: no world frame, nothing drawn.
    void pollEvents();
    // Interactive loop until the player quits.
    int run();
    // The app went to the background: the profile is committed and waited
    // for (at most kPauseFlushSeconds), the modules pause (sound off) and
    // frames stop until resume() (events are still polled).
    void pause();
    void resume();
    bool paused() const { return paused_; }
    // The system is short of memory: the profile is committed soon and the
    // modules drop their caches.
    void lowMemory();
    // The system is ending the app: the profile is committed and waited for,
    // then the loop stops.
    void terminating();
    // The GL context was replaced (a phone's app came back without it).
    void deviceReset();
    static constexpr double kPauseFlushSeconds = 1.0;
    // The headless automation runner (see ScriptRunner).
    int runScript(const std::string& path);

    // Filled by the renderer: writes the last frame to a PNG.
    std::function<bool(const std::string& path, std::string& error)> screenshot;
    // Commands that game folders add to the runner's table ("drive",
    // "autopilot"); `usage` starts with the name, the argument count is
    // checked against [minArgs, maxArgs] before `handler` runs. A second
    // command of the same name replaces the first.
    void addScriptCommand(std::string name, std::string usage, int minArgs, int maxArgs,
                          std::function<Status(ScriptCall&)> handler);
    const ScriptCommand* scriptCommand(const std::string& name) const;
    const std::vector<ScriptCommand>& scriptCommands() const { return scriptCommands_; }
    // Called after `teleport` moved an object (physics puts its body at rest).
    std::vector<std::function<void(GameObject&)>> onTeleport;
    // The event system's click on an element (UI toolkit); false + error when nothing received it.
    std::function<bool(GameObject&, std::string& error)> click;

  private:
    EngineOptions options_;
    World world_;
    std::unique_ptr<SaveStore> store_;
    std::vector<std::unique_ptr<EngineModule>> modules_;
    std::vector<ScriptCommand> scriptCommands_;
    bool initialised_ = false;
    bool paused_ = false;
};

} // namespace eng
