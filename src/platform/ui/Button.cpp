#include "platform/ui/Button.h"

namespace eng {

void Button::onPointerClick(PointerEventData&) {
    Press();
}

void Button::Press() {
    if (!isActiveAndEnabled() || !isInteractable())
        return;
    onClick.invoke();
}

} // namespace eng
