// Automation scripts: the tokenizer on every line, then the whole runner on
// a loaded scene. Scripts that load scenes or run frames are only tokenized:
// "frames 2000000000" is slow by request, not a fault, and would stall the run.
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "app/App.h"
#include "platform/app/Engine.h"
#include "platform/app/ScriptRunner.h"
#include "vehicle/VehicleCommands.h"

namespace {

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
        vehicle::installVehicleCommands(*engine);
        if (engine->init() != 0 || !engine->world().loadSceneNow("RunnerTest"))
            __builtin_trap();
    }
};

bool runsFrames(const std::vector<std::string>& t) {
    static const char* slow[] = {"load", "frames", "wait"};
    for (const char* s : slow)
        if (!t.empty() && t[0] == s)
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup s;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::stringstream in(text);
    std::string line;
    bool slow = false;
    while (std::getline(in, line)) {
        std::string error;
        slow |= runsFrames(eng::ScriptRunner::tokenize(line, error));
    }
    if (slow)
        return 0;
    eng::ScriptRunner runner(*s.engine);
    runner.runText(text, "fuzz");
    return 0;
}
