#pragma once
#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace eng {

// A control that runs onClick when pressed and released on it.
class Button : public Selectable {
  public:
    EventList onClick;

    unsigned pointerEvents() const override { return Selectable::pointerEvents() | PointerClickBit; }
    void onPointerClick(PointerEventData&) override;
    // Runs onClick as a click would (when interactable).
    void Press();
    static void reflect(TypeBuilder<Button>& b);
};

} // namespace eng
