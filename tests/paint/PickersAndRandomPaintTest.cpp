/*
 * Checks two ways of colouring a car: colours picked from a palette and stored per car, and random
 * paint drawn when a scene starts. The pickers write an index to the store and recolour at once;
 * the loaders turn that index back into a colour when the scene is loaded again. For random paint,
 * one component draws the values and the doors copy them, each onto its renderer's own material.
 * Scenes are built from JSON, and materials registered by name let the tests see the results.
 */
#include <set>

#include "paint/ColorPickers.h"
#include "paint/RandomPaint.h"
#include "platform/core/Random.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Projector.h"
#include "platform/render/RenderAssets.h"
#include "profile/ProfileFixture.h"

using namespace eng;
using namespace paint;
using profile_test::ProfileTest;

namespace {

// Nine colours, one more than the eight slots in use. The ninth makes index 8 a readable entry, so
// a check against the palette's length alone would let it through.
const char* kPalette =
    R"([[1,0,0,1],[0,1,0,1],[0,0,1,1],[1,1,0,1],[1,0,1,1],[0,1,1,1],[1,1,1,1],[0.5,0.5,0.5,1],[0.2,0.1,0,1]])";

// The loaders carry the car number 3 in a field, whereas the pickers have none and go by the
// store's CarID. All four components share one palette, so an index means the same colour on both
// sides.
std::string pickerScene() {
    std::string p = kPalette;
    return R"({"objects": [
      {"name": "Car", "tag": "vehicle", "children": [
        {"name": "Body", "components": [{"type": "ColorLoader", "fields": {"Colors": )" +
           p +
           R"(, "mat": "test/pick_body", "CarID": "3"}}]},
        {"name": "Glow", "tag": "Neon", "components": [{"type": "NeonColorLoader", "fields": {"Colors": )" +
           p +
           R"(, "mat": "test/pick_neon", "CarID": "3"}}]}]},
      {"name": "UI", "components": [{"type": "ColorPicker", "fields": {"Colors": )" +
           p + R"(}}, {"type": "NeonColorPicker", "fields": {"Colors": )" + p + R"(}}]}]})";
}

// Keeps its own handles to the registered materials so that tests can read and repaint them across
// scene loads. The starting grey of 0.3 is not in the palette, which makes an untouched material
// easy to recognise.
struct PickerTest : ProfileTest {
    MaterialPtr body = std::make_shared<Material>(), glow = std::make_shared<Material>();
    void SetUp() override {
        ProfileTest::SetUp();
        body->setColor(Color(0.3f, 0.3f, 0.3f, 1));
        glow->setColor(Color(0.3f, 0.3f, 0.3f, 1));
        RenderAssets::addMaterial("test/pick_body", body);
        RenderAssets::addMaterial("test/pick_neon", glow);
    }
};

TEST_F(PickerTest, PickersStoreForTheCarIdAndLoadersApplyItNextScene) {
    // Points the pickers at the same car as the loaders' CarID field; the keys written below end
    // in this number.
    store.setInt("CarID", 3);
    scene(pickerScene());
    tw.frames(1);
    // Index 4 is the fifth palette entry, magenta, and index 2 the third, blue.
    comp<ColorPicker>("UI")->SetColor(4);
    comp<NeonColorPicker>("UI")->SetColor(2);
    EXPECT_EQ(store.getInt("CarColor3", -1), 4);
    EXPECT_EQ(store.getInt("NeonColor3", -1), 2);
    EXPECT_EQ(body->color(), Color(1, 0, 1, 1));
    EXPECT_EQ(glow->color(), Color(0, 0, 1, 1));

    // Painted black first, so the colours seen after the reload must come from the loaders and the
    // store and cannot be left over from the pickers.
    body->setColor(Color::black());
    glow->setColor(Color::black());
    scene(pickerScene());
    tw.frames(1);
    EXPECT_EQ(body->color(), Color(1, 0, 1, 1));
    EXPECT_EQ(glow->color(), Color(0, 0, 1, 1));
}

TEST_F(PickerTest, StoredValuesOutsideTheEightSlotsChangeNothing) {
    // 8 exists in the palette but is outside the slots, 9 is past the end of both, and -1 lies
    // below them. The grey set in SetUp has to last through all three loads.
    for (int stored : {8, 9, -1}) {
        store.setInt("CarColor3", stored);
        scene(pickerScene());
        tw.frames(1);
        EXPECT_EQ(body->color(), Color(0.3f, 0.3f, 0.3f, 1)) << "stored " << stored;
    }
}

// A body with the controller and two doors following it, each with its own
// renderer on a material the three of them and a bystander share.
const char* kRandomCar = R"({"objects": [
  {"name": "Body", "components": [{"type": "MeshRenderer", "fields": {"materials": ["test/rand_paint"]}},
    {"type": "RandomColor", "fields": {"LiveryTexture": ["textures/liveries/livery_00_plain.png",
       "textures/liveries/livery_01_stripes.png", "textures/liveries/livery_02_number.png"]}}]},
  {"name": "DoorL", "components": [{"type": "MeshRenderer", "fields": {"materials": ["test/rand_paint"]}},
    {"type": "RandomColor", "fields": {"Controller": false, "script": {"ref": "Body", "component": "RandomColor"},
       "LiveryTexture": ["textures/liveries/livery_00_plain.png", "textures/liveries/livery_01_stripes.png",
       "textures/liveries/livery_02_number.png"]}}]},
  {"name": "DoorR", "components": [{"type": "MeshRenderer", "fields": {"materials": ["test/rand_paint"]}},
    {"type": "RandomColor", "fields": {"Controller": false, "script": {"ref": "Body", "component": "RandomColor"},
       "LiveryTexture": ["textures/liveries/livery_00_plain.png", "textures/liveries/livery_01_stripes.png",
       "textures/liveries/livery_02_number.png"]}}]},
  {"name": "Glow", "components": [{"type": "Projector"}, {"type": "RandomNeonColor",
     "fields": {"texture": "textures/sprites/glow.png"}}]}
]})";

// Forty scene loads, each from a known seed, so a failure can be repeated.
TEST_F(ProfileTest, RandomPaintStaysInItsRangesAndFollowersMatchTheController) {
    auto shared = std::make_shared<Material>();
    shared->setColor(Color(0.25f, 0.25f, 0.25f, 1));
    RenderAssets::addMaterial("test/rand_paint", shared);
    std::set<int> liveries;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        // Seeded before the scene is loaded, because the colours are drawn while it starts up.
        Random::seed(seed);
        scene(kRandomCar);
        tw.frames(1);
        auto* body = comp<RandomColor>("Body");
        ASSERT_NE(body->CarMaterial, nullptr);
        // Painting the registered material directly would recolour each renderer that shares it,
        // so the component has to work on a copy.
        ASSERT_NE(body->CarMaterial, shared) << "the renderer's own copy is painted";
        EXPECT_GE(body->gloss, 0.4f);
        EXPECT_LE(body->gloss, 1.0f);
        // The glow's alpha is fixed at 1.5, while its colour channels may fall anywhere from 0 to
        // 1.5.
        EXPECT_FLOAT_EQ(body->EmitColor.a, 1.5f);
        for (float ch : {body->color.r, body->color.g, body->color.b, body->metal})
            EXPECT_TRUE(ch >= 0 && ch <= 1);
        for (float ch : {body->EmitColor.r, body->EmitColor.g, body->EmitColor.b})
            EXPECT_TRUE(ch >= 0 && ch <= 1.5f);
        ASSERT_GE(body->LiveryIndex, 0);
        ASSERT_LT(body->LiveryIndex, 3);
        liveries.insert(body->LiveryIndex);
        for (const char* door : {"DoorL", "DoorR"}) {
            // The doors own separate materials, so equal values here show that they copied the
            // controller's draw and did not make their own.
            Material* m = comp<RandomColor>(door)->CarMaterial.get();
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->color(), body->CarMaterial->color()) << door;
            EXPECT_EQ(m->getColor("_EmissionColor"), body->CarMaterial->getColor("_EmissionColor")) << door;
            EXPECT_EQ(m->getFloat("_Glossiness"), body->CarMaterial->getFloat("_Glossiness")) << door;
            EXPECT_EQ(m->getFloat("_Metallic"), body->CarMaterial->getFloat("_Metallic")) << door;
            EXPECT_EQ(m->mainTexture(), body->CarMaterial->mainTexture()) << door;
        }
        auto* glow = comp<RandomNeonColor>("Glow");
        ASSERT_NE(glow->NeonMat, nullptr);
        // The projector must hold the very material that was coloured, or the random glow would
        // never be drawn.
        EXPECT_EQ(comp<Projector>("Glow")->material, glow->NeonMat);
        EXPECT_FLOAT_EQ(glow->NeonMat->color().a, 1);
        EXPECT_EQ(glow->NeonMat->getTexture("_ShadowTex"),
                  RenderAssets::texture("textures/sprites/glow.png"));
    }
    EXPECT_EQ(shared->color(), Color(0.25f, 0.25f, 0.25f, 1)) << "the shared material is left alone";
    // Each index was checked to be from 0 to 2, so three distinct values mean that every livery
    // came up, the last one included.
    EXPECT_EQ(liveries.size(), 3u) << "every livery is drawn sometimes, the count is never reached";
}

} // namespace
