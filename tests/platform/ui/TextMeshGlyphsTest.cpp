#include "platform/ui/TextMeshGlyphs.h"
#include "UiFixture.h"
#include "platform/geometry/Mesh.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Texture.h"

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
    EXPECT_EQ(mesh.vertices().size(), 12u);
    EXPECT_EQ(mesh.indices().size(), 18u);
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
    tm->text = "";
    buildTextMeshGlyphs(*tm, mesh);
    EXPECT_TRUE(mesh.empty());
}

} // namespace
