#include "platform/plan/HybridAStar.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <queue>
#include <unordered_map>

#include "platform/plan/ReedsShepp.h"

namespace eng::plan {

namespace {

constexpr double kStep = 0.8; // arc length of one search move
constexpr int kSubSteps = 4;  // collision checks along one move
constexpr double kSample = kStep / kSubSteps;
constexpr double kCoarse = 0.5; // cell of the search's closed set and of the heuristic
constexpr int kHeadings = 72;
constexpr int kTrailerBins = 24;
constexpr double kJackknife = 1.05; // radians between car and trailer at most
constexpr int kShotTries = 5;

// The rear axle moved by a signed arc length at a curvature.
Pose2 drive(const Pose2& p, double ds, double curvature) {
    Pose2 q = p;
    if (std::fabs(curvature) < 1e-9) {
        q.x += ds * std::cos(p.yaw);
        q.y += ds * std::sin(p.yaw);
        return q;
    }
    double yaw = p.yaw + curvature * ds;
    q.x += (std::sin(yaw) - std::sin(p.yaw)) / curvature;
    q.y += (std::cos(p.yaw) - std::cos(yaw)) / curvature;
    q.yaw = wrapAngle(yaw);
    return q;
}

// Driving distance from every coarse cell to the goal for a point that needs
// the car's half width round it, ignoring heading: never more than the car
// really needs, so the search may trust it, and infinite where no way leads.
class Heuristic {
  public:
    Heuristic(const OccupancyGrid& grid, double need, double gx, double gy)
        : minX_(grid.minX()), minY_(grid.minY()), w_(int(std::ceil((grid.maxX() - minX_) / kCoarse))),
          h_(int(std::ceil((grid.maxY() - minY_) / kCoarse))),
          d_(size_t(w_) * size_t(h_), std::numeric_limits<float>::infinity()) {
        std::vector<uint8_t> open(d_.size());
        // A coarse cell is open when any fine cell in it has the room.
        // The fine cells each coarse column and row overlaps.
        auto span = [](int n, double cell, int limit, std::vector<std::pair<int, int>>& out) {
            for (int k = 0; k < n; ++k) {
                int a = std::max(0, int(std::floor(k * kCoarse / cell)));
                int b = std::min(limit - 1, int(std::ceil((k + 1) * kCoarse / cell)) - 1);
                out.push_back({a, b});
            }
        };
        std::vector<std::pair<int, int>> cols, rows;
        span(w_, grid.cell(), grid.width(), cols);
        span(h_, grid.cell(), grid.height(), rows);
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                bool room = false;
                for (int j = rows[size_t(y)].first; j <= rows[size_t(y)].second && !room; ++j)
                    for (int i = cols[size_t(x)].first; i <= cols[size_t(x)].second && !room; ++i)
                        room = grid.cellClearance(i, j) >= need;
                open[index(x, y)] = room;
            }
        int sx = cellX(gx), sy = cellY(gy);
        if (!inside(sx, sy))
            return;
        using Item = std::pair<float, int>;
        std::priority_queue<Item, std::vector<Item>, std::greater<>> q;
        // The goal itself may sit tighter than the open cells round it.
        d_[index(sx, sy)] = 0;
        open[index(sx, sy)] = 1;
        q.push({0.0f, int(index(sx, sy))});
        const int dx[8] = {1, -1, 0, 0, 1, 1, -1, -1}, dy[8] = {0, 0, 1, -1, 1, -1, 1, -1};
        while (!q.empty()) {
            auto [d, i] = q.top();
            q.pop();
            if (d > d_[size_t(i)])
                continue;
            int x = i % w_, y = i / w_;
            for (int k = 0; k < 8; ++k) {
                int nx = x + dx[k], ny = y + dy[k];
                if (!inside(nx, ny) || !open[index(nx, ny)])
                    continue;
                float nd = d + float((k < 4 ? 1.0 : 1.41421356) * kCoarse);
                if (nd < d_[index(nx, ny)]) {
                    d_[index(nx, ny)] = nd;
                    q.push({nd, int(index(nx, ny))});
                }
            }
        }
    }
    // Within a coarse cell the point may sit up to its diagonal off the centre.
    double at(double x, double y) const {
        int cx = cellX(x), cy = cellY(y);
        if (!inside(cx, cy))
            return std::numeric_limits<double>::infinity();
        return std::max(0.0, double(d_[index(cx, cy)]) - kCoarse * 1.5);
    }

  private:
    int cellX(double x) const { return int(std::floor((x - minX_) / kCoarse)); }
    int cellY(double y) const { return int(std::floor((y - minY_) / kCoarse)); }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    size_t index(int x, int y) const { return size_t(y) * size_t(w_) + size_t(x); }
    double minX_, minY_;
    int w_, h_;
    std::vector<float> d_;
};

struct Node {
    Pose2 pose;
    double trailer = 0;
    double g = 0;
    int parent = -1;
    bool reverse = false;
    double curvature = 0;
    bool headingPriced = false; // its place in the queue counts the turn to the goal's heading
};

Pose2 bodyCentre(const Pose2& p, const VehicleShape& s) {
    double off = s.length / 2 - s.rearOverhang;
    return {p.x + off * std::cos(p.yaw), p.y + off * std::sin(p.yaw), p.yaw};
}

} // namespace

double VehicleShape::turningRadius() const {
    return wheelbase / std::tan(std::max(maxSteer, 0.05));
}

HybridAStar::HybridAStar(const OccupancyGrid& grid, const VehicleShape& shape, const PlanOptions& options)
    : grid_(grid), shape_(shape), opt_(options) {
    // Circles along the body, close enough that they bulge past its sides by
    // only a few centimetres.
    auto cover = [](double length, double width, double back, std::vector<double>& offsets, double& radius) {
        int n = std::max(2, int(std::ceil(length / (0.6 * width / 1.8))));
        double pitch = length / n;
        for (int i = 0; i < n; ++i)
            offsets.push_back(-back + pitch * (i + 0.5));
        radius = std::hypot(width / 2, pitch / 2);
    };
    cover(shape.length, shape.width, shape.rearOverhang, circleOffsets_, circleRadius_);
    centreOffset_ = shape.length / 2 - shape.rearOverhang;
    // Round the covering circles, not just the body, so the quick look agrees with gap().
    for (double o : circleOffsets_)
        enclosing_ = std::max(enclosing_, std::fabs(o - centreOffset_) + circleRadius_);
    // A point of the body at offset o from the rear axle moves at most
    // (1 + |o| k) per metre the axle drives at curvature k; the clearance map
    // is read per cell, so a move can also lose up to a cell's diagonal.
    double far = 0;
    for (double o : circleOffsets_)
        far = std::max(far, std::fabs(o));
    reach_ = 1 + far / shape.turningRadius();
    slack_ = 1.5 * grid.cell();
    if (shape.trailer)
        cover(shape.trailerFront + shape.trailerBack, shape.trailerWidth, shape.trailerBack, trailerOffsets_,
              trailerRadius_);
}

double HybridAStar::gap(const Pose2& p) const {
    double c = std::cos(p.yaw), s = std::sin(p.yaw), least = std::numeric_limits<double>::infinity();
    for (double o : circleOffsets_)
        least = std::min(least, grid_.clearance(p.x + o * c, p.y + o * s));
    return least - circleRadius_ - shape_.margin;
}

double HybridAStar::trailerGap(const Pose2& car, double psi) const {
    double hx = car.x - shape_.hitchBehind * std::cos(car.yaw),
           hy = car.y - shape_.hitchBehind * std::sin(car.yaw);
    double ax = hx - shape_.trailerArm * std::cos(psi), ay = hy - shape_.trailerArm * std::sin(psi);
    double least = std::numeric_limits<double>::infinity();
    for (double o : trailerOffsets_)
        least = std::min(least, grid_.clearance(ax + o * std::cos(psi), ay + o * std::sin(psi)));
    return least - trailerRadius_ - shape_.margin;
}

// gap(p) >= 0, but stopping at the first circle that touches, and with one
// look at the middle when the whole body is far from everything.
bool HybridAStar::fits(const Pose2& p) const {
    double c = std::cos(p.yaw), s = std::sin(p.yaw);
    const double need = circleRadius_ + shape_.margin;
    if (grid_.clearance(p.x + centreOffset_ * c, p.y + centreOffset_ * s) >= enclosing_ + shape_.margin)
        return true;
    for (double o : circleOffsets_)
        if (grid_.clearance(p.x + o * c, p.y + o * s) < need)
            return false;
    return true;
}

// The same samples samplePath() gives, but a sample within safeTravel() of
// one already checked is known clear and neither placed nor looked at.
bool HybridAStar::shotClear(const Pose2& from, const RsPath& shot) const {
    const double radius = shape_.turningRadius();
    Pose2 p = from;
    double safeUntil = 0, along = 0;
    for (int i = 0; i < shot.count; ++i) {
        const RsSegment& seg = shot.segments[i];
        double len = std::fabs(seg.length);
        int n = std::max(1, int(std::ceil(len / kSample)));
        for (int k = 1; k <= n; ++k) {
            double at = along + len * k / n;
            if (at <= safeUntil && k < n)
                continue;
            Pose2 q = advance(p, seg, len * k / n, radius);
            double g = gap(q);
            if (g < 0)
                return false;
            safeUntil = at + safeTravel(g);
            if (k == n)
                p = q;
        }
        along += len;
    }
    return true;
}

bool HybridAStar::clear(const Pose2& p, double psi) const {
    if (!fits(p))
        return false;
    if (!shape_.trailer)
        return true;
    return std::fabs(wrapAngle(p.yaw - psi)) < kJackknife && trailerGap(p, psi) >= 0;
}

double HybridAStar::towTrailer(const Pose2& from, const Pose2& to, double psi) const {
    double ds = std::hypot(to.x - from.x, to.y - from.y);
    double heading = std::atan2(to.y - from.y, to.x - from.x);
    if (std::cos(heading - from.yaw) < 0)
        ds = -ds;
    if (std::fabs(ds) < 1e-9)
        return psi;
    double k = wrapAngle(to.yaw - from.yaw) / ds;
    int n = std::max(1, int(std::ceil(std::fabs(ds) / 0.05)));
    double step = ds / n, yaw = from.yaw;
    for (int i = 0; i < n; ++i) {
        double mid = yaw + k * step / 2;
        psi +=
            step * (std::sin(mid - psi) - shape_.hitchBehind * k * std::cos(mid - psi)) / shape_.trailerArm;
        yaw += k * step;
    }
    return wrapAngle(psi);
}

// The search led by the bay's heading as well as the obstacles finds most ways
// in within a few hundred moves. Round a tight kerbside slot it can mislead:
// it keeps trying spots from which an open lot would allow a short shuffle in.
// When it has not found one in a small budget, the search led by the
// obstacles alone, which fares better there, gets the full one.
PlanResult HybridAStar::leg(const Pose2& start, double psi0, bool startReverse, const PlanGoal& goal) const {
    if (goal.region)
        return search(start, psi0, startReverse, goal, false, opt_.maxExpansions);
    PlanResult guided = search(start, psi0, startReverse, goal, true, opt_.guidedExpansions);
    if (guided.solved || guided.expansions < opt_.guidedExpansions)
        return guided;
    PlanResult plain = search(start, psi0, startReverse, goal, false, opt_.maxExpansions);
    plain.expansions += guided.expansions;
    return plain;
}

PlanResult HybridAStar::search(const Pose2& start, double psi0, bool startReverse, const PlanGoal& goal,
                               bool headingGuide, int budget) const {
    PlanResult out;
    if (!clear(start, psi0)) {
        out.reason = "the car does not fit where it starts";
        return out;
    }
    if (!goal.region && gap(goal.pose) < 0) {
        out.reason = "the car does not fit in the bay";
        return out;
    }
    Pose2 target = goal.region ? goal.pose : bodyCentre(goal.pose, shape_);
    // Any clear pose has at least this much room round its rear axle: the
    // body's nearest covering circle is clear and at most half a pitch away.
    double need = shape_.width / 2 + shape_.margin - 0.35;
    Heuristic heur(grid_, std::max(0.0, need), goal.pose.x, goal.pose.y);
    if (!std::isfinite(heur.at(start.x, start.y))) {
        out.reason = "no way through to the goal";
        return out;
    }
    const double radius = shape_.turningRadius();
    const double kMax = 1 / radius;
    const bool forwardOnly = shape_.trailer || opt_.forwardOnly;
    const double curvatures[5] = {-kMax, -kMax / 2, 0, kMax / 2, kMax};

    std::vector<Node> nodes;
    nodes.reserve(8192);
    nodes.push_back({start, psi0, 0, -1, startReverse, 0});
    std::unordered_map<uint64_t, double> best;
    best.reserve(8192);
    auto key = [&](const Node& n) {
        uint64_t ix = uint64_t(grid_.cellX(n.pose.x) / (kCoarse / grid_.cell()) + 32768) & 0xffff;
        uint64_t iy = uint64_t(grid_.cellY(n.pose.y) / (kCoarse / grid_.cell()) + 32768) & 0xffff;
        uint64_t ih = uint64_t(std::lround((n.pose.yaw + kPi) / (2 * kPi) * kHeadings)) % kHeadings;
        uint64_t it = 0;
        if (shape_.trailer)
            it = uint64_t(std::lround((wrapAngle(n.pose.yaw - n.trailer) + kPi) / (2 * kPi) * kTrailerBins)) %
                 kTrailerBins;
        return ix | iy << 16 | ih << 32 | it << 40 | uint64_t(n.reverse) << 48;
    };
    // Round obstacles (the grid) or round to the bay's heading (a free-space
    // curve): the car needs at least the longer of the two. The curve costs
    // far more to price, so a node is queued on the grid's figure and priced
    // for the heading only when it comes up; most never do.
    auto h = [&](const Pose2& p) {
        return opt_.heuristicWeight * std::max(heur.at(p.x, p.y), distance(p, goal.pose));
    };
    auto headingCost = [&](const Pose2& p) {
        double c = reedsSheppCost(p, goal.pose, radius, opt_.reverseCost, opt_.switchCost);
        return std::isfinite(c) ? opt_.heuristicWeight * c : 0.0;
    };
    using Item = std::pair<double, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    open.push({h(start), 0});
    best[key(nodes[0])] = 0;

    int found = -1;
    std::vector<PathPoint> tail;
    while (!open.empty() && out.expansions < budget) {
        auto [f, i] = open.top();
        open.pop();
        Node cur = nodes[size_t(i)];
        if (cur.g > best[key(cur)] + 1e-9)
            continue;
        if (headingGuide && !cur.headingPriced) {
            nodes[size_t(i)].headingPriced = true;
            double later = cur.g + headingCost(cur.pose);
            if (later > f + 1e-9) {
                open.push({later, i});
                continue;
            }
        }
        ++out.expansions;
        if (goal.region) {
            Pose2 c = bodyCentre(cur.pose, shape_);
            if (std::hypot(c.x - target.x, c.y - target.y) <= goal.radius) {
                found = i;
                break;
            }
        } else if (out.expansions % 10 == 1 ||
                   (distance(cur.pose, goal.pose) < 4 * radius && out.expansions % 5 == 1)) {
            // Try to finish with a curve straight into the goal.
            std::vector<RsPath> shots = reedsSheppPaths(cur.pose, goal.pose, radius);
            std::vector<std::pair<double, size_t>> byCost;
            for (size_t n = 0; n < shots.size(); ++n)
                byCost.push_back({shots[n].cost(opt_.reverseCost, opt_.switchCost), n});
            std::stable_sort(byCost.begin(), byCost.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            int tries = 0;
            for (const auto& [cost, n] : byCost) {
                const RsPath& shot = shots[n];
                bool backwards = false;
                for (int s = 0; s < shot.count; ++s)
                    backwards |= shot.segments[s].length < 0;
                if (forwardOnly && backwards)
                    continue;
                if (tries++ >= kShotTries)
                    break;
                if (!shape_.trailer && !shotClear(cur.pose, shot))
                    continue;
                std::vector<PathPoint> pts = samplePath(cur.pose, shot, radius, kSample);
                double psi = cur.trailer;
                bool ok = true;
                for (size_t k = 1; k < pts.size() && ok && shape_.trailer; ++k) {
                    psi = towTrailer(pts[k - 1].pose, pts[k].pose, psi);
                    ok = clear(pts[k].pose, psi);
                }
                // The trailer must come in straight behind the car.
                if (ok && shape_.trailer && goal.alignTrailer &&
                    std::fabs(wrapAngle(goal.pose.yaw - psi)) > 0.15)
                    ok = false;
                if (ok) {
                    tail.assign(pts.begin() + 1, pts.end());
                    found = i;
                    break;
                }
            }
            if (found >= 0)
                break;
        }
        // With room enough round the body, every move from here is clear.
        const bool roomy = !shape_.trailer && safeTravel(gap(cur.pose)) >= kStep;
        for (int dir = 0; dir < (forwardOnly ? 1 : 2); ++dir) {
            bool reverse = dir == 1;
            double sign = reverse ? -1 : 1;
            for (double k : curvatures) {
                Node next;
                next.pose = cur.pose;
                next.trailer = cur.trailer;
                bool ok = true;
                if (roomy)
                    next.pose = drive(cur.pose, sign * kStep, k);
                for (int s = 0; s < kSubSteps && ok && !roomy; ++s) {
                    Pose2 p = drive(next.pose, sign * kSample, k);
                    if (shape_.trailer)
                        next.trailer = towTrailer(next.pose, p, next.trailer);
                    next.pose = p;
                    ok = clear(p, next.trailer);
                }
                if (!ok)
                    continue;
                double hn = h(next.pose);
                if (!std::isfinite(hn))
                    continue;
                next.g = cur.g + kStep * (reverse ? opt_.reverseCost : 1) +
                         opt_.steerCost * std::fabs(k) / kMax * kStep +
                         (reverse != cur.reverse ? opt_.switchCost : 0);
                next.parent = i;
                next.reverse = reverse;
                next.curvature = k;
                uint64_t nk = key(next);
                auto it = best.find(nk);
                if (it != best.end() && it->second <= next.g)
                    continue;
                best[nk] = next.g;
                nodes.push_back(next);
                open.push({next.g + hn, int(nodes.size() - 1)});
            }
        }
    }
    if (found < 0) {
        out.reason =
            out.expansions >= budget ? "gave up: the search grew too large" : "no way found to the goal";
        return out;
    }
    std::vector<int> chain;
    for (int n = found; n > 0; n = nodes[size_t(n)].parent)
        chain.push_back(n);
    std::reverse(chain.begin(), chain.end());
    Pose2 p = start;
    out.path.push_back({p, chain.empty() ? (tail.empty() ? startReverse : tail.front().reverse)
                                         : nodes[size_t(chain.front())].reverse});
    for (int n : chain) {
        const Node& nd = nodes[size_t(n)];
        for (int s = 0; s < kSubSteps; ++s) {
            p = drive(p, (nd.reverse ? -1 : 1) * kSample, nd.curvature);
            out.path.push_back({p, nd.reverse});
        }
    }
    out.path.insert(out.path.end(), tail.begin(), tail.end());
    out.solved = true;
    return out;
}

// A trailer straightens out behind a car driving straight on, so the search
// aims for a point a few trailer lengths short of the bay, lined up with it,
// and the last stretch is driven straight in.
PlanResult HybridAStar::towedLeg(const Pose2& start, double psi, const PlanGoal& goal) const {
    PlanResult first;
    for (double run : {10.0, 7.0, 14.0}) {
        PlanGoal before = goal;
        before.alignTrailer = false;
        before.pose.x -= run * std::cos(goal.pose.yaw);
        before.pose.y -= run * std::sin(goal.pose.yaw);
        PlanResult r = leg(start, psi, false, before);
        first.expansions += r.expansions;
        if (!r.solved) {
            if (first.reason.empty())
                first.reason = r.reason;
            continue;
        }
        double t = psi;
        for (size_t k = 1; k < r.path.size(); ++k)
            t = towTrailer(r.path[k - 1].pose, r.path[k].pose, t);
        bool ok = true;
        int n = int(std::ceil(run / kSample));
        for (int k = 1; k <= n && ok; ++k) {
            Pose2 p = drive(before.pose, run * k / n, 0);
            t = towTrailer(r.path.back().pose, p, t);
            r.path.push_back({p, false});
            ok = clear(p, t);
        }
        if (ok && std::fabs(wrapAngle(goal.pose.yaw - t)) <= 0.15) {
            r.expansions = first.expansions;
            return r;
        }
        if (first.reason.empty() || first.reason == r.reason)
            first.reason = "the trailer cannot be brought in straight";
    }
    // Lined up nowhere short of the bay: let the search try the whole way.
    PlanResult whole = leg(start, psi, false, goal);
    whole.expansions += first.expansions;
    if (!whole.solved)
        whole.reason = "with the trailer: " + whole.reason;
    return whole;
}

// Where the car alone, driving forwards only, cannot get, the rig cannot
// either; that search is small (no trailer in the state), so it answers fast
// and lets the refusal say whether backing up is what would be needed.
PlanResult HybridAStar::carAloneGetsThere(const Pose2& from, const PlanGoal& goal) const {
    VehicleShape alone = shape_;
    alone.trailer = false;
    PlanOptions forwards = opt_;
    forwards.forwardOnly = true;
    PlanResult ahead = HybridAStar(grid_, alone, forwards).leg(from, 0, false, goal);
    if (ahead.solved)
        return ahead;
    PlanResult backing = HybridAStar(grid_, alone, opt_).leg(from, 0, false, goal);
    if (backing.solved)
        ahead.reason =
            "it can only be reached by reversing, and with a trailer hitched only forward moves are "
            "planned";
    ahead.expansions += backing.expansions;
    return ahead;
}

PlanResult HybridAStar::plan(const Pose2& start, const std::vector<PlanGoal>& goals, double psi) const {
    PlanResult all;
    if (goals.empty()) {
        all.reason = "nothing to plan for";
        return all;
    }
    const double psi0 = psi;
    Pose2 from = start;
    bool reverse = false;
    for (size_t g = 0; g < goals.size(); ++g) {
        PlanResult part;
        if (shape_.trailer)
            part = carAloneGetsThere(from, goals[g]);
        if (!shape_.trailer || part.solved)
            part = shape_.trailer && !goals[g].region ? towedLeg(from, psi, goals[g])
                                                      : leg(from, psi, reverse, goals[g]);
        all.expansions += part.expansions;
        if (!part.solved) {
            all.reason =
                goals[g].region ? "checkpoint " + std::to_string(g + 1) + ": " + part.reason : part.reason;
            all.path.clear();
            return all;
        }
        size_t first = all.path.empty() ? 0 : 1;
        all.path.insert(all.path.end(), part.path.begin() + long(first), part.path.end());
        from = all.path.back().pose;
        reverse = all.path.back().reverse;
        if (shape_.trailer)
            for (size_t k = 1; k < part.path.size(); ++k)
                psi = towTrailer(part.path[k - 1].pose, part.path[k].pose, psi);
    }
    if (opt_.smooth)
        smoothPath(all.path, *this);
    all.solved = true;
    all.clearance = std::numeric_limits<double>::infinity();
    if (shape_.trailer)
        all.trailerHeading.assign(1, psi0);
    for (size_t k = 0; k < all.path.size(); ++k) {
        all.clearance = std::min(all.clearance, gap(all.path[k].pose) + shape_.margin);
        if (k == 0)
            continue;
        all.length += distance(all.path[k].pose, all.path[k - 1].pose);
        if (all.path[k].reverse != all.path[k - 1].reverse)
            ++all.reversals;
        if (all.path[k].reverse && (k == 1 || !all.path[k - 1].reverse))
            ++all.backwardRuns;
        if (shape_.trailer) {
            all.trailerHeading.push_back(
                towTrailer(all.path[k - 1].pose, all.path[k].pose, all.trailerHeading.back()));
            all.clearance = std::min(all.clearance,
                                     trailerGap(all.path[k].pose, all.trailerHeading.back()) + shape_.margin);
        }
    }
    return all;
}

} // namespace eng::plan
