// Meshes shrunk to a point or a line add no draw items; flat ones still do.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/geometry/MeshFilter.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderFrame.h"

namespace eng {
namespace {

TEST(ShrunkDraws, PointsAndLinesAreSkippedPlanesAreNot) {
    World world;
    World::setCurrent(&world);
    GameObject* go = world.createObject("Part");
    go->addComponent<MeshFilter>()->mesh = meshes::cube(1);
    auto* r = go->addComponent<MeshRenderer>();
    r->setSharedMaterial(std::make_shared<Material>());
    // One zero axis, as in {1, 0, 1}, leaves a flat sheet with area, so the cube's single item is
    // kept. Two zeros leave a line and three a point, so nothing is collected.
    struct Case {
        Vec3 scale;
        size_t items;
    };
    for (const Case& c : {Case{{1, 1, 1}, 1}, Case{{1, 0, 1}, 1}, Case{{0, 0, 2}, 0}, Case{{0, 0, 0}, 0}}) {
        go->transform()->setLocalScale(c.scale);
        // A new frame per case starts the item count from zero.
        RenderFrame frame;
        r->collect(frame, 1);
        EXPECT_EQ(frame.items.size(), c.items) << c.scale.x << "," << c.scale.y << "," << c.scale.z;
    }
    // The world is a local, so the current pointer is cleared before it goes away.
    World::setCurrent(nullptr);
}

} // namespace
} // namespace eng
