#pragma once
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/PointerHandler.h"

namespace eng {

// Pointer callbacks for any object: a UI element, or a 3D object with a
// collider (found by the physics ray from the main camera).
class PointerListener : public Component, public PointerHandler {
  public:
    EventList onClick, onDown, onEnter, onExit, onUp;

    using Callback = std::function<void(GameObject*, PointerEventData&)>;
    std::vector<Callback> clickCallbacks, downCallbacks, enterCallbacks, exitCallbacks, upCallbacks;

    // The listener on `go`, added when it has none.
    static PointerListener* get(GameObject* go);

    unsigned pointerEvents() const override {
        return PointerClickBit | PointerDownBit | PointerEnterBit | PointerExitBit | PointerUpBit;
    }
    void onPointerClick(PointerEventData& e) override { run(onClick, clickCallbacks, e); }
    void onPointerDown(PointerEventData& e) override { run(onDown, downCallbacks, e); }
    void onPointerEnter(PointerEventData& e) override { run(onEnter, enterCallbacks, e); }
    void onPointerExit(PointerEventData& e) override { run(onExit, exitCallbacks, e); }
    void onPointerUp(PointerEventData& e) override { run(onUp, upCallbacks, e); }

    static void reflect(TypeBuilder<PointerListener>& b);

  private:
    void run(const EventList& list, const std::vector<Callback>& fns, PointerEventData& e);
};

} // namespace eng
