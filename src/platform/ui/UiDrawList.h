#pragma once
// Batched triangles for the overlay pass. Positions are screen pixels from
// the bottom-left; texture coordinates have v = 0 at the first (top) row of
// the texture's image, the way the UI uploads its textures. A new command
// starts only when the texture or the clip rectangle changes, so a screen
// drawn from one atlas page costs one draw call.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Math.h"

namespace eng {

class Texture;

struct UiVertex {
    float x, y, u, v;
    uint32_t rgba; // r in the lowest byte
};

struct UiDrawCmd {
    const Texture* texture = nullptr;
    bool clipped = false;
    Rect clip; // pixels from the bottom-left, when clipped
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

uint32_t packColor(const Color& c);

class UiDrawList {
  public:
    void clear();
    // Textures referenced by commands stay alive until the next clear.
    void keepAlive(std::shared_ptr<Texture> t);

    void setTexture(const Texture* t) { texture_ = t; }
    void pushClip(const Rect& r);
    void popClip();
    bool clipping() const { return !clips_.empty(); }
    const Rect& currentClip() const { return clips_.back(); }

    // Corners in order bottom-left, bottom-right, top-right, top-left.
    void addQuad(const Vec2 p[4], const Vec2 uv[4], uint32_t rgba);
    void addQuad(const Vec2 p[4], const Vec2 uv[4], const uint32_t rgba[4]);
    // A convex fan around p[0] (radial fills).
    void addFan(const Vec2* p, const Vec2* uv, int n, uint32_t rgba);

    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<UiDrawCmd>& commands() const { return cmds_; }
    int drawCalls() const { return int(cmds_.size()); }
    bool empty() const { return indices_.empty(); }
    const std::vector<std::shared_ptr<Texture>>& textures() const { return alive_; }

  private:
    UiDrawCmd& command();
    std::vector<UiVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<UiDrawCmd> cmds_;
    std::vector<Rect> clips_;
    std::vector<std::shared_ptr<Texture>> alive_;
    const Texture* texture_ = nullptr;
};

} // namespace eng
