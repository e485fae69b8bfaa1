#pragma once
#include <memory>

#include "platform/math/Math.h"

namespace eng {

class TextMesh;
class Mesh;
class Texture;

// Fills a world text label's mesh with glyph quads from the UI font atlas.
// A line of font size F is F * characterSize / 10 metres tall.
std::shared_ptr<Texture> buildTextMeshGlyphs(const TextMesh& text, Mesh& mesh);

// The width and height the label's glyphs would cover, without rasterising
// them (nothing lands in the atlas). False when there is no font to measure with.
bool measureTextMeshGlyphs(const TextMesh& text, Vec2& size);

} // namespace eng
