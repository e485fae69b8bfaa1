/*
 * Runs the render components, the material and mesh types and the glTF loader through their public
 * calls, mostly without a GPU. The fixture cases share a small world with one tagged camera on a
 * 200 by 100 screen; objects are added to it, and RenderSystem::render() then updates visibility
 * and builds the frame. A null renderer is enough for the visibility and scene change cases, while
 * one case draws through GL, saves a picture and checks pixels in it. The mesh and glTF cases need
 * no world and look at the geometry data directly.
 */
#include <gtest/gtest.h>

#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/geometry/MeshFilter.h"
#include "platform/render/Camera.h"
#include "platform/render/GltfModel.h"
#include "platform/render/LensFlare.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OffscreenGl.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderFields.h"
#include "platform/render/RenderRegister.h"
#include "platform/render/RenderSystem.h"

namespace eng {
namespace {

// Sits on the same object as a MeshRenderer and counts the callbacks, so a test can tell one
// report per change from one per frame.
struct VisibilityProbe : Component {
    int shown = 0, hidden = 0;
    void onBecameVisible() override { ++shown; }
    void onBecameInvisible() override { ++hidden; }
};

// The world owns the camera object and component; the raw pointers are only shortcuts and hold as
// long as the world does.
class RenderWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        World::setCurrent(&world);
        // An aspect of 2 with its centre at (100, 50), which the conversion checks count on. It is
        // set for every case because the GL case changes it.
        Screen::reportSize(200, 100);
        camObj = world.createObject("Main Camera");
        camObj->setTag("MainCamera");
        // Ten units back with no rotation, so the camera looks along +Z at the origin.
        camObj->transform()->setPosition({0, 0, -10});
        cam = camObj->addComponent<Camera>();
    }
    // Clears the current world while the member still exists, so the global pointer does not
    // outlast it.
    void TearDown() override { World::setCurrent(nullptr); }
    World world;
    GameObject* camObj = nullptr;
    Camera* cam = nullptr;
};

TEST_F(RenderWorld, MainCameraAndScreenConversionsAgree) {
    GameObject* other = world.createObject("Other");
    // Enabled but untagged: it must not be picked as the main camera, not even while the tagged
    // one is disabled.
    other->addComponent<Camera>();
    EXPECT_EQ(Camera::main(), cam);
    cam->setEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr) << "a disabled camera is not the main camera";
    cam->setEnabled(true);

    // The origin lies straight ahead, so it maps to the screen centre, and z is the distance along
    // the view: from -10 to 0 makes 10.
    Vec3 c = cam->worldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(c.x, 100, 1e-3);
    EXPECT_NEAR(c.y, 50, 1e-3);
    EXPECT_NEAR(c.z, 10, 1e-4);
    EXPECT_GT(cam->worldToScreenPoint({1, 0, 0}).x, 100) << "+X must be to the right";
    EXPECT_GT(cam->worldToScreenPoint({0, 1, 0}).y, 50) << "+Y must be up (pixels from the bottom)";

    // Round trips for a straight view, a turned perspective view and a turned orthographic view,
    // since an error in the rotation would not show in the first.
    struct Case {
        bool ortho;
        Vec3 camPos, camEuler, point;
    } cases[] = {
        {false, {0, 0, -10}, {0, 0, 0}, {2, -1, 3}},
        {false, {4, 6, -3}, {30, -20, 0}, {1, 2, 8}},
        {true, {0, 5, -10}, {20, 10, 0}, {-2, 1, 4}},
    };
    for (const Case& k : cases) {
        cam->orthographic = k.ortho;
        camObj->transform()->setPosition(k.camPos);
        camObj->transform()->setEulerAngles(k.camEuler);
        Vec3 s = cam->worldToScreenPoint(k.point);
        Ray r = cam->screenPointToRay(s);
        Vec3 toPoint = k.point - r.origin;
        // Takes away the part of toPoint that runs along the ray, which leaves the sideways miss.
        // With direction (0, 0, 1) and toPoint (0.5, 0, 13) that is (0.5, 0, 0). The direction
        // must have unit length for this to hold.
        Vec3 off = toPoint - r.direction * Vec3::dot(toPoint, r.direction);
        EXPECT_LT(off.magnitude(), 1e-3f)
            << "ray through the screen point misses the point (ortho " << k.ortho << ")";
        // The z from worldToScreenPoint goes back in as the depth, so in perspective the result
        // must be the point itself and not just some point on its ray.
        Vec3 back = cam->screenToWorldPoint(s);
        if (!k.ortho) {
            EXPECT_LT(Vec3::distance(back, k.point), 1e-3f);
        }
    }
}

TEST_F(RenderWorld, VisibilityCallbacksFollowTheCamera) {
    // The null renderer needs no GL context; visibility is still worked out by each render() call.
    RenderSystem& rs = RenderSystem::install(world, createNullRenderer(200, 100));
    GameObject* box = world.createObject("Box");
    box->addComponent<MeshFilter>()->mesh = meshes::cube();
    auto* mr = box->addComponent<MeshRenderer>();
    mr->setSharedMaterial(std::make_shared<Material>());
    auto* probe = box->addComponent<VisibilityProbe>();

    rs.render();
    EXPECT_TRUE(mr->isVisible());
    EXPECT_EQ(probe->shown, 1);
    rs.render();
    EXPECT_EQ(probe->shown, 1) << "becoming visible is reported once";

    box->transform()->setPosition({0, 0, -30}); // behind the camera
    rs.render();
    EXPECT_FALSE(mr->isVisible());
    EXPECT_EQ(probe->hidden, 1);
    // Coming back into view is a new change, so the count goes to 2 where the repeated frame above
    // left it at 1.
    box->transform()->setPosition({0, 0, 0});
    rs.render();
    EXPECT_EQ(probe->shown, 2);
    mr->setEnabled(false);
    rs.render();
    EXPECT_EQ(probe->hidden, 2) << "a disabled renderer turns invisible";
    // Culling masks: a camera that does not see the object's layer.
    mr->setEnabled(true);
    box->setLayer(5);
    // Clears only bit 5, the layer the box was just given. The box was already invisible from
    // being disabled, so this checks that enabling it again does not bring it back.
    cam->cullingMask = ~(1 << 5);
    rs.render();
    EXPECT_FALSE(mr->isVisible());
}

// Many renderers changing at once, and a filter added, replaced and removed
// under a renderer that keeps its lookup between frames.
TEST_F(RenderWorld, VisibilityChangesOfManyRenderersAndTheirFilters) {
    RenderSystem& rs = RenderSystem::install(world, createNullRenderer(200, 100));
    auto material = std::make_shared<Material>();
    std::vector<GameObject*> boxes;
    std::vector<VisibilityProbe*> probes;
    for (int i = 0; i < 40; ++i) {
        GameObject* b = world.createObject("Box" + std::to_string(i));
        // Depths 0 to 4, well in front of the camera at -10, so the first frame reports each box
        // visible once.
        b->transform()->setPosition({0, 0, float(i % 5)});
        b->addComponent<MeshFilter>()->mesh = meshes::cube();
        b->addComponent<MeshRenderer>()->setSharedMaterial(material);
        probes.push_back(b->addComponent<VisibilityProbe>());
        boxes.push_back(b);
    }
    rs.render();
    // Every third box goes behind the camera; one is destroyed while seen.
    for (size_t i = 0; i < boxes.size(); i += 3)
        boxes[i]->transform()->setPosition({0, 0, -30});
    // Index 1 is not a multiple of 3, so this box is still in view when it goes. Its probe goes
    // with it, and both stored pointers must not be used again.
    world.destroyImmediate(boxes[1]);
    rs.render();
    // A second frame with nothing changed, to show that no change is reported twice.
    rs.render();
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (i == 1)
            continue;
        // Boxes 0, 3, 6 and so on were moved; they must have been hidden once, and the rest must
        // still be visible with no hide reported.
        const bool behind = i % 3 == 0;
        EXPECT_EQ(probes[i]->shown, 1) << "box " << i;
        EXPECT_EQ(probes[i]->hidden, behind ? 1 : 0) << "box " << i;
        EXPECT_EQ(boxes[i]->getComponent<MeshRenderer>()->isVisible(), !behind) << "box " << i;
    }

    GameObject* late = world.createObject("Late");
    // The renderer comes first and the filter later, so a lookup that found nothing must not be
    // kept as the final answer.
    auto* mr = late->addComponent<MeshRenderer>();
    mr->setSharedMaterial(material);
    rs.render();
    EXPECT_FALSE(mr->isVisible()) << "no mesh yet";
    auto* filter = late->addComponent<MeshFilter>();
    filter->mesh = meshes::cube();
    rs.render();
    EXPECT_TRUE(mr->isVisible()) << "a filter added later is found";
    EXPECT_EQ(mr->currentMesh(), filter->mesh.get());
    world.destroy(filter);
    // destroy() is carried out by the world's frame, unlike destroyImmediate() above. The old
    // filter pointer must not be used after this.
    world.frame(1.0f / 60.0f);
    EXPECT_EQ(mr->currentMesh(), nullptr) << "a removed filter is not kept";
    auto* second = late->addComponent<MeshFilter>();
    second->mesh = meshes::plane(2);
    // No render() lies between adding the filter and this check: currentMesh() has to notice the
    // new filter by itself.
    EXPECT_EQ(mr->currentMesh(), second->mesh.get()) << "a new filter replaces the old";
}

TEST_F(RenderWorld, SharedMaterialVersusOwnInstance) {
    auto shared = std::make_shared<Material>(ShaderKind::Standard, "Body");
    shared->setColor(Color::white());
    GameObject* a = world.createObject("A");
    GameObject* b = world.createObject("B");
    auto* ra = a->addComponent<MeshRenderer>();
    auto* rb = b->addComponent<MeshRenderer>();
    // Two slots with the same material, so that making an instance for one of them can be told
    // apart from changing both.
    ra->setSharedMaterials({shared, shared});
    rb->setSharedMaterial(shared);

    shared->setColor(Color::blue()); // editing the shared material shows on both
    EXPECT_EQ(ra->sharedMaterial()->color(), Color::blue());
    EXPECT_EQ(rb->sharedMaterial()->color(), Color::blue());

    // Asking for material() swaps a private copy into the first slot, while sharedMaterial() hands
    // out what is there without copying.
    MaterialPtr own = ra->material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(ra->material(), own) << "the instance is made once";
    own->setColor(Color::red());
    // Red on the copy must leave the original blue, or painting one object would repaint every
    // user of the material.
    EXPECT_EQ(shared->color(), Color::blue());
    EXPECT_EQ(rb->sharedMaterial()->color(), Color::blue());
    EXPECT_EQ(ra->sharedMaterials()[1], shared) << "other slots stay shared";
}

TEST_F(RenderWorld, SceneFieldsByRegisteredName) {
    // Fills the process-wide registry, so the types can be found by name below.
    registerRender(Registry::instance());
    const TypeInfo* t = Registry::instance().find("MeshRenderer");
    ASSERT_NE(t, nullptr);
    // These strings are the names under which data refers to the fields; renaming one breaks
    // whatever uses the old name.
    for (const char* f : {"enabled", "material", "sortingOrder", "color"})
        EXPECT_NE(t->field(f), nullptr) << f;
    for (auto [type, field] : {std::pair{"Camera", "fieldOfView"},
                               {"Camera", "targetTexture"},
                               {"Camera", "depth"},
                               {"Light", "range"},
                               {"Light", "type"},
                               {"LensFlare", "brightness"},
                               {"TextMesh", "fontSize"},
                               {"SpriteRenderer", "sortingOrder"}})
        EXPECT_NE(Registry::instance().find(type)->field(field), nullptr) << type << "." << field;

    GameObject* go = world.createObject("Painted");
    auto* mr = go->addComponent<MeshRenderer>();
    FieldContext ctx;
    // Values go in as JSON through the field's setter, which turns the shape name into a mesh.
    t->field("mesh")->set(mr, "Cube", ctx);
    t->field("material")
        ->set(mr,
              json{{"shader", "ShowroomBody"},
                   {"colors", {{"_MainColor", {1, 0, 0}}}},
                   {"floats", {{"_WaveOffset", 2.5}}}},
              ctx);
    ASSERT_NE(mr->sharedMaterial(), nullptr);
    EXPECT_EQ(mr->sharedMaterial()->shader(), ShaderKind::ShowroomBody);
    // The colour was given with three numbers, so alpha is filled in as 1.
    EXPECT_EQ(mr->sharedMaterial()->getColor("_MainColor"), Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(mr->sharedMaterial()->getFloat("_WaveOffset"), 2.5f);
    t->field("color")->set(mr, json::array({0, 1, 0, 1}), ctx);
    EXPECT_EQ(t->field("color")->get(mr, ctx), json::array({0.0f, 1.0f, 0.0f, 1.0f}));

    // An unknown shader, a misspelt key and text where a number belongs must each throw, so that a
    // typing mistake in the data is not silently passed over.
    for (json bad :
         {json{{"shader", "Nope"}}, json{{"colour", {1, 0, 0}}}, json{{"floats", {{"_Metallic", "x"}}}}})
        EXPECT_THROW(t->field("material")->set(mr, bad, ctx), FieldError) << bad.dump();
    EXPECT_THROW(t->field("mesh")->set(mr, "NoSuchShape", ctx), FieldError);
}

// A one-triangle glTF: node at (1, 2, 3) turned +90 degrees about glTF's Y, the
// triangle facing glTF's +Z.
std::string tinyGltf() {
    // positions (0,0,0) (1,0,0) (0,1,0); normals +Z; indices 0 1 2 (counter-clockwise from +Z).
    const float pos[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const float nrm[9] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    // Three indices take 6 bytes; the fourth entry only pads the block to 8. The accessor counts 3
    // and its view covers 6 bytes, so the padding is not read as an index.
    const uint16_t idx[4] = {0, 1, 2, 0};
    // Positions, normals and indices lie back to back at offsets 0, 36 and 72, and the buffer
    // views below repeat these numbers. Changing an array means changing them too.
    std::string bin(reinterpret_cast<const char*>(pos), 36);
    bin.append(reinterpret_cast<const char*>(nrm), 36);
    bin.append(reinterpret_cast<const char*>(idx), 8);
    static const char* b64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string enc;
    // Each 3 bytes become 4 characters of 6 bits. The 80 bytes make 26 full groups and one of 2
    // bytes, so the text has 108 characters and ends in a single equals sign.
    for (size_t i = 0; i < bin.size(); i += 3) {
        // The casts to uint8_t keep a byte above 0x7f from widening to a negative number and
        // spilling into its neighbours' bits.
        uint32_t v = uint8_t(bin[i]) << 16 | (i + 1 < bin.size() ? uint8_t(bin[i + 1]) << 8 : 0) |
                     (i + 2 < bin.size() ? uint8_t(bin[i + 2]) : 0);
        enc += b64[(v >> 18) & 63];
        enc += b64[(v >> 12) & 63];
        enc += i + 1 < bin.size() ? b64[(v >> 6) & 63] : '=';
        enc += i + 2 < bin.size() ? b64[v & 63] : '=';
    }
    // Sine and cosine of 45 degrees, half the turn: the quaternion (0, s, 0, s), with w last, is
    // +90 degrees about Y.
    const float s = std::sqrt(0.5f);
    // Brace depth matters in this JSON type: a list of pairs that start with a string becomes an
    // object, and the extra outer braces around one make it an array with one element.
    json j = {
        {"asset", {{"version", "2.0"}}},
        {"scene", 0},
        {"scenes", {{{"nodes", {0}}}}},
        {"nodes", {{{"name", "Body"}, {"mesh", 0}, {"translation", {1, 2, 3}}, {"rotation", {0, s, 0, s}}}}},
        {"materials",
         {{{"name", "Paint"},
           {"pbrMetallicRoughness", {{"baseColorFactor", {1, 0, 0, 1}}, {"roughnessFactor", 0.25}}}}}},
        {"meshes",
         {{{"name", "Tri"},
           {"primitives",
            {{{"attributes", {{"POSITION", 0}, {"NORMAL", 1}}}, {"indices", 2}, {"material", 0}}}}}}},
        {"buffers", {{{"byteLength", bin.size()}, {"uri", "data:application/octet-stream;base64," + enc}}}},
        {"bufferViews",
         {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 36}},
          {{"buffer", 0}, {"byteOffset", 36}, {"byteLength", 36}},
          {{"buffer", 0}, {"byteOffset", 72}, {"byteLength", 6}}}},
        {"accessors",
         {{{"bufferView", 0},
           {"componentType", 5126},
           {"count", 3},
           {"type", "VEC3"},
           {"min", {0, 0, 0}},
           {"max", {1, 1, 0}}},
          {{"bufferView", 1}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}},
          {{"bufferView", 2}, {"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}}}},
    };
    return j.dump();
}

TEST(GltfModel, ConvertsToEngineSpaceKeepingTheFront) {
    auto m = loadGltf(tinyGltf(), "tiny.gltf");
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->nodes.size(), 1u);
    const GltfModel::Node& n = m->nodes[0];
    EXPECT_EQ(n.name, "Body");
    // The loader mirrors X to get from glTF's axes to the engine's, so (1, 2, 3) arrives as (-1,
    // 2, 3).
    EXPECT_EQ(n.position, Vec3(-1, 2, 3));
    // glTF's +90 about Y sends +Z to +X; mirrored, the node's forward is -X.
    Vec3 fwd = n.rotation * Vec3::forward();
    EXPECT_NEAR(fwd.x, -1, 1e-5);
    EXPECT_NEAR(fwd.z, 0, 1e-5);

    const Mesh& mesh = *m->meshes[0].mesh;
    // Vertices are mirrored as well: (1, 0, 0) becomes (-1, 0, 0), while a normal along Z has no X
    // part to change.
    EXPECT_EQ(mesh.vertices()[1], Vec3(-1, 0, 0));
    EXPECT_EQ(mesh.normals()[0], Vec3(0, 0, 1));
    // The winding agrees with the normals: rebuilding them from the triangle gives +Z again.
    Mesh copy;
    // Mirroring turns the triangle's winding around. Only positions and indices are copied, so the
    // rebuilt normal depends on the index order the loader chose and not on the stored normals.
    copy.setVertices(mesh.vertices());
    copy.setTriangles(mesh.triangles(0));
    copy.recalculateNormals();
    EXPECT_NEAR(copy.normals()[0].z, 1.0f, 1e-5);

    ASSERT_EQ(m->meshes[0].materials.size(), 1u);
    EXPECT_EQ(m->meshes[0].materials[0]->name, "Paint");
    // Gloss is the opposite of roughness: 1 - 0.25 = 0.75.
    EXPECT_NEAR(m->meshes[0].materials[0]->getFloat("_Glossiness"), 0.75f, 1e-5);
    // Malformed input gives null for the text form as well as the binary one, so callers have to
    // check the result.
    EXPECT_EQ(loadGltf("{ not json", "broken.gltf"), nullptr);
    EXPECT_EQ(loadGltf("glTF\x02\0\0\0garbage", "broken.glb"), nullptr);
}

TEST(Meshes, BuiltInShapesFaceOutwardAndBadIndicesAreDropped) {
    for (MeshPtr m :
         {meshes::cube(), meshes::sphere(), meshes::cylinder(), meshes::plane(4, 3), meshes::quad()}) {
        // A copy, because the next call overwrites the mesh's own normals.
        std::vector<Vec3> given = m->normals();
        m->recalculateNormals();
        for (size_t i = 0; i < given.size(); ++i)
            if (m->normals()[i].sqrMagnitude() > 0.5f) { // vertices no triangle uses have no normal
                // Between unit vectors 0.5 means 60 degrees. That leaves room for smoothing where
                // triangles share a vertex, but an inward winding gives a negative value.
                ASSERT_GT(Vec3::dot(given[i], m->normals()[i]), 0.5f)
                    << m->name << " vertex " << i << " winds inward";
            }
    }
    Mesh m;
    m.setVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // Three vertices allow indices 0 to 2. The second triangle names 7 and is dropped whole, and
    // the lone 2 at the end makes no triangle.
    m.setTriangles({0, 1, 2, 0, 1, 7, 2});
    EXPECT_EQ(m.triangles(0), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(m.bounds().max, Vec3(1, 1, 0));
}

// Submeshes share one index list: replacing one in the middle moves the ones
// after it, and fewer submeshes drop the last ones.
TEST(Meshes, SubmeshesReplacedOutOfOrderKeepTheirNeighbours) {
    using Tris = std::vector<uint32_t>;
    Mesh m;
    m.setVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    // Filling submesh 2 first creates 0 and 1 as empty ones, which is why the count is 3 after the
    // next call.
    m.setTriangles({0, 1, 2}, 2);
    m.setTriangles({1, 3, 2, 0, 1, 2}, 0);
    EXPECT_EQ(m.submeshCount(), 3);
    m.setTriangles({2, 1, 0, 3, 2, 1, 0, 3, 1}, 1);
    // Submesh 0 shrinks from 6 indices to 3, so the later ranges move down by 3. The starts become
    // 0, 3 and 12, with 15 indices in all.
    m.setTriangles({0, 2, 1}, 0);
    const Tris want[] = {{0, 2, 1}, {2, 1, 0, 3, 2, 1, 0, 3, 1}, {0, 1, 2}};
    Tris all;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m.triangles(i), want[i]) << "submesh " << i;
        const Mesh::Range r = m.submeshRange(i);
        // Each range must begin where the one before it ended, leaving no gap or overlap in the
        // shared list.
        EXPECT_EQ(r.start, all.size()) << "submesh " << i;
        EXPECT_EQ(r.count, want[i].size()) << "submesh " << i;
        all.insert(all.end(), want[i].begin(), want[i].end());
    }
    EXPECT_EQ(m.indices(), all);
    // Emptying the middle one takes out its 9 indices, and submesh 2 moves from 12 to 3.
    m.setTriangles({}, 1);
    EXPECT_EQ(m.submeshRange(2).start, 3u);
    EXPECT_EQ(m.triangles(2), want[2]);
    m.setSubmeshCount(1);
    EXPECT_EQ(m.indices(), want[0]);
    // Asking for a submesh past the end gives an empty list, not an error.
    EXPECT_TRUE(m.triangles(1).empty());
    // Growing again adds an empty range at the end of the list; the dropped indices do not return.
    m.setSubmeshCount(2);
    EXPECT_EQ(m.submeshRange(1).start, 3u);
    EXPECT_EQ(m.submeshRange(1).count, 0u);
}

// The components end to end through the GL renderer, as a scene would use them.
TEST_F(RenderWorld, ComponentSceneRendersOffscreenAndScreenshots) {
    auto gl = testing::offscreenRenderer(320, 240);
    if (!gl)
        GTEST_SKIP() << "no off-screen GL";
    // Must match the renderer's size, because the screen points computed below are used as pixel
    // positions in its picture.
    Screen::reportSize(320, 240);
    RenderSystem& rs = RenderSystem::install(world, std::move(gl));
    camObj->transform()->setPosition({0, 4, -9});
    camObj->transform()->lookAt({0, 0.5f, 0});
    cam->post.sunShafts = true;
    GameObject* sun = world.createObject("Sun");
    sun->transform()->setEulerAngles({40, -30, 0});
    auto* light = sun->addComponent<Light>();
    light->type = LightType::Directional;
    light->shadows = true;
    GameObject* ground = world.createObject("Ground");
    ground->addComponent<MeshFilter>()->mesh = meshes::plane(40, 1, 8);
    auto gm = std::make_shared<Material>();
    gm->setColor(Color(0.5f, 0.52f, 0.5f));
    ground->addComponent<MeshRenderer>()->setSharedMaterial(gm);
    GameObject* car = world.createObject("Car");
    car->transform()->setPosition({0, 0.6f, 0});
    car->transform()->setLocalScale({1.8f, 1.2f, 4.0f});
    car->addComponent<MeshFilter>()->mesh = meshes::cube();
    auto body = std::make_shared<Material>(ShaderKind::ShowroomBody);
    body->setColor("_MainColor", Color(0.1f, 0.2f, 0.8f));
    body->setColor("_TargetColor", Color(0.9f, 0.1f, 0.1f));
    // The wave starts at the body's near end with an offset of 2. The two sampled points lie about
    // 0.36 and 3.65 from this start, so one falls well inside and the other well outside.
    body->setVector("_StartPos", {0, 0.6f, -2, 0});
    body->setFloat("_WaveOffset", 2.0f);
    body->setFloat("_Glossiness", 0.8f);
    car->addComponent<MeshRenderer>()->setSharedMaterial(body);
    GameObject* flare = world.createObject("Flare");
    // Just in front of the body's near end at z = -2, so that the body itself does not cover the
    // flare.
    flare->transform()->setPosition({-0.7f, 0.6f, -2.05f});
    flare->addComponent<LensFlare>()->color = Color(1, 0.9f, 0.7f);

    rs.render();
    std::string err;
    const std::string path = testing::shotPath("components.png");
    // Goes through a PNG file and back, which covers saving and loading and leaves the picture for
    // a person to look at.
    ASSERT_TRUE(saveScreenshot(rs.renderer(), path, err)) << err;
    Image img;
    ASSERT_TRUE(loadPngFile(path, img, PngLimits::assets()));
    // The wave: the body's near end (inside the wave) is red, its far top blue.
    Vec3 nearEnd = cam->worldToScreenPoint({0.3f, 0.4f, -2.0f});
    Vec3 farTop = cam->worldToScreenPoint({0, 1.2f, 1.6f});
    // worldToScreenPoint counts y from the bottom, so the pixel has to be read from the bottom
    // too.
    Color a = img.pixelFromBottom(int(nearEnd.x), int(nearEnd.y));
    Color b = img.pixelFromBottom(int(farTop.x), int(farTop.y));
    EXPECT_GT(a.r, a.b) << "inside the wave shows _TargetColor";
    EXPECT_GT(b.b, b.r) << "outside the wave shows _MainColor";
    EXPECT_GT(rs.lastFrame().flares.size(), 0u);
}

// The garage paints a model's shared material; the next scene's copies of that
// model (parked cars) must come up in the model's own paint.
TEST_F(RenderWorld, ASceneChangePutsSharedMaterialsBackAsLoaded) {
    RenderSystem& rs = RenderSystem::install(world, createNullRenderer(200, 100));
    auto shared = std::make_shared<Material>();
    shared->setColor("_Color", Color(0.9f, 0.8f, 0.1f, 1));
    // The colours the material has at this moment are the ones put back later, so it must be
    // registered before it is repainted.
    RenderAssets::addMaterial("test/restored.glb/Paint", shared);
    shared->setColor("_Color", Color(1, 0.2f, 0.8f, 1));
    // The version must rise on the restore as well: whoever compares it with the one last seen
    // would otherwise keep showing the painted colour.
    const uint32_t painted = shared->version();

    rs.onSceneUnloading(); // what the world calls before it builds the next scene
    EXPECT_EQ(shared->getColor("_Color"), Color(0.9f, 0.8f, 0.1f, 1));
    EXPECT_GT(shared->version(), painted) << "users must see the change";
    // The object itself is kept, since renderers hold pointers to it and a fresh copy would leave
    // them with the old paint.
    EXPECT_EQ(RenderAssets::material("test/restored.glb/Paint"), shared)
        << "the same material, put back in place";
}

} // namespace
} // namespace eng
