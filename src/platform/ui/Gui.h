#pragma once
// The immediate-mode GUI pass: components draw from their onGUI hook in
// pixels from the top-left corner, y down, through a 2D matrix that can be
// read, set and rotated about a pivot.
#include <memory>
#include <string>

#include "platform/math/Math.h"
#include "platform/ui/UiAtlas.h"
#include "platform/ui/UiTypes.h"

namespace eng {

class Texture;

// A look for GUI drawing; only its name is kept (textures are drawn as given).
struct GuiSkin {
    std::string name;
};

class Gui {
  public:
    static void drawTexture(const Rect& r, const std::shared_ptr<Texture>& texture);
    static void drawTexture(const Rect& r, const SpritePtr& sprite);
    // The matrix applied to every later draw (GUI space, y down).
    static Affine2 matrix();
    static void setMatrix(const Affine2& m);
    // Positive angles turn clockwise on screen, as y grows downwards.
    static void rotateAroundPivot(float degrees, Vec2 pivot);
    static Color color();
    static void setColor(const Color& c);
    static const GuiSkin* skin();
    static void setSkin(const GuiSkin* s);
    // Resets the matrix and colour (each GUI pass starts clean).
    static void reset();
};

} // namespace eng
