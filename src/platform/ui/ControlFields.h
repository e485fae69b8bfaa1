#pragma once
// Fields that several UI types share through their base class, listed once.
#include "platform/core/Registry.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace eng {

template <class C> TypeBuilder<C>& graphicFields(TypeBuilder<C>& b) {
    ENG_FIELD(b, color);
    ENG_FIELD(b, raycastTarget);
    return enabledField(b);
}

template <class C> TypeBuilder<C>& selectableFields(TypeBuilder<C>& b) {
    ENG_FIELD(b, interactable);
    ENG_FIELD(b, transition);
    ENG_FIELD(b, targetGraphic);
    ENG_FIELD(b, normalColor);
    ENG_FIELD(b, highlightedColor);
    ENG_FIELD(b, pressedColor);
    ENG_FIELD(b, disabledColor);
    ENG_FIELD(b, colorMultiplier);
    ENG_FIELD(b, fadeDuration);
    return enabledField(b);
}

} // namespace eng
