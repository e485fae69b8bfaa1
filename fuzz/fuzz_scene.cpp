// Scene and template files: parse, build every object into the headless
// game's world, then run a few frames, so start and update code meets what
// the file set. The first byte picks the path: even bytes build the rest as
// a scene, odd ones as a template that the scene then instantiates by name
// (so a template can name itself or another one).
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/App.h"
#include "platform/app/Application.h"
#include "platform/app/Engine.h"
#include "platform/core/SceneFile.h"
#include "platform/core/World.h"

namespace {

constexpr int kFrames = 4;

struct Setup {
    std::unique_ptr<eng::Engine> engine;
    std::string assets;
    Setup() {
        fuzz::quietAssets();
        assets = fuzz::scratchDir("scene");
        eng::Files::makeDirs(assets + "/templates");
        auto roots = eng::Files::assetRoots();
        roots.insert(roots.begin(), assets);
        eng::Files::setAssetRoots(roots);
        app::registerAll();
        eng::EngineOptions o;
        o.headless = true;
        o.dataDir = assets + "/data";
        engine = std::make_unique<eng::Engine>(o);
        app::addModules(*engine);
        if (engine->init() != 0)
            __builtin_trap();
        engine->world().deterministicLoads = true;
    }
};

// Objects kept across loads would pile up from one input to the next, and a
// paused clock would stop the next input's frames.
void clearWorld(eng::World& w) {
    // One root at a time, asked for afresh: a destroy hook may take other
    // roots with it.
    for (size_t left = w.roots().size() + 1000; left > 0; --left) {
        std::vector<eng::GameObject*> roots = w.roots();
        if (roots.empty())
            break;
        w.destroyImmediate(roots.front());
    }
    w.setTimeScale(1);
    eng::Application::clearQuit();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup s;
    if (size == 0)
        return 0;
    eng::World& w = s.engine->world();
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string error;
    bool built = false;
    if (data[0] % 2 == 0) {
        auto parsed = eng::SceneFile::parseText(text, "fuzz.json");
        if (parsed)
            built = eng::SceneFile::replaceScene(w, "Fuzz", *parsed, error);
    } else {
        if (FILE* f = std::fopen((s.assets + "/templates/FuzzT.json").c_str(), "wb")) {
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
        eng::SceneFile::clearTemplateCache();
        auto parsed = eng::SceneFile::parseText(R"({"objects": [{"template": "FuzzT"}]})", "fuzz.json");
        if (parsed)
            built = eng::SceneFile::replaceScene(w, "Fuzz", *parsed, error);
    }
    if (built)
        for (int i = 0; i < kFrames && !eng::Application::quitRequested(); ++i)
            s.engine->frame(1.0f / 60.0f);
    clearWorld(w);
    return 0;
}
