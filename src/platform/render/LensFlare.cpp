/*
 * Packs a flare's settings and its transform's current pose into a FlareItem for the renderer.
 */
#include "platform/render/LensFlare.h"

#include "platform/core/GameObject.h"
#include "platform/render/RenderFields.h"

namespace eng {

void LensFlare::reflect(TypeBuilder<LensFlare>& b) {
    enabledField(b);
    ENG_FIELD(b, brightness);
    ENG_FIELD(b, color);
    ENG_FIELD(b, size);
    ENG_FIELD(b, directional);
}

FlareItem LensFlare::item() const {
    FlareItem f;
    // For a directional flare this holds a direction towards the light, not a point.
    f.position = directional ? -transform()->forward() : transform()->position();
    f.directional = directional;
    f.color = color;
    f.brightness = brightness;
    f.size = size;
    int l = gameObject()->layer();
    // Layer 5 gives bit 32; a layer outside 0..31 cannot be shifted and uses layer 0's bit.
    f.layer = l >= 0 && l < 32 ? (1u << l) : 1u;
    return f;
}

} // namespace eng
