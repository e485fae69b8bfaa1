// Scene and template files: parse, then build every object into a world.
// The first byte picks the path: even bytes build the rest as a scene, odd
// ones as a template that the scene then instantiates by name (so a template
// can name itself or another one).
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzSupport.h"
#include "app/App.h"
#include "platform/core/SceneFile.h"
#include "platform/core/World.h"
#include "platform/store/SaveStore.h"

namespace {

struct Setup {
    eng::World world;
    eng::SaveStore store;
    std::string assets;
    Setup() {
        fuzz::quietAssets();
        assets = fuzz::scratchDir("scene");
        eng::Files::makeDirs(assets + "/templates");
        auto roots = eng::Files::assetRoots();
        roots.insert(roots.begin(), assets);
        eng::Files::setAssetRoots(roots);
        app::registerAll();
        eng::World::setCurrent(&world);
        world.deterministicLoads = true;
        store.open(assets + "/profile.db");
        eng::SaveStore::setCurrent(&store);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup s;
    if (size == 0)
        return 0;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string error;
    if (data[0] % 2 == 0) {
        auto parsed = eng::SceneFile::parseText(text, "fuzz.json");
        if (parsed)
            eng::SceneFile::replaceScene(s.world, "Fuzz", *parsed, error);
        return 0;
    }
    if (FILE* f = std::fopen((s.assets + "/templates/FuzzT.json").c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    eng::SceneFile::clearTemplateCache();
    auto parsed = eng::SceneFile::parseText(R"({"objects": [{"template": "FuzzT"}]})", "fuzz.json");
    if (parsed)
        eng::SceneFile::replaceScene(s.world, "Fuzz", *parsed, error);
    return 0;
}
