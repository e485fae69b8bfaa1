// Meshes that let go of their CPU arrays once the GPU holds them, and get
// them back from their source when read again: from a model file, or for a
// batch of parked cars by merging its sources again.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/geometry/MeshFilter.h"
#include "platform/render/GltfModel.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OffscreenGl.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/StaticBatch.h"

namespace eng {
namespace {

Mesh::Arrays arraysOf(const Mesh& m) {
    return {m.vertices(), m.normals(), m.uv(), m.colors(), m.indices()};
}

void expectSameArrays(const Mesh::Arrays& a, const Mesh& m, const char* what) {
    EXPECT_EQ(m.vertices(), a.vertices) << what;
    EXPECT_EQ(m.normals(), a.normals) << what;
    EXPECT_EQ(m.uv(), a.uv) << what;
    EXPECT_EQ(m.colors(), a.colors) << what;
    EXPECT_EQ(m.indices(), a.indices) << what;
}

// A cube whose refill hands back a copy of what it first held, counting the calls.
struct RefilledCube {
    MeshPtr mesh = meshes::cube(1);
    Mesh::Arrays original;
    int refills = 0;
    RefilledCube() {
        mesh->setColors(std::vector<Color>(mesh->vertices().size(), Color(0.2f, 0.4f, 0.6f)));
        arm();
    }
    // Takes the mesh as it is now as its source.
    void arm() {
        original = arraysOf(*mesh);
        mesh->setRefill([this](Mesh::Arrays& out) {
            ++refills;
            out = original;
            return true;
        });
    }
};

TEST(MeshRelease, AReaderGetsTheSameArraysBackAndTheShapeHoldsMeanwhile) {
    RefilledCube c;
    const uint32_t version = c.mesh->version();
    const Bounds bounds = c.mesh->bounds();
    const Mesh::Range range = c.mesh->submeshRange(0);
    ASSERT_TRUE(c.mesh->releaseCpuCopy());
    EXPECT_TRUE(c.mesh->cpuReleased());
    // What culling and drawing read needs no arrays.
    EXPECT_FALSE(c.mesh->empty());
    EXPECT_EQ(c.mesh->bounds().min, bounds.min);
    EXPECT_EQ(c.mesh->bounds().max, bounds.max);
    EXPECT_EQ(c.mesh->submeshRange(0).count, range.count);
    EXPECT_EQ(c.refills, 0);

    expectSameArrays(c.original, *c.mesh, "after the refill");
    EXPECT_EQ(c.refills, 1) << "every array came from one refill";
    EXPECT_EQ(c.mesh->version(), version) << "getting the arrays back is no change to upload";
    EXPECT_FALSE(c.mesh->cpuReleased());

    // A mesh made by code has nothing to get its arrays back from: it keeps them.
    MeshPtr plain = meshes::cube(1);
    EXPECT_FALSE(plain->releaseCpuCopy());
    EXPECT_FALSE(plain->vertices().empty());
}

TEST(MeshRelease, AnEditOfAReleasedMeshKeepsTheRestAndIsNeverUndone) {
    RefilledCube c;
    ASSERT_TRUE(c.mesh->releaseCpuCopy());
    std::vector<Color> red(c.original.vertices.size(), Color(1, 0, 0));
    c.mesh->setColors(red);
    EXPECT_EQ(c.mesh->colors(), red);
    EXPECT_EQ(c.mesh->vertices(), c.original.vertices) << "the other arrays were lost by the edit";
    EXPECT_EQ(c.mesh->indices(), c.original.indices);
    EXPECT_FALSE(c.mesh->canRelease()) << "a refill would put the old colours back";
    EXPECT_FALSE(c.mesh->releaseCpuCopy());
}

TEST(MeshRelease, ASourceThatFailsLeavesAMeshThatDrawsNothing) {
    struct Case {
        const char* what;
        Mesh::Refill refill;
    };
    const Case cases[] = {
        {"unreadable", [](Mesh::Arrays&) { return false; }},
        {"changed",
         [](Mesh::Arrays& out) {
             out = arraysOf(*meshes::sphere(0.5f, 8, 6));
             return true;
         }},
    };
    for (const Case& k : cases) {
        MeshPtr m = meshes::cube(1);
        m->setRefill(k.refill);
        ASSERT_TRUE(m->releaseCpuCopy()) << k.what;
        EXPECT_TRUE(m->vertices().empty()) << k.what;
        EXPECT_TRUE(m->empty()) << k.what << ": ranges past the arrays would be drawn";
        EXPECT_EQ(m->submeshRange(0).count, 0u) << k.what;
        EXPECT_FALSE(m->canRelease()) << k.what;
    }
}

TEST(MeshRelease, AModelsMeshesComeBackFromTheirFile) {
    testing::useProjectAssets();
    auto model = RenderAssets::model("models/cars/hatchback_lod.glb");
    ASSERT_TRUE(model);
    ASSERT_GT(model->meshes.size(), 2u);
    std::vector<Mesh::Arrays> before;
    for (const GltfModel::MeshEntry& e : model->meshes)
        before.push_back(arraysOf(*e.mesh));
    for (const GltfModel::MeshEntry& e : model->meshes)
        ASSERT_TRUE(e.mesh->releaseCpuCopy()) << e.mesh->name;
    for (size_t i = 0; i < model->meshes.size(); ++i)
        expectSameArrays(before[i], *model->meshes[i].mesh, model->meshes[i].mesh->name.c_str());
    dropMeshRefillCopies();
    // Released again in a later frame, they are read again.
    ASSERT_TRUE(model->meshes[0].mesh->releaseCpuCopy());
    expectSameArrays(before[0], *model->meshes[0].mesh, "a second time");
    dropMeshRefillCopies();
    RenderAssets::clear();
}

struct Lot {
    World world;
    GameObject* root = nullptr;
    MaterialPtr paint = std::make_shared<Material>(ShaderKind::Standard, "Paint");
    MaterialPtr glass = std::make_shared<Material>(ShaderKind::Glass, "Glass");
    Lot() {
        World::setCurrent(&world);
        root = world.createObject("Parked");
    }
    ~Lot() { World::setCurrent(nullptr); }
    void car(const std::string& name, Vec3 at, const MeshPtr& body, Color colour) {
        GameObject* go = world.createObject(name, root->transform());
        go->transform()->setPosition(at);
        go->transform()->setRotation(Quat::euler(0, 30, 0));
        go->addComponent<MeshFilter>()->mesh = body;
        auto own = paint->clone();
        own->setColor(colour);
        go->addComponent<MeshRenderer>()->setSharedMaterials({own, glass});
    }
    const Mesh* batch(const std::string& suffix) {
        GameObject* go = world.find("Parked/Parked" + suffix);
        return go ? go->getComponent<MeshRenderer>()->currentMesh() : nullptr;
    }
};

// Two submeshes (paint, glass) of a model's mesh that refills from its source.
struct ModelBody : RefilledCube {
    ModelBody() {
        mesh->setSubmeshCount(2);
        mesh->setTriangles(std::vector<uint32_t>(original.indices.begin(), original.indices.begin() + 12), 1);
        arm();
    }
};

TEST(MeshRelease, AParkedCarBatchIsMergedAgainFromItsReleasedSources) {
    ModelBody body;
    std::vector<Mesh::Arrays> merged;
    {
        Lot lot;
        lot.car("A", {-3, 0, 2}, body.mesh, Color(1, 0, 0));
        lot.car("B", {3, 0, -2}, body.mesh, Color(0, 0, 1));
        auto* sb = lot.root->addComponent<StaticBatch>();
        sb->casterMaterials = {"Paint"};
        sb->Build();
        EXPECT_TRUE(body.mesh->cpuReleased())
            << "the cars are drawn by the batch: their model's arrays can go";
        for (const char* suffix : {" batch", " batch (no shadow)"}) {
            const Mesh* m = lot.batch(suffix);
            ASSERT_TRUE(m) << suffix;
            merged.push_back(arraysOf(*m));
            ASSERT_TRUE(m->canRelease()) << suffix;
            ASSERT_TRUE(m->releaseCpuCopy()) << suffix;
            // A lost GL context: the batch is read again, from sources that are released too.
            expectSameArrays(merged.back(), *m, suffix);
            EXPECT_TRUE(body.mesh->cpuReleased()) << suffix << ": merging again kept the sources' arrays";
        }
    }
    // The next load of the level merges the same cached, released model again.
    Lot again;
    again.car("A", {-3, 0, 2}, body.mesh, Color(1, 0, 0));
    again.car("B", {3, 0, -2}, body.mesh, Color(0, 0, 1));
    auto* sb = again.root->addComponent<StaticBatch>();
    sb->casterMaterials = {"Paint"};
    sb->Build();
    const Mesh* m = again.batch(" batch");
    ASSERT_TRUE(m);
    expectSameArrays(merged[0], *m, "the second load's batch");
}

// The GL side: a released mesh is drawn as before by a renderer that never
// saw it (what a lost context brings), and the upload lets the arrays go.
TEST(MeshRefillGl, ANewRendererDrawsAReleasedMeshFromItsRefill) {
    constexpr int W = 160, H = 120;
    std::unique_ptr<Renderer> first = testing::offscreenRenderer(W, H);
    if (!first)
        GTEST_SKIP() << "no off-screen GL on this machine";
    RefilledCube cube;
    // White: the cube shows its own blue vertex colours.
    auto white = std::make_shared<Material>(ShaderKind::Standard, "white");
    RenderFrame frame;
    LightData sun;
    sun.type = LightType::Directional;
    sun.direction = Vec3(0.3f, -0.8f, 0.5f).normalized();
    sun.intensity = 1.2f;
    frame.lights.push_back(sun);
    frame.items.push_back(
        {cube.mesh.get(), 0, white.get(), Mat4::TRS({0, 0.5f, 0}, Quat::euler(0, 30, 0), Vec3::one())});
    frame.cameras.push_back(testing::perspectiveCamera({0, 2, -4}, {0, 0.5f, 0}, float(W) / H));
    first->render(frame);
    EXPECT_TRUE(cube.mesh->cpuReleased()) << "the GPU holds it: the CPU arrays should go";
    const Image before = first->captureScreen();
    first.reset();

    std::unique_ptr<Renderer> second = testing::offscreenRenderer(W, H);
    ASSERT_TRUE(second);
    second->render(frame);
    EXPECT_EQ(cube.refills, 1);
    EXPECT_TRUE(cube.mesh->cpuReleased());
    const Image after = second->captureScreen();
    ASSERT_EQ(after.pixels.size(), before.pixels.size());
    EXPECT_TRUE(after.pixels == before.pixels) << "the re-uploaded mesh draws differently";
    savePngFile(testing::shotPath("refilled_cube.png"), after, false);
    const Color middle = after.pixel(W / 2, H / 2);
    EXPECT_GT(middle.b, middle.r + 0.15f) << "the cube is not on screen";
}

} // namespace
} // namespace eng
