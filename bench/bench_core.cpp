// Frame cost of per-frame hooks and scene file loading.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneFile.h"
#include "platform/core/World.h"

using namespace eng;

namespace {

// The hook does one addition, so the measured time is mostly the cost of reaching 10000
// components.
class Spin : public Component {
  public:
    float angle = 0;
    void update() override { angle += 1.0f; }
};

class Idle : public Component {};

void BM_UpdateTenThousand(benchmark::State& state) {
    World world;
    World::setCurrent(&world);
    for (int i = 0; i < 10000; ++i)
        world.createObject("o")->addComponent<Spin>();
    // Objects without an update hook must cost nothing per frame.
    for (int i = 0; i < 10000; ++i)
        world.createObject("idle")->addComponent<Idle>();
    // One untimed frame keeps any first-frame work for the new objects out of the loop.
    world.frame(1.0f / 60.0f);
    for (auto _ : state)
        world.frame(1.0f / 60.0f);
    // Only the 10000 Spin objects count as items, though the world holds 20000, so the rate reads
    // as update calls per second.
    state.SetItemsProcessed(state.iterations() * 10000);
    World::setCurrent(nullptr);
}
BENCHMARK(BM_UpdateTenThousand)->Unit(benchmark::kMicrosecond);

// Element type of Placed::props; it puts an object reference inside a list, one level deeper than
// neighbour.
struct Prop {
    float size = 1;
    Ref<GameObject> anchor;
};
// Mixes an integer, a float, a string, a vector, an object reference and a list of records, so
// that loading has to convert each of these kinds.
class Placed : public Component {
  public:
    int kind = 0;
    float weight = 1;
    std::string label;
    Vec3 offset;
    Ref<GameObject> neighbour;
    std::vector<Prop> props;
};

// Each entry carries one component and one child, so a count of 500 describes 1000 objects. Every
// reference names obj0, including the ones in obj0 itself. A count of zero still gives valid JSON
// with an empty array.
std::string sceneText(int count) {
    std::string s = R"({"objects": [)";
    for (int i = 0; i < count; ++i) {
        // The comma goes before every entry but the first, because JSON allows none after the
        // last.
        if (i)
            s += ",";
        s += R"({"name": "obj)" + std::to_string(i) + R"(", "position": [1, 2, 3], "rotation": [0, 45, 0],
            "components": [{"type": "BenchPlaced", "fields": {"kind": 3, "weight": 2.5, "label": "crate",
            "offset": [0, 1, 0], "neighbour": "obj0", "props": [{"size": 2, "anchor": "obj0"}]}}],
            "children": [{"name": "child", "position": [0, 1, 0]}]})";
    }
    return s + "]}";
}

void BM_LoadFiveHundredObjectScene(benchmark::State& state) {
    // The registered names tie the classes to the text: "BenchPlaced" and the field names must
    // match what sceneText writes.
    Registry::instance().record<Prop>("BenchProp").field("size", &Prop::size).field("anchor", &Prop::anchor);
    Registry::instance()
        .add<Placed>("BenchPlaced")
        .field("kind", &Placed::kind)
        .field("weight", &Placed::weight)
        .field("label", &Placed::label)
        .field("offset", &Placed::offset)
        .field("neighbour", &Placed::neighbour)
        .field("props", &Placed::props);
    // Built once outside the loop, so string assembly is not part of the load time.
    std::string text = sceneText(500);
    World world;
    World::setCurrent(&world);
    for (auto _ : state) {
        // Parse and build, as a scene load does.
        auto parsed = SceneFile::parseText(text, "bench.json");
        // Starts with the parser's message so a failed parse has something to report; the
        // short-circuit below then keeps *parsed from being read.
        std::string error = parsed.error();
        if (!parsed || !SceneFile::replaceScene(world, "Bench", *parsed, error))
            state.SkipWithError(error.c_str());
    }
    World::setCurrent(nullptr);
}
BENCHMARK(BM_LoadFiveHundredObjectScene)->Unit(benchmark::kMillisecond);

} // namespace
