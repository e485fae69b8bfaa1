// Orbit camera angle windows, wheel and pinch zoom, and the scene utilities.
#include <vector>

#include "ShowroomFixture.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "showroom/CameraOrbit.h"
#include "showroom/MouseLock.h"
#include "showroom/ObjectUtl.h"
#include "showroom/ScreenResize.h"

using namespace showroom;
using eng::Vec2;
using eng::Vec3;
using showroomtest::ShowroomWorld;

namespace {

// Drives the orbit camera in a headless world and checks both what it reports and where it ends
// up. Angles reach it through a direct FireEvent call or through simulated pointer input followed
// by frames, and a subscribed component collects the reach events for comparison. The zoom tests
// set the wheel axis or move two touches, then compare the target distance with the camera's local
// z. Input has to be set before the frame that is meant to read it. The last two tests cover the
// timed interface lock and the canvas size helper.
struct Recorder : eng::Component {
    std::vector<std::pair<int, bool>> got;
    void onReach(int k, bool reach) { got.push_back({k, reach}); }
};

struct OrbitRig {
    ShowroomWorld w;
    CameraOrbit* orbit = nullptr;
    eng::Transform* cam = nullptr;
    explicit OrbitRig(float distance = 50) {
        auto* pivot = w.make("Pivot");
        cam = w.make("Camera", pivot->transform())->transform();
        // The camera hangs behind the pivot, so turning the pivot orbits it and distance() is
        // simply the negated local z.
        cam->setLocalPosition({0, 0, -distance});
        orbit = pivot->addComponent<CameraOrbit>();
        orbit->cameraRootTf = pivot->transform();
        orbit->cameraTf = cam;
        // The two lists pair up by index: window 0 spans 20 to 160 degrees and window 1 spans 200
        // to 340.
        orbit->yMinAngles = {20, 200};
        orbit->yMaxAngles = {160, 340};
        w.frames(1);
    }
    float distance() const { return -cam->localPosition().z; }
};

TEST(CameraOrbit, EachWindowReportsOneEnterAndOneLeavePerVisit) {
    OrbitRig r;
    auto* rec = r.w.make("Rec")->addComponent<Recorder>();
    EventCenter::CameraEvent::CameraReachAngleEvent.subscribe(rec, &Recorder::onReach);
    // The edge at 20 does not count, so 25 is the first yaw inside window 0; the 13 calls after
    // it, up to 90, add nothing.
    for (float yaw = 10; yaw <= 90; yaw += 5)
        r.orbit->FireEvent(yaw);
    EXPECT_EQ(rec->got, (std::vector<std::pair<int, bool>>{{0, true}}));
    // This sweep leaves window 0 at 160 and enters window 1 at 205, ending at 250 with that window
    // still open.
    for (float yaw = 95; yaw <= 250; yaw += 5)
        r.orbit->FireEvent(yaw);
    EXPECT_EQ(rec->got, (std::vector<std::pair<int, bool>>{{0, true}, {0, false}, {1, true}}));

    // The window edges are outside.
    rec->got.clear();
    // A jump from 250 to 100 changes both windows in one call, and the events come in index order:
    // enter 0, then leave 1.
    r.orbit->FireEvent(100);
    r.orbit->FireEvent(160);
    EXPECT_EQ(rec->got, (std::vector<std::pair<int, bool>>{{0, true}, {1, false}, {0, false}}));
}

TEST(CameraOrbit, DraggingTurnsThePivotAndRaisesTheWindow) {
    OrbitRig r;
    auto* rec = r.w.make("Rec")->addComponent<Recorder>();
    EventCenter::CameraEvent::CameraReachAngleEvent.subscribe(rec, &Recorder::onReach);
    r.orbit->cureentCameraParameter = CameraParameter(true, -10, 60, false, 0, 0, 50, 0.5f);
    auto& in = r.w.world.input();
    in.setPointer({100, 100});
    in.setMouseButton(0, true);
    // The press gets a frame of its own, so the drag is measured from x = 100 and just the 200 px
    // that follow count.
    r.w.frames(1);
    in.setPointer({300, 100}); // 200 px right: +100 degrees of yaw
    r.w.frames(1);
    in.setMouseButton(0, false);
    // The target is exact after the drag, but the pivot eases towards it; two seconds bring it
    // within the wider 0.05 tolerance.
    r.w.frames(200);
    EXPECT_NEAR(r.orbit->targetEulerAngle.y, 100.0f, 1e-3f);
    EXPECT_NEAR(r.orbit->cameraRootTf->localEulerAngles().y, 100.0f, 0.05f);
    ASSERT_FALSE(rec->got.empty());
    EXPECT_EQ(rec->got.front(), (std::pair<int, bool>{0, true}));
    // A yaw of 100 lies between 20 and 160, so no leave event may follow the enter.
    EXPECT_EQ(rec->got.size(), 1u);
}

TEST(CameraOrbit, WheelStepTargetsAFractionOfTheDistanceAndSettles) {
    OrbitRig r(50);
    r.w.world.input().setAxis("Mouse ScrollWheel", 0.1f);
    r.w.frames(1);
    // Zeroed so that the 400 settling frames bring no further wheel step; 0.1 at distance 50 has
    // already taken off 10, a fifth of it.
    r.w.world.input().setAxis("Mouse ScrollWheel", 0.0f);
    EXPECT_NEAR(r.orbit->targetCameraDistance, 40.0f, 1e-4f);
    r.w.frames(400);
    EXPECT_LE(std::fabs(r.distance() - 40.0f), 0.1f + 1e-4f);
    EXPECT_GT(r.distance(), 40.0f) << "closes on the target and stops once within 0.1";

    // Far beyond the limits the target is clamped.
    r.w.world.input().setAxis("Mouse ScrollWheel", -5.0f);
    // At the rate of the first step this would ask for about 40 + 40 * 2 * 5 = 440, so 100 is the
    // upper limit at work.
    r.w.frames(1);
    EXPECT_FLOAT_EQ(r.orbit->targetCameraDistance, 100.0f);
}

TEST(CameraOrbit, PinchWiderThanAtItsStartKeepsZoomingInDownToTheLimit) {
    OrbitRig r(80);
    auto& in = r.w.world.input();
    in.touchDown(0, {400, 300});
    in.touchDown(1, {500, 300});
    r.w.frames(1);
    // The first frame with two touches records their spread as the reference for later moves.
    EXPECT_FLOAT_EQ(r.orbit->lastTouchDistance, 100.0f);
    in.touchMove(1, {510, 300}); // 10 px wider than at the start
    r.w.frames(1);
    EXPECT_NEAR(r.orbit->targetCameraDistance, 60.0f, 1e-3f);
    // Fingers still: the target stays while the distance closes on it.
    r.w.frames(3);
    EXPECT_FLOAT_EQ(r.orbit->targetCameraDistance, 60.0f);
    EXPECT_LT(r.distance(), 80.0f);
    // Each frame a finger moves (spread still 10 wider) targets 20 below the distance then.
    for (int i = 0; i < 30; ++i) {
        // Read before the frame, because the frame itself moves the camera on. Once d falls below
        // 50 the lower limit takes over: 45 gives 30, not 25.
        const float d = r.distance();
        // The y value alternates between 301 and 300, starting with 301 because the finger rests
        // at 300, so every pass is a real move. The spread barely changes: sqrt(110 * 110 + 1) is
        // about 110.005.
        in.touchMove(0, {400, 300.0f + float((i + 1) % 2)});
        r.w.frames(1);
        EXPECT_NEAR(r.orbit->targetCameraDistance, std::max(d - 20.0f, 30.0f), 0.02f) << "move " << i;
    }
    EXPECT_FLOAT_EQ(r.orbit->targetCameraDistance, 30.0f);
    // The rotation holds during a pinch.
    EXPECT_NEAR(r.orbit->cameraRootTf->localEulerAngles().y, 0.0f, 1e-3f);
}

TEST(MouseLock, EachLockRestartsTheFourSeconds) {
    ShowroomWorld w;
    auto* canvas = w.make("Canvas");
    auto* ray = canvas->addComponent<eng::GraphicRaycaster>();
    auto* lock = w.make("Lock")->addComponent<MouseLock>();
    lock->raycaster = ray;
    EXPECT_EQ(MouseLock::Instance, lock);
    lock->Lock();
    EXPECT_FALSE(ray->enabled());
    w.run(3.0f);
    // Without a restart the raycaster would be back 4 s after the first lock, well before the
    // check at 6.5 s.
    lock->Lock();
    w.run(3.5f);
    EXPECT_FALSE(ray->enabled()) << "6.5 s after the first lock, 3.5 s after the second";
    w.run(0.6f);
    EXPECT_TRUE(ray->enabled());
}

TEST(ScreenResize, WidthFollowsTheScreenShapeAtTheReferenceHeight) {
    ShowroomWorld w;
    eng::Screen::reportSize(960, 540);
    auto* go = w.make("Canvas");
    auto* scaler = go->addComponent<eng::CanvasScaler>();
    // The fraction must be cut off, as rounding would give 1081. The width then comes from the cut
    // height: 1080 * 960 / 540 = 1920, where 1080.7 would lead to 1921.
    scaler->referenceResolution = {1920, 1080.7f};
    auto* sr = go->addComponent<ScreenResize>();
    sr->canvasScaler = scaler;
    w.frames(1);
    EXPECT_EQ(ScreenResize::Instance, sr);
    EXPECT_EQ(sr->activeHeight(), 1080);
    EXPECT_EQ(sr->activeWidth(), 1920);
    EXPECT_EQ(ObjectUtl::MultiplayEachElement({2, 1, -4}, {1, 0, 1}), (Vec3{2, 0, -4}));
}

} // namespace
