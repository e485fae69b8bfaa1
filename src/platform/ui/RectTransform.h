#pragma once
#include "platform/core/Component.h"
#include "platform/ui/UiTypes.h"

namespace eng {

// The rectangle of a UI object inside its parent's rectangle. The object's
// Transform stays; its local z rotation and x/y scale turn and scale the
// rectangle about the pivot, its local position is not used. "World" space
// of a screen canvas is screen pixels from the bottom-left.
class RectTransform : public Component {
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    Vec2 anchoredPosition{0, 0};

    // The rectangle in local units, relative to the pivot.
    Rect rect() const;
    // Local units to screen pixels.
    Affine2 localToScreen() const;
    // Bottom-left, top-left, top-right, bottom-right, in screen pixels (z = 0).
    void getWorldCorners(Vec3 out[4]) const;
    Rect screenBounds() const;
    Vec2 screenCenter() const;
    bool containsScreenPoint(Vec2 screen) const;
    // Screen pixels to a point in this rectangle's local units (pivot at 0).
    Vec2 screenToLocal(Vec2 screen) const;
    Vec2 localToScreenPoint(Vec2 local) const { return localToScreen().apply(local); }
    // Pivot position on screen; setting it moves anchoredPosition.
    Vec2 screenPosition() const { return localToScreen().apply({0, 0}); }
    void setScreenPosition(Vec2 screen);
    void setSizeWithCurrentAnchors(int axis, float size);

    // Layout from a parent frame (used by the UI system's walk and by the
    // accessors above, which resolve the parents on demand).
    void computeFrom(const Rect& parentRect, const Affine2& parentToScreen, Rect& outRect,
                     Affine2& outMatrix) const;
    // This object's frame, resolving parents up to the canvas.
    void resolve(Rect& outRect, Affine2& outMatrix) const;
    static void reflect(TypeBuilder<RectTransform>& b);
};

// The frame of whatever a UI object sits in: its RectTransform, a canvas,
// or the whole screen.
void parentFrameOf(const GameObject& go, Rect& outRect, Affine2& outMatrix);

} // namespace eng
