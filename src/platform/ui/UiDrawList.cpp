/*
 * Turns quads and fans into one vertex array, one index array and a list of commands that a
 * painter can replay in order. The current texture and the innermost clip are shared state: a
 * caller sets them first, then adds shapes, and command() decides whether a shape extends the last
 * command or opens a new one. Indices count from the start of the whole vertex array, so a command
 * needs just a range of indices.
 */
#include "platform/ui/UiDrawList.h"

#include <algorithm>

namespace eng {

// Clamps and rounds each channel: 0.5 becomes 127.5 + 0.5 = 128, and opaque red packs to
// 0xFF0000FF.
uint32_t packColor(const Color& c) {
    auto ch = [](float v) { return uint32_t(mathf::clamp01(v) * 255.0f + 0.5f); };
    return ch(c.r) | (ch(c.g) << 8) | (ch(c.b) << 16) | (ch(c.a) << 24);
}

void UiDrawList::clear() {
    vertices_.clear();
    indices_.clear();
    cmds_.clear();
    clips_.clear();
    alive_.clear();
    texture_ = nullptr;
}

void UiDrawList::keepAlive(std::shared_ptr<Texture> t) {
    if (t && std::find(alive_.begin(), alive_.end(), t) == alive_.end())
        alive_.push_back(std::move(t));
}

void UiDrawList::pushClip(const Rect& r) {
    Rect c = r;
    if (!clips_.empty()) {
        const Rect& o = clips_.back();
        float x0 = std::max(o.x, r.x), y0 = std::max(o.y, r.y);
        float x1 = std::min(o.xMax(), r.xMax()), y1 = std::min(o.yMax(), r.yMax());
        // Clips nest by intersection, so an inner one can't widen the outer: (80, 80, 50, 50)
        // inside (0, 0, 100, 100) gives (80, 80, 20, 20). Disjoint ones get size zero, not a
        // negative size.
        c = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    clips_.push_back(c);
}

void UiDrawList::popClip() {
    if (!clips_.empty())
        clips_.pop_back();
}

UiDrawCmd& UiDrawList::command() {
    bool clipped = !clips_.empty();
    if (!cmds_.empty()) {
        UiDrawCmd& last = cmds_.back();
        // Comparing with just the last command keeps the paint order, which overlapping blended
        // shapes depend on.
        if (last.texture == texture_ && last.clipped == clipped && (!clipped || last.clip == clips_.back()))
            return last;
    }
    UiDrawCmd c;
    c.texture = texture_;
    c.clipped = clipped;
    if (clipped)
        c.clip = clips_.back();
    c.firstIndex = uint32_t(indices_.size());
    cmds_.push_back(c);
    return cmds_.back();
}

void UiDrawList::addQuad(const Vec2 p[4], const Vec2 uv[4], uint32_t rgba) {
    const uint32_t cols[4] = {rgba, rgba, rgba, rgba};
    addQuad(p, uv, cols);
}

void UiDrawList::addQuad(const Vec2 p[4], const Vec2 uv[4], const uint32_t rgba[4]) {
    if (clipping()) {
        // Fully clipped quads are dropped; partial ones are cut by the scissor.
        const Rect& c = clips_.back();
        float x0 = std::min({p[0].x, p[1].x, p[2].x, p[3].x}),
              x1 = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
        float y0 = std::min({p[0].y, p[1].y, p[2].y, p[3].y}),
              y1 = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
        if (x1 <= c.x || x0 >= c.xMax() || y1 <= c.y || y0 >= c.yMax())
            return;
    }
    UiDrawCmd& cmd = command();
    uint32_t base = uint32_t(vertices_.size());
    for (int i = 0; i < 4; ++i)
        vertices_.push_back({p[i].x, p[i].y, uv[i].x, uv[i].y, rgba[i]});
    const uint32_t idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    indices_.insert(indices_.end(), idx, idx + 6);
    cmd.indexCount += 6;
}

void UiDrawList::addFan(const Vec2* p, const Vec2* uv, int n, uint32_t rgba) {
    if (n < 3)
        return;
    UiDrawCmd& cmd = command();
    uint32_t base = uint32_t(vertices_.size());
    for (int i = 0; i < n; ++i)
        vertices_.push_back({p[i].x, p[i].y, uv[i].x, uv[i].y, rgba});
    // Five points give the triangles 0-1-2, 0-2-3 and 0-3-4.
    for (int i = 1; i + 1 < n; ++i) {
        indices_.push_back(base);
        indices_.push_back(base + uint32_t(i));
        indices_.push_back(base + uint32_t(i) + 1);
        cmd.indexCount += 3;
    }
}

} // namespace eng
