/*
 * Draws text as a glyph mesh that the plugged-in glyph builder fills. collect() keeps the mesh and
 * its atlas material between frames and has them rebuilt only when an input to the layout changes.
 * Until a builder is set, no text is drawn.
 */
#include "platform/render/TextMesh.h"

#include "platform/core/Transform.h"
#include "platform/render/RenderFields.h"

namespace eng {

void TextMesh::reflect(TypeBuilder<TextMesh>& b) {
    enabledField(b);
    ENG_FIELD(b, text);
    ENG_FIELD(b, color);
    ENG_FIELD(b, fontSize);
    ENG_FIELD(b, characterSize);
    ENG_FIELD(b, anchor);
    b.property<int>(
        "sortingOrder", [](const TextMesh& c) { return c.sortingOrder; },
        [](TextMesh& c, int v) { c.sortingOrder = v; });
}

namespace {
GlyphBuilder& builder() {
    // Created on first use, so it can be set during static initialisation too.
    static GlyphBuilder b;
    return b;
}
} // namespace

void TextMesh::setGlyphBuilder(GlyphBuilder b) {
    builder() = std::move(b);
}

void TextMesh::collect(RenderFrame& frame, uint32_t id) {
    if (text.empty() || !builder())
        return;
    // Colour is not compared because it goes into the item's tint and needs no new mesh.
    if (!glyphs_ || text != builtText_ || fontSize != builtSize_ || characterSize != builtCharSize_ ||
        anchor != builtAnchor_) {
        if (!glyphs_)
            glyphs_ = std::make_shared<Mesh>();
        TexturePtr atlas = builder()(*this, *glyphs_);
        if (!textMaterial_)
            textMaterial_ = std::make_shared<Material>(ShaderKind::Text, "Text");
        textMaterial_->setMainTexture(atlas);
        builtText_ = text;
        builtSize_ = fontSize;
        builtCharSize_ = characterSize;
        builtAnchor_ = anchor;
    }
    // Tested every frame, since the object's scale can change without a rebuild.
    if (glyphs_->empty() || coversNoPixel(*glyphs_, transform()->localToWorldMatrix()))
        return;
    // A material in slot 0 replaces the text one, which is the one that receives the atlas.
    const Material* mat = !materials_.empty() && materials_[0] ? materials_[0].get() : textMaterial_.get();
    DrawItem it;
    it.mesh = glyphs_.get();
    it.material = mat;
    it.world = transform()->localToWorldMatrix();
    it.tint = color;
    it.sortingOrder = sortingOrder;
    it.layer = layerBit();
    it.castShadows = false;
    it.receiveShadows = false;
    it.id = id;
    frame.items.push_back(it);
}

} // namespace eng
