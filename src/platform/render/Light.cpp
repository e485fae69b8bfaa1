#include "platform/render/Light.h"

#include "platform/core/Transform.h"

namespace eng {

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
