/*
 * Checks the geometry made from a TextMesh label: how many quads it has, how large it is in
 * metres, and that measuring agrees with building. Each test puts a TextMesh on an object in the
 * fixture's world and passes it to the functions under test along with a result to fill. The
 * second test measures before it builds, because the glyph atlas must still be empty at that
 * point.
 */
#include "platform/ui/TextMeshGlyphs.h"
#include "UiFixture.h"
#include "platform/geometry/Mesh.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Texture.h"
#include "platform/ui/Font.h"
#include "platform/ui/UiAtlas.h"

using namespace eng;

namespace {

struct WorldText : uitest::UiFixture {};

TEST_F(WorldText, LabelsBecomeGlyphQuadsSizedInMetresAroundTheirAnchor) {
    GameObject* go = world.createObject("Plate");
    auto* tm = go->addComponent<TextMesh>();
    tm->text = "AB\nC";
    tm->fontSize = 10;
    tm->characterSize = 1;
    tm->anchor = 4; // middle centre
    Mesh mesh;
    auto atlas = buildTextMeshGlyphs(*tm, mesh);
    ASSERT_TRUE(atlas);
    // A, B and C take four vertices and six indices each, giving 12 and 18; the newline adds no
    // quad.
    EXPECT_EQ(mesh.vertices().size(), 12u);
    EXPECT_EQ(mesh.indices().size(), 18u);
    // The limits start inside out so that the first vertex replaces all four.
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const Vec3& v : mesh.vertices()) {
        x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    }
    // Two lines of a size-10 label are about two metres tall, centred on the object.
    EXPECT_NEAR(y1 - y0, 2.0f, 0.5f);
    EXPECT_NEAR((x0 + x1) * 0.5f, 0, 0.2f);
    EXPECT_NEAR((y0 + y1) * 0.5f, 0, 0.3f);
    for (const Vec2& uv : mesh.uv()) {
        EXPECT_GE(uv.x, 0);
        EXPECT_LE(uv.y, 1);
    }
    // The mesh still holds the earlier quads, so this also shows that an empty label clears them.
    tm->text = "";
    buildTextMeshGlyphs(*tm, mesh);
    EXPECT_TRUE(mesh.empty());
}

// Measuring gives the box the drawn glyphs cover, and rasterises nothing.
TEST_F(WorldText, MeasuredSizeIsTheDrawnSizeAndTouchesNoAtlas) {
    struct Case {
        const char* text;
        int fontSize;
        float characterSize;
        int anchor;
    } cases[] = {
        {"PK 42", 10, 0.075f, 4}, {"WWWWWWWWWWWW", 10, 1, 4}, {"gjpqy", 7, 0.5f, 0},
        {"AB\nC", 10, 1, 8},      {" i ", 13, 2, 3},          {"\xc3\x86\xe6\x9d\xb1", 30, 0.2f, 4},
    };
    GameObject* go = world.createObject("Label");
    auto* tm = go->addComponent<TextMesh>();
    for (const Case& c : cases) {
        tm->text = c.text;
        tm->fontSize = c.fontSize;
        tm->characterSize = c.characterSize;
        tm->anchor = c.anchor;
        // Fonts and atlas are shared between cases; without this reset, pages from the previous
        // build would break the zero count.
        Font::clearAll();
        UiAtlas::instance().reset();
        Vec2 measured;
        ASSERT_TRUE(measureTextMeshGlyphs(*tm, measured)) << "no font";
        EXPECT_EQ(UiAtlas::instance().pageCount(), 0) << c.text << ": measuring rasterised glyphs";
        Mesh mesh;
        buildTextMeshGlyphs(*tm, mesh);
        ASSERT_FALSE(mesh.empty()) << c.text;
        // Extents are half sizes, so doubling them gives the full width and height.
        const Vec3 drawn = mesh.bounds().extents() * 2.0f;
        EXPECT_NEAR(measured.x, drawn.x, 1e-5f) << c.text;
        EXPECT_NEAR(measured.y, drawn.y, 1e-5f) << c.text;
    }
}

} // namespace
