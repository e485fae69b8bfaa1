// Costs of driving: the drive step alone, one fixed step of a world holding a
// single car (drive step, gearbox, four wheels and the body), and a frame of
// the test-drive scene with the car driving. Medians:
//   build/bench/bench_vehicle --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include "garage/Register.h"
#include "paint/Register.h"

#include "platform/app/PlatformRegister.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/files/Files.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "vehicle/PlayerCarInput.h"
#include "vehicle/Register.h"
#include "vehicle/VehicleController2017.h"

namespace {

using namespace eng;
using namespace vehicle;

void setUp() {
    static bool done = false;
    if (done)
        return;
    done = true;
    Log::setQuiet(true);
    Files::setAssetRoots({PARKING_SOURCE_ASSETS});
    registerPlatform(Registry::instance());
    registerVehicle(Registry::instance());
    // The car templates carry the garage's loaders.
    garage::registerGarage(Registry::instance());
    paint::registerPaint(Registry::instance());
}

struct OneCar {
    World world;
    GameObject* car = nullptr;
    VehicleController2017* ctrl = nullptr;
    PlayerCarInput* input = nullptr;
    OneCar() {
        World::setCurrent(&world);
        world.deterministicLoads = true;
        GameObject* floor = world.createObject("Floor");
        floor->transform()->setPosition({0, -0.5f, 0});
        floor->addComponent<BoxCollider>()->setSize({20000, 1, 20000});
        car = world.instantiateTemplate("Car_Hatchback", Vec3{0, 0.05f, 0}, Quat{});
        ctrl = car->getComponent<VehicleController2017>();
        input = car->getComponent<PlayerCarInput>();
        input->scripted = true;
        for (int i = 0; i < 60; ++i)
            world.frame(0.02f);
        // Round and round at a steady pace, with the gearbox busy.
        input->scriptThrottle = 0.6f;
        input->scriptSteer = 0.35f;
        for (int i = 0; i < 300; ++i)
            world.frame(0.02f);
    }
    ~OneCar() { World::setCurrent(nullptr); }
};

void BM_DriveStep(benchmark::State& state) {
    setUp();
    OneCar w;
    for (auto _ : state) {
        w.ctrl->VehicleEngine();
        benchmark::DoNotOptimize(w.ctrl->Revs);
    }
}
BENCHMARK(BM_DriveStep);

// One frame of exactly one physics step: every car component, the gearbox, the
// wheel model on four wheels and Bullet's step of the car on its floor.
void BM_CarPhysicsStep(benchmark::State& state) {
    setUp();
    OneCar w;
    auto& physics = PhysicsSystem::of(w.world).physics();
    double wheelSeconds = 0;
    for (auto _ : state) {
        w.world.frame(0.02f);
        wheelSeconds += physics.lastWheelSeconds();
    }
    state.counters["wheel_model_us"] = benchmark::Counter(wheelSeconds * 1e6 / double(state.iterations()));
}
BENCHMARK(BM_CarPhysicsStep)->Unit(benchmark::kMicrosecond);

// The test-drive scene, headless: game logic and physics of one 60 Hz frame.
void BM_SandboxFrame(benchmark::State& state) {
    setUp();
    World world;
    World::setCurrent(&world);
    world.deterministicLoads = true;
    if (!world.loadSceneNow("Sandbox")) {
        state.SkipWithError("Sandbox did not load");
        return;
    }
    for (int i = 0; i < 30; ++i)
        world.frame(1.0f / 60.0f);
    PlayerCarInput* in = nullptr;
    if (GameObject* p = world.findWithTag("Player"))
        in = p->getComponent<PlayerCarInput>();
    if (!in) {
        state.SkipWithError("no player car");
        return;
    }
    in->scripted = true;
    in->scriptThrottle = 0.5f;
    in->scriptSteer = 0.3f;
    for (int i = 0; i < 120; ++i)
        world.frame(1.0f / 60.0f);
    for (auto _ : state)
        world.frame(1.0f / 60.0f);
    World::setCurrent(nullptr);
}
BENCHMARK(BM_SandboxFrame)->Unit(benchmark::kMicrosecond);

} // namespace
