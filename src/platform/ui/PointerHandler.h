#pragma once
#include "platform/ui/UiTypes.h"

namespace eng {

enum PointerEventBits : unsigned {
    PointerEnterBit = 1u << 0,
    PointerExitBit = 1u << 1,
    PointerDownBit = 1u << 2,
    PointerUpBit = 1u << 3,
    PointerClickBit = 1u << 4,
    DragBit = 1u << 5,
    BeginDragBit = 1u << 6,
    EndDragBit = 1u << 7,
    ScrollBit = 1u << 8,
    InitializeDragBit = 1u << 9,
};

// The pointer-event receiver: a component that also derives from this gets
// the events of the pointers that hit its object (or one of its children
// that has no receiver of its own). pointerEvents() tells which it takes.
class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    virtual unsigned pointerEvents() const = 0;
    virtual void onPointerEnter(PointerEventData&) {}
    virtual void onPointerExit(PointerEventData&) {}
    virtual void onPointerDown(PointerEventData&) {}
    virtual void onPointerUp(PointerEventData&) {}
    virtual void onPointerClick(PointerEventData&) {}
    virtual void onInitializePotentialDrag(PointerEventData&) {}
    virtual void onBeginDrag(PointerEventData&) {}
    virtual void onDrag(PointerEventData&) {}
    virtual void onEndDrag(PointerEventData&) {}
    virtual void onScroll(PointerEventData&, float /*delta*/) {}
    // Focus moves with presses: the pressed control is selected, the
    // previous one deselected (input fields end their edit there).
    virtual void onSelect() {}
    virtual void onDeselect() {}
};

} // namespace eng
