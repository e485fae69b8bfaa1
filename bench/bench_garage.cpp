// Costs of the garages, headless: one frame of the "Garage" scene (six cars on
// the stand, the catalogue and its five screens, the UI), a change of car in
// it, and a browse step of the "VehicleGarage", which replaces the car on
// display with a fresh copy of its template. Medians:
//   build/bench/bench_garage --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include "app/App.h"
#include "garage/CarSelector.h"
#include "garage/VehicleSelect.h"
#include "platform/app/Application.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/files/Files.h"
#include "platform/log/Log.h"
#include "platform/store/SaveStore.h"

namespace {

using namespace eng;

void setUp() {
    static bool done = false;
    if (done)
        return;
    done = true;
    Log::setQuiet(true);
    Application::setHeadless(true);
    Files::setAssetRoots({PARKING_SOURCE_ASSETS});
    app::registerAll();
}

struct GarageWorld {
    SaveStore store;
    World world;
    bool ok = false;
    explicit GarageWorld(const char* scene) {
        setUp();
        SaveStore::setCurrent(&store);
        World::setCurrent(&world);
        world.deterministicLoads = true;
        ok = world.loadSceneNow(scene);
        for (int i = 0; ok && i < 30; ++i)
            world.frame(1.0f / 60.0f);
    }
    ~GarageWorld() {
        World::setCurrent(nullptr);
        SaveStore::setCurrent(nullptr);
    }
};

void BM_GarageFrame(benchmark::State& state) {
    GarageWorld g("Garage");
    if (!g.ok) {
        state.SkipWithError("Garage did not load");
        return;
    }
    for (auto _ : state)
        g.world.frame(1.0f / 60.0f);
}
BENCHMARK(BM_GarageFrame)->Unit(benchmark::kMicrosecond);

// Next car and the frame that shows it (the screens reload their state for it).
void BM_GarageSwitchCar(benchmark::State& state) {
    GarageWorld g("Garage");
    auto* sel = g.ok ? g.world.findObjectOfType<garage::CarSelector>() : nullptr;
    if (!sel) {
        state.SkipWithError("no CarSelector");
        return;
    }
    for (auto _ : state) {
        sel->Next();
        g.world.frame(1.0f / 60.0f);
    }
}
BENCHMARK(BM_GarageSwitchCar)->Unit(benchmark::kMicrosecond);

// Next car in the classic garage: the old copy goes, a new one is made from
// its template and shown in the same frame.
void BM_VehicleGarageSwitchCar(benchmark::State& state) {
    GarageWorld g("VehicleGarage");
    auto* sel = g.ok ? g.world.findObjectOfType<garage::VehicleSelect>() : nullptr;
    if (!sel) {
        state.SkipWithError("no VehicleSelect");
        return;
    }
    bool forward = true;
    for (auto _ : state) {
        if (sel->ID == 5)
            forward = false;
        else if (sel->ID == 0)
            forward = true;
        forward ? sel->NextCar() : sel->PrevCar();
        g.world.frame(1.0f / 60.0f);
    }
}
BENCHMARK(BM_VehicleGarageSwitchCar)->Unit(benchmark::kMicrosecond);

} // namespace
