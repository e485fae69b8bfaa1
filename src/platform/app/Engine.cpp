#include "platform/app/Engine.h"

#include <SDL_hints.h>
#ifdef __ANDROID__
#include <SDL_system.h>
#endif

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/app/Application.h"
#include "platform/app/ScriptRunner.h"
#include "platform/core/Random.h"
#include "platform/files/Files.h"
#include "platform/log/Log.h"
#include "platform/store/SaveStore.h"

namespace eng {

namespace {
std::string defaultDataDir() {
#ifdef __ANDROID__
    // The app's private files folder.
    if (const char* internal = SDL_AndroidGetInternalStoragePath())
        return internal;
#endif
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return Files::join(xdg, "parking");
    if (const char* home = std::getenv("HOME"); home && *home)
        return Files::join(home, ".local/share/parking");
    return "parking-data";
}

// On a phone the app's own folder on shared storage; a folder in the data folder elsewhere.
std::string defaultStorageDir(const std::string& data) {
#ifdef __ANDROID__
    // ROOT/Android/data/PACKAGE/files: the player reaches it over USB or with a
    // file manager, and the app reads it without any permission. The top of
    // shared storage is refused to apps from API 30 on.
    if (const char* external = SDL_AndroidGetExternalStoragePath())
        return external;
    LOG_WARN("no shared storage folder (%s); plate pictures and avatars come from the data folder",
             SDL_GetError());
#endif
    return Files::join(data, "storage");
}

std::vector<std::string> defaultAssetRoots() {
    std::vector<std::string> roots;
    if (const char* env = std::getenv("PARKING_ASSETS"); env && *env)
        roots.emplace_back(env);
    // The build's overlay (fonts copied at build time) sits next to the program.
    char buf[4096];
    // readlink adds no terminating zero, so the string is built from the returned length. On
    // failure n is negative and the two folders beside the program are left out.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) {
        std::string exe(buf, size_t(n));
        std::string dir = exe.substr(0, exe.rfind('/'));
        roots.push_back(Files::join(dir, "../assets"));
        roots.push_back(Files::join(dir, "assets"));
    }
#ifdef PARKING_SOURCE_ASSETS
    roots.emplace_back(PARKING_SOURCE_ASSETS);
#endif
    return roots;
}
} // namespace

Engine::Engine(EngineOptions options) : options_(std::move(options)), store_(std::make_unique<SaveStore>()) {
    World::setCurrent(&world_);
}

Engine::~Engine() {
    shutdown();
}

int Engine::init() {
    if (!options_.logFile.empty())
        Log::setFile(options_.logFile);
    Application::setHeadless(options_.headless);
    // A scripted run stopped by a signal ends the way a headless one does
    // (killed by it), not as a quit that the script might count as passed.
    if (!options_.script.empty())
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    world_.deterministicLoads = options_.headless;
    Screen::setWindowedOnly(options_.windowed || options_.offscreen);
    // A size asked for on the command line is the phone shape being looked
    // at: the menu's own resolution request must not undo it.
    if (options_.width > 0 && options_.height > 0)
        Screen::reportSize(options_.width, options_.height);
    Screen::setSizeFixed(options_.width > 0 && options_.height > 0);
    if (options_.hasSeed)
        Random::seed(options_.seed);
    if (Files::assetRoots().empty())
        Files::setAssetRoots(defaultAssetRoots());

    std::string data = options_.dataDir.empty() ? defaultDataDir() : options_.dataDir;
    if (!Files::makeDirs(data)) {
        LOG_ERROR("cannot create the data folder %s", data.c_str());
        return 2;
    }
    Files::setDataDir(data);
    std::string storage = options_.storageDir.empty() ? defaultStorageDir(data) : options_.storageDir;
    Files::makeDirs(storage);
    Files::setStorageDir(storage);

    store_->open(Files::join(data, "profile.db"));
    SaveStore::setCurrent(store_.get());
    // The profile is committed whenever the scene changes.
    world_.beforeSceneChange = [this](const std::string&) { store_->requestCommit(); };

    for (auto& m : modules_) {
        std::string error;
        if (!m->start(*this, error)) {
            LOG_ERROR("%s: %s", m->name(), error.c_str());
            return 2;
        }
    }
    initialised_ = true;
    return 0;
}

void Engine::shutdown() {
    // Lets the destructor call this again after an explicit shutdown without stopping the modules
    // twice.
    if (!initialised_)
        return;
    initialised_ = false;
    for (auto it = modules_.rbegin(); it != modules_.rend(); ++it)
        (*it)->shutdown(*this);
    // If another store has become current since, it must not be unset here.
    if (SaveStore::current() == store_.get()) {
        store_->close(2.0);
        SaveStore::setCurrent(nullptr);
    }
}

void Engine::addScriptCommand(std::string name, std::string usage, int minArgs, int maxArgs,
                              std::function<Status(ScriptCall&)> handler) {
    ScriptCommand c{std::move(name), std::move(usage), minArgs, maxArgs, std::move(handler)};
    // A replacement keeps the old command's place in the table, so the listing order does not
    // change.
    for (ScriptCommand& old : scriptCommands_)
        if (old.name == c.name) {
            old = std::move(c);
            return;
        }
    scriptCommands_.push_back(std::move(c));
}

EngineModule* Engine::module(std::string_view name) const {
    for (const auto& m : modules_)
        if (name == m->name())
            return m.get();
    return nullptr;
}

// The pointer goes into the vector, so a later addScriptCommand can invalidate it; use it at once.
const ScriptCommand* Engine::scriptCommand(const std::string& name) const {
    for (const ScriptCommand& c : scriptCommands_)
        if (c.name == name)
            return &c;
    return nullptr;
}

void Engine::pollEvents() {
    for (auto& m : modules_)
        m->poll(*this);
}

void Engine::frame(float dt) {
    pollEvents();
    world_.frame(dt);
    for (auto& m : modules_)
        m->present(*this);
}

void Engine::pause() {
    if (paused_)
        return;
    paused_ = true;
    // The system may end a background app without another word: the profile
    // must be on disk before this returns, within a bound the system accepts.
    if (store_->commitNow(kPauseFlushSeconds))
        LOG_INFO("app paused; profile on disk");
    else
        LOG_WARN("app paused; the profile did not reach the disk within %.1f s (kept in memory, retried)",
                 kPauseFlushSeconds);
    for (auto& m : modules_)
        m->pause(*this);
}

void Engine::resume() {
    if (!paused_)
        return;
    paused_ = false;
    for (auto& m : modules_)
        m->resume(*this);
    LOG_INFO("app resumed");
}

void Engine::lowMemory() {
    LOG_WARN("the system is short of memory: dropping caches");
    store_->requestCommit();
    for (auto& m : modules_)
        m->lowMemory(*this);
}

void Engine::terminating() {
    if (!store_->commitNow(kPauseFlushSeconds))
        LOG_WARN("app ending; the profile did not reach the disk within %.1f s", kPauseFlushSeconds);
    else
        LOG_INFO("app ending; profile on disk");
    Application::quit();
}

void Engine::deviceReset() {
    LOG_WARN("render: the GL context was lost; reloading every GPU resource");
    for (auto& m : modules_)
        m->deviceReset(*this);
}

int Engine::run() {
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    while (!Application::quitRequested()) {
        auto now = clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        if (options_.headless)
            dt = 1.0f / 60.0f;
        if (paused_) {
            pollEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            last = clock::now();
            continue;
        }
        frame(dt);
        if (!options_.headless && !options_.offscreen) {
            // Cap at about 60 frames a second when vsync is not available.
            auto spent = clock::now() - now;
            auto target = std::chrono::microseconds(16000);
            if (spent < target)
                std::this_thread::sleep_for(target - spent);
        }
    }
    return 0;
}

int Engine::runScript(const std::string& path) {
    ScriptRunner runner(*this);
    return runner.runFile(path);
}

} // namespace eng
