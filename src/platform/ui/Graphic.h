#pragma once
#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/ui/UiTypes.h"

namespace eng {

class UiDrawList;
struct AtlasRegion;

// Something a canvas draws and the pointer can hit.
class Graphic : public Component {
  public:
    Color color = Color::white();
    bool raycastTarget = true;

    // Colour transitions of controls tint on top of `color`.
    void setTint(const Color& c) { tint_ = c; }
    const Color& tint() const { return tint_; }
    Color drawColor(float groupAlpha) const {
        return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a * groupAlpha};
    }

    // Appends this graphic's triangles; `r` is its local rectangle and `m`
    // maps local units to screen pixels.
    virtual void populate(UiDrawList& list, const Rect& r, const Affine2& m, float groupAlpha) = 0;
    virtual bool raycastHit(Vec2 local, const Rect& r) const {
        return local.x >= r.x && local.x <= r.xMax() && local.y >= r.y && local.y <= r.yMax();
    }

  protected:
    Color tint_ = Color::white();
};

// One textured quad of local rectangle `q` with texture corners uv0 (top-left)
// and uv1 (bottom-right); `snap` rounds the corners to whole pixels.
void emitQuad(UiDrawList& list, const Affine2& m, const Rect& q, Vec2 uv0, Vec2 uv1, uint32_t rgba,
              bool snap = false);
void useRegion(UiDrawList& list, const AtlasRegion& region);

} // namespace eng
