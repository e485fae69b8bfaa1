#pragma once
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/PointerHandler.h"

namespace showroom {

// Turns pointer events on any object (a UI element, or a 3D object with a
// collider) into code callbacks that receive the object and the event.
class EventTriggerListener : public eng::Component, public eng::PointerHandler {
  public:
    using VoidDelegate = std::function<void(eng::GameObject*, eng::PointerEventData&)>;
    std::vector<VoidDelegate> onClick, onDown, onEnter, onExit, onUp, onSelect, onUpdateSelect;

    // The listener on `go`, added when it has none.
    static EventTriggerListener* Get(eng::GameObject* go);

    unsigned pointerEvents() const override;
    void onPointerClick(eng::PointerEventData& e) override { run(onClick, e); }
    void onPointerDown(eng::PointerEventData& e) override { run(onDown, e); }
    void onPointerEnter(eng::PointerEventData& e) override { run(onEnter, e); }
    void onPointerExit(eng::PointerEventData& e) override { run(onExit, e); }
    void onPointerUp(eng::PointerEventData& e) override { run(onUp, e); }

    static void reflect(eng::TypeBuilder<EventTriggerListener>& b);

  private:
    void run(const std::vector<VoidDelegate>& list, eng::PointerEventData& e);
};

} // namespace showroom
