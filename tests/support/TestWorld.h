#pragma once
// A headless world for tests: objects, scenes from JSON text, N frames.
#include <string>

#include "platform/core/Registry.h"
#include "platform/core/SceneFile.h"
#include "platform/core/World.h"
#include "platform/files/Files.h"

namespace testing_support {

inline void useSourceAssets() {
    if (eng::Files::assetRoots().empty())
        eng::Files::setAssetRoots(
            {std::string(PARKING_BUILD_DIR) + "/assets", std::string(PARKING_TEST_DIR) + "/../assets"});
}

struct TestWorld {
    eng::World world;
    float dt = 1.0f / 60.0f;

    TestWorld() {
        useSourceAssets();
        eng::World::setCurrent(&world);
        world.deterministicLoads = true;
    }
    ~TestWorld() { eng::World::setCurrent(nullptr); }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.frame(dt);
    }
    // Builds objects from scene JSON text; fails the test on a load error.
    bool build(const std::string& jsonText, std::string* errorOut = nullptr) {
        auto parsed = eng::SceneFile::parseText(jsonText, "test.json");
        std::string error = parsed.error();
        bool ok = parsed && eng::SceneFile::build(world, *parsed, "test.json", error);
        if (errorOut)
            *errorOut = error;
        return ok;
    }
};

} // namespace testing_support
