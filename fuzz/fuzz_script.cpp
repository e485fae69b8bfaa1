// Automation scripts: the tokenizer on every line, then the whole runner on
// a small scene, `load`, `frames` and `wait` included. Scripts that would
// load a large scene or run more than a few hundred frames are only
// tokenized: "frames 2000000000" is slow by request, not a fault.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "app/App.h"
#include "parking/ParkingCommands.h"
#include "platform/app/Application.h"
#include "platform/app/Engine.h"
#include "platform/app/ScriptRunner.h"
#include "vehicle/VehicleCommands.h"

namespace {

// Test scenes of a few objects each.
const char* const kSmallScenes[] = {"RunnerTest", "SpawnerTest",     "SpawnerTestParked",
                                    "LookBook",   "LevelCheckOwned", "LevelCheckSelected",
                                    "MyGarage2",  "Lowgarage"};
constexpr double kMaxFrames = 600;

struct Setup {
    std::unique_ptr<eng::Engine> engine;
    Setup() {
        fuzz::quietAssets();
        std::freopen("/dev/null", "w", stdout);
        app::registerAll();
        eng::EngineOptions o;
        o.headless = true;
        o.dataDir = fuzz::scratchDir("script");
        engine = std::make_unique<eng::Engine>(o);
        app::addModules(*engine);
        vehicle::installVehicleCommands(*engine);
        parking::installParkingCommands(*engine);
        if (engine->init() != 0 || !engine->world().loadSceneNow("RunnerTest"))
            __builtin_trap();
    }
};

bool smallScene(const std::string& name) {
    for (const char* s : kSmallScenes)
        if (name == s)
            return true;
    return false;
}

double number(const std::string& s) {
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    return end == s.c_str() ? 0 : v;
}

// Roughly the frames a script asks for, or -1 when it loads a scene that is
// not small. A word the runner refuses stops it there, so counting past that
// point only makes the estimate larger.
double framesAskedFor(const std::string& text) {
    std::stringstream in(text);
    std::string line;
    double dt = 1.0 / 60.0, frames = 0;
    while (std::getline(in, line)) {
        std::string error;
        auto t = eng::ScriptRunner::tokenize(line, error);
        if (t.size() < 2)
            continue;
        if (t[0] == "load" && !smallScene(t[1]))
            return -1;
        if (t[0] == "frames")
            frames += std::fabs(number(t[1]));
        else if (t[0] == "dt" && number(t[1]) > 0)
            dt = number(t[1]);
        else if (t[0] == "wait")
            frames += std::fabs(number(t[1])) / dt + 1;
        else if (t[0] == "key" && t[1] == "tap")
            frames += 1;
        if (!(frames <= kMaxFrames))
            return frames;
    }
    return frames;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup s;
    std::string text(reinterpret_cast<const char*>(data), size);
    double frames = framesAskedFor(text);
    if (!(frames >= 0 && frames <= kMaxFrames))
        return 0;
    // Every input starts on the same small scene, whatever the last one loaded.
    eng::World& w = s.engine->world();
    if (w.activeSceneName() != "RunnerTest" && !w.loadSceneNow("RunnerTest"))
        __builtin_trap();
    eng::ScriptRunner runner(*s.engine);
    runner.runText(text, "fuzz");
    w.setTimeScale(1);
    eng::Application::clearQuit();
    return 0;
}
