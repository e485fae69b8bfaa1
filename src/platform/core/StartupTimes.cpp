#include "platform/core/StartupTimes.h"

#include <time.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/log/Log.h"

namespace eng {

namespace {

// The steady clock never runs backwards, so a change of the system time cannot distort a phase.
double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Time this thread ran: wall time less waits for the driver's own threads,
// the disk and other processes.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Open {
    const char* phase;
    double start;
    double nested = 0;
};

struct State {
    bool reported = false;
    bool haveThread = false;
    std::thread::id thread;
    std::vector<Open> open;
    std::vector<std::pair<const char*, double>> totals; // in first-seen order
    // Each scene entry starts a new round; a scope from an earlier one is not counted.
    unsigned round = 0;
    std::string scene;
    double sceneStart = 0, sceneStartCpu = 0;
    int sceneFrame = 0;
    // After an entry is shown, its next frame is timed too: what every frame costs.
    std::string nextOf;
    double nextStart = 0;
};

State& state() {
    static State s;
    return s;
}

// Names are compared by text, since equal literals in different source files may have different
// addresses.
void add(State& s, const char* phase, double ms) {
    for (auto& [name, total] : s.totals)
        if (std::strcmp(name, phase) == 0) {
            total += ms;
            return;
        }
    s.totals.emplace_back(phase, ms);
}

std::string breakdown(const State& s, double totalMs) {
    std::string line;
    double sum = 0;
    for (auto& [name, ms] : s.totals) {
        char part[96];
        std::snprintf(part, sizeof part, "%s%s %.1f", line.empty() ? "" : ", ", name, ms);
        line += part;
        sum += ms;
    }
    char other[64];
    std::snprintf(other, sizeof other, ", other %.1f (ms)", totalMs - sum);
    return (line.empty() ? std::string("nothing timed") : line) + other;
}

} // namespace

StartupTimes::Scope::Scope(const char* phase) {
    State& s = state();
    if (s.reported)
        return;
    // Only the starting thread counts: background loads overlap it.
    if (!s.haveThread) {
        s.haveThread = true;
        s.thread = std::this_thread::get_id();
    } else if (s.thread != std::this_thread::get_id()) {
        return;
    }
    active_ = true;
    round_ = s.round;
    s.open.push_back({phase, nowMs()});
}

StartupTimes::Scope::~Scope() {
    if (!active_)
        return;
    State& s = state();
    if (s.open.empty() || round_ != s.round)
        return;
    Open o = s.open.back();
    s.open.pop_back();
    double spent = nowMs() - o.start;
    add(s, o.phase, spent - o.nested);
    if (!s.open.empty())
        s.open.back().nested += spent;
}

void StartupTimes::report(double totalMs) {
    State& s = state();
    if (s.reported)
        return;
    s.reported = true;
    LOG_INFO("start-up: %.1f ms to the first frame: %s", totalMs, breakdown(s, totalMs).c_str());
}

bool StartupTimes::reported() {
    return state().reported;
}

void StartupTimes::beginScene(const std::string& scene, int frame) {
    State& s = state();
    // Before the first frame the load is part of start-up; on another thread
    // it is a test's or a tool's, not the game's. A load that replaces one not
    // shown yet starts the timing over: its scene is the one the player sees.
    const bool startingUp = !s.reported && s.scene.empty();
    if (startingUp || (s.haveThread && s.thread != std::this_thread::get_id()))
        return;
    s.reported = false;
    ++s.round;
    s.open.clear();
    s.totals.clear();
    s.scene = scene;
    s.sceneStart = nowMs();
    s.sceneStartCpu = threadCpuMs();
    s.sceneFrame = frame;
    s.nextOf.clear();
}

bool StartupTimes::sceneDue(int frame) {
    const State& s = state();
    return !s.reported && !s.scene.empty() && frame > s.sceneFrame;
}

double StartupTimes::sceneElapsedMs() {
    const State& s = state();
    return s.reported || s.scene.empty() ? -1 : nowMs() - s.sceneStart;
}

void StartupTimes::reportScene(double queuedMs) {
    State& s = state();
    if (s.reported || s.scene.empty())
        return;
    s.reported = true;
    const double now = nowMs();
    LOG_INFO("scene entry: %s %.1f ms from its load to its first frame (drawn %.1f ms after the load, "
             "%.1f ms of it on this thread): %s",
             s.scene.c_str(), queuedMs, now - s.sceneStart, threadCpuMs() - s.sceneStartCpu,
             breakdown(s, queuedMs).c_str());
    s.nextOf = s.scene;
    s.nextStart = now;
    s.scene.clear();
}

bool StartupTimes::nextFrameTimed() {
    const State& s = state();
    return !s.nextOf.empty() && s.scene.empty();
}

void StartupTimes::frameShown() {
    State& s = state();
    if (s.nextOf.empty() || !s.scene.empty())
        return;
    LOG_INFO("scene entry: %s next frame %.1f ms", s.nextOf.c_str(), nowMs() - s.nextStart);
    s.nextOf.clear();
}

double StartupTimes::phaseMs(const char* phase) {
    for (auto& [name, ms] : state().totals)
        if (std::strcmp(name, phase) == 0)
            return ms;
    return 0;
}

void StartupTimes::reset() {
    state() = State{};
}

} // namespace eng
