/*
 * Adds a transformed, optionally pixel-snapped quad to the draw list, and binds an atlas texture
 * while keeping it alive for the list.
 */
#include "platform/ui/Graphic.h"

#include <cmath>

#include "platform/ui/UiAtlas.h"
#include "platform/ui/UiDrawList.h"

namespace eng {

void emitQuad(UiDrawList& list, const Affine2& m, const Rect& q, Vec2 uv0, Vec2 uv1, uint32_t rgba,
              bool snap) {
    Vec2 p[4] = {m.apply({q.x, q.y}), m.apply({q.xMax(), q.y}), m.apply({q.xMax(), q.yMax()}),
                 m.apply({q.x, q.yMax()})};
    if (snap)
        for (auto& v : p)
            v = {std::round(v.x), std::round(v.y)};
    // Corners run from bottom left counter-clockwise with y up, while uv0 is the texture's top
    // left, so the first corner pairs uv0.x with uv1.y.
    const Vec2 uv[4] = {{uv0.x, uv1.y}, {uv1.x, uv1.y}, {uv1.x, uv0.y}, {uv0.x, uv0.y}};
    list.addQuad(p, uv, rgba);
}

void useRegion(UiDrawList& list, const AtlasRegion& region) {
    list.setTexture(region.texture.get());
    list.keepAlive(region.texture);
}

} // namespace eng
