#include "platform/ui/TextMeshGlyphs.h"

#include <algorithm>
#include <vector>

#include "platform/geometry/Mesh.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Texture.h"
#include "platform/ui/Font.h"

namespace eng {

std::shared_ptr<Texture> buildTextMeshGlyphs(const TextMesh& tm, Mesh& mesh) {
    mesh.clear();
    Font* font = Font::defaultFont();
    if (!font || tm.text.empty())
        return nullptr;
    const int size = tm.fontSize > 0 ? tm.fontSize : 13;
    // Rasterised large enough to stay sharp close to the camera.
    const int px = std::clamp(size * 4, 16, 128);
    const float unit = float(size) * tm.characterSize * 0.1f / float(px);
    const FontMetrics& fm = font->metrics(px);

    struct Line {
        std::vector<uint32_t> cps;
        float width = 0;
    };
    std::vector<Line> lines(1);
    for (size_t i = 0; i < tm.text.size();) {
        uint32_t cp = nextCodepoint(tm.text, i);
        if (cp == '\n') {
            lines.emplace_back();
            continue;
        }
        lines.back().cps.push_back(cp);
        lines.back().width += font->glyph(cp, px).advance;
    }
    const float blockH = float(lines.size() - 1) * fm.lineHeight + (fm.ascender - fm.descender);
    float maxW = 0;
    for (auto& l : lines)
        maxW = std::max(maxW, l.width);
    const int row = std::clamp(tm.anchor, 0, 8) / 3, col = std::clamp(tm.anchor, 0, 8) % 3;
    const float top = row == 0 ? 0.0f : row == 1 ? blockH * 0.5f : blockH;

    std::vector<Vec3> verts;
    std::vector<Vec2> uvs;
    std::vector<uint32_t> tris;
    std::shared_ptr<Texture> page;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        const float baseline = top - fm.ascender - float(li) * fm.lineHeight;
        float pen = col == 0 ? 0.0f : col == 1 ? -line.width * 0.5f : -line.width;
        for (uint32_t cp : line.cps) {
            const Glyph& g = font->glyph(cp, px);
            if (g.region.valid()) {
                if (!page)
                    page = g.region.texture;
                // One atlas page per label; a glyph that landed on another page is skipped.
                if (g.region.texture == page) {
                    const float x0 = (pen + float(g.bearingX)) * unit, x1 = x0 + float(g.width) * unit;
                    const float y1 = (baseline + float(g.bearingY)) * unit, y0 = y1 - float(g.height) * unit;
                    const uint32_t base = uint32_t(verts.size());
                    verts.insert(verts.end(), {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}});
                    // The renderer's v runs up from the bottom row.
                    const Vec2 a = g.region.uv0, b = g.region.uv1;
                    uvs.insert(uvs.end(), {{a.x, 1 - b.y}, {b.x, 1 - b.y}, {b.x, 1 - a.y}, {a.x, 1 - a.y}});
                    tris.insert(tris.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
                }
            }
            pen += g.advance;
        }
    }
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

} // namespace eng
