#pragma once
#include <set>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerHandler.h"

namespace eng {

class Graphic;

// An on-screen button that holds a key code (and optionally pushes an axis)
// while any finger presses it; each finger is tracked, so several controls
// work at once.
class TouchButton : public Component, public PointerHandler {
  public:
    int keyCode = 0;     // 0: none
    std::string axis;    // empty: none
    float axisValue = 1; // pushed on `axis` while held
    Color pressedTint{0.7f, 0.7f, 0.7f, 1};
    Ref<Graphic> targetGraphic;

    bool isHeld() const { return !fingers_.empty(); }
    // Current contribution on `axis` (pedals vary it with the press height).
    virtual float axisOutput() const { return isHeld() ? axisValue : 0.0f; }

    void start() override;
    void onDisable() override;
    unsigned pointerEvents() const override {
        return PointerDownBit | PointerUpBit | DragBit | InitializeDragBit;
    }
    void onPointerDown(PointerEventData& e) override;
    void onPointerUp(PointerEventData& e) override;

    static void reflect(TypeBuilder<TouchButton>& b);

  protected:
    void apply();
    std::set<int> fingers_;
};

// A pedal: like a button on an axis; with `analog` the value grows with how
// high on the pedal the finger presses (a quarter at the bottom edge).
class TouchPedal : public TouchButton {
  public:
    bool analog = false;
    float axisOutput() const override;
    void onPointerDown(PointerEventData& e) override;
    void onDrag(PointerEventData& e) override;

    static void reflect(TypeBuilder<TouchPedal>& b);

  private:
    void track(Vec2 screen);
    float amount_ = 1;
};

} // namespace eng
