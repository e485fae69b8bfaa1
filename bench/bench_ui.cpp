// A 200-element screen: layout plus batch build per frame, and its draw calls.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/app/Application.h"
#include "platform/app/PlatformRegister.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/files/Files.h"
#include "platform/log/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"

using namespace eng;

namespace {

struct Screen200 {
    World world;
    std::vector<Text*> labels;
    Screen200() {
        Log::setQuiet(true);
        if (Files::assetRoots().empty()) {
            // The build's assets (the font) sit next to the bench folder.
            std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
            // The folder part of the running binary's path: /b/bench/bench_ui gives /b/bench, so
            // the first asset root becomes /b/bench/../assets. The source assets come second in
            // the list.
            std::string dir = exe.substr(0, exe.rfind('/'));
            Files::setAssetRoots({dir + "/../assets", std::string(PARKING_SOURCE_ASSETS)});
        }
        World::setCurrent(&world);
        registerPlatform(Registry::instance());
        // The screen is 1.25 times the reference width (2400 against 1920) but exactly its height,
        // so the two axes ask for different scales and the 0.5 match below has to weigh them.
        Screen::reportSize(2400, 1080);
        GameObject* canvas = world.createObject("Canvas");
        canvas->addComponent<RectTransform>();
        canvas->addComponent<Canvas>();
        auto* scaler = canvas->addComponent<CanvasScaler>();
        scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = {1920, 1080};
        scaler->matchWidthOrHeight = 0.5f;
        // 100 cards, each an image with a label: 200 elements.
        for (int i = 0; i < 100; ++i) {
            GameObject* card = world.createObject("Card" + std::to_string(i), canvas->transform());
            auto* rt = card->addComponent<RectTransform>();
            // Ten columns by ten rows, centred on the canvas: x runs from -810 to 810 and y from
            // -450 to 450. Card 37 is column 7, row 3, at (450, -150). A card of 170 by 90 in a
            // cell of 180 by 100 leaves a gap of 10 both ways.
            rt->anchoredPosition = {float(i % 10) * 180 - 810, float(i / 10) * 100 - 450};
            rt->sizeDelta = {170, 90};
            auto* img = card->addComponent<UiImage>();
            // Odd cards are sliced with a sprite and even ones plain without, so neighbours in
            // creation order differ in both sprite and image type.
            img->sprite = i % 2 ? "builtin:rounded" : "";
            img->type = i % 2 ? ImageType::Sliced : ImageType::Simple;
            if (i % 7 == 0)
                img->fillAmount = 0.6f;
            GameObject* label = world.createObject("Label", card->transform());
            auto* lrt = label->addComponent<RectTransform>();
            lrt->anchorMin = {0, 0};
            lrt->anchorMax = {1, 1};
            lrt->sizeDelta = {-10, -10};
            auto* t = label->addComponent<Text>();
            t->text = "Card <color=#ffcc00>" + std::to_string(i) + "</color> $";
            t->fontSize = 22;
            t->alignment = TextAnchor::MiddleCenter;
            labels.push_back(t);
        }
        // One build before any timing, so work done only the first time stays out of the measured
        // loops.
        UiSystem::of(world).buildDrawList();
    }
};

// Nothing changes between iterations, so this is the cost of rebuilding a screen that stands
// still. Compare it with the changing-text run below to see what text adds.
void BM_LayoutAndBatch200(benchmark::State& state) {
    Screen200 s;
    UiSystem& ui = UiSystem::of(s.world);
    int calls = 0;
    for (auto _ : state) {
        const UiDrawList& l = ui.buildDrawList();
        calls = l.drawCalls();
        benchmark::DoNotOptimize(l.vertices().data());
    }
    state.counters["drawCalls"] = calls;
    state.counters["vertices"] = double(ui.drawList().vertices().size());
}
BENCHMARK(BM_LayoutAndBatch200)->Unit(benchmark::kMicrosecond);

// Every label changes every frame (money counters, clocks): text layout runs too.
void BM_LayoutAndBatch200ChangingText(benchmark::State& state) {
    Screen200 s;
    UiSystem& ui = UiSystem::of(s.world);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        // The step of 7 gives each label a new string every frame: label 0 reads "7 $", then "14
        // $".
        for (size_t i = 0; i < s.labels.size(); ++i)
            s.labels[i]->text = std::to_string(frame * 7 + int(i)) + " $";
        const UiDrawList& l = ui.buildDrawList();
        benchmark::DoNotOptimize(l.vertices().data());
    }
    state.counters["drawCalls"] = ui.drawList().drawCalls();
}
BENCHMARK(BM_LayoutAndBatch200ChangingText)->Unit(benchmark::kMicrosecond);

void BM_PointerRaycast200(benchmark::State& state) {
    Screen200 s;
    UiSystem& ui = UiSystem::of(s.world);
    // Layout runs once, outside the loop, so only the raycasts are timed.
    ui.layout();
    float x = 0;
    for (auto _ : state) {
        // Sweeps the pointer across the screen at mid-height in steps of 37, from 0 to 2405, then
        // starts again at 0.
        x = x > 2400 ? 0 : x + 37;
        benchmark::DoNotOptimize(ui.raycast({x, 540}));
    }
}
BENCHMARK(BM_PointerRaycast200)->Unit(benchmark::kMicrosecond);

} // namespace
