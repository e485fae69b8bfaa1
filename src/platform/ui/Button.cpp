/*
 * Runs onClick for a click or a direct Press call; both pass the same check, so an inactive or
 * non-interactable button stays silent.
 */
#include "platform/ui/Button.h"
#include "platform/core/Registry.h"
#include "platform/ui/ControlFields.h"

namespace eng {

void Button::reflect(TypeBuilder<Button>& b) {
    selectableFields(b);
    ENG_FIELD(b, onClick);
    ENG_OP(b, Press);
}

void Button::onPointerClick(PointerEventData&) {
    Press();
}

void Button::Press() {
    if (!isActiveAndEnabled() || !isInteractable())
        return;
    onClick.invoke();
}

} // namespace eng
