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
    Color ambient{0.36f, 0.38f, 0.42f, 1};
    Color skyZenith{0.22f, 0.42f, 0.78f, 1};
    Color skyHorizon{0.72f, 0.82f, 0.93f, 1};
    Color skyGround{0.31f, 0.335f, 0.385f, 1};
    float sunSize = 1.0f;
    // Scale on the sky seen in glossy paint and glass.
    float reflections = 1.0f;
    float brightness = 1.0f;

    // Writes this scene's values over the frame's sky and ambient.
    void apply(SkySettings& sky, Color& ambientOut) const;
    static void reflect(TypeBuilder<SceneLighting>& b);
};

} // namespace eng
