// Objects that never move merged into one mesh per look.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/geometry/MeshFilter.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/StaticBatch.h"

namespace eng {
namespace {

TEST(MaterialLook, CopiesMatchAndEveryValueCounts) {
    auto paint = std::make_shared<Material>(ShaderKind::Standard, "Paint");
    paint->setColor(Color(0.8f, 0.1f, 0.1f));
    paint->setFloat("_Glossiness", 0.6f);
    auto copy = paint->clone();
    copy->name = "Paint (own)";
    EXPECT_TRUE(paint->sameLook(*copy));

    auto glossier = paint->clone();
    glossier->setFloat("_Glossiness", 0.7f);
    auto recoloured = paint->clone();
    recoloured->setColor(Color(0.1f, 0.1f, 0.8f));
    auto textured = paint->clone();
    textured->setMainTexture(std::make_shared<Texture>());
    auto glass = paint->clone();
    glass->setShader(ShaderKind::Glass);
    auto extra = paint->clone();
    extra->setFloat("_Metallic", 0.0f);
    for (const MaterialPtr& other : {glossier, recoloured, textured, glass, extra}) {
        EXPECT_FALSE(paint->sameLook(*other));
        EXPECT_FALSE(other->sameLook(*paint));
    }
}

struct Lot {
    World world;
    GameObject* root = nullptr;
    MaterialPtr paint = std::make_shared<Material>(ShaderKind::Standard, "Paint");
    MaterialPtr glass = std::make_shared<Material>(ShaderKind::Glass, "Glass");

    Lot() {
        World::setCurrent(&world);
        root = world.createObject("Parked");
        paint->setColor(Color(1, 1, 1));
    }
    ~Lot() { World::setCurrent(nullptr); }

    MeshRenderer* part(const std::string& name, Vec3 at, MaterialPtr m) {
        GameObject* go = world.createObject(name, root->transform());
        go->transform()->setPosition(at);
        go->addComponent<MeshFilter>()->mesh = meshes::cube(1);
        auto* r = go->addComponent<MeshRenderer>();
        r->setSharedMaterial(std::move(m));
        return r;
    }
    MeshRenderer* batch(const std::string& suffix) {
        GameObject* go = world.find(root->name() + "/" + root->name() + suffix);
        return go ? go->getComponent<MeshRenderer>() : nullptr;
    }
};

TEST(StaticBatch, PaintsOfOneLookShareASubmeshAndOnlyNamedMaterialsCast) {
    Lot lot;
    // Two cars' own copies of the paint, recoloured: one submesh, colours on the vertices.
    auto red = lot.paint->clone();
    red->setColor(Color(1, 0, 0));
    auto blue = lot.paint->clone();
    blue->setColor(Color(0, 0, 1));
    MeshRenderer* a = lot.part("A", {-5, 0, 0}, red);
    MeshRenderer* b = lot.part("B", {5, 0, 0}, blue);
    MeshRenderer* g = lot.part("G", {0, 2, 0}, lot.glass);
    MeshRenderer* off = lot.part("Off", {0, 0, 9}, lot.paint);
    off->gameObject()->setActive(false);
    auto* sb = lot.root->addComponent<StaticBatch>();
    sb->casterMaterials = {"Paint"};
    sb->Build();

    EXPECT_FALSE(a->enabled());
    EXPECT_FALSE(b->enabled());
    EXPECT_FALSE(g->enabled());
    EXPECT_TRUE(off->enabled()) << "an inactive part is left as it is";

    MeshRenderer* casting = lot.batch(" batch");
    MeshRenderer* plain = lot.batch(" batch (no shadow)");
    ASSERT_TRUE(casting && plain);
    EXPECT_TRUE(casting->castShadows);
    EXPECT_FALSE(plain->castShadows);
    ASSERT_EQ(casting->sharedMaterials().size(), 1u);
    EXPECT_EQ(casting->sharedMaterials()[0]->color(), Color::white());
    ASSERT_EQ(plain->sharedMaterials().size(), 1u);
    EXPECT_EQ(plain->sharedMaterials()[0], lot.glass);

    const Mesh* m = casting->currentMesh();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->submeshCount(), 1);
    EXPECT_EQ(m->indices().size(), 2 * meshes::cube(1)->indices().size());
    // Each cube where it stood, in its own colour.
    for (size_t i = 0; i < m->vertices().size(); ++i) {
        const Vec3& p = m->vertices()[i];
        const Color want = p.x < 0 ? Color(1, 0, 0) : Color(0, 0, 1);
        EXPECT_NEAR(std::abs(p.x), 5.0f, 0.5f + 1e-4f);
        EXPECT_EQ(m->colors()[i], want) << "vertex " << i;
    }
    RenderFrame frame;
    casting->collect(frame, 0);
    plain->collect(frame, 1);
    EXPECT_EQ(frame.items.size(), 2u);

    // Building again merges nothing twice.
    sb->Build();
    EXPECT_EQ(lot.root->transform()->childCount(), 6);
}

} // namespace
} // namespace eng
