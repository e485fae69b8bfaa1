/*
 * Copies a light's settings and its transform's current pose into a plain LightData.
 */
#include "platform/render/Light.h"

#include "platform/core/Transform.h"
#include "platform/render/RenderFields.h"

namespace eng {

void Light::reflect(TypeBuilder<Light>& b) {
    enabledField(b);
    ENG_FIELD(b, intensity);
    ENG_FIELD(b, color);
    ENG_FIELD(b, range);
    ENG_FIELD(b, type);
    ENG_FIELD(b, spotAngle);
    ENG_FIELD(b, shadows);
}

// The pose is read at the time of the call, so a light that moves needs a new one. Range and spot
// angle are filled in whatever the type.
LightData Light::data() const {
    LightData d;
    d.type = type;
    d.position = transform()->position();
    d.direction = transform()->forward();
    d.color = color;
    d.intensity = intensity;
    d.range = range;
    d.spotAngle = spotAngle;
    d.shadows = shadows;
    return d;
}

} // namespace eng
