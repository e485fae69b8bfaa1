/*
 * Queues immediate-mode quads with the current world's UiSystem. draw transforms the rectangle by
 * the shared matrix and copies the shared colour into the command, so later setMatrix or setColor
 * calls affect later draws only. The state is one static object and carries over from draw to draw
 * until changed or reset.
 */
#include "platform/ui/Gui.h"

#include "platform/core/World.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiSystem.h"

namespace eng {

namespace {
struct GuiState {
    Affine2 matrix;
    Color color = Color::white();
    const GuiSkin* skin = nullptr;
};
GuiState& gs() {
    static GuiState s;
    return s;
}

void draw(const Rect& r, std::shared_ptr<Texture> tex, Vec2 uv0, Vec2 uv1) {
    World* w = World::current();
    if (!w || !tex)
        return;
    const float h = screenSizePixels().y;
    const Affine2& m = gs().matrix;
    // Corners in GUI space (y down), then flipped into screen space (y up).
    const Vec2 g[4] = {{r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}, {r.x, r.y}};
    UiSystem::GuiCmd cmd;
    for (int i = 0; i < 4; ++i) {
        Vec2 p = m.apply(g[i]);
        // At a height of 600, a GUI y of 10 becomes screen y 590.
        cmd.p[i] = {p.x, h - p.y};
    }
    cmd.texture = std::move(tex);
    cmd.uv0 = uv0;
    cmd.uv1 = uv1;
    cmd.rgba = packColor(gs().color);
    UiSystem::of(*w).addGui(std::move(cmd));
}
} // namespace

void Gui::drawTexture(const Rect& r, const std::shared_ptr<Texture>& texture) {
    draw(r, texture, {0, 0}, {1, 1});
}

void Gui::drawTexture(const Rect& r, const SpritePtr& sprite) {
    if (sprite)
        draw(r, sprite->region.texture, sprite->region.uv0, sprite->region.uv1);
}

Affine2 Gui::matrix() {
    return gs().matrix;
}
void Gui::setMatrix(const Affine2& m) {
    gs().matrix = m;
}
// The new turn goes on the left of the current matrix, so pivot is in the space after that matrix
// is applied.
void Gui::rotateAroundPivot(float degrees, Vec2 pivot) {
    gs().matrix = Affine2::translate(pivot) * Affine2::rotate(degrees) *
                  Affine2::translate({-pivot.x, -pivot.y}) * gs().matrix;
}
Color Gui::color() {
    return gs().color;
}
void Gui::setColor(const Color& c) {
    gs().color = c;
}
const GuiSkin* Gui::skin() {
    return gs().skin;
}
// Only the pointer is kept; the skin must outlive its use here.
void Gui::setSkin(const GuiSkin* s) {
    gs().skin = s;
}
// The skin stays as set.
void Gui::reset() {
    gs().matrix = Affine2{};
    gs().color = Color::white();
}

} // namespace eng
