/*
 * Loads small JSON scenes into a test world, runs them a counted number of frames, and checks
 * where the garage cameras and the car rig have ended up. The camera tests feed mouse input or
 * call the component directly, then compare its fields with the transform they move. The rig tests
 * build cars from the hatchback model and look up wheels, rims, lamps and body parts by path or
 * name, since the rig moves parts out of the body into the wheel slots. Saved choices go into the
 * store before the scene loads, so the loaders find them when they start.
 */
#include "profile/ProfileFixture.h"

#include "garage/CameraRotate.h"
#include "garage/CarAccessories.h"
#include "garage/GarageCamera.h"
#include "garage/LookComponents.h"
#include "garage/ModelViewControls.h"
#include "garage/TuningLoader.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/RendererComponent.h"
#include "vehicle/CarBodyRig.h"

using namespace garage;
using profile_test::ProfileTest;

namespace {

// The camera has no position and so stands at the origin, five units from the target. The zoom
// test counts on that starting distance of 5.
const char* kOrbit = R"({"objects": [
    {"name": "Target", "position": [0, 0, 5]},
    {"name": "Cam", "components": [{"type": "CameraRotate", "fields": {"targetObject": "Target"}}]}
]})";

// The idle timer has to pass one unit before the spin begins. Fifty frames do not pass it and the
// 51st does, so one frame adds about 0.02.
TEST_F(ProfileTest, OrbitSpinsAfterFiftyIdleFramesAndStopsOnADrag) {
    scene(kOrbit);
    auto* orbit = comp<CameraRotate>("Cam");
    float x0 = orbit->xDeg;
    for (int i = 0; i < 50; ++i) {
        // The frames run one at a time so that a failure names the first frame that moved.
        tw.frames(1);
        ASSERT_FLOAT_EQ(orbit->xDeg, x0) << "spun on idle frame " << i + 1;
    }
    tw.frames(1);
    EXPECT_GT(orbit->xDeg, x0) << "the 51st idle frame passes the one-unit delay";
    // The smoothing value must have grown above zero first, or the zero expected after the drag
    // would prove nothing.
    tw.frames(20);
    EXPECT_GT(orbit->idleSmooth, 0.0f);
    // One frame with the button held clears both the smoothing and the timer, so the idle delay
    // starts again from zero.
    tw.world.input().setMouseButton(0, true);
    tw.frames(1);
    EXPECT_FLOAT_EQ(orbit->idleSmooth, 0.0f);
    EXPECT_FLOAT_EQ(orbit->idleTimer, 0.0f);
}

TEST_F(ProfileTest, OrbitScrollZoomsToTheClampedRadiusSmoothly) {
    scene(kOrbit);
    auto* orbit = comp<CameraRotate>("Cam");
    // The wheel is turned for a single frame and then set back to zero. Left at 1, it would go on
    // asking for more zoom during the 200 frames below.
    tw.world.input().setAxis("Mouse ScrollWheel", 1);
    tw.frames(1);
    tw.world.input().setAxis("Mouse ScrollWheel", 0);
    EXPECT_NEAR(orbit->desiredDistance, 1.0f, 1e-5);
    // The way from 5 to 1 is 4 units, and a tenth of it is 0.4, so the first frame ends at 4.6.
    EXPECT_NEAR(orbit->currentDistance, 5 - 0.4f, 1e-4) << "10 % of the way per frame";
    tw.frames(200);
    EXPECT_NEAR(orbit->currentDistance, 1.0f, 1e-3);
    // The distance field alone could be right while the camera stood elsewhere, so the gap between
    // the two transforms is measured too.
    EXPECT_NEAR(
        eng::Vec3::distance(obj("Cam")->transform()->position(), obj("Target")->transform()->position()),
        1.0f, 1e-2);
}

// Init creates a target when it has none and keeps the one it has. Clearing the reference makes
// the next Init create a second one, and the first stays in the world, which is why the count
// reaches 2.
TEST_F(ProfileTest, OrbitWithoutATargetMakesOneTargetPerInit) {
    scene(R"({"objects": [{"name": "Cam", "components": [{"type": "CameraRotate"}]}]})");
    tw.frames(1);
    auto* orbit = comp<CameraRotate>("Cam");
    orbit->Init();
    int targets = 0;
    // The comparison yields 0 or 1, so adding it counts the objects with that name.
    for (auto* go : tw.world.findObjectsOfType<eng::Transform>(true))
        targets += go->gameObject()->name() == "Cam Target";
    EXPECT_EQ(targets, 1);
    orbit->targetObject = nullptr;
    orbit->Init();
    targets = 0;
    for (auto* go : tw.world.findObjectsOfType<eng::Transform>(true))
        targets += go->gameObject()->name() == "Cam Target";
    EXPECT_EQ(targets, 2);
}

// With two viewpoints the valid indices are 0 and 1. The calls with 5 and -1 must leave the
// earlier choice of P1 in place, neither clearing it nor clamping to another point.
TEST_F(ProfileTest, GarageCameraGlidesToAViewpointAndRefusesABadOne) {
    scene(R"({"objects": [
        {"name": "Car"}, {"name": "P0", "position": [0, 2, -6]}, {"name": "P1", "position": [6, 2, 0]},
        {"name": "Cam", "position": [0, 2, -6], "components": [{"type": "GarageCamera", "fields": {
            "target": "Car", "points": ["P0", "P1"], "smoothTime": 3}}]}]})");
    tw.frames(1);
    auto* cam = comp<GarageCamera>("Cam");
    cam->SwitchTarget(1);
    cam->SwitchTarget(5);
    cam->SwitchTarget(-1);
    EXPECT_EQ(cam->currentTarget.get(), obj("P1")->transform());
    tw.frames(300);
    eng::Transform* t = obj("Cam")->transform();
    EXPECT_NEAR(t->position().x, 6, 1e-2);
    // The car stands at the origin, so from P1 at (6, 2, 0) the view must run along (-6, -2, 0). A
    // dot product of 1 between unit vectors means the same direction.
    EXPECT_NEAR(eng::Vec3::dot(t->forward(), eng::Vec3{-6, -2, 0}.normalized()), 1, 1e-3)
        << "looks at the car";
}

// The values fit a minimum of 9 lying above a maximum of 6. 6 is below the minimum and becomes 9,
// then 9 is above the maximum and becomes 6, so the distance never settles. A change to the order
// of the clamp's two tests would change this sequence.
TEST_F(ProfileTest, ModelViewWithItsCrossedDefaultLimitsAlternatesBetweenNineAndSix) {
    scene(R"({"objects": [{"name": "Pivot"}, {"name": "Cam", "position": [0, 0, -9]},
        {"name": "Viewer", "components": [{"type": "ModelViewControls", "fields": {"targetObject": "Pivot",
                                                                                  "camObject": "Cam"}}]}]})");
    auto* mv = comp<ModelViewControls>("Viewer");
    std::vector<float> seen;
    for (int i = 0; i < 4; ++i) {
        tw.frames(1);
        seen.push_back(mv->desiredDistance);
    }
    EXPECT_EQ(seen, (std::vector<float>{9, 6, 9, 6}));
    // A minimum of 2 puts the limits in order, so 4 lies between them and must survive the frame
    // unchanged.
    mv->minDistance = 2;
    mv->desiredDistance = 4;
    tw.frames(1);
    EXPECT_FLOAT_EQ(mv->desiredDistance, 4) << "limits in order clamp normally";
}

// The result is the first angle minus the second, brought into the range above -180 up to and
// including 180. For 350 and 10 the difference of 340 becomes -20. For 0 and 180 the difference of
// -180 comes out as +180, so a half turn has one fixed sign here.
TEST(FollowHeadingTurn, TakesTheShortWayRound) {
    EXPECT_FLOAT_EQ(FollowHeading::turnNeeded(350, 10), -20);
    EXPECT_FLOAT_EQ(FollowHeading::turnNeeded(10, 350), 20);
    EXPECT_FLOAT_EQ(FollowHeading::turnNeeded(90, 0), 90);
    EXPECT_FLOAT_EQ(FollowHeading::turnNeeded(0, 180), 180);
}

// The car rig takes the kit wheel sets and rim sets into the wheel slots
// when the car is created, so what a loader fits turns with the physics
// wheels, whether the loader starts before the rig or after it.
std::string rigCar(bool loaderFirst) {
    // Set 0 is the pair of stock wheels on the body, and sets 1 and 2 come from the kit. The paths
    // name the places the parts have in the model, before the rig moves them under Car/Wheels.
    std::string wheels = R"({"type": "TuningLoader", "fields": {"CarNumber": 0, "TuningCar": {"Wheels": [
        {"WheelFL": "Car/Body/Wheel_FL", "WheelFR": "Car/Body/Wheel_FR"},
        {"WheelFL": "Car/Body/BodyKit/WheelSet_1/Wheel_FL"},
        {"WheelFL": "Car/Body/BodyKit/WheelSet_2/Wheel_FL", "WheelFR": "Car/Body/BodyKit/WheelSet_2/Wheel_FR"}]}}})";
    std::string rims = R"({"type": "T_Rings", "fields": {"carID": 0, "Ring_0": ["Car/Body/Wheel_FL/Rim"],
        "Ring_3": ["Car/Body/Accessories/Rims_3/Rim_FL", "Car/Body/Accessories/Rims_3/Rim_FR"]}})";
    std::string rig =
        R"({"type": "CarBodyRig", "fields": {"wheelSlots": ["Car/Wheels/FL", "Car/Wheels/FR"]}})";
    std::string comps = loaderFirst ? wheels + "," + rims + "," + rig : rig + "," + wheels + "," + rims;
    return R"({"objects": [{"name": "Car", "components": [)" + comps + R"(], "children": [
        {"name": "Body", "model": "models/cars/hatchback.glb"},
        {"name": "Wheels", "children": [{"name": "FL"}, {"name": "FR"}]}]}]})";
}

// The parameter is passed to rigCar as loaderFirst.
class RigOrder : public ProfileTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RigOrder, FittedWheelAndRimSetsTurnWithTheSlots) {
    // The keys begin with the car number, 0 in this scene. The value 2 picks the third entry of
    // Wheels, and 3 picks the list Ring_3.
    store.setInt("0WheelSelected", 2);
    store.setInt("0RingID", 3);
    scene(rigCar(GetParam()), "Day_Scene");
    tw.frames(1);
    eng::Transform* slot = obj("Car/Wheels/FL")->transform();
    eng::GameObject* shown = nullptr;
    int shownWheels = 0;
    // Several wheels under the slot can share the name Wheel_FL, so a lookup by path could hit a
    // hidden one. The walk counts those that are active together with their parents and remembers
    // the last.
    slot->walk([&](eng::Transform& c) {
        eng::GameObject* go = c.gameObject();
        if (go->name() == "Wheel_FL" && go->activeInHierarchy()) {
            ++shownWheels;
            shown = go;
        }
    });
    eng::GameObject* rim = comp<garage::T_Rings>("Car")->Ring_3[0].get();
    ASSERT_EQ(shownWheels, 1) << "only the fitted set shows; the stock wheel hides";
    EXPECT_EQ(
        shown,
        comp<eng::Component>("Car")->getComponent<garage::TuningLoader>()->TuningCar.Wheels[2].WheelFL.get());
    ASSERT_NE(rim, nullptr);
    EXPECT_TRUE(rim->transform()->isChildOf(slot)) << "the rim set rides in the slot";
    // The rim keeps its set's holder Rims_3 as its parent, now under the slot instead of under
    // Accessories.
    EXPECT_EQ(rim, obj("Car/Wheels/FL/Rims_3/Rim_FL"));
    EXPECT_TRUE(rim->activeInHierarchy());
    // The stock wheel's rim may be gone from this path or merely hidden; either is accepted.
    EXPECT_FALSE(obj("Car/Wheels/FL/Wheel_FL/Rim") && obj("Car/Wheels/FL/Wheel_FL/Rim")->activeInHierarchy());
    // Turning the slot by hand takes the place of the physics turning the wheel. A part left
    // behind in the body would keep its old rotation and fail the angle check.
    slot->setLocalRotation(eng::Quat::euler(0, 30, 0));
    EXPECT_NEAR(eng::Quat::angle(shown->transform()->rotation(), slot->rotation()), 0, 0.5);
    EXPECT_NEAR(eng::Vec3::distance(rim->transform()->position(), slot->position()), 0, 0.05);
}

INSTANTIATE_TEST_SUITE_P(LoaderBeforeOrAfterTheRig, RigOrder, ::testing::Bool());

// A lamp mesh glows with its light, keeps the tail glow with the light off,
// and takes its glow back from anything else that wrote the emission.
TEST_F(ProfileTest, RigLampFollowsItsLightAndWinsBackItsEmission) {
    // The lamp lists run in parallel: entry 0 of each gives the node, its light, its glow strength
    // and its colour.
    scene(R"({"objects": [{"name": "Car", "components": [{"type": "CarBodyRig", "fields": {
        "lampNodes": ["Lamp_Brake_L"], "lampLights": ["Car/Brake"], "lampGlow": [2],
        "lampColors": [[1, 0.5, 0, 1]]}}], "children": [
        {"name": "Body", "model": "models/cars/hatchback.glb"},
        {"name": "Brake", "components": [{"type": "Light", "fields": {"intensity": 0}}]}]}]})",
          "Day_Scene");
    tw.frames(1);
    eng::RendererComponent* lamp = nullptr;
    obj("Car")->transform()->walk([&](eng::Transform& t) {
        if (t.gameObject()->name() == "Lamp_Brake_L")
            lamp = t.gameObject()->getComponent<eng::RendererComponent>();
    });
    ASSERT_NE(lamp, nullptr);
    auto* light = comp<eng::Light>("Car/Brake");
    // The colour is read again at each call, so the checks below see what the last frame wrote.
    auto glow = [&] { return lamp->sharedMaterial()->getColor("_EmissionColor"); };
    const float tail = comp<vehicle::CarBodyRig>("Car")->tailGlow;
    // The tail glow scales the lamp colour (1, 0.5, 0) and leaves alpha at 1. The strength comes
    // from the rig, so this check holds if its default is tuned.
    EXPECT_EQ(glow(), eng::Color(tail, 0.5f * tail, 0, 1));
    light->intensity = 1;
    tw.frames(1);
    // With the light at intensity 1 the colour is scaled by the lampGlow of 2, which gives (2, 1,
    // 0).
    EXPECT_EQ(glow(), eng::Color(2, 1, 0, 1));
    lamp->sharedMaterial()->setColor("_EmissionColor", eng::Color(0, 0, 1, 1));
    tw.frames(1);
    EXPECT_EQ(glow(), eng::Color(2, 1, 0, 1)) << "a frame later the lamp shows its own glow again";
    light->intensity = 0;
    tw.frames(2);
    EXPECT_EQ(glow(), eng::Color(tail, 0.5f * tail, 0, 1));
}

// A car model placed as it is (a parked car, a menu picture) draws one
// wheel at each corner: the kit's and the shop's copies of the stock wheels
// start hidden like their other sets.
TEST_F(ProfileTest, AModelAsPlacedDrawsOneTyreAndOneRimAtEachCorner) {
    for (const char* car : {"hatchback", "saloon", "coupe", "suv", "pickup", "sports"})
        for (const char* suffix : {"", "_lod"}) {
            const std::string model = std::string("models/cars/") + car + suffix + ".glb";
            scene(R"({"objects": [{"name": "Car", "model": ")" + model + R"("}]})");
            tw.frames(1);
            // The front left wheel's own position marks the corner. Renderers within 0.05 of it
            // count as sitting there.
            eng::Vec3 corner = obj("Car/Wheel_FL")->transform()->position();
            int tyres = 0, rims = 0;
            obj("Car")->transform()->walk([&](eng::Transform& t) {
                auto* r = t.gameObject()->getComponent<eng::RendererComponent>();
                if (!r || !r->isActiveAndEnabled() || eng::Vec3::distance(t.position(), corner) > 0.05f)
                    return;
                // Tyres and rims are told apart by material name. A renderer without a material
                // gets an empty name and counts as neither.
                const std::string look = r->sharedMaterial() ? r->sharedMaterial()->name : "";
                tyres += look == "Tyre";
                rims += look == "Rim";
            });
            EXPECT_EQ(tyres, 1) << model << ": tyres drawn at the front left wheel";
            EXPECT_EQ(rims, 1) << model << ": rims drawn at the front left wheel";
        }
}

// The rig keeps the small parts on and in the body out of the shadow map;
// the body and the wheels still cast.
TEST_F(ProfileTest, RigLeavesSmallPartsOutOfTheShadowMap) {
    scene(rigCar(false), "Day_Scene");
    tw.frames(1);
    // A missing object or renderer is reported as a failure of its own. Without that, a mistyped
    // path would return false and pass as a small part that casts no shadow.
    auto casts = [&](const char* path) {
        eng::GameObject* go = obj(path);
        EXPECT_TRUE(go) << path;
        auto* r = go ? go->getComponent<eng::RendererComponent>() : nullptr;
        EXPECT_TRUE(r) << path;
        return r && r->castShadows;
    };
    for (const char* small :
         {"Car/Body/Lamp_Head_L", "Car/Body/Interior", "Car/Body/Plate_Rear", "Car/Body/Trim"})
        EXPECT_FALSE(casts(small)) << small;
    // The tyre is looked up under the wheel slot, because the rig has already moved the stock
    // wheel there.
    for (const char* big : {"Car/Body/Body", "Car/Body/BodyKit/Roof_0", "Car/Wheels/FL/Wheel_FL/Tyre"})
        EXPECT_TRUE(casts(big)) << big;
}

} // namespace
