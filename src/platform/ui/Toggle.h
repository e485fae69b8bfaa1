#pragma once
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace eng {

class Toggle;

// Keeps at most one toggle of the group on (exactly one unless switching
// off is allowed).
class ToggleGroup : public Component {
  public:
    bool allowSwitchOff = false;
    void notifyToggleOn(Toggle* t);
    std::vector<Toggle*> toggles() const;
    bool anyTogglesOn() const;
    static void reflect(TypeBuilder<ToggleGroup>& b);
};

// An on/off control; onValueChanged receives the new state.
class Toggle : public Selectable {
  public:
    bool isOn = true;
    EventList onValueChanged;
    Ref<Graphic> graphic; // the check mark, shown while on
    Ref<ToggleGroup> group;

    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);
    void SetIsOn(bool on) { setIsOn(on); }

    void start() override;
    void update() override;
    void onFieldsLoaded() override { shown_ = !isOn; }
    unsigned pointerEvents() const override { return Selectable::pointerEvents() | PointerClickBit; }
    void onPointerClick(PointerEventData&) override;

    static void reflect(TypeBuilder<Toggle>& b);

  private:
    void apply(bool on, bool notify);
    void refresh();
    bool shown_ = false;
};

} // namespace eng
