#include "parking/LevelProver.h"

#include <cmath>
#include <vector>

namespace parking {

namespace {

// Half extents of what stands on the lot (m), as the generator builds them.
constexpr float kBayHalfW = 1.4f, kBayHalfL = 2.9f;
constexpr float kCarHalfW = 1.0f, kCarHalfL = 2.3f;
constexpr float kConeR = 0.3f, kBollardR = 0.2f;
constexpr float kBarrierHalfW = 1.0f, kBarrierHalfL = 0.3f;
constexpr float kLotHalf = 45.0f;

// An oriented rectangle on the ground.
struct Box {
    float x, z, yaw, hw, hl;
};

// Separating-axis test of two rectangles, `pad` metres of clearance.
bool overlap(const Box& a, const Box& b, float pad = 0.0f) {
    auto axes = [](const Box& r, float out[2][2]) {
        float t = r.yaw * 3.14159265f / 180.0f;
        out[0][0] = std::cos(t), out[0][1] = -std::sin(t);
        out[1][0] = std::sin(t), out[1][1] = std::cos(t);
    };
    float aa[2][2], ba[2][2];
    axes(a, aa);
    axes(b, ba);
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float* all[4] = {aa[0], aa[1], ba[0], ba[1]};
    for (const float* n : all) {
        auto reach = [&](const Box& r, float ax[2][2]) {
            return r.hw * std::fabs(ax[0][0] * n[0] + ax[0][1] * n[1]) +
                   r.hl * std::fabs(ax[1][0] * n[0] + ax[1][1] * n[1]);
        };
        if (std::fabs(dx * n[0] + dz * n[1]) > reach(a, aa) + reach(b, ba) + pad)
            return false;
    }
    return true;
}

bool inside(const LevelPoint& p) {
    return std::fabs(p.x) <= kLotHalf && std::fabs(p.z) <= kLotHalf;
}

} // namespace

std::string LayoutProver::whyUnsolvable(const LevelDesc& l) const {
    if (!inside(l.spawn))
        return "The start is outside the lot";
    if (!inside(l.bay))
        return "The bay is outside the lot";
    struct Thing {
        const char* what;
        Box box;
    };
    std::vector<Thing> things;
    for (auto& c : l.cones)
        things.push_back({"A cone", {c.x, c.z, 0, kConeR, kConeR}});
    for (auto& b : l.bollards)
        things.push_back({"A bollard", {b.x, b.z, 0, kBollardR, kBollardR}});
    for (auto& b : l.barriers)
        things.push_back({"A barrier", {b.x, b.z, b.yaw, kBarrierHalfW, kBarrierHalfL}});
    for (auto& p : l.parked)
        things.push_back({"A parked car", {p.x, p.z, p.yaw, kCarHalfW, kCarHalfL}});
    const Box bay{l.bay.x, l.bay.z, l.bay.yaw, kBayHalfW, kBayHalfL};
    const Box start{l.spawn.x, l.spawn.z, l.spawn.yaw, kCarHalfW, kCarHalfL};
    for (auto& t : things)
        if (overlap(bay, t.box))
            return std::string(t.what) + " stands in the bay";
    for (auto& t : things)
        if (overlap(start, t.box, 0.3f))
            return std::string(t.what) + " blocks the start";
    if (overlap(bay, start))
        return "The car starts in the bay";
    return {};
}

namespace {
const LevelProver* g_prover = nullptr;
}

const LevelProver& levelProver() {
    static const LayoutProver layout;
    return g_prover ? *g_prover : layout;
}

void setLevelProver(const LevelProver* prover) {
    g_prover = prover;
}

} // namespace parking
