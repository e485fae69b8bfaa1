/*
 * Finds the Reeds-Shepp curves, arcs of one radius and straights driven either way, that join two
 * poses. The goal is moved into the start's frame and scaled to a unit radius, then each word
 * solver is tried under eight symmetries. A solution is turned back into metres and replayed from
 * the start, and counts only if it ends on the goal. Callers can take the surviving paths sorted
 * by length, take just the cheapest weighted cost, or sample a chosen path into points.
 */
#include "platform/plan/ReedsShepp.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng::plan {

namespace {

// The words below are solved for a unit radius from the origin facing +x; the
// goal is (x, y, phi) in that frame. Each returns the signed lengths of its
// free segments or false when the word cannot reach the goal.
struct Word {
    // One letter per segment: L and R are arcs, S a straight. On a unit radius an arc's length
    // equals its angle in radians, and a negative length is driven backwards.
    const char* kinds;
    double len[5];
    int count;
};

void polar(double x, double y, double& r, double& theta) {
    r = std::sqrt(x * x + y * y); // not hypot: these never overflow, and it is called a lot
    theta = std::atan2(y, x);
}

// Finds the outer arcs of the LRLR words once their middle arcs u and v are known. The first arc,
// tau, comes from the goal offset (xi, eta), with t2 choosing between two opposite angles. The
// last, omega, makes up whatever heading is left to reach phi.
void tauOmega(double u, double v, double xi, double eta, double phi, double& tau, double& omega) {
    double delta = wrapAngle(u - v);
    double a = std::sin(u) - std::sin(delta);
    double b = std::cos(u) - std::cos(delta) - 1;
    double t1 = std::atan2(eta * a - xi * b, xi * a + eta * b);
    double t2 = 2 * (std::cos(delta) - std::cos(v) - std::cos(u)) + 3;
    tau = t2 < 0 ? wrapAngle(t1 + kPi) : wrapAngle(t1);
    omega = wrapAngle(tau - u + v - phi);
}

bool lsl(double x, double y, double phi, Word& w) {
    double u, t;
    // This is the vector between the centres of the first and last left circles. Its length is the
    // straight and its angle the first arc: for the goal (2, 2, pi/2) it is (1, 1), giving t =
    // pi/4, u = 1.414 and v = pi/4.
    polar(x - std::sin(phi), y - 1 + std::cos(phi), u, t);
    if (t < 0)
        return false;
    double v = wrapAngle(phi - t);
    if (v < 0)
        return false;
    w = {"LSL", {t, u, v}, 3};
    return true;
}

bool lsr(double x, double y, double phi, Word& w) {
    double rho, theta;
    polar(x + std::sin(phi), y - 1 - std::cos(phi), rho, theta);
    // The straight crosses between a left and a right circle, which needs their centres at least
    // two radii apart; the test also keeps the root below real.
    if (rho * rho < 4)
        return false;
    double u = std::sqrt(rho * rho - 4);
    double t = wrapAngle(theta + std::atan2(2, u));
    double v = wrapAngle(t - phi);
    if (t < 0 || v < 0)
        return false;
    w = {"LSR", {t, u, v}, 3};
    return true;
}

bool lrl(double x, double y, double phi, Word& w) {
    double rho, theta;
    polar(x - std::sin(phi), y - 1 + std::cos(phi), rho, theta);
    // The middle circle touches both outer ones, so their centres can be at most four radii apart.
    // Beyond that asin has no answer.
    if (rho > 4)
        return false;
    double u = -2 * std::asin(rho / 4);
    double t = wrapAngle(theta + u / 2 + kPi);
    double v = wrapAngle(phi - t + u);
    // The sign of v is not tested, so the last arc may run either way.
    if (t < 0 || u > 0)
        return false;
    w = {"LRL", {t, u, v}, 3};
    return true;
}

bool lrlr1(double x, double y, double phi, Word& w) {
    double xi = x + std::sin(phi), eta = y - 1 - std::cos(phi);
    double rho = (2 + std::sqrt(xi * xi + eta * eta)) / 4;
    if (rho > 1)
        return false;
    double u = std::acos(rho), t, v;
    tauOmega(u, -u, xi, eta, phi, t, v);
    if (t < 0 || v > 0)
        return false;
    // The middle arcs are equally long but opposite in direction, which puts the single cusp
    // between them.
    w = {"LRLR", {t, u, -u, v}, 4};
    return true;
}

bool lrlr2(double x, double y, double phi, Word& w) {
    double xi = x + std::sin(phi), eta = y - 1 - std::cos(phi);
    double rho = (20 - xi * xi - eta * eta) / 16;
    if (rho < 0 || rho > 1)
        return false;
    double u = -std::acos(rho), t, v;
    if (u < -kPi / 2)
        return false;
    tauOmega(u, u, xi, eta, phi, t, v);
    if (t < 0 || v < 0)
        return false;
    // Here both middle arcs run backwards between forward ends, making two cusps.
    w = {"LRLR", {t, u, u, v}, 4};
    return true;
}

bool lrsl(double x, double y, double phi, Word& w) {
    double rho, theta;
    polar(x - std::sin(phi), y - 1 + std::cos(phi), rho, theta);
    if (rho < 2)
        return false;
    double r = std::sqrt(rho * rho - 4);
    double u = 2 - r;
    double t = wrapAngle(theta + std::atan2(r, -2));
    double v = wrapAngle(phi - kPi / 2 - t);
    if (t < 0 || u > 0 || v > 0)
        return false;
    w = {"LRSL", {t, -kPi / 2, u, v}, 4};
    return true;
}

bool lrsr(double x, double y, double phi, Word& w) {
    double rho, theta;
    // The offset is passed in turned by a quarter turn, so theta already is the first arc.
    polar(-(y - 1 - std::cos(phi)), x + std::sin(phi), rho, theta);
    if (rho < 2)
        return false;
    double t = theta, u = 2 - rho;
    double v = wrapAngle(t + kPi / 2 - phi);
    if (t < 0 || u > 0 || v > 0)
        return false;
    w = {"LRSR", {t, -kPi / 2, u, v}, 4};
    return true;
}

bool lrslr(double x, double y, double phi, Word& w) {
    double xi = x + std::sin(phi), eta = y - 1 - std::cos(phi);
    double rho, theta;
    polar(xi, eta, rho, theta);
    if (rho < 2)
        return false;
    double u = 4 - std::sqrt(rho * rho - 4);
    // The straight must run backwards like the quarter turns beside it, so the centres have to be
    // at least sqrt(20) apart.
    if (u > 0)
        return false;
    double t = wrapAngle(std::atan2((4 - u) * xi - 2 * eta, -2 * xi + (u - 4) * eta));
    double v = wrapAngle(t - phi);
    if (t < 0 || v < 0)
        return false;
    w = {"LRSLR", {t, -kPi / 2, u, -kPi / 2, v}, 5};
    return true;
}

using Solver = bool (*)(double, double, double, Word&);
// Other words come from the variants in eachCandidate(): RSR is LSL mirrored, and LSRL is LRSL
// taken in reverse order.
constexpr Solver kSolvers[] = {lsl, lsr, lrl, lrlr1, lrlr2, lrsl, lrsr, lrslr};

// Undoes the variant the word was solved under: flipTime negates the lengths, mirror swaps L and
// R, and backwards reverses the segment order while keeping the signs.
RsPath toPath(const Word& w, bool flipTime, bool mirror, bool backwards, double radius) {
    RsPath p;
    p.count = w.count;
    for (int i = 0; i < w.count; ++i) {
        int j = backwards ? w.count - 1 - i : i;
        char k = w.kinds[j];
        if (mirror && k != 'S')
            k = k == 'L' ? 'R' : 'L';
        p.segments[i].kind = k;
        p.segments[i].length = (flipTime ? -w.len[j] : w.len[j]) * radius;
    }
    return p;
}

} // namespace

double RsPath::length() const {
    double s = 0;
    for (int i = 0; i < count; ++i)
        s += std::fabs(segments[i].length);
    return s;
}

// A zero length counts as forwards, so lengths of -1, 0, -1 would give two cusps.
int RsPath::cusps() const {
    int n = 0;
    for (int i = 1; i < count; ++i)
        if ((segments[i].length < 0) != (segments[i - 1].length < 0))
            ++n;
    return n;
}

// Only the sign of seg.length is used, and distance says how far to go. A left arc of radius 5
// driven 7.854 m from the origin at yaw 0 ends at (5, 5) facing pi/2; driven backwards, the same
// arc lowers the yaw.
Pose2 advance(const Pose2& p, const RsSegment& seg, double distance, double radius) {
    double d = seg.length < 0 ? -std::fabs(distance) : std::fabs(distance);
    Pose2 q = p;
    if (seg.kind == 'S') {
        q.x += d * std::cos(p.yaw);
        q.y += d * std::sin(p.yaw);
        return q;
    }
    double turn = (seg.kind == 'L' ? 1 : -1) * d / radius;
    double side = seg.kind == 'L' ? radius : -radius;
    // About the circle's centre, a radius to the car's left (L) or right (R).
    q.yaw = p.yaw + turn;
    q.x += side * (std::sin(q.yaw) - std::sin(p.yaw));
    q.y += side * (std::cos(p.yaw) - std::cos(q.yaw));
    q.yaw = wrapAngle(q.yaw);
    return q;
}

namespace {

// Calls `take` with every word and variant that solves the goal, in the
// unit frame; the caller turns it into a path.
template <typename Take> void eachCandidate(const Pose2& from, const Pose2& to, double radius, Take&& take) {
    double dx = to.x - from.x, dy = to.y - from.y;
    double c = std::cos(from.yaw), s = std::sin(from.yaw);
    double x = (c * dx + s * dy) / radius, y = (-s * dx + c * dy) / radius;
    double phi = wrapAngle(to.yaw - from.yaw);
    // The goal for the reversed order: a word that solves (xb, yb, phi) reaches (x, y, phi) when
    // its segments are played last to first.
    double xb = x * std::cos(phi) + y * std::sin(phi);
    double yb = x * std::sin(phi) - y * std::cos(phi);
    for (Solver solve : kSolvers) {
        for (int variant = 0; variant < 8; ++variant) {
            bool flipTime = variant & 1, mirror = variant & 2, backwards = variant & 4;
            double gx = backwards ? xb : x, gy = backwards ? yb : y;
            double px = flipTime ? -gx : gx, py = mirror ? -gy : gy;
            // Flipping time negates x and the heading, mirroring negates y and the heading, so
            // with both the heading keeps its sign.
            double pphi = (flipTime != mirror) ? -phi : phi;
            Word w;
            if (solve(px, py, pphi, w))
                take(w, flipTime, mirror, backwards);
        }
    }
}

// A variant that does not land on the goal is dropped, not trusted.
bool landsOn(const Pose2& from, const RsPath& path, const Pose2& to, double radius) {
    Pose2 end = from;
    for (int i = 0; i < path.count; ++i)
        end = advance(end, path.segments[i], path.segments[i].length, radius);
    return distance(end, to) <= 1e-6 * std::max(1.0, radius) + 1e-6 &&
           std::fabs(wrapAngle(end.yaw - to.yaw)) <= 1e-6;
}

// Zero-length pieces would read as false cusps.
RsPath withoutEmptyPieces(const RsPath& path) {
    RsPath clean;
    for (int i = 0; i < path.count; ++i)
        if (std::fabs(path.segments[i].length) > 1e-9)
            clean.segments[clean.count++] = path.segments[i];
    return clean;
}

} // namespace

// With a reverse cost of 1.6 and a switch cost of 4, 3 m forwards then 2 m back costs 3 + 3.2 + 4
// = 10.2.
double RsPath::cost(double reverseCost, double switchCost) const {
    double c = 0;
    for (int i = 0; i < count; ++i)
        c += std::fabs(segments[i].length) * (segments[i].length < 0 ? reverseCost : 1);
    return c + switchCost * cusps();
}

std::vector<RsPath> reedsSheppPaths(const Pose2& from, const Pose2& to, double radius) {
    std::vector<RsPath> out;
    eachCandidate(from, to, radius, [&](const Word& w, bool flipTime, bool mirror, bool backwards) {
        RsPath path = toPath(w, flipTime, mirror, backwards, radius);
        if (landsOn(from, path, to, radius))
            out.push_back(withoutEmptyPieces(path));
    });
    // Sorted by plain length, not by cost(). Different variants can yield the same curve, and
    // repeats are kept.
    std::sort(out.begin(), out.end(),
              [](const RsPath& a, const RsPath& b) { return a.length() < b.length(); });
    return out;
}

std::vector<PathPoint> samplePath(const Pose2& from, const RsPath& path, double radius, double step) {
    std::vector<PathPoint> pts;
    Pose2 p = from;
    pts.push_back({p, path.count > 0 && path.segments[0].length < 0});
    for (int i = 0; i < path.count; ++i) {
        const RsSegment& seg = path.segments[i];
        double len = std::fabs(seg.length);
        // Rounding up keeps the spacing within step and puts a point on each segment's end: 1 m at
        // a step of 0.3 becomes four pieces of 0.25. The step must be above zero.
        int n = std::max(1, int(std::ceil(len / step)));
        for (int k = 1; k <= n; ++k)
            pts.push_back({advance(p, seg, len * k / n, radius), seg.length < 0});
        p = pts.back().pose;
    }
    return pts;
}

} // namespace eng::plan

namespace eng::plan {

double reedsSheppCost(const Pose2& from, const Pose2& to, double radius, double reverseCost,
                      double switchCost) {
    // Most candidates are priced without being driven; only a new cheapest
    // one is checked to land, so a faulty variant cannot undercut the rest.
    double best = std::numeric_limits<double>::infinity();
    eachCandidate(from, to, radius, [&](const Word& w, bool flipTime, bool mirror, bool backwards) {
        RsPath path = withoutEmptyPieces(toPath(w, flipTime, mirror, backwards, radius));
        double c = path.cost(reverseCost, switchCost);
        if (c < best && landsOn(from, path, to, radius))
            best = c;
    });
    // Stays infinite when no candidate lands on the goal.
    return best;
}

} // namespace eng::plan
