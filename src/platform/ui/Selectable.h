#pragma once
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerHandler.h"

namespace eng {

class Graphic;

enum class Transition { None = 0, ColorTint = 1 };

// Base of the controls: interactable flag and colour transitions of a
// target graphic (normal, highlighted, pressed, disabled).
class Selectable : public Component, public PointerHandler {
  public:
    bool interactable = true;
    Transition transition = Transition::ColorTint;
    Ref<Graphic> targetGraphic;
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;

    // Its own flag and every canvas group above it.
    bool isInteractable() const;
    bool isPressed() const { return pressed_; }
    bool isHovered() const { return hovered_; }

    // Called on every press of an interactable control (the audio layer or
    // the game plays its click sound here).
    static std::function<void(Selectable&)> pressSound;

    void start() override;
    void update() override;
    void onDisable() override;
    unsigned pointerEvents() const override;
    void onPointerEnter(PointerEventData&) override { hovered_ = true; }
    void onPointerExit(PointerEventData&) override { hovered_ = false; }
    void onPointerDown(PointerEventData&) override;
    void onPointerUp(PointerEventData&) override { pressed_ = false; }

  protected:
    Color targetTint() const;
    bool hovered_ = false, pressed_ = false;
    bool tintStarted_ = false;
};

} // namespace eng
