// A phone may hand the game a new GL context when it comes back: everything
// the old one held is gone. The next frame must look as the last one did.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/App.h"
#include "platform/app/RenderModule.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderSystem.h"

namespace {

bool uniform(const eng::Image& img) {
    for (size_t i = 4; i < img.pixels.size(); i += 4)
        for (int c = 0; c < 3; ++c)
            if (img.pixels[i + c] != img.pixels[c])
                return false;
    return true;
}

} // namespace

TEST(ContextLoss, TheFrameAfterANewContextEqualsTheOneBefore) {
    {
        const char* scene = "Menu"; // 3D, textures, models and the UI, holding still
        app::registerAll();
        eng::EngineOptions o;
        o.offscreen = true;
        o.dataDir = (std::filesystem::temp_directory_path() / "parking_context_loss").string();
        std::filesystem::remove_all(o.dataDir);
        eng::Engine engine(o);
        app::addModules(engine);
        ASSERT_EQ(engine.init(), 0);
        ASSERT_TRUE(engine.world().loadSceneNow(scene)) << scene;
        auto* render = static_cast<eng::RenderModule*>(engine.module("render"));
        ASSERT_NE(render, nullptr);
        eng::RenderSystem* rs = eng::RenderSystem::of(engine.world());
        ASSERT_NE(rs, nullptr);

        // Frames until the picture holds still, so a difference later is the reset's.
        eng::Image before;
        bool still = false;
        for (int i = 0; i < 240 && !still; ++i) {
            engine.frame(1.0f / 60.0f);
            eng::Image shot = rs->renderer().captureScreen();
            still = i > 10 && shot.pixels == before.pixels;
            before = std::move(shot);
        }
        ASSERT_TRUE(still) << scene << " never holds still";
        ASSERT_FALSE(uniform(before)) << scene << " draws one flat colour";

        // The car's meshes let go of their CPU arrays once uploaded: the new
        // context gets them from the model file again.
        auto car = eng::RenderAssets::model("models/cars/sports.glb");
        ASSERT_TRUE(car);
        size_t released = 0;
        for (const eng::GltfModel::MeshEntry& e : car->meshes)
            released += e.mesh->cpuReleased();
        EXPECT_GT(released, car->meshes.size() / 4) << "drawn model meshes kept their CPU arrays";

        const eng::Renderer* old = &rs->renderer();
        ASSERT_TRUE(render->window().replaceContextForTesting());
        SDL_Event reset{};
        reset.type = SDL_RENDER_DEVICE_RESET;
        ASSERT_EQ(SDL_PushEvent(&reset), 1) << SDL_GetError();
        engine.frame(1.0f / 60.0f);
        EXPECT_NE(&rs->renderer(), old) << scene << ": the renderer of the lost context is still drawing";
        eng::Image after = rs->renderer().captureScreen();
        ASSERT_EQ(after.width, before.width);
        ASSERT_EQ(after.height, before.height);
        size_t differing = 0;
        for (size_t i = 0; i < after.pixels.size(); ++i)
            differing += after.pixels[i] != before.pixels[i];
        EXPECT_EQ(differing, 0u) << scene << ": " << differing << " channel values changed after the reset";
        engine.shutdown();
    }
}
