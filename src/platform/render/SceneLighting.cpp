/*
 * Writes a scene's sky, ambient light, sun size and reflections over the frame's values, all
 * scaled by its brightness.
 */
#include "platform/render/SceneLighting.h"

#include <algorithm>

#include "platform/core/Registry.h"

namespace eng {

void SceneLighting::reflect(TypeBuilder<SceneLighting>& b) {
    enabledField(b);
    ENG_FIELD(b, ambient);
    ENG_FIELD(b, skyZenith);
    ENG_FIELD(b, skyHorizon);
    ENG_FIELD(b, skyGround);
    ENG_FIELD(b, sunSize);
    ENG_FIELD(b, reflections);
    ENG_FIELD(b, brightness);
}

void SceneLighting::apply(SkySettings& sky, Color& ambientOut) const {
    // Negative brightness counts as 0. At 0.5 everything is halved; at 2 colours and reflections
    // double but the sun keeps its size. Alpha is never scaled.
    float k = std::max(brightness, 0.0f);
    auto scaled = [k](Color c) { return Color(c.r * k, c.g * k, c.b * k, c.a); };
    ambientOut = scaled(ambient);
    sky.zenith = scaled(skyZenith);
    sky.horizon = scaled(skyHorizon);
    sky.ground = scaled(skyGround);
    // No sun disc in a dark sky.
    sky.sunSize = sunSize * std::min(k, 1.0f);
    sky.reflections = std::max(reflections, 0.0f) * k;
}

} // namespace eng
