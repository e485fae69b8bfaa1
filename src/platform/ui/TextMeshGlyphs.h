#pragma once
#include <memory>

namespace eng {

class TextMesh;
class Mesh;
class Texture;

// Fills a world text label's mesh with glyph quads from the UI font atlas.
// A line of font size F is F * characterSize / 10 metres tall.
std::shared_ptr<Texture> buildTextMeshGlyphs(const TextMesh& text, Mesh& mesh);

} // namespace eng
