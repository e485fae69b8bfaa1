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

// The copy is renamed before the comparison, so sameLook must ignore names. Each variant below
// differs from the paint in exactly one respect, so a value missing from the comparison shows up
// by itself.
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
    // A value set to zero still differs from a value that was never set.
    extra->setFloat("_Metallic", 0.0f);
    for (const MaterialPtr& other : {glossier, recoloured, textured, glass, extra}) {
        EXPECT_FALSE(paint->sameLook(*other));
        // The reverse check matters for the extra value: a comparison that walks only one side's
        // values would miss it from the paint's side.
        EXPECT_FALSE(other->sameLook(*paint));
    }
}

// A small scene for the batch tests: parts hang under one root, and the batches built from them
// are looked up by name.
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
    // The destructor body runs before the members are destroyed, so the current world is cleared
    // while this one still exists.
    ~Lot() { World::setCurrent(nullptr); }

    MeshRenderer* part(const std::string& name, Vec3 at, MaterialPtr m) {
        GameObject* go = world.createObject(name, root->transform());
        go->transform()->setPosition(at);
        go->addComponent<MeshFilter>()->mesh = meshes::cube(1);
        auto* r = go->addComponent<MeshRenderer>();
        r->setSharedMaterial(std::move(m));
        return r;
    }
    // For the root "Parked" and the suffix " batch" the path is "Parked/Parked batch". Null means
    // no such object, or one without a renderer, and the tests use that to show a batch was not
    // made.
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
    // This has to happen before Build, which is expected to pass over inactive parts.
    off->gameObject()->setActive(false);
    auto* sb = lot.root->addComponent<StaticBatch>();
    // Parts are sorted by material name: red and blue are expected to match "Paint", while the
    // unlisted glass goes to the batch without shadows.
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
    // The paints' own colours now sit on the vertices, so the material they share has to be
    // neutral.
    EXPECT_EQ(casting->sharedMaterials()[0]->color(), Color::white());
    ASSERT_EQ(plain->sharedMaterials().size(), 1u);
    // This compares pointers: the glass keeps its original material, not a clone.
    EXPECT_EQ(plain->sharedMaterials()[0], lot.glass);

    const Mesh* m = casting->currentMesh();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->submeshCount(), 1);
    // Two cubes' worth of indices, so the inactive part added nothing.
    EXPECT_EQ(m->indices().size(), 2 * meshes::cube(1)->indices().size());
    // Each cube where it stood, in its own colour.
    for (size_t i = 0; i < m->vertices().size(); ++i) {
        const Vec3& p = m->vertices()[i];
        const Color want = p.x < 0 ? Color(1, 0, 0) : Color(0, 0, 1);
        // The cubes are centred at x = -5 and x = 5 and reach half a unit each way, so the sign of
        // x tells which car a vertex came from.
        EXPECT_NEAR(std::abs(p.x), 5.0f, 0.5f + 1e-4f);
        EXPECT_EQ(m->colors()[i], want) << "vertex " << i;
    }
    RenderFrame frame;
    casting->collect(frame, 0);
    plain->collect(frame, 1);
    EXPECT_EQ(frame.items.size(), 2u);

    // Building again merges nothing twice.
    sb->Build();
    // Four parts and two batch objects make six; a second pair of batches would make eight.
    EXPECT_EQ(lot.root->transform()->childCount(), 6);
}

// Parked cars on soft patches instead of in the shadow map: nothing casts,
// and one patch lies flat under each car, covering its footprint.
TEST(StaticBatch, BlobShadowsPutOnePatchUnderEachCarAndNothingCasts) {
    Lot lot;
    // A quarter turn leaves a unit cube's footprint unchanged, so both cars share the expected
    // sizes below. At y = 0.5 the cube's underside is at 0.
    lot.part("A", {-5, 0.5f, 0}, lot.paint)->transform()->setRotation(Quat::euler(0, 90, 0));
    lot.part("B", {5, 0.5f, 3}, lot.glass);
    auto* sb = lot.root->addComponent<StaticBatch>();
    sb->blobShadows = true;
    sb->blobMargin = 0.25f;
    sb->Build();
    EXPECT_FALSE(lot.batch(" batch")) << "a batch on shadow patches casts nothing";
    MeshRenderer* plain = lot.batch(" batch (no shadow)");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->castShadows);
    const Mesh* m = plain->currentMesh();
    ASSERT_TRUE(m);
    // The material's position in the list is also its submesh number, which is why it can be
    // passed to triangles.
    int patch = -1;
    for (size_t i = 0; i < plain->sharedMaterials().size(); ++i)
        if (plain->sharedMaterials()[i]->shader() == ShaderKind::Sprite)
            patch = int(i);
    ASSERT_GE(patch, 0) << "no patch look in the batch";
    ASSERT_TRUE(plain->sharedMaterials()[size_t(patch)]->mainTexture());
    EXPECT_NEAR(plain->sharedMaterials()[size_t(patch)]->color().a, sb->blobDarkness, 1e-6f);
    const std::vector<uint32_t> tris = m->triangles(patch);
    ASSERT_EQ(tris.size(), 12u) << "two triangles a car";
    for (const auto& [x, z] : {std::pair{-5.0f, 0.0f}, std::pair{5.0f, 3.0f}}) {
        Bounds under;
        for (uint32_t v : tris) {
            const Vec3& p = m->vertices()[v];
            // The cars stand 10 apart in x, so no vertex can fall within 2 units of both.
            if (std::abs(p.x - x) < 2 && std::abs(p.z - z) < 2)
                under.encapsulate(p);
        }
        ASSERT_TRUE(under.valid) << "no patch under the car at " << x << ", " << z;
        EXPECT_NEAR(under.center().x, x, 1e-4f);
        EXPECT_NEAR(under.center().z, z, 1e-4f);
        // Extents are half sizes: 1 plus 0.25 on each side gives 1.5.
        EXPECT_NEAR(under.extents().x * 2, 1.5f, 1e-4f)
            << "the unit cube's footprint and the margin on each side";
        EXPECT_NEAR(under.extents().z * 2, 1.5f, 1e-4f);
        EXPECT_NEAR(under.min.y, 0.015f, 1e-4f) << "flat, just above the ground the car stands on";
        EXPECT_NEAR(under.max.y, 0.015f, 1e-4f);
    }
    // Front faces wind clockwise on screen: seen from above, the patch faces up.
    const Vec3 a = m->vertices()[tris[0]], b = m->vertices()[tris[1]], c = m->vertices()[tris[2]];
    // For example, edges (0, 0, 1) and (1, 0, 0) give (0, 1, 0), which points up.
    EXPECT_GT(Vec3::cross(b - a, c - a).y, 0.0f);
}

} // namespace
} // namespace eng
