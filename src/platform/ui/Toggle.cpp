/*
 * Switches toggles on and off, shows the state through their graphic and keeps groups to one
 * active toggle. Clicks and both setters go through apply, which changes the state, refreshes the
 * graphic, turns off the rest of the group and then raises the event.
 */
#include "platform/ui/Toggle.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/ui/ControlFields.h"
#include "platform/ui/Graphic.h"

namespace eng {

void ToggleGroup::reflect(TypeBuilder<ToggleGroup>& b) {
    ENG_FIELD(b, allowSwitchOff);
}

void Toggle::reflect(TypeBuilder<Toggle>& b) {
    selectableFields(b);
    ENG_FIELD(b, isOn);
    ENG_FIELD(b, onValueChanged);
    ENG_FIELD(b, graphic);
    ENG_FIELD(b, group);
    ENG_OP(b, SetIsOn);
}

// Membership is looked up in the world on each call, so the group keeps no list.
std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : world().findObjectsOfType<Toggle>())
        if (t->group.get() == this)
            out.push_back(t);
    return out;
}

bool ToggleGroup::anyTogglesOn() const {
    for (Toggle* t : toggles())
        if (t->isOn)
            return true;
    return false;
}

// The others are switched off with notification, even when the first was set without it.
void ToggleGroup::notifyToggleOn(Toggle* on) {
    for (Toggle* t : toggles())
        if (t != on && t->isOn)
            t->setIsOn(false);
}

void Toggle::start() {
    Selectable::start();
    refresh();
}

void Toggle::update() {
    Selectable::update();
    // Catches isOn being written directly; this updates only the graphic, not the group or the
    // event.
    if (shown_ != isOn)
        refresh();
}

void Toggle::refresh() {
    shown_ = isOn;
    if (Graphic* g = graphic.get())
        g->setEnabled(isOn);
}

void Toggle::apply(bool on, bool notify) {
    if (on == isOn)
        return;
    ToggleGroup* g = group.get();
    // The last toggle of a strict group stays on.
    if (!on && g && !g->allowSwitchOff && notify) {
        bool other = false;
        for (Toggle* t : g->toggles())
            if (t != this && t->isOn)
                other = true;
        if (!other)
            return;
    }
    // Must be set before notifyToggleOn: the others can leave a strict group only because they
    // find this one on.
    isOn = on;
    refresh();
    if (on && g)
        g->notifyToggleOn(this);
    if (notify)
        onValueChanged.invoke(isOn);
}

void Toggle::setIsOn(bool on) {
    apply(on, true);
}
void Toggle::setIsOnWithoutNotify(bool on) {
    apply(on, false);
}

void Toggle::onPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !isInteractable())
        return;
    setIsOn(!isOn);
}

} // namespace eng
