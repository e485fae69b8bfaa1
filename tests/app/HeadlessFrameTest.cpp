// Headless runs draw nothing, so their frames build no render frame at all;
// the same scene with a renderer that draws does gather one.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/App.h"
#include "platform/render/RenderSystem.h"

TEST(HeadlessFrame, BuildsNoRenderFrame) {
    app::registerAll();
    eng::EngineOptions o;
    o.headless = true;
    o.dataDir = (std::filesystem::temp_directory_path() / "parking_headless_frame").string();
    eng::Engine engine(o);
    app::addModules(engine);
    ASSERT_EQ(engine.init(), 0);
    ASSERT_TRUE(engine.world().loadSceneNow("Sandbox"));
    for (int i = 0; i < 3; ++i)
        engine.frame(1.0f / 60.0f);
    eng::RenderSystem* rs = eng::RenderSystem::of(engine.world());
    ASSERT_NE(rs, nullptr);
    EXPECT_FALSE(rs->buildsFrames);
    EXPECT_TRUE(rs->lastFrame().items.empty()) << "a headless frame gathered draw items";
    EXPECT_TRUE(rs->lastFrame().cameras.empty());

    // The scene does hold what a drawing renderer would gather.
    eng::RenderFrame f;
    rs->buildFrame(f);
    EXPECT_FALSE(f.items.empty());
    EXPECT_FALSE(f.cameras.empty());
    engine.shutdown();
}
