// A showroom frame with the car exploded, its labels shown and the lamp
// flares lit: our own CPU work for one 60 Hz frame (game logic, tweens, UI
// and building the render frame, drawn by the null renderer), and the draw
// calls the GL renderer issues for the same frame off-screen. Medians:
//   SDL_VIDEODRIVER=offscreen build/bench/bench_showroom --benchmark_repetitions=5
//   --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include "platform/app/PlatformRegister.h"
#include "platform/core/Registry.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/files/Files.h"
#include "platform/log/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/window/Window.h"
#include "profile/Register.h"
#include "showroom/Explode.h"
#include "showroom/Register.h"

namespace {

using namespace eng;

constexpr int kW = 1280, kH = 720;

void setUp() {
    static bool done = false;
    if (done)
        return;
    done = true;
    Log::setQuiet(true);
    Files::setAssetRoots({PARKING_SOURCE_ASSETS});
    registerPlatform(Registry::instance());
    profile::registerProfile(Registry::instance());
    showroom::registerShowroom(Registry::instance());
}

// Loads the showroom and presses both buttons, then lets every tween settle.
struct LitExplodedShowroom {
    World world;
    RenderSystem* rs = nullptr;
    bool ok = false;
    explicit LitExplodedShowroom(std::unique_ptr<Renderer> r) {
        setUp();
        World::setCurrent(&world);
        Screen::reportSize(kW, kH);
        world.deterministicLoads = true;
        rs = &RenderSystem::install(world, std::move(r));
        if (!world.loadSceneNow("Showroom"))
            return;
        world.runStartsNow();
        auto* lights = world.findObjectOfType<showroom::UILightFlare>();
        auto* explode = world.findObjectOfType<showroom::UIExplode>();
        if (!lights || !explode)
            return;
        for (int i = 0; i < 5; ++i)
            world.frame(1.0f / 60.0f);
        lights->ClickButton();
        for (int i = 0; i < 60; ++i)
            world.frame(1.0f / 60.0f);
        // The lights go out when the car explodes; light them again once it has.
        explode->ClickButton();
        for (int i = 0; i < 60; ++i)
            world.frame(1.0f / 60.0f);
        lights->ClickButton(); // off
        for (int i = 0; i < 90; ++i)
            world.frame(1.0f / 60.0f);
        lights->ClickButton(); // on again
        for (int i = 0; i < 120; ++i)
            world.frame(1.0f / 60.0f);
        ok = true;
    }
    ~LitExplodedShowroom() { World::setCurrent(nullptr); }
};

void BM_ShowroomFrame(benchmark::State& state) {
    LitExplodedShowroom s(createNullRenderer(kW, kH));
    if (!s.ok) {
        state.SkipWithError("the showroom did not load");
        return;
    }
    for (auto _ : state)
        s.world.frame(1.0f / 60.0f);
    state.counters["visible"] = s.rs->renderer().stats().visibleItems;
}
BENCHMARK(BM_ShowroomFrame)->Unit(benchmark::kMicrosecond);

void BM_ShowroomDrawCalls(benchmark::State& state) {
    static Window window;
    if (!window.isOpen()) {
        WindowOptions o;
        o.mode = DisplayMode::Offscreen;
        o.width = kW;
        o.height = kH;
        if (!window.open(o)) {
            state.SkipWithError("no off-screen GL");
            return;
        }
    }
    LitExplodedShowroom s(createGlRenderer(kW, kH));
    if (!s.ok) {
        state.SkipWithError("the showroom did not load");
        return;
    }
    for (auto _ : state) {
        s.world.frame(1.0f / 60.0f);
        glFinish();
    }
    state.counters["drawCalls"] = s.rs->renderer().stats().drawCalls;
    state.counters["shadowDrawCalls"] = s.rs->renderer().stats().shadowDrawCalls;
}
BENCHMARK(BM_ShowroomDrawCalls)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace
