#include "showroom/EventTriggerListener.h"

#include "platform/core/GameObject.h"

using namespace eng;

namespace showroom {

void EventTriggerListener::reflect(TypeBuilder<EventTriggerListener>&) {}

EventTriggerListener* EventTriggerListener::Get(GameObject* go) {
    if (!go)
        return nullptr;
    if (auto* l = go->getComponent<EventTriggerListener>())
        return l;
    return go->addComponent<EventTriggerListener>();
}

unsigned EventTriggerListener::pointerEvents() const {
    return PointerClickBit | PointerDownBit | PointerEnterBit | PointerExitBit | PointerUpBit;
}

void EventTriggerListener::run(const std::vector<VoidDelegate>& list, PointerEventData& e) {
    // A callback may add to the list; walk what was there when the event came.
    const std::vector<VoidDelegate> snapshot = list;
    for (const auto& fn : snapshot)
        if (fn)
            fn(gameObject(), e);
}

} // namespace showroom
