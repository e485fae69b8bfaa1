// The whole program's frame as players run it: every module (input, render,
// audio, physics, UI, tweens) around the real scenes, headless and off-screen:
// Sandbox, Sandbox with 20 more parked cars and the fullest parking level.
//   build-rel/bench/bench_game --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// Cars/N/straight and Cars/N/circling are N cars on a plane at 50 Hz, one
// physics step a frame, the drive bench/peer/run.sh repeats in the peer engine.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "app/App.h"
#include "parking/CollisionItem.h"
#include "parking/ParkingAutopilot.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/SaveStore.h"
#include "vehicle/PlayerCarInput.h"
#include "vehicle/SkidMarks.h"
#include "vehicle/SkidTrail.h"
#include "vehicle/VehicleController2017.h"

namespace {

using namespace eng;
using namespace vehicle;

enum class Display { Headless, Offscreen };

// One program: the engine with the app's modules, as main() builds it.
struct Program {
    std::unique_ptr<Engine> engine;

    explicit Program(Display d) {
        static bool registered = false;
        if (!registered) {
            registered = true;
            Log::setQuiet(true);
            app::registerAll();
        }
        if (d == Display::Offscreen)
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        EngineOptions o;
        o.headless = d == Display::Headless;
        o.offscreen = d == Display::Offscreen;
        o.dataDir = (std::filesystem::temp_directory_path() / "parking_bench_game").string();
        o.seed = 7;
        o.hasSeed = true;
        engine = std::make_unique<Engine>(o);
        app::addModules(*engine);
    }
    bool start() { return engine->init() == 0; }
    World& world() { return engine->world(); }
    void frames(int n, float dt) {
        for (int i = 0; i < n; ++i)
            engine->frame(dt);
    }
};

void drive(GameObject* car, float throttle, float steer) {
    if (auto* in = car ? car->getComponent<PlayerCarInput>() : nullptr) {
        in->scripted = true;
        in->scriptThrottle = throttle;
        in->scriptSteer = steer;
    }
}

// A bit-exact fingerprint of the cars after the drive: every transform's local
// placement, every body's velocity, every wheel's spin and every trail point.
// A change that only moves work around must leave it as it was; one that
// changes the wheel model's maths shows here first.
struct Fingerprint {
    uint32_t h = 2166136261u;
    void add(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        for (int i = 0; i < 4; ++i) {
            h ^= (bits >> (8 * i)) & 0xffu;
            h *= 16777619u;
        }
    }
    void add(const Vec3& v) {
        add(v.x);
        add(v.y);
        add(v.z);
    }
    void add(const Quat& q) {
        add(q.x);
        add(q.y);
        add(q.z);
        add(q.w);
    }
};

double fingerprint(World& w) {
    Fingerprint f;
    for (GameObject* root : w.roots())
        root->transform()->walk([&](Transform& t) {
            f.add(t.localPosition());
            f.add(t.localRotation());
            GameObject* go = t.gameObject();
            if (auto* rb = go->getComponent<Rigidbody>())
                f.add(rb->velocity());
            for (WheelCollider* wc : go->getComponents<WheelCollider>())
                f.add(wc->rpm());
            if (auto* trail = go->getComponent<SkidTrail>())
                for (const Vec3& p : trail->points())
                    f.add(p);
        });
    return double(f.h);
}

// The renderer's figures for the last frame (zero headless, where nothing is drawn).
void renderCounters(benchmark::State& state, World& w) {
    RenderSystem* rs = RenderSystem::of(w);
    if (!rs)
        return;
    const RenderStats& s = rs->renderer().stats();
    state.counters["draws"] = s.drawCalls;
    state.counters["shadow_draws"] = s.shadowDrawCalls;
    state.counters["triangles"] = s.triangles;
    state.counters["state_changes"] = s.stateChanges;
    state.counters["texture_MB"] = double(s.textureBytes) / 1e6;
    state.counters["buffer_MB"] = double(s.bufferBytes) / 1e6;
}

// Sandbox with the player's car circling; `parked` more cars stand in two rows
// beside the lot (the level scenes hold about 20).
void sandbox(benchmark::State& state, Display d, int parked) {
    Program p(d);
    if (!p.start()) {
        state.SkipWithError("the program did not start");
        return;
    }
    World& w = p.world();
    if (!w.loadSceneNow("Sandbox")) {
        state.SkipWithError("Sandbox did not load");
        return;
    }
    for (int i = 0; i < parked; ++i) {
        float x = -60.0f + 6.0f * float(i % 20);
        float z = i < 20 ? 60.0f : 72.0f;
        w.instantiateTemplate("Car_Saloon", Vec3{x, 0.05f, z}, Quat::euler(0, 90, 0));
    }
    p.frames(30, 1.0f / 60.0f);
    GameObject* player = w.findWithTag("Player");
    if (!player) {
        state.SkipWithError("no player car");
        return;
    }
    drive(player, 0.5f, 0.3f);
    p.frames(120, 1.0f / 60.0f);
    for (auto _ : state)
        p.engine->frame(1.0f / 60.0f);
    state.counters["objects"] = double(w.objectCount());
    renderCounters(state, w);
}

void BM_Sandbox_Headless(benchmark::State& s) {
    sandbox(s, Display::Headless, 0);
}
void BM_Sandbox_Offscreen(benchmark::State& s) {
    sandbox(s, Display::Offscreen, 0);
}
void BM_Sandbox20Parked_Headless(benchmark::State& s) {
    sandbox(s, Display::Headless, 20);
}
void BM_Sandbox20Parked_Offscreen(benchmark::State& s) {
    sandbox(s, Display::Offscreen, 20);
}
BENCHMARK(BM_Sandbox_Headless)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sandbox20Parked_Headless)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sandbox_Offscreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sandbox20Parked_Offscreen)->Unit(benchmark::kMicrosecond);

// The fullest parking level ("Full lot": 20 parked cars round the bay) with
// the player's car on the autopilot, ten seconds into its route.
// Loads the full lot and drives a second of its route; false (with the reason) when it cannot.
bool fullLot(benchmark::State& state, Program& p, size_t& parked) {
    if (!p.start()) {
        state.SkipWithError("the program did not start");
        return false;
    }
    World& w = p.world();
    p.engine->store().setInt("LevelID", 15);
    if (!w.loadSceneNow("Day_Scene")) {
        state.SkipWithError("Day_Scene did not load");
        return false;
    }
    p.frames(30, 1.0f / 60.0f);
    auto* pilot = w.findObjectOfType<parking::ParkingAutopilot>();
    parked = w.findObjectsOfType<parking::CollisionItemCar>().size();
    if (!pilot || parked < 20) {
        state.SkipWithError("the level lacks its route or its parked cars");
        return false;
    }
    pilot->Drive(true);
    p.frames(60, 1.0f / 60.0f);
    return true;
}

void level(benchmark::State& state, Display d) {
    Program p(d);
    size_t parked = 0;
    if (!fullLot(state, p, parked))
        return;
    for (auto _ : state)
        p.engine->frame(1.0f / 60.0f);
    state.counters["parked_cars"] = double(parked);
    renderCounters(state, p.world());
}

void BM_Level20Parked_Headless(benchmark::State& s) {
    level(s, Display::Headless);
}
void BM_Level20Parked_Offscreen(benchmark::State& s) {
    level(s, Display::Offscreen);
}
// Our CPU cost of the full lot's frame alone: gathering, culling (null
// renderer) and the visibility hooks, timed around the render step of frames
// that run headless otherwise.
void BM_Level20Parked_FrameBuild(benchmark::State& state) {
    Program p(Display::Headless);
    size_t parked = 0;
    if (!fullLot(state, p, parked))
        return;
    RenderSystem* rs = RenderSystem::of(p.world());
    if (!rs) {
        state.SkipWithError("no render system");
        return;
    }
    for (auto _ : state) {
        p.engine->frame(1.0f / 60.0f);
        rs->buildsFrames = true;
        const auto t0 = std::chrono::steady_clock::now();
        rs->render();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        rs->buildsFrames = false;
    }
    state.counters["items"] = double(rs->lastFrame().items.size());
}
BENCHMARK(BM_Level20Parked_Headless)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(BM_Level20Parked_FrameBuild)->Unit(benchmark::kMicrosecond)->Iterations(600)->UseManualTime();
BENCHMARK(BM_Level20Parked_Offscreen)->Unit(benchmark::kMicrosecond)->Iterations(60);

// The fullest level of each place, off-screen, from the chase camera on its
// route: frame time and what the renderer was asked to draw.
struct PlaceLevel {
    const char* scene;
    const char* levelKey;
    int level;
};
const PlaceLevel kPlaces[] = {{"Day_Lot", "LevelID", 15},
                              {"Track_Harbour", "Harbour.LevelID", 1},
                              {"Track_Airfield", "Airfield.LevelID", 0},
                              {"Track_Quarry", "Quarry.LevelID", 1}};

void BM_Place_Offscreen(benchmark::State& state) {
    const PlaceLevel& pl = kPlaces[state.range(0)];
    state.SetLabel(pl.scene);
    Program p(Display::Offscreen);
    if (!p.start()) {
        state.SkipWithError("the program did not start");
        return;
    }
    World& w = p.world();
    p.engine->store().setInt(pl.levelKey, pl.level);
    if (!w.loadSceneNow(pl.scene)) {
        state.SkipWithError("the place did not load");
        return;
    }
    p.frames(30, 1.0f / 60.0f);
    if (auto* pilot = w.findObjectOfType<parking::ParkingAutopilot>())
        pilot->Drive(true);
    p.frames(60, 1.0f / 60.0f);
    for (auto _ : state)
        p.engine->frame(1.0f / 60.0f);
    if (RenderSystem* rs = RenderSystem::of(w)) {
        const RenderStats& st = rs->renderer().stats();
        state.counters["drawCalls"] = st.drawCalls;
        state.counters["shadowDrawCalls"] = st.shadowDrawCalls;
        state.counters["triangles"] = st.triangles;
    }
}
BENCHMARK(BM_Place_Offscreen)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond)->Iterations(30);

// N cars on a wide plane, headless, 50 Hz with one physics step a frame.
// Straight: half throttle, wheels gripping. Circling: full throttle on full
// lock, so every tyre slides and lays skid trails.
void cars(benchmark::State& state, bool circling) {
    const int n = int(state.range(0));
    Program p(Display::Headless);
    if (!p.start()) {
        state.SkipWithError("the program did not start");
        return;
    }
    World& w = p.world();
    GameObject* floor = w.createObject("Floor");
    floor->setTag("Road");
    floor->transform()->setPosition({0, -0.5f, 0});
    floor->addComponent<BoxCollider>()->setSize({20000, 1, 20000});
    std::vector<GameObject*> made;
    for (int i = 0; i < n; ++i) {
        // Rows 30 m apart so circling cars (about 12 m across) never meet.
        float x = 30.0f * float(i % 5), z = 30.0f * float(i / 5);
        made.push_back(w.instantiateTemplate("Car_Hatchback", Vec3{x, 0.05f, z}, Quat{}));
    }
    p.frames(60, 0.02f);
    for (GameObject* c : made)
        drive(c, circling ? 1.0f : 0.5f, circling ? 1.0f : 0.0f);
    // Two seconds in: trails are laid and growing (they fill after about eight).
    p.frames(100, 0.02f);
    const unsigned long long v0 = w.lookupVersion();
    for (auto _ : state)
        p.engine->frame(0.02f);
    state.counters["lookup_changes"] = double(w.lookupVersion() - v0) / double(state.iterations());
    auto trails = w.findObjectsOfType<SkidTrail>();
    size_t points = 0;
    for (SkidTrail* t : trails)
        points += t->pointCount();
    state.counters["trails"] = double(trails.size());
    state.counters["trail_points"] = trails.empty() ? 0.0 : double(points) / double(trails.size());
    int sliding = 0;
    for (SkidMarks* m : w.findObjectsOfType<SkidMarks>())
        sliding += m->skiding;
    state.counters["sliding_wheels"] = sliding;
    float speed = 0;
    for (GameObject* c : made)
        if (auto* v = c->getComponent<VehicleController2017>())
            speed += v->currentSpeed / float(n);
    state.counters["speed"] = speed;
    state.counters["fingerprint"] = fingerprint(w);
}

void BM_Cars_Straight(benchmark::State& s) {
    cars(s, false);
}
void BM_Cars_Circling(benchmark::State& s) {
    cars(s, true);
}
// A fixed count keeps every run in the same stretch of the drive (trails
// growing); BENCH_GAME_FRAMES lengthens it for a profiler.
const int kIterations = std::getenv("BENCH_GAME_FRAMES") ? std::atoi(std::getenv("BENCH_GAME_FRAMES")) : 250;
BENCHMARK(BM_Cars_Straight)
    ->Arg(1)
    ->Arg(5)
    ->Arg(20)
    ->Arg(100)
    ->Iterations(kIterations)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Cars_Circling)
    ->Arg(1)
    ->Arg(5)
    ->Arg(20)
    ->Arg(100)
    ->Iterations(kIterations)
    ->Unit(benchmark::kMicrosecond);

} // namespace
