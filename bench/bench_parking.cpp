// Costs of a parking level, headless: one 60 Hz frame of the fullest level
// (the player's car driven by the autopilot past 20 parked cars, cones, bay
// sensors and a running clock) and loading the whole level scene. Medians:
//   build/bench/bench_parking --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include "app/App.h"
#include "parking/CollisionItem.h"
#include "parking/ParkingAutopilot.h"
#include "platform/core/World.h"
#include "platform/files/Files.h"
#include "platform/log/Log.h"
#include "platform/store/SaveStore.h"

namespace {

using namespace eng;

// "Full lot": 20 parked cars round the bay.
constexpr int kFullestLevel = 15;

void setUp() {
    static bool done = false;
    if (done)
        return;
    done = true;
    Log::setQuiet(true);
    Files::setAssetRoots({PARKING_SOURCE_ASSETS});
    app::registerAll();
}

void BM_LevelFrame(benchmark::State& state) {
    setUp();
    SaveStore store;
    SaveStore::setCurrent(&store);
    store.setInt("LevelID", kFullestLevel);
    World world;
    World::setCurrent(&world);
    world.deterministicLoads = true;
    if (!world.loadSceneNow("Day_Scene")) {
        state.SkipWithError("Day_Scene did not load");
        return;
    }
    for (int i = 0; i < 30; ++i)
        world.frame(1.0f / 60.0f);
    auto* pilot = world.findObjectOfType<parking::ParkingAutopilot>();
    size_t parked = world.findObjectsOfType<parking::CollisionItemCar>().size();
    if (!pilot || parked < 20) {
        state.SkipWithError("the level lacks its route or its parked cars");
        return;
    }
    pilot->Drive(true);
    for (int i = 0; i < 60; ++i)
        world.frame(1.0f / 60.0f);
    for (auto _ : state)
        world.frame(1.0f / 60.0f);
    state.counters["parked_cars"] = double(parked);
    World::setCurrent(nullptr);
    SaveStore::setCurrent(nullptr);
}
// Ten seconds of driving, within the route's run into the bay.
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

void BM_LevelSceneLoad(benchmark::State& state) {
    setUp();
    SaveStore store;
    SaveStore::setCurrent(&store);
    store.setInt("LevelID", kFullestLevel);
    World world;
    World::setCurrent(&world);
    world.deterministicLoads = true;
    for (auto _ : state) {
        if (!world.loadSceneNow("Day_Scene")) {
            state.SkipWithError("Day_Scene did not load");
            break;
        }
        // The first frame starts the level: its car is spawned and its objects wake.
        world.frame(1.0f / 60.0f);
    }
    World::setCurrent(nullptr);
    SaveStore::setCurrent(nullptr);
}
BENCHMARK(BM_LevelSceneLoad)->Unit(benchmark::kMillisecond);

} // namespace
