// A mesh renderer's world box follows every change that moves it: the
// placement (its own or a parent's), the mesh's vertices and the mesh itself.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/geometry/MeshFilter.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderFrame.h"

namespace eng {
namespace {

// Collects the renderer into a fresh frame and reads the box from the first item it adds, so the
// tests see the box as drawing would get it. A renderer that adds no item gives a default Bounds.
// The tests change one thing at a time and ask again after each change, so a box or mesh
// remembered from an earlier call would show up as a stale answer.
Bounds boxOf(MeshRenderer& r) {
    RenderFrame frame;
    r.collect(frame, 0);
    return frame.items.empty() ? Bounds{} : frame.items[0].bounds;
}

TEST(MeshRendererBox, FollowsPlacementVerticesAndMesh) {
    World world;
    World::setCurrent(&world);
    GameObject* parent = world.createObject("Parent");
    GameObject* go = world.createObject("Part", parent->transform());
    auto* filter = go->addComponent<MeshFilter>();
    filter->mesh = meshes::cube(1);
    auto* r = go->addComponent<MeshRenderer>();
    r->setSharedMaterial(std::make_shared<Material>());
    EXPECT_NEAR(boxOf(*r).center().x, 0.0f, 1e-5f);

    go->transform()->setLocalPosition({2, 0, 0});
    EXPECT_NEAR(boxOf(*r).center().x, 2.0f, 1e-5f) << "own placement";
    parent->transform()->setLocalPosition({0, 3, 0});
    EXPECT_NEAR(boxOf(*r).center().y, 3.0f, 1e-5f) << "parent's placement";

    // A cube of size 1 has half extents of 0.5, and four times that is the 2.0 expected below. The
    // objects have only been moved so far, so no scale enters into it.
    std::vector<Vec3> v = filter->mesh->vertices();
    for (Vec3& p : v)
        p = p * 4.0f;
    filter->mesh->setVertices(v);
    filter->mesh->recalculateBounds();
    EXPECT_NEAR(boxOf(*r).extents().x, 2.0f, 1e-5f) << "vertices";

    // The bounds alone changed, after a frame drew the old ones.
    boxOf(*r);
    Mesh* m = filter->mesh.get();
    std::vector<Vec3> w = m->vertices();
    for (Vec3& p : w)
        p = p * 0.5f;
    m->setVertices(w);
    // This collect falls between the new vertices and their new bounds, so the renderer has
    // already seen the edit with the old box. The recalculation must still be noticed by itself:
    // 2.0 halved gives 1.0.
    boxOf(*r);
    m->recalculateBounds();
    EXPECT_NEAR(boxOf(*r).extents().x, 1.0f, 1e-5f) << "bounds recalculated later";

    filter->mesh = meshes::cube(0.2f);
    EXPECT_NEAR(boxOf(*r).extents().x, 0.1f, 1e-5f) << "another mesh";
    go->transform()->setLocalScale({0, 0, 1});
    EXPECT_FALSE(boxOf(*r).valid) << "squashed to a line, nothing drawn";
    World::setCurrent(nullptr);
}

TEST(MeshRendererBox, FindsAFilterAddedLaterAndDropsOneDestroyed) {
    World world;
    World::setCurrent(&world);
    GameObject* go = world.createObject("Part");
    auto* r = go->addComponent<MeshRenderer>();
    r->setSharedMaterial(std::make_shared<Material>());
    // Asked before there is a filter, so that finding none here must not stick once one is added.
    EXPECT_EQ(r->currentMesh(), nullptr);
    auto* filter = go->addComponent<MeshFilter>();
    filter->mesh = meshes::cube(1);
    EXPECT_EQ(r->currentMesh(), filter->mesh.get());
    // Set while the filter still supplies the mesh. It is a separate cube, so comparing pointers
    // tells which of the two is in use after the filter is gone.
    r->mesh = meshes::cube(2);
    world.destroy(filter); // outside a frame: at once
    EXPECT_EQ(r->currentMesh(), r->mesh.get());
    World::setCurrent(nullptr);
}

} // namespace
} // namespace eng
