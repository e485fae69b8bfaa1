// Level cameras: switching, camera zones, the touch orbit, chase and zoom.
#include "CarFixture.h"
#include "platform/render/Camera.h"
#include "vehicle/CameraController.h"
#include "vehicle/CameraManager.h"
#include "vehicle/CameraMove.h"
#include "vehicle/CameraZoom.h"
#include "vehicle/DragCamera.h"
#include "vehicle/SmoothFollow2.h"
#include "vehicle/TrailerCamera.h"

using namespace cartest;
using namespace vehicle;
using eng::GameObject;
using eng::Vec2;
using eng::Vec3;

namespace {

struct Cams : ::testing::Test {
    testing_support::TestWorld tw;
    CameraManager* cm = nullptr;
    std::vector<eng::Camera*> cams;
    // The names are set before the two frames run, so whatever the manager sets up during them
    // already has its full list. The order of names matches the order in cams.
    void make(int n) {
        registerAll();
        std::vector<std::string> names;
        for (int i = 0; i < n; ++i) {
            GameObject* go = tw.world.createObject("Cam" + std::to_string(i));
            cams.push_back(go->addComponent<eng::Camera>());
            names.push_back(go->name());
        }
        cm = tw.world.createObject("Cameras")->addComponent<CameraManager>();
        cm->camerasName = names;
        tw.frames(2);
    }
    // Index of the one enabled camera, or -2 when none or several are on: with cameras 0 and 2
    // both enabled, count is 2 and the answer is -2. A check against an index therefore also
    // proves that the other cameras are off.
    int enabled() const {
        int which = -1, count = 0;
        for (size_t i = 0; i < cams.size(); ++i)
            if (cams[i]->enabled()) {
                which = int(i);
                ++count;
            }
        return count == 1 ? which : -2;
    }
};

TEST_F(Cams, NextCamCyclesAndWraps) {
    make(3);
    EXPECT_EQ(enabled(), 0);
    cm->NextCam();
    EXPECT_EQ(enabled(), 1);
    cm->NextCam();
    EXPECT_EQ(enabled(), 2);
    cm->NextCam();
    EXPECT_EQ(enabled(), 0) << "from 2 back to 0";
}

// With a single camera the step past the end wraps straight back to index 0, and the camera must
// not be left switched off.
TEST_F(Cams, OneCameraStaysOnIt) {
    make(1);
    cm->NextCam();
    EXPECT_EQ(cm->CameraID, 0);
    EXPECT_EQ(enabled(), 0);
}

TEST_F(Cams, ZoneForcesItsCameraAndLocksCycling) {
    make(4);
    // A car that drives through a zone.
    GameObject* floor = tw.world.createObject("Floor");
    // The slab is 1 m thick and centred half a metre down, so its top lies at y = 0.
    floor->transform()->setPosition({0, -0.5f, 0});
    floor->addComponent<eng::BoxCollider>()->setSize({200, 1, 200});
    GameObject* zone = tw.world.createObject("Zone");
    // The trigger spans z from 8 to 12. The car's box reaches 2 m ahead of its centre, so it has 6
    // m to go before it touches.
    zone->transform()->setPosition({0, 1, 10});
    auto* box = zone->addComponent<eng::BoxCollider>();
    box->setSize({6, 2, 4});
    box->setTrigger(true);
    auto* tc = zone->addComponent<TrailerCamera>();
    tc->cameraIndex = 3;
    GameObject* arrow = tw.world.createObject("Arrow");
    GameObject* checks = tw.world.createObject("Checks");
    tc->helpArrow = arrow;
    tc->checkPoints = checks;
    GameObject* car = tw.world.createObject("Car");
    car->setTag("Player");
    car->transform()->setPosition({0, 0.6f, 0});
    auto* rb = car->addComponent<eng::Rigidbody>();
    // Without gravity the box stays 0.1 m clear of the floor (centre 0.6, half height 0.5), so no
    // friction slows it on its way to the zone.
    rb->setUseGravity(false);
    car->addComponent<eng::BoxCollider>()->setSize({1.8f, 1, 4});
    tw.frames(2);
    EXPECT_FALSE(checks->activeSelf());
    // Two steps leave cycling at camera 2. That differs from the zone's 3, from the 1 forced later
    // and from the 0 shown on leaving, so the last check can tell which of them the cycling
    // remembers.
    cm->NextCam();
    cm->NextCam();
    ASSERT_EQ(enabled(), 2);
    rb->setVelocity({0, 0, 10});
    // Taken while the arrow still exists. The raw pointer must not be used after the zone removes
    // the object, whereas this reference can be tested for being empty.
    eng::Ref<GameObject> arrowRef(arrow);
    // At 10 m/s the 6 m gap takes about 0.6 s, or 36 frames, so 60 frames are enough. The loop
    // ends in the frame that switches the camera, which is why the arrow is checked one frame
    // later.
    for (int i = 0; i < 60 && enabled() != 3; ++i)
        tw.frames(1);
    EXPECT_EQ(enabled(), 3);
    EXPECT_FALSE(cm->canChangeCamera);
    EXPECT_TRUE(checks->activeSelf());
    tw.frames(1);
    EXPECT_FALSE(arrowRef) << "the hint goes on entry";
    cm->NextCam();
    EXPECT_EQ(enabled(), 3) << "cycling is refused inside";
    cm->ActivateCam(1);
    EXPECT_EQ(enabled(), 1) << "ActivateCam still works";
    // The car is clear once its centre passes z = 14, which is 1.4 s after the start and well
    // within these 120 frames.
    for (int i = 0; i < 120 && !cm->canChangeCamera; ++i)
        tw.frames(1);
    EXPECT_TRUE(cm->canChangeCamera);
    EXPECT_EQ(enabled(), 0) << "leaving shows camera 0";
    cm->NextCam();
    // From 2 the next is 3. Had the zone, ActivateCam or leaving moved the remembered index, the
    // step would have given 0, 2 or 1 instead.
    EXPECT_EQ(enabled(), 3) << "cycling goes on from the last chosen camera";
}

struct Orbit : ::testing::Test {
    testing_support::TestWorld tw;
    CameraMove* cam = nullptr;
    GameObject* target = nullptr;
    // The camera script's target is not assigned here; the car only carries the Player tag.
    // Dragging is enabled after the start-up frames (20 × 0.02 s = 0.4 s), and the pitch is set to
    // 30 last so that start-up cannot overwrite it.
    void SetUp() override {
        registerAll();
        target = tw.world.createObject("Car");
        target->setTag("Player");
        target->transform()->setPosition({5, 0, 5});
        GameObject* go = tw.world.createObject("Camera-4-Orbit");
        go->addComponent<eng::Camera>();
        cam = go->addComponent<CameraMove>();
        auto* drag = tw.world.createObject("DragArea")->addComponent<DragCamera>();
        tw.dt = 0.02f;
        tw.frames(20); // past the 0.3 s start-up
        drag->EnableDrag(true);
        cam->y = 30;
    }
    // Press, move and release each get a frame of their own, so the scripts see three separate
    // touch phases and the whole movement falls in the middle one.
    void fingerMove(Vec2 from, Vec2 to) {
        auto& in = tw.world.input();
        in.touchDown(0, from);
        tw.frames(1);
        in.touchMove(0, to);
        tw.frames(1);
        in.touchUp(0, to);
        tw.frames(1);
    }
};

TEST_F(Orbit, DragTurnsClampsPitchAndPlacesTheCamera) {
    EXPECT_EQ(cam->target.get(), target->transform());
    EXPECT_FLOAT_EQ(cam->x, -15) << "yaw set after start-up";
    EXPECT_TRUE(cam->canDrag) << "found through Camera-4-Orbit";
    fingerMove({100, 100}, {200, 100});
    // A drag of 100 units to the right turns the yaw by 350 degrees, which is 3.5 degrees per
    // unit; the sum of 335 is kept as it is.
    EXPECT_NEAR(cam->x, -15 + 350, 1e-3f);
    // Falling y raises the pitch from 30 until it meets the upper limit; the longer drag back then
    // carries it down to the lower one.
    fingerMove({100, 300}, {100, 200});
    EXPECT_NEAR(cam->y, 80, 1e-3f) << "pitch limited to 80";
    fingerMove({100, 100}, {100, 300});
    EXPECT_NEAR(cam->y, 10, 1e-3f) << "pitch limited to 10";
    eng::Quat rot = eng::Quat::euler(cam->y, cam->x, 0);
    // The camera belongs on a sphere round the car: step back by distance along its own view axis,
    // then add the car's position.
    Vec3 want = rot * Vec3(0, 0, -cam->distance) + target->transform()->position();
    EXPECT_NEAR((cam->transform()->position() - want).magnitude(), 0, 1e-3f);
    // The limits are wider than a full turn on purpose. Clamping alone would leave -370 and 370
    // unchanged, so -10 and 10 show that the angle is first brought back by 360.
    EXPECT_FLOAT_EQ(CameraMove::ClampAngle(-370, -400, 400), -10);
    EXPECT_FLOAT_EQ(CameraMove::ClampAngle(370, 0, 400), 10);
}

TEST_F(Orbit, ScrollPinchAndSpeed) {
    cam->distance = 1.0f;
    tw.world.input().addScroll(1.0f); // the axis reads 0.1
    tw.frames(1);
    EXPECT_NEAR(cam->distance, 1.1f, 1e-4f);
    cam->distance = 1.5f;
    tw.world.input().addScroll(1.0f);
    tw.frames(1);
    // The same scroll would give 1.6, so the radius is already at its upper limit.
    EXPECT_NEAR(cam->distance, 1.5f, 1e-5f);
    // pinchSpeed 0: two fingers never change the radius.
    auto& in = tw.world.input();
    in.touchDown(0, {100, 100});
    in.touchDown(1, {300, 100});
    tw.frames(1);
    // The fingers spread from 200 to 300 units apart, a clear pinch that must still have no
    // effect.
    in.touchMove(0, {50, 100});
    in.touchMove(1, {350, 100});
    tw.frames(1);
    EXPECT_NEAR(cam->distance, 1.5f, 1e-5f);
    in.touchUp(0, {50, 100});
    in.touchUp(1, {350, 100});
    tw.frames(1);
    // cameraSpeed 0 freezes the position while the rotation follows.
    cam->cameraSpeed = 0;
    Vec3 p = cam->transform()->position();
    // Ten units turn the yaw by 35 degrees, so the rotation check below compares against an angle
    // that has really changed.
    fingerMove({100, 100}, {110, 100});
    EXPECT_NEAR((cam->transform()->position() - p).magnitude(), 0, 1e-5f);
    EXPECT_LT(eng::Quat::angle(cam->transform()->rotation(), eng::Quat::euler(cam->y, cam->x, 0)), 0.01f);
    // Dragging off: the camera does not even follow the car.
    tw.world.findObjectOfType<DragCamera>()->EnableDrag(false);
    // The speed is restored first, so that a camera standing still below can only be due to
    // dragging being off and not to the zero speed.
    cam->cameraSpeed = 5;
    target->transform()->setPosition({50, 0, 50});
    tw.frames(2);
    EXPECT_NEAR((cam->transform()->position() - p).magnitude(), 0, 1e-5f);
}

TEST(ChaseCameras, FollowBehindAndTheRigKeepsItsWorldOrientation) {
    CarWorld w;
    ASSERT_TRUE(w.spawn("Car_Hatchback"));
    GameObject* chase = w.world.createObject("Chase");
    chase->addComponent<eng::Camera>();
    auto* f = chase->addComponent<SmoothFollow2>();
    GameObject* rig = w.world.createObject("Rig");
    // The rig starts at 90 degrees and the steered drive turns the car as well, so ending at
    // identity shows that it keeps neither angle.
    rig->transform()->setRotation(eng::Quat::euler(0, 90, 0));
    rig->addComponent<CameraController>();
    w.hold(1, 0.3f, false);
    w.run(6);
    // Four seconds on the hand brake let the car stop and the smoothed chase camera catch up
    // before positions are compared.
    w.hold(0, 0, true);
    w.run(4);
    // The ideal spot in the car's own frame: height above its origin and distance behind it,
    // whichever way the car now faces.
    Vec3 behind = w.car->transform()->transformPoint({0, f->height, -f->distance});
    EXPECT_LT((chase->transform()->position() - behind).magnitude(), 0.3f);
    Vec3 look = (w.car->transform()->position() - chase->transform()->position()).normalized();
    // A dot product above 0.99 means the view is within about 8 degrees of the line to the car.
    EXPECT_GT(Vec3::dot(chase->transform()->forward(), look), 0.99f);
    EXPECT_LT((rig->transform()->position() - w.car->transform()->position()).magnitude(), 0.2f);
    EXPECT_LT(eng::Quat::angle(rig->transform()->rotation(), eng::Quat::identity()), 1.0f);
}

TEST(Zoom, NarrowsWhileZIsHeldAndEasesBack) {
    testing_support::TestWorld tw;
    registerAll();
    GameObject* go = tw.world.createObject("Cam");
    auto* c = go->addComponent<eng::Camera>();
    c->fieldOfView = 45;
    go->addComponent<CameraZoom>();
    tw.dt = 0.01f;
    tw.world.input().setKey(122, true);
    tw.frames(300);
    EXPECT_NEAR(c->fieldOfView, 30, 0.01f);
    tw.world.input().setKey(122, false);
    tw.frames(33); // about one time constant (1/3 s)
    // Share of the 15 degree gap still open after release. One time constant leaves about 0.37 of
    // it, which is a field of view near 39.5.
    float left = (45 - c->fieldOfView) / 15;
    EXPECT_NEAR(left, std::exp(-1.0f), 0.03f);
}

} // namespace
