// Profile store costs: a write and a read on the frame thread, and one
// commit of 1,000 changed keys on the writer side.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/store/SaveStore.h"

namespace {

struct BenchDir {
    BenchDir() {
        std::string tmpl = "/tmp/bench-store-XXXXXX";
        if (::mkdtemp(tmpl.data()))
            path = tmpl;
    }
    ~BenchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

std::vector<std::string> makeKeys(int n) {
    std::vector<std::string> keys;
    for (int i = 0; i < n; ++i)
        keys.push_back(std::to_string(i % 10) + "Ring" + std::to_string(i));
    return keys;
}

// Amortised: the writer commits in the background while the loop runs.
void BM_Write(benchmark::State& state) {
    eng::Log::setQuiet(true);
    BenchDir dir;
    eng::SaveStore store;
    store.open(dir.path + "/p.db");
    const auto keys = makeKeys(256);
    size_t i = 0;
    for (auto _ : state) {
        store.setInt(keys[i & 255], int(i));
        ++i;
    }
    store.close(10.0);
}
BENCHMARK(BM_Write);

void BM_Read(benchmark::State& state) {
    eng::Log::setQuiet(true);
    BenchDir dir;
    eng::SaveStore store;
    store.open(dir.path + "/p.db");
    const auto keys = makeKeys(256);
    for (size_t k = 0; k < keys.size(); ++k)
        store.setInt(keys[k], int(k));
    size_t i = 0;
    int64_t sum = 0;
    for (auto _ : state) {
        sum += store.getInt(keys[i & 255]);
        ++i;
    }
    benchmark::DoNotOptimize(sum);
    store.close(10.0);
}
BENCHMARK(BM_Read);

// The time from asking for a commit until 1,000 changed keys are on disk
// (fsynced, synchronous=FULL); the writes themselves are not timed.
void BM_Commit1000(benchmark::State& state) {
    eng::Log::setQuiet(true);
    BenchDir dir;
    eng::SaveStore store;
    store.open(dir.path + "/p.db");
    const auto keys = makeKeys(1000);
    store.commitNow(10.0);
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (size_t k = 0; k < keys.size(); ++k)
            store.setInt(keys[k], round * 1000 + int(k));
        auto start = std::chrono::steady_clock::now();
        if (!store.commitNow(10.0))
            state.SkipWithError("commit failed");
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    store.close(10.0);
}
BENCHMARK(BM_Commit1000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
