/*
 * Maps pointer events to lists of callbacks. pointerEvents builds the mask of wanted events from
 * the current triggers, and run then calls what is bound to one event type, the reflected callback
 * first and the code listeners after it, entry by entry. addListener extends the same triggers, so
 * bindings from both sources share one table.
 */
#include "platform/ui/EventTrigger.h"
#include "platform/core/Registry.h"

#include <nlohmann/json.hpp>

namespace eng {

void EventTrigger::reflect(TypeBuilder<EventTrigger>& b) {
    ENG_FIELD(b, triggers);
}

void EventTriggerEntry::reflect(RecordBuilder<EventTriggerEntry>& b) {
    ENG_FIELD(b, eventID);
    ENG_FIELD(b, callback);
}

// The first entry of the type takes the listener, even one that already has a callback; a new
// entry is made only when there is none.
void EventTrigger::addListener(EventTriggerType type, std::function<void(PointerEventData&)> fn) {
    for (auto& e : triggers)
        if (e.eventID == type) {
            e.listeners.push_back(std::move(fn));
            return;
        }
    EventTriggerEntry entry;
    entry.eventID = type;
    entry.listeners.push_back(std::move(fn));
    triggers.push_back(std::move(entry));
}

unsigned EventTrigger::pointerEvents() const {
    unsigned bits = 0;
    for (auto& e : triggers) {
        switch (e.eventID) {
        case EventTriggerType::PointerEnter:
            bits |= PointerEnterBit;
            break;
        case EventTriggerType::PointerExit:
            bits |= PointerExitBit;
            break;
        case EventTriggerType::PointerDown:
            bits |= PointerDownBit;
            break;
        case EventTriggerType::PointerUp:
            bits |= PointerUpBit;
            break;
        case EventTriggerType::PointerClick:
            bits |= PointerClickBit;
            break;
        case EventTriggerType::Drag:
            bits |= DragBit;
            break;
        case EventTriggerType::Scroll:
            bits |= ScrollBit;
            break;
        case EventTriggerType::InitializePotentialDrag:
            bits |= InitializeDragBit;
            break;
        case EventTriggerType::BeginDrag:
            // An entry for the start or end of a drag also claims the drag itself, even with no
            // Drag entry.
            bits |= BeginDragBit | DragBit;
            break;
        case EventTriggerType::EndDrag:
            bits |= EndDragBit | DragBit;
            break;
        default:
            break;
        }
    }
    return bits;
}

void EventTrigger::run(EventTriggerType type, PointerEventData& e) {
    // Copies: an entry may add entries (a component wiring itself up late).
    std::vector<EventTriggerEntry> hits;
    for (auto& t : triggers)
        if (t.eventID == type)
            hits.push_back(t);
    // Taken once before the calls, so a listener that changes e does not alter the position later
    // callbacks get.
    const nlohmann::json pos = nlohmann::json::array({e.position.x, e.position.y});
    for (auto& h : hits) {
        h.callback.invoke(pos);
        for (auto& fn : h.listeners)
            fn(e);
    }
}

} // namespace eng
