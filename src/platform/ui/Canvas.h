#pragma once
#include "platform/core/Component.h"
#include "platform/ui/UiTypes.h"

namespace eng {

// The drawable size in pixels, as the window reports it.
Vec2 screenSizePixels();

// A screen-space UI root. Its rectangle is the whole screen in canvas units
// (screen pixels / scale factor); canvases draw in ascending sortingOrder,
// then in hierarchy order.
class Canvas : public Component {
  public:
    int sortingOrder = 0;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override { onDisable(); }

    // True when no ancestor is a canvas (nested canvases lay out as elements).
    bool isRootCanvas() const;
    float scaleFactor() const;
    void rootFrame(Rect& outRect, Affine2& outMatrix) const;
    Vec2 screenSize() const;
    static void reflect(TypeBuilder<Canvas>& b);
};

// How canvas units map to pixels.
enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

class CanvasScaler : public Component {
  public:
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    Vec2 referenceResolution{800, 600};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0 follows the width, 1 the height; between them a blend in log space.
    float matchWidthOrHeight = 0;
    float scaleFactor = 1;

    float computeScale(Vec2 screen) const;
    static void reflect(TypeBuilder<CanvasScaler>& b);
};

// Lets the pointer reach its canvas's elements; disabling it locks the input.
class GraphicRaycaster : public Component {
  public:
    bool ignoreReversedGraphics = true;
    static void reflect(TypeBuilder<GraphicRaycaster>& b);
};

} // namespace eng
