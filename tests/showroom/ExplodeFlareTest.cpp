// The exploded view, the light flares, the two buttons and the part labels.
#include <vector>

#include "ShowroomFixture.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/LensFlare.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "showroom/BillBoard.h"
#include "showroom/Explode.h"
#include "showroom/Global.h"
#include "showroom/MouseLock.h"

using namespace showroom;
using eng::Vec3;
using showroomtest::ShowroomWorld;

namespace {

// Raises showroom events, lets game time pass and compares the resulting poses, brightness and
// alpha with values worked out by hand. The two rigs build a complete scene and run its first
// frames before a test raises anything, since the components take up their starting state there.
// Run times are chosen to end just before or just after a delay or a tween does, so changing a
// duration in a component means changing them too. Computed positions are compared within 1e-4 per
// axis, while poses that must be restored use plain equality.
void expectNear(const Vec3& got, const Vec3& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

TEST(Explode, PartsFlyOutThenShrinkAndReturnToTheirExactPoses) {
    ShowroomWorld w;
    auto* group = w.make("Parts");
    auto* ex = group->addComponent<Explode>();
    ex->distance = 0.5f;
    // A part moves out by its own position times the distance, on the axes set to 1. For the door
    // x goes to 2 + 2 * 0.5 = 3 and z to -4 - 4 * 0.5 = -6, while y stays at 1.
    ex->offsetAxis = {1, 0, 1};
    auto* door = w.make("Door", group->transform())->transform();
    door->setPosition({2, 1, -4});
    door->setLocalScale({1, 2, 1});
    auto* hood = w.make("Hood", group->transform())->transform();
    hood->setPosition({0, 0.7f, 1.45f});
    w.frames(1);
    ASSERT_EQ(ex->childCount, 2);

    EventCenter::UIEvent::RaiseExplode(true);
    // These add up to 1.1 s, which leaves ten frames in hand.
    w.run(1.2f); // longest delay 0.5 + move 0.3 + shrink 0.3
    expectNear(door->position(), {3, 1, -6}, "door out");
    expectNear(door->localScale(), {0, 0, 0}, "door shrunk");

    EventCenter::UIEvent::RaiseExplode(false);
    w.run(1.2f);
    // Equality is meant here: the return has to finish on the stored pose itself, or repeated
    // cycles could let the parts drift.
    EXPECT_EQ(door->position(), (Vec3{2, 1, -4}));
    EXPECT_EQ(door->localScale(), (Vec3{1, 2, 1}));
    expectNear(hood->position(), {0, 0.7f, 1.45f}, "hood back");
}

struct FlareRig {
    ShowroomWorld w;
    LightFlare* lf = nullptr;
    std::vector<eng::Transform*> flares;
    explicit FlareRig(int n) {
        auto* camRoot = w.make("Pivot");
        auto* cam = w.make("Camera", camRoot->transform());
        // This offset of 40 is the divisor in the brightness check, where 20 / 40 gives 0.5.
        cam->transform()->setLocalPosition({0, 0, -40});
        auto* global = w.make("Global")->addComponent<Global>();
        global->mainCameraTransform = cam->transform();
        auto* group = w.make("Flares");
        lf = group->addComponent<LightFlare>();
        for (int i = 0; i < n; ++i) {
            auto* f = w.make("Flare" + std::to_string(i), group->transform());
            f->transform()->setPosition({1.0f + float(i), 0.5f, 2});
            f->addComponent<eng::LensFlare>()->brightness = 0;
            // The list is filled by hand before the first frame. Its order matters, since the
            // start is staggered along it and the eighth flare waits 0.35 s.
            lf->children.push_back(f->transform());
            flares.push_back(f->transform());
        }
        w.frames(1);
    }
};

TEST(LightFlare, FliesInFromTwoAndAHalfTimesTheirDistanceStaggeredAndBackOut) {
    FlareRig r(8);
    EXPECT_FALSE(r.lf->gameObject()->activeSelf());
    // The flares are already parked outside while the group is inactive: flare 7 at {8, 0.5, 2} *
    // 2.5 = {20, 1.25, 5}.
    expectNear(r.flares[7]->position(), Vec3{8, 0.5f, 2} * 2.5f, "off position");
    EventCenter::UIEvent::RaiseLightFlare(true);
    EXPECT_TRUE(r.lf->opened);
    EXPECT_TRUE(r.lf->gameObject()->activeSelf());
    // One frame of 0.01 s short of the wait; the 0.03 s that follow carry the flare past it.
    r.w.run(0.34f);
    expectNear(r.flares[7]->position(), Vec3{8, 0.5f, 2} * 2.5f, "the last flare waits 0.35 s");
    r.w.run(0.03f);
    // 20 is the parked x of flare 7, so any difference at all proves that it has left.
    EXPECT_NE(r.flares[7]->position().x, 20.0f);
    r.w.run(1.2f);
    for (int i = 0; i < 8; ++i)
        expectNear(r.flares[size_t(i)]->position(), {1.0f + float(i), 0.5f, 2}, "lit position");
    // Brightness settles on sizeMultiply over the camera distance.
    EXPECT_NEAR(r.lf->flares[0]->brightness, 20.0f / 40.0f, 0.02f);

    // Exploding the car turns lit flares off.
    EventCenter::UIEvent::RaiseExplode(true);
    EXPECT_TRUE(r.lf->opened) << "still on while they fly out";
    // Long enough for the staggered flight back to end, after which the group switches itself off.
    r.w.run(1.5f);
    EXPECT_FALSE(r.lf->opened);
    EXPECT_FALSE(r.lf->gameObject()->activeSelf());
    expectNear(r.flares[0]->position(), Vec3{1, 0.5f, 2} * 2.5f, "back out");
    EXPECT_FLOAT_EQ(r.lf->flares[7]->brightness, 0.0f)
        << "the last flare fades out after the group went dark";
}

TEST(ShowroomButtons, ExplodeTogglesEventsLabelsAndLocksTheUi) {
    ShowroomWorld w;
    struct Sink : eng::Component {
        std::vector<int> explode, labels;
        void onExplode(bool on) { explode.push_back(on); }
        void onLabels(bool on) { labels.push_back(on); }
    };
    auto* sink = w.make("Sink")->addComponent<Sink>();
    EventCenter::UIEvent::ExplodeEvent.subscribe(sink, &Sink::onExplode);
    EventCenter::BillBoardEvent::ShowBillBoardEvent.subscribe(sink, &Sink::onLabels);
    auto* ray = w.make("Canvas")->addComponent<eng::GraphicRaycaster>();
    auto* lock = w.make("Lock")->addComponent<MouseLock>();
    lock->raycaster = ray;
    auto* button = w.make("Explode Button")->addComponent<UIExplode>();
    w.frames(1);
    // No sound player in the scene: the events still go out.
    button->ClickButton();
    // No frame has run since the click, so the lock must take hold inside ClickButton itself.
    EXPECT_FALSE(ray->enabled());
    button->ClickButton();
    // The second click has just closed the view, yet Open() raises the opening events again. Both
    // lists therefore end in 1 while isOpened keeps the false left by that click.
    button->Open();
    EXPECT_EQ(sink->explode, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(sink->labels, (std::vector<int>{1, 0, 1}));
    EXPECT_FALSE(button->isOpened) << "Open() leaves the button's state alone";
}

TEST(BillBoard, CaptionsDropTheAnchorPrefixWherever) {
    EXPECT_EQ(billboardCaption("Billboard_Engine"), "Engine");
    EXPECT_EQ(billboardCaption("Wheel_Billboard_Front"), "Wheel_Front");
    // Both prefixes go, so the removal does not end with the first match; a name without the
    // prefix comes back unchanged.
    EXPECT_EQ(billboardCaption("Billboard_Billboard_X"), "X");
    EXPECT_EQ(billboardCaption("Seat"), "Seat");
}

struct LabelRig {
    ShowroomWorld w;
    BillBoard* board = nullptr;
    eng::Transform* anchor = nullptr;
    eng::Camera* cam = nullptr;
    LabelRig() {
        // At this screen size one pixel counts as two canvas units, which the position check
        // relies on.
        eng::Screen::reportSize(960, 540);
        auto* canvas = w.make("Canvas");
        canvas->addComponent<eng::RectTransform>();
        canvas->addComponent<eng::Canvas>();
        // The label template: a fading group with an inner part holding the caption.
        auto* proto = w.make("Label", canvas->transform());
        proto->addComponent<eng::RectTransform>();
        auto* item = proto->addComponent<BillBoardItem>();
        // The group that fades sits on the outer object and the caption on the inner one, so the
        // inner part can shift without disturbing the position that follows the anchor.
        item->canvasGroup = proto->addComponent<eng::CanvasGroup>();
        auto* inner = w.make("Inner", proto->transform());
        inner->addComponent<eng::RectTransform>();
        item->uiText = inner->addComponent<eng::Text>();
        auto* layer = w.make("Labels", canvas->transform());
        layer->addComponent<eng::RectTransform>();
        board = layer->addComponent<BillBoard>();
        board->itemObject = proto;
        auto* camGo = w.make("Camera");
        cam = camGo->addComponent<eng::Camera>();
        camGo->setTag("MainCamera");
        // The label's object takes this name in full, while its text shows it without the prefix.
        anchor = w.make("Billboard_Engine")->transform();
        // The camera is left at the origin, so a point on the z axis lies straight ahead and lands
        // in the middle of the screen.
        anchor->setPosition({0, 0, 10});
        auto* engine = w.make("Anchors")->addComponent<BillBoardEngine>();
        engine->billBoardTfs = {anchor};
        // The labels are built from the anchors by the end of these frames, so label() must not be
        // called earlier.
        w.frames(2);
    }
    // at() throws when the list is empty, which fails the test instead of reading past the end.
    BillBoardItem* label() const { return board->billBoardItems.at(0).get(); }
};

TEST(BillBoard, LabelsAppearWithinASecondAndFollowTheirAnchorInCanvasUnits) {
    LabelRig r;
    ASSERT_EQ(r.board->count, 1);
    BillBoardItem* item = r.label();
    EXPECT_EQ(item->uiText->text, "Engine");
    EXPECT_EQ(item->gameObject()->name(), "Billboard_Engine");
    EXPECT_FALSE(item->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(item->canvasGroup->alpha, 0.0f);

    EventCenter::BillBoardEvent::RaiseShowBillBoard(true);
    r.w.run(1.0f);
    EXPECT_FLOAT_EQ(item->canvasGroup->alpha, 1.0f);
    // The inner part has to be at rest as well; a finished fade alone would not show that its
    // shift is over.
    EXPECT_FLOAT_EQ(
        item->rearrangeTransform->gameObject()->getComponent<eng::RectTransform>()->anchoredPosition.y, 0.0f);
    // An anchor straight ahead sits mid-screen: (480, 270) px on a 960 px screen is (960, 540).
    const eng::Vec2 at = item->getComponent<eng::RectTransform>()->anchoredPosition;
    EXPECT_NEAR(at.x, 960.0f, 0.5f);
    EXPECT_NEAR(at.y, 540.0f, 0.5f);

    // Hiding during a show ends hidden and inactive.
    EventCenter::BillBoardEvent::RaiseShowBillBoard(false);
    r.w.run(0.1f);
    EventCenter::BillBoardEvent::RaiseShowBillBoard(true);
    r.w.run(0.05f);
    EventCenter::BillBoardEvent::RaiseShowBillBoard(false);
    // The three calls came within 0.15 s, so their tweens may overlap. The last call has to win:
    // nothing left over from the interrupted show may bring the label back.
    r.w.run(1.1f);
    EXPECT_FALSE(item->gameObject()->activeSelf());
}

} // namespace
