// Costs of the livery painter, headless, on the "Garage" scene's painter:
// one stamp (a decal sprite placed under the canvas container); what the
// frame pays when a save starts (copying the canvas's pictures and stamp
// placements and handing them to the writer thread; a save does this twice,
// when pressed and 0.2 s later); and, off the frame, the bake of the 1024
// square canvas with 40 stamps on it, the PNG encode and the atomic write.
// Medians:
//   build/bench/bench_paint --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/App.h"
#include "paint/LiveryCanvas.h"
#include "paint/LiveryFile.h"
#include "paint/LiveryWriter.h"
#include "paint/TexturePainter.h"
#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/files/Files.h"
#include "platform/log/Log.h"
#include "platform/render/RenderAssets.h"
#include "platform/store/SaveStore.h"

namespace {

using namespace eng;

struct PainterWorld {
    SaveStore store;
    World world;
    paint::TexturePainter* painter = nullptr;
    std::string dataDir = (std::filesystem::temp_directory_path() / "bench_paint").string();

    PainterWorld() {
        Log::setQuiet(true);
        Application::setHeadless(true);
        Files::setAssetRoots({PARKING_SOURCE_ASSETS});
        std::filesystem::create_directories(dataDir);
        Files::setDataDir(dataDir);
        app::registerAll();
        SaveStore::setCurrent(&store);
        World::setCurrent(&world);
        world.deterministicLoads = true;
        if (!world.loadSceneNow("Garage"))
            return;
        if (GameObject* panel = world.findPath("Canvas/Livery Panel"))
            panel->setActive(true);
        for (int i = 0; i < 40; ++i)
            world.frame(1.0f / 60.0f);
        if (GameObject* go = world.findPath("Canvas/Livery Panel/Livery Painter"))
            painter = go->getComponent<paint::TexturePainter>();
    }
    ~PainterWorld() {
        World::setCurrent(nullptr);
        SaveStore::setCurrent(nullptr);
        std::filesystem::remove_all(dataDir);
    }
    void clear() {
        painter->DeleteAll();
        world.frame(1.0f / 60.0f);
    }
    void stamp(int n) {
        const char* zones[] = {"Hood", "Left", "Right", "Front", "Back"};
        for (int i = 0; i < n; ++i) {
            painter->BrushZone(zones[i % 5]);
            painter->SetBrushDecal(i % 12);
            painter->ApplyDecals();
        }
    }
    paint::LiverySnapshot snapshot() const {
        return paint::snapshotLivery(painter->baseMaterial->mainTexture().get(), Color::white(),
                                     painter->brushContainer->transform(), 0.5f, 1024, 1024);
    }
    Image bake() const { return paint::bakeLivery(snapshot()); }
    // False, with the bench marked skipped, when the scene has no painter.
    bool ready(benchmark::State& state) const {
        if (!painter)
            state.SkipWithError("no livery painter in the Garage scene");
        return painter != nullptr;
    }
};

void BM_Stamp(benchmark::State& state) {
    PainterWorld w;
    if (!w.ready(state))
        return;
    int placed = 0;
    for (auto _ : state) {
        w.painter->ApplyDecals();
        if (++placed == 200) {
            state.PauseTiming();
            w.clear();
            placed = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_Stamp)->Unit(benchmark::kMicrosecond);

void BM_SaveFrameSide(benchmark::State& state) {
    PainterWorld w;
    if (!w.ready(state))
        return;
    w.stamp(40);
    for (auto _ : state) {
        auto done = paint::LiveryWriter::instance().submit(7, w.snapshot());
        state.PauseTiming();
        done.wait();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveFrameSide)->Unit(benchmark::kMillisecond);

// The rest runs on the writer thread, off the frame.
void BM_BakeLivery1024(benchmark::State& state) {
    PainterWorld w;
    if (!w.ready(state))
        return;
    w.stamp(40);
    for (auto _ : state)
        benchmark::DoNotOptimize(w.bake());
}
BENCHMARK(BM_BakeLivery1024)->Unit(benchmark::kMillisecond);

void BM_EncodeAndWriteLivery1024(benchmark::State& state) {
    PainterWorld w;
    if (!w.ready(state))
        return;
    w.stamp(40);
    Image img = w.bake();
    for (auto _ : state)
        benchmark::DoNotOptimize(paint::saveLiveryImage(7, img));
}
BENCHMARK(BM_EncodeAndWriteLivery1024)->Unit(benchmark::kMillisecond);

void BM_FlattenAndSave1024(benchmark::State& state) {
    PainterWorld w;
    if (!w.ready(state))
        return;
    w.stamp(40);
    for (auto _ : state)
        benchmark::DoNotOptimize(paint::saveLiveryImage(7, w.bake()));
}
BENCHMARK(BM_FlattenAndSave1024)->Unit(benchmark::kMillisecond);

} // namespace
