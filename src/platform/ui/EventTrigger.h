/*
 * Declares a component that forwards its object's pointer events to bindings chosen by type. The
 * pointer handlers pass their own type to run, which looks for matching entries in triggers.
 * Entries can come from reflected data or from addListener, and both end up in the same vector. An
 * entry whose type has no handler here, such as Drop or Select, is kept but not run by this class.
 */
#pragma once
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/PointerHandler.h"

namespace eng {

enum class EventTriggerType {
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    Drop = 6,
    Scroll = 7,
    UpdateSelected = 8,
    Select = 9,
    Deselect = 10,
    Move = 11,
    InitializePotentialDrag = 12,
    BeginDrag = 13,
    EndDrag = 14,
};

struct EventTriggerEntry {
    EventTriggerType eventID = EventTriggerType::PointerClick;
    // Bindings receive the pointer position [x, y] when they have no argument.
    EventList callback;
    // run calls copies of these, so state a listener captures by value and changes is lost after
    // the event; capture a pointer or reference to keep it.
    std::vector<std::function<void(PointerEventData&)>> listeners; // code only
    static void reflect(RecordBuilder<EventTriggerEntry>& b);
};

// Runs the entries bound to each pointer event of its object.
class EventTrigger : public Component, public PointerHandler {
  public:
    std::vector<EventTriggerEntry> triggers;

    void addListener(EventTriggerType type, std::function<void(PointerEventData&)> fn);

    unsigned pointerEvents() const override;
    void onPointerEnter(PointerEventData& e) override { run(EventTriggerType::PointerEnter, e); }
    void onPointerExit(PointerEventData& e) override { run(EventTriggerType::PointerExit, e); }
    void onPointerDown(PointerEventData& e) override { run(EventTriggerType::PointerDown, e); }
    void onPointerUp(PointerEventData& e) override { run(EventTriggerType::PointerUp, e); }
    void onPointerClick(PointerEventData& e) override { run(EventTriggerType::PointerClick, e); }
    void onInitializePotentialDrag(PointerEventData& e) override {
        run(EventTriggerType::InitializePotentialDrag, e);
    }
    void onBeginDrag(PointerEventData& e) override { run(EventTriggerType::BeginDrag, e); }
    void onDrag(PointerEventData& e) override { run(EventTriggerType::Drag, e); }
    void onEndDrag(PointerEventData& e) override { run(EventTriggerType::EndDrag, e); }
    // The float is not passed on; listeners get only e.
    void onScroll(PointerEventData& e, float) override { run(EventTriggerType::Scroll, e); }

    static void reflect(TypeBuilder<EventTrigger>& b);

  private:
    void run(EventTriggerType type, PointerEventData& e);
};

} // namespace eng
