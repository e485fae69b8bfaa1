/*
 * Switches the two head lamp objects when right Shift goes down or comes up. On frames without
 * such a change update returns early, so a state set by other code in between is not overwritten.
 */
#include "vehicle/HeadLight.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/input/Input.h"

using namespace eng;

namespace vehicle {

void HeadLight::reflect(TypeBuilder<HeadLight>& b) {
    ENG_FIELD(b, HeadLightL);
    ENG_FIELD(b, HeadLightR);
    ENG_FIELD(b, BrkLightL);
    ENG_FIELD(b, BrkLightR);
}

void HeadLight::update() {
    bool on;
    if (InputApi::getKeyDown(KeyCode::RightShift))
        on = true;
    else if (InputApi::getKeyUp(KeyCode::RightShift))
        on = false;
    else
        return;
    if (HeadLightL)
        HeadLightL->setActive(on);
    if (HeadLightR)
        HeadLightR->setActive(on);
}

} // namespace vehicle
