// Renderer figures: draw calls and CPU submission time for a 300-object scene
// with shadows, off-screen frame rate per quality level at 1280x720, and the
// time from opening the surface to the first finished frame.
// Run: SDL_VIDEODRIVER=offscreen bench_render --benchmark_repetitions=5 --benchmark_report_aggregates_only
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <chrono>
#include <memory>

#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/geometry/MeshFilter.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/window/Window.h"

namespace {

using namespace eng;

// Window, reported screen size and renderers all use this one size, so change it here only.
constexpr int kW = 1280, kH = 720;

// Opens the window on the first call and hands the same one to later benchmarks, which keeps its
// opening out of their loops. The static lives until the program exits.
Window& surface() {
    static Window w;
    if (!w.isOpen()) {
        WindowOptions o;
        o.mode = DisplayMode::Offscreen;
        o.width = kW;
        o.height = kH;
        w.open(o);
    }
    return w;
}

// A parking-lot-like scene: ground, 300 props from four meshes and three materials, a camera and the sun.
struct BenchScene {
    // Declared first and therefore destroyed last, after the meshes and materials held below.
    World world;
    RenderSystem* rs = nullptr;
    std::vector<MeshPtr> shapes = {meshes::cube(1.0f), meshes::sphere(0.5f, 20, 12),
                                   meshes::cylinder(0.3f, 1.2f, 16), meshes::cube(0.5f)};
    std::vector<MaterialPtr> mats;

    // Takes over the renderer, so the same scene can be drawn through GL or through the null
    // renderer and the figures compared.
    explicit BenchScene(std::unique_ptr<Renderer> r) {
        World::setCurrent(&world);
        Screen::reportSize(kW, kH);
        rs = &RenderSystem::install(world, std::move(r));
        GameObject* cam = world.createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->transform()->setPosition({0, 12, -30});
        cam->transform()->lookAt({0, 0, 10});
        cam->addComponent<Camera>()->post.bloom = true;
        GameObject* sun = world.createObject("Sun");
        sun->transform()->setEulerAngles({50, -30, 0});
        auto* l = sun->addComponent<Light>();
        l->type = LightType::Directional;
        l->shadows = true;
        for (Color c : {Color(0.8f, 0.2f, 0.2f), Color(0.2f, 0.5f, 0.9f), Color(0.9f, 0.8f, 0.3f)}) {
            auto m = std::make_shared<Material>();
            m->setColor(c);
            mats.push_back(m);
        }
        GameObject* ground = world.createObject("Ground");
        ground->addComponent<MeshFilter>()->mesh = meshes::plane(120, 1, 20);
        // The clone gives the ground a material object of its own, so it shares none with the
        // props.
        ground->addComponent<MeshRenderer>()->setSharedMaterial(mats[0]->clone());
        for (int i = 0; i < 300; ++i) {
            GameObject* go = world.createObject("Prop" + std::to_string(i));
            // Twenty columns by fifteen rows, 3 units apart: prop 47 falls in column 7, row 2, at
            // x = -9 and z = 6.
            go->transform()->setPosition({float(i % 20) * 3.0f - 30.0f, 0.6f, float(i / 20) * 3.0f});
            go->addComponent<MeshFilter>()->mesh = shapes[i % 4];
            // Shape and material repeat together every 12 props, so each of the 12 pairs is used
            // by 25 props. Prop 47 gets shape 3 and material 2. Changing this mix changes how much
            // there is to batch, and with it the draw call figures.
            go->addComponent<MeshRenderer>()->setSharedMaterial(mats[(i / 4) % 3]);
        }
    }
    // Runs before the members are destroyed, so the current-world pointer is cleared while the
    // world still exists.
    ~BenchScene() { World::setCurrent(nullptr); }
};

void BM_Submission300(benchmark::State& state) {
    // A GL context has to exist before createGlRenderer and the GL calls below.
    surface();
    BenchScene s(createGlRenderer(kW, kH));
    s.rs->renderer().setQuality(3);
    // An untimed frame, waited for to the end, keeps first-use work such as uploads out of the
    // measured frames.
    s.rs->render();
    glFinish();
    for (auto _ : state) {
        // CPU side only: gather the scene, sort, batch and issue GL calls.
        s.rs->render();
        state.PauseTiming();
        // Drains the GPU with the clock stopped, so that one frame's leftover work cannot stall
        // the next submission.
        glFinish();
        state.ResumeTiming();
    }
    state.counters["drawCalls"] = s.rs->renderer().stats().drawCalls;
    state.counters["shadowDrawCalls"] = s.rs->renderer().stats().shadowDrawCalls;
    // The 300 props and the ground.
    state.counters["objects"] = 301;
}
BENCHMARK(BM_Submission300)->Unit(benchmark::kMillisecond)->Iterations(40);

// The engine's own share of submission: gathering, culling, sorting and
// batching the same scene, without a GL driver underneath.
void BM_FrameBuild300(benchmark::State& state) {
    // No surface() call here, since the null renderer is run without a window.
    BenchScene s(createNullRenderer(kW, kH));
    for (auto _ : state)
        s.rs->render();
    state.counters["visible"] = s.rs->renderer().stats().visibleItems;
}
BENCHMARK(BM_FrameBuild300)->Unit(benchmark::kMillisecond);

// Unlike BM_Submission300, glFinish is inside the timed part, so each pass covers a frame from
// gathering to the end of its GPU work.
void BM_OffscreenFrame(benchmark::State& state) {
    surface();
    BenchScene s(createGlRenderer(kW, kH));
    const int level = static_cast<int>(state.range(0));
    s.rs->renderer().setQuality(level);
    s.rs->render();
    glFinish();
    for (auto _ : state) {
        s.rs->render();
        glFinish();
    }
    // kIsRate divides the count by the elapsed time: 10 frames in 0.05 s show as 200.
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = s.rs->renderer().stats().drawCalls;
}
// Runs quality levels 0 to 4. Real time matters because a wait in glFinish may use little CPU
// time.
BENCHMARK(BM_OffscreenFrame)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_StartupToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        // A new window for each pass, not the shared surface(), because opening it is part of the
        // measured start.
        Window w;
        WindowOptions o;
        o.mode = DisplayMode::Offscreen;
        o.width = kW;
        o.height = kH;
        if (!w.open(o)) {
            state.SkipWithError("no off-screen GL");
            return;
        }
        {
            // The inner block destroys the scene and its world before w.close() takes the window
            // away.
            BenchScene s(createGlRenderer(kW, kH));
            s.rs->render();
            glFinish();
        }
        state.PauseTiming();
        w.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
