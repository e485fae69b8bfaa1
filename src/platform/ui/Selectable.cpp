/*
 * Keeps the hover and press state that pointer events set, and lets update turn it into a tint on
 * the target graphic. Controls built on it must call its start, update and onDisable from their
 * own overrides, or the tint stops following the state.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace eng {

std::function<void(Selectable&)> Selectable::pressSound;

bool Selectable::isInteractable() const {
    return interactable && groupStateOf(*gameObject()).interactable;
}

void Selectable::start() {
    if (!targetGraphic)
        targetGraphic = getComponent<Graphic>();
}

unsigned Selectable::pointerEvents() const {
    return PointerEnterBit | PointerExitBit | PointerDownBit | PointerUpBit;
}

void Selectable::onPointerDown(PointerEventData&) {
    if (!isInteractable())
        return;
    pressed_ = true;
    if (pressSound)
        pressSound(*this);
}

void Selectable::onDisable() {
    pressed_ = hovered_ = false;
    // The graphic may stay visible, so the tint is taken off; clearing tintStarted_ makes the next
    // update set its colour at once instead of fading.
    if (Graphic* g = targetGraphic.get(); g && transition == Transition::ColorTint)
        g->setTint(Color::white());
    tintStarted_ = false;
}

Color Selectable::targetTint() const {
    Color c = !isInteractable() ? disabledColor
              : pressed_        ? pressedColor
              : hovered_        ? highlightedColor
                                : normalColor;
    return {c.r * colorMultiplier, c.g * colorMultiplier, c.b * colorMultiplier, c.a * colorMultiplier};
}

void Selectable::update() {
    Graphic* g = targetGraphic.get();
    if (!g || transition != Transition::ColorTint)
        return;
    Color target = targetTint();
    if (!tintStarted_ || fadeDuration <= 0) {
        g->setTint(target);
        tintStarted_ = true;
        return;
    }
    // Each frame covers part of the distance left: 0.02 s of a 0.1 s fade moves a fifth of the
    // way, so the change slows towards the end. Unscaled time keeps it running when game time is
    // slowed.
    const float t = mathf::clamp01(world().unscaledDeltaTime() / fadeDuration);
    g->setTint(Color::lerp(g->tint(), target, t));
}

} // namespace eng
