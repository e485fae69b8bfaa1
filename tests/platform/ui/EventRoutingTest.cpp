/*
 * Checks how presses, moves and releases travel from a pointer to the element that should receive
 * them. Each test builds elements on a 1280 x 720 canvas, runs a frame, sends pointer events and
 * then compares click counters, logs or pressed states. Events go either straight to the UI, which
 * reacts during the call, or through the input layer, which needs a frame to pass them on. The
 * later tests click by script, bind buttons to operations by name and send clicks that miss the UI
 * on to objects in the world.
 */
#include "UiFixture.h"
#include "platform/app/UiModule.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/PointerListener.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

using namespace eng;

namespace {

// A canvas with one button in its middle and a counter for its clicks. It does not derive from the
// test class, so the table test below can build as many separate scenes as it needs. The listener
// captures this, so a scene must stay where it was built.
struct ButtonScene : uitest::UiWorld {
    GameObject* button = nullptr;
    int clicks = 0;
    ButtonScene() {
        button = element("Button", {0, 0}, {200, 80});
        with<UiImage>(button);
        with<Button>(button)->onClick.addListener([this] { ++clicks; });
        frames(1);
    }
    // The middle of the 1280 x 720 screen. The button is 200 x 80 around it and so covers x
    // 540..740 and y 320..400.
    Vec2 centre() const { return {640, 360}; }
};

struct EventUi : ::testing::Test, ButtonScene {};

TEST_F(EventUi, ClickReachesOnlyVisibleInteractableUnblockedElements) {
    // One change made to a new scene, and the number of clicks a single tap on the button's centre
    // should then give.
    struct Case {
        const char* what;
        std::function<void(ButtonScene&)> setup;
        int clicks;
    } cases[] = {
        {"plain button", [](ButtonScene&) {}, 1},
        {"inactive", [](ButtonScene& f) { f.button->setActive(false); }, 0},
        {"inactive parent",
         [](ButtonScene& f) {
             // The button itself stays active here; only its parent is switched off, and that
             // alone must stop the click.
             GameObject* p = f.element("Parent", {0, 0}, {400, 400});
             f.button->transform()->setParent(p->transform(), false);
             p->setActive(false);
         },
         0},
        {"not interactable", [](ButtonScene& f) { f.button->getComponent<Button>()->interactable = false; },
         0},
        {"group not interactable",
         [](ButtonScene& f) { f.with<CanvasGroup>(f.canvas)->interactable = false; }, 0},
        {"group does not block raycasts",
         [](ButtonScene& f) { f.with<CanvasGroup>(f.button)->blocksRaycasts = false; }, 0},
        {"input locked (ray caster off)",
         [](ButtonScene& f) { f.canvas->getComponent<GraphicRaycaster>()->setEnabled(false); }, 0},
        {"covered by a later sibling",
         [](ButtonScene& f) {
             // Smaller than the button, but it lies over the tapped point. Being a later sibling
             // it is in front and takes the hit.
             f.with<UiImage>(f.element("Cover", {0, 0}, {50, 50}));
         },
         0},
        {"cover that is no raycast target",
         [](ButtonScene& f) {
             f.with<UiImage>(f.element("Cover", {0, 0}, {50, 50}))->raycastTarget = false;
         },
         1},
        {"label child takes the hit for its button",
         [](ButtonScene& f) {
             // The label fills the button and lies in front of it, so the tap hits the text first.
             // The click must still be counted by the button above it in the hierarchy.
             f.with<Text>(f.element("Label", {0, 0}, {200, 80}, f.button))->text = "Go";
         },
         1},
        {"disabled image leaves nothing to hit",
         [](ButtonScene& f) { f.button->getComponent<UiImage>()->setEnabled(false); }, 0},
    };
    for (const Case& c : cases) {
        // A new scene for each row keeps one row's changes, and its click count, out of the next.
        ButtonScene f;
        c.setup(f);
        f.frames(1);
        f.tap(f.centre());
        EXPECT_EQ(f.clicks, c.clicks) << c.what;
    }
}

// The first two attempts have one end on the button and the other on empty screen at (20, 20), so
// neither counts. The third moves from (600, 340) to (660, 380), but both points lie inside the
// button, so the movement does not cost it the click.
TEST_F(EventUi, ClickNeedsPressAndReleaseOnTheSameTarget) {
    ui().pointerDown(1, centre());
    ui().pointerUp(1, {20, 20});
    EXPECT_EQ(clicks, 0);
    ui().pointerDown(1, {20, 20});
    ui().pointerUp(1, centre());
    EXPECT_EQ(clicks, 0);
    ui().pointerDown(1, {600, 340});
    ui().pointerMove(1, {660, 380});
    ui().pointerUp(1, {660, 380});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventUi, ListenerSeesDownEnterExitUpAndClickInOrder) {
    // Centred at screen (240, 360), since 640 - 400 = 240, and clear of the scene's button.
    GameObject* pad = element("Pad", {-400, 0}, {100, 100});
    with<UiImage>(pad);
    auto* l = PointerListener::get(pad);
    // Asking again returns the listener that is already there, so callbacks from several callers
    // gather on one component.
    EXPECT_EQ(PointerListener::get(pad), l);
    std::vector<std::string> log;
    // Makes a callback that logs the event name, the object and the whole-number x, for example
    // enter:Pad@240. The log is captured by reference and has to outlive the callbacks' use.
    auto rec = [&](const char* name) {
        return [&log, name](GameObject* go, PointerEventData& e) {
            log.push_back(std::string(name) + ":" + go->name() + "@" + std::to_string(int(e.position.x)));
        };
    };
    l->downCallbacks.push_back(rec("down"));
    l->upCallbacks.push_back(rec("up"));
    l->enterCallbacks.push_back(rec("enter"));
    l->exitCallbacks.push_back(rec("exit"));
    l->clickCallbacks.push_back(rec("click"));
    frames(1);
    // The mouse hovers in, presses, releases and leaves.
    ui().pointerMove(-1, {240, 360});
    // The x position changes with every call, so the log also shows which call raised each event:
    // release and click both carry 242, with the release first.
    ui().pointerDown(-1, {241, 360});
    ui().pointerUp(-1, {242, 360});
    ui().pointerMove(-1, {20, 20});
    EXPECT_EQ(log, (std::vector<std::string>{"enter:Pad@240", "down:Pad@241", "up:Pad@242", "click:Pad@242",
                                             "exit:Pad@20"}));
    // A finger enters on touch-down and leaves when it lifts.
    log.clear();
    // All five events carry 240, because a finger has no hover: enter and exit come from the tap
    // itself.
    tap({240, 360}, 3);
    EXPECT_EQ(log, (std::vector<std::string>{"enter:Pad@240", "down:Pad@240", "up:Pad@240", "click:Pad@240",
                                             "exit:Pad@240"}));
}

// A drag event reports both where the press began and where the pointer is now. The press position
// stays at 340 through the whole drag, so a control can work out the total movement without
// keeping its own start point.
TEST_F(EventUi, EventTriggerDragCarriesPressAndCurrentPosition) {
    GameObject* wheel = element("Wheel", {-300, 0}, {200, 200});
    with<UiImage>(wheel);
    auto* trig = with<EventTrigger>(wheel);
    std::vector<std::string> log;
    trig->addListener(EventTriggerType::PointerDown, [&](PointerEventData& e) {
        log.push_back("down " + std::to_string(int(e.position.x)));
    });
    trig->addListener(EventTriggerType::Drag, [&](PointerEventData& e) {
        log.push_back("drag " + std::to_string(int(e.pressPosition.x)) + "->" +
                      std::to_string(int(e.position.x)));
    });
    trig->addListener(EventTriggerType::PointerUp,
                      [&](PointerEventData& e) { log.push_back("up " + std::to_string(int(e.position.x))); });
    frames(1);
    // The wheel is centred at (340, 360) and spans x 240..440. A move of 2 pixels logs nothing,
    // while 20 pixels from the press starts the drag. The last position, 700, is over the scene's
    // button, yet drag and release still go to the wheel.
    ui().pointerDown(2, {340, 360});
    ui().pointerMove(2, {342, 360}); // under the drag threshold
    ui().pointerMove(2, {360, 360});
    // The drag stays with the wheel when the finger leaves it.
    ui().pointerMove(2, {700, 360});
    ui().pointerUp(2, {700, 360});
    EXPECT_EQ(log, (std::vector<std::string>{"down 340", "drag 340->360", "drag 340->700", "up 700"}));
}

TEST_F(EventUi, TwoFingersHoldTwoControlsAtOnce) {
    GameObject* other = element("Other", {-400, 0}, {100, 100});
    with<UiImage>(other);
    auto* a = button->getComponent<Button>();
    auto* b = with<Button>(other);
    int otherClicks = 0;
    b->onClick.addListener([&] { ++otherClicks; });
    frames(1);
    // These touches go through the input layer, so a frame follows each one before the buttons are
    // checked.
    world.input().touchDown(1, centre());
    frames(1);
    world.input().touchDown(2, {240, 360});
    frames(1);
    EXPECT_TRUE(a->isPressed());
    EXPECT_TRUE(b->isPressed());
    // Lifting finger 1 must release only the button it pressed; finger 2 keeps holding the other
    // until its own release.
    world.input().touchUp(1, centre());
    frames(1);
    EXPECT_FALSE(a->isPressed());
    EXPECT_TRUE(b->isPressed());
    world.input().touchUp(2, {240, 360});
    frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(otherClicks, 1);
}

TEST_F(EventUi, MouseFromTheInputLayerClicks) {
    world.input().setPointer(centre());
    // Press and release are given to separate frames, so the UI can see the button go down before
    // it goes up.
    world.input().setMouseButton(0, true);
    frames(1);
    world.input().setMouseButton(0, false);
    frames(1);
    EXPECT_EQ(clicks, 1);
}

// The view spans y 210..510 on screen and its content is 900 high, so there are 600 pixels to
// scroll. A press first lands on the item's button; once it becomes a drag, the scroll view takes
// it over and the button loses both its pressed state and its click.
TEST_F(EventUi, ScrollViewDragTakesThePressFromItsButtons) {
    GameObject* view = element("View", {0, 0}, {300, 300});
    // The image gives the view something to hit where no item lies, as in the drag that starts at
    // y 300 further down.
    with<UiImage>(view);
    with<RectMask2D>(view);
    auto* scroll = with<ScrollRect>(view);
    GameObject* content = element("Content", {0, 0}, {300, 900}, view);
    auto* crt = content->getComponent<RectTransform>();
    // Anchors and pivot at the top middle put the content's top edge on the view's top edge, 510,
    // when it is not scrolled.
    crt->anchorMin = crt->anchorMax = crt->pivot = {0.5f, 1};
    scroll->content = crt;
    scroll->horizontal = false;
    // Centred 40 below the content's top, so at 510 - 40 = 470 on screen.
    GameObject* item = element("Item", {0, -40}, {280, 60}, content);
    auto* irt = item->getComponent<RectTransform>();
    irt->anchorMin = irt->anchorMax = {0.5f, 1};
    with<UiImage>(item);
    int itemClicks = 0;
    with<Button>(item)->onClick.addListener([&] { ++itemClicks; });
    frames(1);
    const float top0 = crt->screenBounds().yMax();
    EXPECT_NEAR(top0, 510, 1e-3);
    EXPECT_NEAR(irt->screenCenter().y, 470, 1e-3);
    ui().pointerDown(1, {640, 470});
    EXPECT_TRUE(item->getComponent<Button>()->isPressed());
    ui().pointerMove(1, {640, 520});
    ui().pointerMove(1, {640, 620});
    ui().pointerUp(1, {640, 620});
    EXPECT_EQ(itemClicks, 0);
    EXPECT_FALSE(item->getComponent<Button>()->isPressed());
    // The content has moved by the full distance from the press, 620 - 470 = 150, including the
    // part before the drag was recognised. Its top is now at 660 and the item's centre at 620.
    EXPECT_NEAR(crt->screenBounds().yMax(), top0 + 150, 1e-3);
    // The item now sits above the viewport: the mask keeps the pointer off it.
    frames(1);
    tap({640, 620});
    EXPECT_EQ(itemClicks, 0);
    // Dragging past the end stops with the content's bottom at the viewport's.
    ui().pointerDown(1, {640, 300});
    ui().pointerMove(1, {640, 2000});
    ui().pointerUp(1, {640, 2000});
    // The finger moved 1700 pixels, but only 450 of the 600 were left. The content stops with its
    // bottom at 210, where the normalized position is 0; 1 means the top.
    EXPECT_NEAR(crt->screenBounds().y, 210, 1e-3);
    EXPECT_NEAR(scroll->normalizedPosition().y, 0, 1e-4);
    scroll->setNormalizedPosition({0, 1});
    EXPECT_NEAR(crt->screenBounds().yMax(), 510, 1e-3);
    frames(1);
    tap({640, 470});
    EXPECT_EQ(itemClicks, 1);
}

TEST_F(EventUi, ScriptClickRunsBindingsAndExplainsFailures) {
    GameObject* label = element("Label", {0, 200}, {300, 40});
    auto* text = with<Text>(label);
    auto* b = button->getComponent<Button>();
    // Names the target object, component, operation and argument as data. The binding runs
    // alongside the scene's own listener, so one click both sets the text and counts.
    b->onClick.addBinding({Ref<GameObject>(label), "Text", "SetText", "clicked"});
    frames(1);
    std::string why;
    ASSERT_TRUE(ui().click(*button, why)) << why;
    EXPECT_EQ(text->text, "clicked");
    EXPECT_EQ(clicks, 1);

    // A scripted click reports failure through its return value and puts the reason in why. The
    // checks look for a phrase in that reason rather than the whole message.
    EXPECT_FALSE(ui().click(*label, why)); // a label takes no clicks
    EXPECT_NE(why.find("nothing there takes clicks"), std::string::npos) << why;

    GameObject* cover = element("Cover", {0, 0}, {300, 300});
    with<UiImage>(cover);
    frames(1);
    EXPECT_FALSE(ui().click(*button, why));
    EXPECT_NE(why.find("covered by Canvas/Cover"), std::string::npos) << why;
    // Each cause is removed before the next is set up, so the reason that comes back can only
    // belong to the new one.
    cover->setActive(false);
    b->interactable = false;
    EXPECT_FALSE(ui().click(*button, why));
    EXPECT_NE(why.find("not interactable"), std::string::npos) << why;
    b->interactable = true;
    canvas->getComponent<GraphicRaycaster>()->setEnabled(false);
    EXPECT_FALSE(ui().click(*button, why));
    EXPECT_NE(why.find("nothing takes the pointer"), std::string::npos) << why;
    // Still the one click from the start: a refused click must not run any handler.
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventUi, WorldObjectsGetPointerEventsThroughThePicker) {
    GameObject* crate = world.createObject("Crate");
    auto* l = PointerListener::get(crate);
    int crateClicks = 0;
    Vec3 where;
    l->clickCallbacks.push_back([&](GameObject*, PointerEventData& e) {
        ++crateClicks;
        where = e.worldPosition;
    });
    // Stands in for a real scene query: the crate is hit wherever x is at most 100, and null means
    // nothing is there. The point written to hit reaches the listener as the event's world
    // position.
    ui().worldPicker = [&](Vec2 p, Vec3& hit) -> GameObject* {
        if (p.x > 100)
            return nullptr;
        hit = {1, 2, 3};
        return crate;
    };
    tap({50, 50});
    EXPECT_EQ(crateClicks, 1);
    EXPECT_EQ(where.y, 2);
    tap({640, 360}); // the UI button is in front of the world
    EXPECT_EQ(crateClicks, 1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventUi, SceneFileBindsAButtonToAnOperation) {
    std::string err;
    ASSERT_TRUE(tw.build(R"({"objects": [
      {"name": "Menu", "components": [{"type": "RectTransform"}, {"type": "Canvas"}, {"type": "GraphicRaycaster"}],
       "children": [
        {"name": "Status", "components": [{"type": "RectTransform", "fields": {"anchoredPosition": [0, 100]}},
                                          {"type": "Text", "fields": {"text": "idle"}}]},
        {"name": "Go", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [160, 60]}},
                                      {"type": "Image"},
                                      {"type": "Button", "fields": {"onClick": [
                                         {"target": "Menu/Status", "component": "Text", "op": "SetText", "arg": "pressed"}]}}]}
       ]}]})",
                         &err))
        << err;
    frames(1);
    // The button's binding came from the scene text, with its target given as the path
    // Menu/Status. A successful click shows that path, component and operation names were all
    // resolved.
    GameObject* go = world.findPath("Menu/Go");
    ASSERT_TRUE(go);
    std::string why;
    ASSERT_TRUE(ui().click(*go, why)) << why;
    EXPECT_EQ(world.findPath("Menu/Status")->getComponent<Text>()->text, "pressed");
}

} // namespace

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"

namespace {

TEST_F(EventUi, ColliderUnderThePointerGetsTheClickThroughTheMainCamera) {
    PhysicsSystem::of(world);
    // Replaces the hand-written picker with the one that asks physics, so the tap has to go from
    // screen point through the camera to a collider.
    ui().worldPicker = &UiModule::pickWithPhysics;
    GameObject* cam = world.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->transform()->setPosition({0, 0, -10});
    cam->addComponent<Camera>();
    GameObject* box = world.createObject("Box");
    // Three units to the side, so that the box is not behind the UI button in the middle of the
    // screen.
    box->transform()->setPosition({3, 0, 0});
    box->addComponent<BoxCollider>();
    int boxClicks = 0;
    PointerListener::get(box)->clickCallbacks.push_back([&](GameObject* go, PointerEventData& e) {
        EXPECT_EQ(go, box);
        EXPECT_TRUE(e.worldHit);
        // The hit lies on the face towards the camera, half a unit in front of the box's centre,
        // not at the centre itself.
        EXPECT_NEAR(e.worldPosition.z, -0.5f, 1e-3);
        ++boxClicks;
    });
    frames(2);
    // Projecting the box's position gives the point to tap without writing the camera's view into
    // the test.
    Vec3 s = cam->getComponent<Camera>()->worldToScreenPoint({3, 0, 0});
    tap({s.x, s.y});
    EXPECT_EQ(boxClicks, 1);
    tap({s.x + 300, s.y}); // nothing there
    EXPECT_EQ(boxClicks, 1);
    std::string why;
    // A scripted click works on a world object too, and reaches the same listener as a tap.
    EXPECT_TRUE(ui().click(*box, why)) << why;
    EXPECT_EQ(boxClicks, 2);
}

} // namespace
