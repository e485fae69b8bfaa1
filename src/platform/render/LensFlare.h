#pragma once
#include "platform/core/Component.h"
#include "platform/render/RenderFrame.h"

namespace eng {

// A glow, a star and streak, and ghosts along the line through the screen
// centre; dims as something covers the light and as it leaves the view.
class LensFlare : public Component {
  public:
    float brightness = 1.0f;
    Color color = Color::white();
    float size = 0.25f;
    bool directional = false; // a sun flare: sits at infinity along the object's -Z

    FlareItem item() const;
    static void reflect(TypeBuilder<LensFlare>& b);
};

} // namespace eng
