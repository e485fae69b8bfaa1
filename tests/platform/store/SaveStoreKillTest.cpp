// Writer processes killed with SIGKILL at random moments: the file stays
// whole, holds exactly the state after some prefix of the writes, and that
// prefix includes every write made more than one second before the kill.
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <thread>

#include "platform/store/StoreTestUtil.h"

using namespace storetest;
using eng::SaveStore;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWorkers = 8;
constexpr int kTrialsPerWorker = 15;
constexpr int kKeys = 48;
constexpr int kClearOneIn = 400;

struct Progress {
    std::atomic<uint64_t> opsDone;
};

// Runs in the forked child until it is killed; it only uses the store.
[[noreturn]] void runWriter(const std::string& path, uint32_t seed, Progress* progress) {
    // What the store says in the child, for the parent to show on a failure.
    eng::Log::setFile(path + ".log");
    SaveStore store;
    store.open(path);
    OpGen gen(seed, kKeys, kClearOneIn);
    const auto giveUp = Clock::now() + std::chrono::seconds(10); // parent gone
    for (uint64_t i = 0; Clock::now() < giveUp; ++i) {
        applyOp(gen.next(), store);
        progress->opsDone.store(i + 1, std::memory_order_release);
        // Scene changes now and then in some runs; the rest rely on the
        // periodic commit alone.
        if (seed % 3 == 0 && i % 3000 == 2999)
            store.requestCommit();
        if (i % 4 == 3)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::_exit(0);
}

struct Worker {
    TempDir dir;
    std::string path;
    Model base; // what the file held when this trial's child started
    int trial = 0;
    uint32_t seed = 0;
    pid_t pid = -1;
    Clock::time_point killAt;
    std::deque<std::pair<Clock::time_point, uint64_t>> samples;
};

struct KillAllOnExit {
    std::vector<Worker>& workers;
    ~KillAllOnExit() {
        for (Worker& w : workers)
            if (w.pid > 0) {
                ::kill(w.pid, SIGKILL);
                ::waitpid(w.pid, nullptr, 0);
            }
    }
};

// Finds the prefix of the trial's writes that the file holds.
std::string checkPrefix(const Worker& w, const Model& disk, uint64_t atLeast, uint64_t atMost,
                        uint64_t* found) {
    OpGen gen(w.seed, kKeys, kClearOneIn);
    Model ref = w.base;
    for (uint64_t i = 0; i < atLeast; ++i)
        applyOp(gen.next(), ref);
    for (uint64_t k = atLeast; k <= atMost; ++k) {
        if (sameModel(ref, disk)) {
            *found = k;
            return "";
        }
        applyOp(gen.next(), ref);
    }
    // Tell lost time from lost integrity: does any earlier prefix match?
    OpGen again(w.seed, kKeys, kClearOneIn);
    Model early = w.base;
    for (uint64_t k = 0; k < atLeast; ++k) {
        if (sameModel(early, disk))
            return "the file holds the state after " + std::to_string(k) + " writes, but every write up to " +
                   std::to_string(atLeast) + " was older than a second";
        applyOp(again.next(), early);
    }
    return "the file matches no state after 0 to " + std::to_string(atMost) + " writes (" +
           std::to_string(disk.size()) + " keys on disk)";
}

TEST(SaveStoreKill, KilledWritersNeverLoseOrCorruptCommittedState) {
    auto* progress = static_cast<Progress*>(::mmap(
        nullptr, sizeof(Progress) * kWorkers, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(progress, MAP_FAILED);
    std::vector<Worker> workers(kWorkers);
    KillAllOnExit guard{workers};
    std::mt19937 rng(2024);
    int kills = 0, fullWindow = 0;
    uint64_t committedOps = 0;

    auto start = [&](int index) {
        Worker& w = workers[size_t(index)];
        w.seed = uint32_t(1000 * index + w.trial);
        w.samples.clear();
        progress[index].opsDone.store(0);
        const auto now = Clock::now();
        // Most kills come after a full second of writing, some early.
        double after = (rng() % 4 == 0) ? 0.02 + (rng() % 1000) / 1000.0 : 1.05 + (rng() % 500) / 1000.0;
        w.killAt = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(after));
        w.samples.emplace_back(now, 0);
        pid_t pid = ::fork();
        if (pid == 0)
            runWriter(w.path, w.seed, &progress[index]);
        w.pid = pid;
    };

    for (int i = 0; i < kWorkers; ++i) {
        workers[size_t(i)].path = workers[size_t(i)].dir.file("profile.db");
        start(i);
        ASSERT_GT(workers[size_t(i)].pid, 0);
    }
    int running = kWorkers;
    while (running > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        for (int i = 0; i < kWorkers; ++i) {
            Worker& w = workers[size_t(i)];
            if (w.pid <= 0)
                continue;
            const auto now = Clock::now();
            // A sample's count was reached no later than its time.
            w.samples.emplace_back(now, progress[i].opsDone.load(std::memory_order_acquire));
            if (now < w.killAt)
                continue;

            ::kill(w.pid, SIGKILL);
            ::waitpid(w.pid, nullptr, 0);
            w.pid = -1;
            ++kills;
            const uint64_t made = progress[i].opsDone.load();
            uint64_t olderThanASecond = 0;
            for (const auto& [t, n] : w.samples)
                if (t <= now - std::chrono::seconds(1))
                    olderThanASecond = n;
            fullWindow += olderThanASecond > 0 ? 1 : 0;

            SCOPED_TRACE("worker " + std::to_string(i) + " trial " + std::to_string(w.trial));
            Model disk;
            if (std::filesystem::exists(w.path)) {
                ASSERT_EQ(integrity(w.path), "ok");
                std::string error;
                disk = readFile(w.path, &error);
                ASSERT_EQ(error, "");
            }
            uint64_t k = 0;
            ASSERT_EQ(checkPrefix(w, disk, olderThanASecond, made, &k), "")
                << "writes older than a second before the kill: " << olderThanASecond << ", made: " << made
                << "\nthe writers' log:\n"
                << std::string(std::istreambuf_iterator<char>(std::ifstream(w.path + ".log").rdbuf()), {});
            committedOps += k;
            w.base = disk;
            if (++w.trial < kTrialsPerWorker)
                start(i);
            else
                --running;
        }
    }
    EXPECT_GE(kills, 100);
    EXPECT_GE(fullWindow, kills / 2) << "too few kills came a full second after the writes began";
    EXPECT_GT(committedOps, 0u);

    // Every profile opens cleanly in the store itself and reads as the file.
    for (Worker& w : workers) {
        const size_t mark = eng::Log::lineCount();
        SaveStore store;
        ASSERT_TRUE(store.open(w.path));
        EXPECT_TRUE(linesContaining(eng::Log::linesSince(mark), "profile store").empty())
            << joinLines(eng::Log::linesSince(mark));
        EXPECT_EQ(diffStore(store, w.base, keyUniverse(kKeys)), "");
        EXPECT_TRUE(filesStartingWith(w.dir.path(), "profile.db.corrupt-").empty())
            << "a child found its profile damaged";
    }
    ::munmap(progress, sizeof(Progress) * kWorkers);
    std::printf("[ info ] %d kills, %d after a full second of writing, %llu writes recovered in all\n", kills,
                fullWindow, static_cast<unsigned long long>(committedOps));
}

} // namespace
