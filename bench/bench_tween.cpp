// Tween costs: one frame with N transform tweens playing, and starting then
// killing tweens on a thousand objects.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/tween/Tween.h"

namespace {

void BM_FrameWithScaleTweens(benchmark::State& state) {
    eng::Log::setQuiet(true);
    eng::World world;
    eng::World::setCurrent(&world);
    const int n = int(state.range(0));
    for (int i = 0; i < n; ++i) {
        eng::Transform* t = world.createObject("swatch")->transform();
        eng::Tween::scale(t, 2.0f, 1.0f).setLoops(-1, eng::LoopType::Yoyo).setDelay(0.001f * i);
    }
    world.frame(1.0f / 60);
    for (auto _ : state)
        world.frame(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * n);
    eng::World::setCurrent(nullptr);
}
BENCHMARK(BM_FrameWithScaleTweens)->Arg(100)->Arg(1000)->Arg(10000);

// The same frame without tweens, to separate the world's own cost.
void BM_FrameWithoutTweens(benchmark::State& state) {
    eng::World world;
    eng::World::setCurrent(&world);
    for (int i = 0; i < int(state.range(0)); ++i)
        world.createObject("swatch");
    for (auto _ : state)
        world.frame(1.0f / 60);
    eng::World::setCurrent(nullptr);
}
BENCHMARK(BM_FrameWithoutTweens)->Arg(1000)->Arg(10000);

// Starting the tweens of an exploding car of a thousand parts (two each).
void BM_StartTweens(benchmark::State& state) {
    eng::Log::setQuiet(true);
    eng::World world;
    eng::World::setCurrent(&world);
    std::vector<eng::Transform*> ts;
    for (int i = 0; i < 1000; ++i)
        ts.push_back(world.createObject("part")->transform());
    for (auto _ : state) {
        for (eng::Transform* t : ts) {
            eng::Tween::move(t, {1, 2, 3}, 0.3f).setDelay(0.1f);
            eng::Tween::scale(t, 0.0f, 0.3f).setDelay(0.4f);
        }
        state.PauseTiming();
        eng::Tween::killAll(world);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 2000);
    eng::World::setCurrent(nullptr);
}
BENCHMARK(BM_StartTweens);

// Killing by target walks the world's tween list once per call.
void BM_KillByTarget(benchmark::State& state) {
    eng::Log::setQuiet(true);
    eng::World world;
    eng::World::setCurrent(&world);
    const int n = int(state.range(0));
    std::vector<eng::Transform*> ts;
    for (int i = 0; i < n; ++i)
        ts.push_back(world.createObject("part")->transform());
    for (auto _ : state) {
        state.PauseTiming();
        for (eng::Transform* t : ts)
            eng::Tween::scale(t, 0.0f, 0.3f);
        state.ResumeTiming();
        for (eng::Transform* t : ts)
            eng::Tween::kill(t);
        state.PauseTiming();
        world.frame(1.0f / 60);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
    eng::World::setCurrent(nullptr);
}
BENCHMARK(BM_KillByTarget)->Arg(100)->Arg(1000);

} // namespace
