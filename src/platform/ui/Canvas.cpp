/*
 * Works out how a canvas maps to the screen: rootFrame takes the drawable size and the scale from
 * scaleFactor, which asks an enabled CanvasScaler on the same object, and returns a centred
 * rectangle with the matrix to pixels. Canvases join the world's UiSystem when enabled and leave
 * it when disabled or destroyed. Sizes are kept at one pixel or more and scales above zero,
 * because the maths divides by the scale and takes logarithms of the ratios.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace eng {

void Canvas::reflect(TypeBuilder<Canvas>& b) {
    ENG_FIELD(b, sortingOrder);
}

void CanvasScaler::reflect(TypeBuilder<CanvasScaler>& b) {
    ENG_FIELD(b, uiScaleMode);
    ENG_FIELD(b, referenceResolution);
    ENG_FIELD(b, screenMatchMode);
    ENG_FIELD(b, matchWidthOrHeight);
    ENG_FIELD(b, scaleFactor);
}

void GraphicRaycaster::reflect(TypeBuilder<GraphicRaycaster>& b) {
    enabledField(b);
}

void Canvas::onEnable() {
    UiSystem::of(world()).addCanvas(this);
}
void Canvas::onDisable() {
    if (auto* s = world().getSystem<UiSystem>())
        s->removeCanvas(this);
}

bool Canvas::isRootCanvas() const {
    for (Transform* p = transform()->parent(); p; p = p->parent())
        if (p->gameObject()->getComponent<Canvas>())
            return false;
    return true;
}

Vec2 screenSizePixels() {
    return {float(std::max(1, Screen::width())), float(std::max(1, Screen::height()))};
}

Vec2 Canvas::screenSize() const {
    return screenSizePixels();
}

float Canvas::scaleFactor() const {
    auto* s = getComponent<CanvasScaler>();
    if (!s || !s->enabled())
        return 1.0f;
    return s->computeScale(screenSize());
}

// At 1600x1200 pixels and scale 2 the rectangle is 800x600 from (-400, -300); the matrix scales
// that corner to (-800, -600), then shifts it to pixel (0, 0).
void Canvas::rootFrame(Rect& outRect, Affine2& outMatrix) const {
    const Vec2 screen = screenSize();
    const float s = scaleFactor();
    const Vec2 size{screen.x / s, screen.y / s};
    outRect = Rect(-size.x * 0.5f, -size.y * 0.5f, size.x, size.y);
    outMatrix = Affine2::translate({screen.x * 0.5f, screen.y * 0.5f}) * Affine2::scale({s, s});
}

float CanvasScaler::computeScale(Vec2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize)
        return scaleFactor > 0 ? scaleFactor : 1.0f;
    const float rw = std::max(1.0f, referenceResolution.x), rh = std::max(1.0f, referenceResolution.y);
    const float sx = screen.x / rw, sy = screen.y / rh;
    float s = 1.0f;
    switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
        s = std::min(sx, sy);
        break;
    case ScreenMatchMode::Shrink:
        s = std::max(sx, sy);
        break;
    default: {
        const float m = mathf::clamp01(matchWidthOrHeight);
        // With ratios 2 and 1 and m = 0.5 the exponent is 0.5, so the scale is about 1.41; Expand
        // would give 1 and Shrink 2.
        s = std::pow(2.0f, std::log2(sx) * (1.0f - m) + std::log2(sy) * m);
    }
    }
    return s > 0 ? s : 1.0f;
}

} // namespace eng
