/*
 * Evens out a planned path by relaxing a copy of each long enough run of one driving direction.
 * Inner points are pulled towards their neighbours and pushed off obstacles for a fixed number of
 * passes, with headings rebuilt from the points after each pass. A run is written back only if all
 * of it stays clear and within the turning radius; otherwise its old poses remain.
 */
#include <cmath>
#include <vector>

#include "platform/plan/HybridAStar.h"

namespace eng::plan {

namespace {

constexpr int kIterations = 60;
constexpr double kPull = 0.25;  // towards the neighbours' middle
constexpr double kPush = 0.08;  // away from obstacles closer than kWanted
constexpr double kWanted = 0.6; // metres of gap the push aims for

void headingsFromPoints(std::vector<PathPoint>& run) {
    for (size_t i = 1; i + 1 < run.size(); ++i) {
        double dx = run[i + 1].pose.x - run[i - 1].pose.x, dy = run[i + 1].pose.y - run[i - 1].pose.y;
        double yaw = std::atan2(dy, dx);
        // A car reversing along +x travels at angle 0 but faces pi, hence the half turn.
        run[i].pose.yaw = run[i].reverse ? wrapAngle(yaw + kPi) : yaw;
    }
}

bool drivable(const std::vector<PathPoint>& run, const HybridAStar& planner) {
    double radius = planner.shape().turningRadius();
    for (size_t i = 0; i < run.size(); ++i) {
        if (planner.gap(run[i].pose) < 0)
            return false;
        if (i == 0)
            continue;
        double ds = distance(run[i].pose, run[i - 1].pose);
        double turn = std::fabs(wrapAngle(run[i].pose.yaw - run[i - 1].pose.yaw));
        // On a 4 m radius a 0.2 m step may turn 0.05 * 1.05 + 0.001 = 0.0535 rad.
        if (turn > ds / radius * 1.05 + 1e-3)
            return false;
    }
    return true;
}

} // namespace

void smoothPath(std::vector<PathPoint>& path, const HybridAStar& planner) {
    if (planner.shape().trailer)
        return; // the trailer's heading follows the car's exact moves
    size_t begin = 0;
    while (begin + 1 < path.size()) {
        size_t end = begin + 1;
        while (end + 1 < path.size() && path[end + 1].reverse == path[begin + 1].reverse)
            ++end;
        // [begin, end] is one run in one direction; its two ends and their
        // neighbours stay put so the headings at cusps and goal do not move.
        if (end - begin >= 6) {
            std::vector<PathPoint> run(path.begin() + long(begin), path.begin() + long(end) + 1);
            for (size_t i = 1; i < run.size(); ++i)
                run[i].reverse = path[begin + 1].reverse;
            std::vector<PathPoint> next = run;
            for (int it = 0; it < kIterations; ++it) {
                for (size_t i = 2; i + 2 < run.size(); ++i) {
                    Pose2& p = next[i].pose;
                    // The bracket is twice the offset to the neighbours' middle, so 0.25 of it
                    // goes half the way there.
                    p.x += kPull * (next[i - 1].pose.x + next[i + 1].pose.x - 2 * p.x);
                    p.y += kPull * (next[i - 1].pose.y + next[i + 1].pose.y - 2 * p.y);
                    double g = planner.gap(p);
                    if (g < kWanted) {
                        const double e = 0.05;
                        double gx = planner.gap({p.x + e, p.y, p.yaw}) - planner.gap({p.x - e, p.y, p.yaw});
                        double gy = planner.gap({p.x, p.y + e, p.yaw}) - planner.gap({p.x, p.y - e, p.yaw});
                        // Dividing by n keeps only the direction in which the gap grows, so the
                        // push depends on the shortfall: a gap of 0.1 gives 0.08 * 0.5 = 0.04 m. A
                        // flat gap gives no direction and no push.
                        double n = std::hypot(gx, gy);
                        if (n > 1e-9) {
                            p.x += kPush * (kWanted - g) * gx / n;
                            p.y += kPush * (kWanted - g) * gy / n;
                        }
                    }
                }
                headingsFromPoints(next);
            }
            if (drivable(next, planner))
                for (size_t i = 2; i + 2 < run.size(); ++i)
                    path[begin + i].pose = next[i].pose;
        }
        // The cusp point ends this run and also starts the next.
        begin = end;
    }
}

} // namespace eng::plan
