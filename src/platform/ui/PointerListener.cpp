/*
 * Passes a pointer event on to two receivers in turn: the reflected event list, which gets the
 * position as a JSON array of x and y, then the C++ callbacks.
 */
#include "platform/ui/PointerListener.h"

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

namespace eng {

void PointerListener::reflect(TypeBuilder<PointerListener>& b) {
    ENG_FIELD(b, onClick);
    ENG_FIELD(b, onDown);
    ENG_FIELD(b, onEnter);
    ENG_FIELD(b, onExit);
    ENG_FIELD(b, onUp);
}

PointerListener* PointerListener::get(GameObject* go) {
    if (!go)
        return nullptr;
    if (auto* l = go->getComponent<PointerListener>())
        return l;
    return go->addComponent<PointerListener>();
}

void PointerListener::run(const EventList& list, const std::vector<Callback>& fns, PointerEventData& e) {
    // A callback may add or remove callbacks on this listener, which would upset a loop over fns
    // itself.
    auto copy = fns;
    list.invoke(nlohmann::json::array({e.position.x, e.position.y}));
    for (auto& fn : copy)
        fn(gameObject(), e);
}

} // namespace eng
