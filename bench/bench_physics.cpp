// Physics step costs: the wheel model per wheel, and one fixed step of a
// level-sized world. Run with --benchmark_repetitions=5 for medians.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

using namespace eng;

constexpr float kStep = 0.02f;

std::shared_ptr<PhysicsMesh> gridFloor(int cells, float cellSize) {
    auto m = std::make_shared<PhysicsMesh>();
    float origin = -cells * cellSize * 0.5f;
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            m->vertices.push_back({origin + i * cellSize, 0, origin + j * cellSize});
            m->uvs.push_back({float(i) / float(cells), float(j) / float(cells)});
        }
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            uint32_t a = uint32_t(j * (cells + 1) + i), b = a + 1, c = a + uint32_t(cells + 1), d = c + 1;
            m->indices.insert(m->indices.end(), {a, c, d, a, d, b});
        }
    return m;
}

BodyId addCar(PhysicsWorld& w, const Vec3& pos, float yaw, bool wheels, std::vector<WheelId>* out,
              bool sleep = true) {
    BodyDesc bd;
    bd.pose = {pos, Quat::euler(0, yaw, 0)};
    bd.mass = 1400;
    bd.autoCenterOfMass = false;
    bd.centerOfMass = {0, 0.2f, 0};
    bd.allowSleep = sleep;
    BodyId b = w.createBody(bd);
    ColliderDesc cd;
    cd.size = {1.8f, 0.7f, 4.4f};
    cd.local = {{0, wheels ? 0.35f : -0.13f, 0}, {}};
    w.addCollider(b, cd);
    if (wheels) {
        const Vec3 mounts[4] = {{-0.8f, 0, 1.3f}, {0.8f, 0, 1.3f}, {-0.8f, 0, -1.3f}, {0.8f, 0, -1.3f}};
        for (const Vec3& m : mounts) {
            WheelSettings ws;
            ws.center = m;
            ws.radius = 0.33f;
            WheelId id = w.addWheel(b, ws);
            if (out)
                out->push_back(id);
        }
    }
    return b;
}

// 80,000-triangle floor, 200 static boxes, 20 parked cars, one driven car.
struct Level {
    PhysicsWorld world;
    BodyId player = kNoPhysicsId;
    std::vector<WheelId> wheels;
    // parked: 0 boxes kept awake, 1 boxes that may sleep, 2 cars on their own wheels kept awake.
    explicit Level(int parked = 1) {
        ColliderDesc floor;
        floor.shape = ColliderShape::Mesh;
        floor.mesh = gridFloor(200, 2.0f);
        world.addCollider(kNoPhysicsId, floor);
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> pos(-180.0f, 180.0f);
        for (int i = 0; i < 200; ++i) {
            ColliderDesc box;
            box.size = {1.0f + float(i % 5), 1.0f, 0.5f + float(i % 3)};
            box.local = {{pos(rng), 0.5f, pos(rng)}, Quat::euler(0, float(i * 37 % 360), 0)};
            world.addCollider(kNoPhysicsId, box);
        }
        for (int i = 0; i < 20; ++i)
            addCar(world, {-40.0f + 4.0f * float(i), 0.5f, 30}, 0, parked == 2, nullptr, parked == 1);
        player = addCar(world, {0, 0.5f, 0}, 0, true, &wheels);
        for (int i = 0; i < 200; ++i)
            world.step(kStep); // parked cars settle
        for (int k = 0; k < 4; ++k) {
            world.wheel(wheels[size_t(k)])->steerAngle = k < 2 ? 15.0f : 0.0f;
            world.wheel(wheels[size_t(k)])->motorTorque = k < 2 ? 0.0f : 250.0f;
        }
        for (int i = 0; i < 100; ++i)
            world.step(kStep);
    }
};

// Arg 1: parked cars may sleep (the steady state of a level); 0: parked boxes
// kept awake on the floor mesh; 2: parked cars on their wheels kept awake.
void BM_LevelStep(benchmark::State& state) {
    Log::setQuiet(true);
    Level level(int(state.range(0)));
    for (auto _ : state)
        level.world.step(kStep);
    state.counters["bodies"] = double(level.world.bodyCount());
}
BENCHMARK(BM_LevelStep)->Arg(1)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

// Time inside the wheel model only, per wheel, on the level world.
void BM_WheelUpdate(benchmark::State& state) {
    Log::setQuiet(true);
    Level level;
    for (auto _ : state) {
        level.world.step(kStep);
        int n = level.world.lastWheelUpdates();
        state.SetIterationTime(n > 0 ? level.world.lastWheelSeconds() / n : 0.0);
    }
}
BENCHMARK(BM_WheelUpdate)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
