/*
 * Turns a world-space text label into a mesh of glyph quads, or measures the box those quads would
 * cover. Both entry points run the same layOut and differ only in where glyphs come from and what
 * is done with each box, so a measured size follows the drawn layout. layOut splits the text at
 * newlines, adds up line widths, then walks the glyphs from the anchor at the origin. Lines are
 * never wrapped.
 */
#include "platform/ui/TextMeshGlyphs.h"

#include <algorithm>
#include <vector>

#include "platform/geometry/Mesh.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Texture.h"
#include "platform/ui/Font.h"

namespace eng {

namespace {

// Lays the label's glyphs out around its anchor and hands each one with a box
// to `quad(glyph, x0, y0, x1, y1)` in metres. `glyphOf(cp, px)` picks where the
// glyphs come from: rasterised for drawing, or only their shapes for measuring.
template <class GlyphOf, class Quad> void layOut(const TextMesh& tm, Font& font, GlyphOf glyphOf, Quad quad) {
    const int size = tm.fontSize > 0 ? tm.fontSize : 13;
    // Rasterised large enough to stay sharp close to the camera.
    const int px = std::clamp(size * 4, 16, 128);
    // Metres per raster pixel. Size 13 with characterSize 1 is rasterised at 52 and gives 1.3 / 52
    // = 0.025. Size 64 is capped at 128 pixels and gives 6.4 / 128 = 0.05, so the cap costs
    // sharpness but not size.
    const float unit = float(size) * tm.characterSize * 0.1f / float(px);
    const FontMetrics& fm = font.metrics(px);

    struct Line {
        std::vector<uint32_t> cps;
        float width = 0;
    };
    // Starting with one line keeps lines.size() - 1 from wrapping around below.
    std::vector<Line> lines(1);
    for (size_t i = 0; i < tm.text.size();) {
        uint32_t cp = nextCodepoint(tm.text, i);
        if (cp == '\n') {
            lines.emplace_back();
            continue;
        }
        lines.back().cps.push_back(cp);
        lines.back().width += glyphOf(cp, px).advance;
    }
    const float blockH = float(lines.size() - 1) * fm.lineHeight + (fm.ascender - fm.descender);
    // Out-of-range anchors are pulled to the nearest corner; 5 gives row 1, column 2, middle
    // right.
    const int row = std::clamp(tm.anchor, 0, 8) / 3, col = std::clamp(tm.anchor, 0, 8) % 3;
    // The anchor sits at y = 0, so an upper anchor hangs the block below it and a lower one stands
    // the block on it.
    const float top = row == 0 ? 0.0f : row == 1 ? blockH * 0.5f : blockH;

    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        const float baseline = top - fm.ascender - float(li) * fm.lineHeight;
        float pen = col == 0 ? 0.0f : col == 1 ? -line.width * 0.5f : -line.width;
        for (uint32_t cp : line.cps) {
            const Glyph& g = glyphOf(cp, px);
            if (g.width > 0 && g.height > 0) {
                const float x0 = (pen + float(g.bearingX)) * unit, x1 = x0 + float(g.width) * unit;
                const float y1 = (baseline + float(g.bearingY)) * unit, y0 = y1 - float(g.height) * unit;
                quad(g, x0, y0, x1, y1);
            }
            pen += g.advance;
        }
    }
}

} // namespace

std::shared_ptr<Texture> buildTextMeshGlyphs(const TextMesh& tm, Mesh& mesh) {
    // Cleared before the early return, so an empty label leaves no old glyphs behind.
    mesh.clear();
    Font* font = Font::defaultFont();
    if (!font || tm.text.empty())
        return nullptr;
    std::vector<Vec3> verts;
    std::vector<Vec2> uvs;
    std::vector<uint32_t> tris;
    std::shared_ptr<Texture> page;
    auto glyph = [font](uint32_t cp, int px) -> const Glyph& { return font->glyph(cp, px); };
    layOut(tm, *font, glyph, [&](const Glyph& g, float x0, float y0, float x1, float y1) {
        if (!g.region.valid())
            return;
        if (!page)
            page = g.region.texture;
        // One atlas page per label; a glyph that landed on another page is skipped.
        if (g.region.texture != page)
            return;
        const uint32_t base = uint32_t(verts.size());
        verts.insert(verts.end(), {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}});
        // The renderer's v runs up from the bottom row.
        const Vec2 a = g.region.uv0, b = g.region.uv1;
        uvs.insert(uvs.end(), {{a.x, 1 - b.y}, {b.x, 1 - b.y}, {b.x, 1 - a.y}, {a.x, 1 - a.y}});
        // With x to the right and y up, both triangles run clockwise: bottom left, top right,
        // bottom right, then bottom left, top left, top right.
        tris.insert(tris.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    });
    // The first glyph with a region sets page and adds vertices, so page is still null here.
    if (verts.empty())
        return page;
    std::vector<Vec3> normals(verts.size(), Vec3{0, 0, -1});
    mesh.setVertices(std::move(verts));
    mesh.setNormals(std::move(normals));
    mesh.setUV(std::move(uvs));
    mesh.setTriangles(tris);
    mesh.recalculateBounds();
    return page;
}

bool measureTextMeshGlyphs(const TextMesh& tm, Vec2& size) {
    size = {0, 0};
    Font* font = Font::defaultFont();
    if (!font)
        return false;
    // Empty text is a successful measurement of zero size, unlike a missing font.
    if (tm.text.empty())
        return true;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    auto shape = [font](uint32_t cp, int px) -> const Glyph& { return font->glyphShape(cp, px); };
    layOut(tm, *font, shape, [&](const Glyph&, float a0, float b0, float a1, float b1) {
        // The first box replaces the initial zeros; otherwise the origin would count as covered,
        // and a box from 2 to 5 would measure 5 wide instead of 3.
        x0 = any ? std::min(x0, a0) : a0, y0 = any ? std::min(y0, b0) : b0;
        x1 = any ? std::max(x1, a1) : a1, y1 = any ? std::max(y1, b1) : b1;
        any = true;
    });
    size = {x1 - x0, y1 - y0};
    return true;
}

} // namespace eng
