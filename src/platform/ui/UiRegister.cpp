/*
 * Registers the UI component types with the registry and gives TextMesh the function that builds
 * its glyphs. registerUi() does both in one pass, and the once() guard makes a repeated call for
 * the same registry return early.
 */
#include "platform/ui/UiRegister.h"

#include "platform/core/Registry.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PointerListener.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextMeshGlyphs.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/controls/TouchButton.h"
#include "platform/ui/controls/TouchSteering.h"

namespace eng {

void registerUi(Registry& r) {
    if (!r.once("ui"))
        return;
    ENG_REFLECT(r, RectTransform);
    ENG_REFLECT(r, Canvas);
    ENG_REFLECT(r, CanvasScaler);
    ENG_REFLECT(r, GraphicRaycaster);
    ENG_REFLECT(r, CanvasGroup);
    ENG_REFLECT(r, RectMask2D);
    // Registered under a name that differs from the C++ class, so renaming the class leaves the
    // registered name alone.
    ENG_REFLECT_AS(r, UiImage, "Image");
    ENG_REFLECT(r, Text);
    ENG_REFLECT(r, Button);
    ENG_REFLECT(r, ToggleGroup);
    ENG_REFLECT(r, Toggle);
    ENG_REFLECT(r, Slider);
    ENG_REFLECT(r, Dropdown);
    ENG_REFLECT(r, DropdownItem);
    ENG_REFLECT(r, InputField);
    ENG_REFLECT(r, ScrollRect);
    ENG_RECORD(r, EventTriggerEntry);
    ENG_REFLECT(r, EventTrigger);
    ENG_REFLECT(r, PointerListener);
    ENG_REFLECT(r, TouchButton);
    ENG_REFLECT(r, TouchPedal);
    ENG_REFLECT(r, TouchSteering);

    // Passing the function in here means text meshes have their glyph builder as soon as the UI is
    // registered.
    TextMesh::setGlyphBuilder(buildTextMeshGlyphs);
}

} // namespace eng
