// The planner on random lots from a seed: how many it parks, how many it
// rightly refuses, how many it wrongly refuses, whether any "parked" plan
// runs into something, and how long one plan takes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <random>
#include <vector>

#include "platform/plan/HybridAStar.h"

using namespace eng::plan;

namespace {

struct Box {
    double x, y, hx, hy, yaw;
};

bool overlaps(const Pose2& car, const VehicleShape& s, const Box& b) {
    auto corners = [](double cx, double cy, double hx, double hy, double yaw, double out[4][2]) {
        double c = std::cos(yaw), sn = std::sin(yaw);
        const double k[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
        for (int i = 0; i < 4; ++i) {
            out[i][0] = cx + k[i][0] * hx * c - k[i][1] * hy * sn;
            out[i][1] = cy + k[i][0] * hx * sn + k[i][1] * hy * c;
        }
    };
    double off = s.length / 2 - s.rearOverhang, a[4][2], bb[4][2];
    corners(car.x + off * std::cos(car.yaw), car.y + off * std::sin(car.yaw), s.length / 2, s.width / 2,
            car.yaw, a);
    corners(b.x, b.y, b.hx, b.hy, b.yaw, bb);
    for (double ax : {car.yaw, car.yaw + kPi / 2, b.yaw, b.yaw + kPi / 2}) {
        double ux = std::cos(ax), uy = std::sin(ax), amin = 1e9, amax = -1e9, bmin = 1e9, bmax = -1e9;
        for (int i = 0; i < 4; ++i) {
            double pa = a[i][0] * ux + a[i][1] * uy, pb = bb[i][0] * ux + bb[i][1] * uy;
            amin = std::min(amin, pa), amax = std::max(amax, pa), bmin = std::min(bmin, pb),
            bmax = std::max(bmax, pb);
        }
        if (amax < bmin || bmax < amin)
            return false;
    }
    return true;
}

// This thread's processor time: on a shared machine the wall clock mostly
// measures who else is running.
double cpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

enum class Truth { Solvable, Unsolvable };

// A 40 x 40 m walled lot with an aisle 8 m wide kept clear across it at
// y = 0; the bay opens onto the aisle from a row of parked cars (random gaps),
// other cars and cones stand outside the aisle. The broken kinds shut the bay
// with a cone in it, a car-width too narrow, or a wall across the aisle.
struct RandomLot {
    std::vector<Box> boxes;
    Pose2 start, bay;
    Truth truth = Truth::Solvable;

    explicit RandomLot(std::mt19937& rng) {
        std::uniform_real_distribution<double> u(0, 1);
        boxes = {{0, 20, 20, 0.3, 0}, {0, -20, 20, 0.3, 0}, {20, 0, 0.3, 20, 0}, {-20, 0, 0.3, 20, 0}};
        double side = u(rng) < 0.5 ? 1 : -1; // bays north or south of the aisle
        double bx = -12 + 24 * u(rng);
        double pitch = 2.9 + 0.8 * u(rng);
        double angled = u(rng) < 0.3 ? (u(rng) - 0.5) * 0.9 : 0; // angled bays
        bay = {bx, side * 6.5, side * kPi / 2 + angled};
        int kind = int(u(rng) * 10);
        if (kind == 7)
            pitch = 1.75; // the neighbours leave a gap narrower than the car
        for (int k = -4; k <= 4; ++k) {
            bool gap = u(rng) < 0.2;
            // The narrow kind keeps both neighbours, or it would not be narrow.
            if (k == 0 || (gap && !(kind == 7 && std::abs(k) == 1)))
                continue;
            double x = bx + k * pitch / std::cos(angled);
            if (std::fabs(x) < 18.5)
                boxes.push_back({x, side * 6.5, 2.3, 0.9, bay.yaw});
        }
        // Other obstacles away from the aisle and the bay.
        int extra = int(u(rng) * 8);
        for (int i = 0; i < extra; ++i) {
            double x = -18 + 36 * u(rng), y = side * -(7 + 11 * u(rng));
            boxes.push_back(u(rng) < 0.5 ? Box{x, y, 0.2, 0.2, 0} : Box{x, y, 0.9, 2.3, u(rng) * kPi});
        }
        start = {-12 + 24 * u(rng), (u(rng) - 0.5) * 3, u(rng) < 0.5 ? 0 : kPi};
        if (kind == 8)
            boxes.push_back({bay.x + 0.3 * std::cos(bay.yaw), bay.y + 0.3 * std::sin(bay.yaw), 0.2, 0.2, 0});
        if (kind == 9) {
            // A wall across the aisle between the car and the bay.
            double wx = (start.x + bay.x) / 2;
            if (std::fabs(start.x - bay.x) > 8)
                boxes.push_back({wx, 0, 0.3, 20, 0});
            else
                kind = 0;
        }
        truth = kind >= 7 ? Truth::Unsolvable : Truth::Solvable;
    }
};

VehicleShape saloon() {
    VehicleShape s;
    s.length = 4.5;
    s.width = 1.8;
    s.rearOverhang = 0.95;
    s.wheelbase = 2.7;
    s.maxSteer = 0.75 * 36 * kPi / 180;
    s.margin = 0.2;
    return s;
}

void BM_RandomLots(benchmark::State& state) {
    const int lots = int(state.range(0));
    for (auto _ : state) {
        std::mt19937 rng(20270103);
        int solved = 0, refused = 0, wronglyRefused = 0, wrongSolved = 0, reversals = 0;
        double lengthRatio = 0;
        std::vector<double> ms, cpu;
        VehicleShape shape = saloon();
        for (int i = 0; i < lots; ++i) {
            RandomLot lot(rng);
            OccupancyGrid grid(-21, -21, 21, 21, 0.1);
            for (const Box& b : lot.boxes)
                grid.blockBox(b.x, b.y, b.hx, b.hy, b.yaw);
            auto t0 = std::chrono::steady_clock::now();
            double c0 = cpuMilliseconds();
            grid.computeDistances();
            HybridAStar planner(grid, shape);
            PlanResult r = planner.plan(lot.start, {{lot.bay}});
            cpu.push_back(cpuMilliseconds() - c0);
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            if (!r.solved) {
                (lot.truth == Truth::Unsolvable ? refused : wronglyRefused)++;
                continue;
            }
            // A plan for a lot that cannot be done must run into something
            // (or miss the bay): it counts as wrong either way.
            bool bad = lot.truth == Truth::Unsolvable || distance(r.path.back().pose, lot.bay) > 0.05;
            for (size_t k = 0; k < r.path.size() && !bad; ++k)
                for (const Box& b : lot.boxes)
                    bad = bad || overlaps(r.path[k].pose, shape, b);
            (bad ? wrongSolved : solved)++;
            reversals += r.reversals;
            lengthRatio += r.length / std::max(1.0, distance(lot.start, lot.bay));
        }
        std::sort(ms.begin(), ms.end());
        std::sort(cpu.begin(), cpu.end());
        state.counters["lots"] = lots;
        state.counters["solved"] = solved;
        state.counters["refused_correctly"] = refused;
        state.counters["wrongly_refused"] = wronglyRefused;
        state.counters["wrong_solved"] = wrongSolved;
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
        state.counters["worst_ms"] = ms.back();
        state.counters["cpu_median_ms"] = cpu[cpu.size() / 2];
        state.counters["cpu_p95_ms"] = cpu[cpu.size() * 95 / 100];
        state.counters["cpu_worst_ms"] = cpu.back();
        state.counters["length_over_straight"] = solved ? lengthRatio / solved : 0;
        state.counters["reversals_per_plan"] = solved ? double(reversals) / solved : 0;
    }
}
BENCHMARK(BM_RandomLots)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
