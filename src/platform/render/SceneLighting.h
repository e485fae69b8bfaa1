#pragma once
#include "platform/core/Component.h"
#include "platform/render/RenderFrame.h"

namespace eng {

// The scene's sky, ambient light and reflections, read by the renderer each
// frame (the first enabled one counts; without one the renderer's defaults
// stand). `brightness` scales all of them, so dimming a scene's lamps can dim
// what surrounds them too.
class SceneLighting : public Component {
  public:
    // The renderer's own sky and ambient until a scene sets them.
    Color ambient = kDefaultAmbient;
    Color skyZenith = SkySettings{}.zenith;
    Color skyHorizon = SkySettings{}.horizon;
    Color skyGround = SkySettings{}.ground;
    float sunSize = SkySettings{}.sunSize;
    // Scale on the sky seen in glossy paint and glass.
    float reflections = SkySettings{}.reflections;
    float brightness = 1.0f;

    // Writes this scene's values over the frame's sky and ambient.
    void apply(SkySettings& sky, Color& ambientOut) const;
    static void reflect(TypeBuilder<SceneLighting>& b);
};

} // namespace eng
