/*
 * Measures how long each start-up phase takes on one thread. Scopes push an entry on a stack when
 * built and pop it when destroyed, adding the time to a per-phase total with the time of inner
 * scopes taken out. The report logs the totals once and turns later scopes into no-ops.
 */
#include "platform/core/StartupTimes.h"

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
    // Only the name pointers are kept, so a phase name must outlive the totals, as a string
    // literal does.
    std::vector<std::pair<const char*, double>> totals; // in first-seen order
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

} // namespace

StartupTimes::Scope::Scope(const char* phase) {
    State& s = state();
    if (s.reported)
        return;
    // Only the starting thread counts: background loads overlap it.
    if (!s.haveThread) {
        s.haveThread = true;
        // The first scope to open picks the thread that counts, until a reset.
        s.thread = std::this_thread::get_id();
    } else if (s.thread != std::this_thread::get_id()) {
        return;
    }
    active_ = true;
    s.open.push_back({phase, nowMs()});
}

StartupTimes::Scope::~Scope() {
    if (!active_)
        return;
    State& s = state();
    // A reset while this scope was open has emptied the stack, so there is nothing to close.
    if (s.open.empty())
        return;
    Open o = s.open.back();
    s.open.pop_back();
    double spent = nowMs() - o.start;
    // An outer scope of 100 ms around an inner one of 30 ms adds 70 to its own phase and 30 to the
    // inner one. The full 100 then counts as nested time for the scope around both.
    add(s, o.phase, spent - o.nested);
    if (!s.open.empty())
        s.open.back().nested += spent;
}

void StartupTimes::report(double totalMs) {
    State& s = state();
    if (s.reported)
        return;
    s.reported = true;
    std::string line;
    double sum = 0;
    for (auto& [name, ms] : s.totals) {
        char part[96];
        std::snprintf(part, sizeof part, "%s%s %.1f", line.empty() ? "" : ", ", name, ms);
        line += part;
        sum += ms;
    }
    // Time that no scope covered is shown as "other": the total less the sum of the phases.
    LOG_INFO("start-up: %.1f ms to the first frame: %s, other %.1f (ms)", totalMs,
             line.empty() ? "nothing timed" : line.c_str(), totalMs - sum);
}

bool StartupTimes::reported() {
    return state().reported;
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
