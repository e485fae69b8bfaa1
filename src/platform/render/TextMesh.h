#pragma once
#include <functional>
#include <string>

#include "platform/render/RendererComponent.h"

namespace eng {

class TextMesh;

// Fills `mesh` with glyph quads (in the text's local space, metres) and
// returns the atlas to draw them with; the font code plugs this in.
using GlyphBuilder = std::function<TexturePtr(const TextMesh& text, Mesh& mesh)>;

// Text placed in the world.
class TextMesh : public RendererComponent {
  public:
    std::string text;
    Color color = Color::white();
    int fontSize = 0; // 0: the font's default
    float characterSize = 1.0f;
    int anchor = 4; // 0..8: upper-left .. lower-right, 4 = middle-centre

    TextMesh() {
        castShadows = false;
        receiveShadows = false;
    }
    static void setGlyphBuilder(GlyphBuilder b);
    void collect(RenderFrame& frame, uint32_t id) override;

    static void reflect(TypeBuilder<TextMesh>& b);

  private:
    MeshPtr glyphs_;
    MaterialPtr textMaterial_;
    std::string builtText_;
    int builtSize_ = -1;
    float builtCharSize_ = -1;
    int builtAnchor_ = -1;
};

} // namespace eng
