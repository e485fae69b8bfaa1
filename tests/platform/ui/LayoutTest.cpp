/*
 * Checks where elements end up on screen and in which order they are drawn. The tests set anchors,
 * pivot, sizes, scaling or rotation directly on the components and compare the resulting screen
 * rectangles with values worked out by hand. Screen positions have y pointing up and start at the
 * bottom-left corner. Bounds and scale factors are read straight after a change, without a frame
 * between, while the draw list and its alpha values are read after an explicit layout call.
 */
#include <cmath>

#include "UiFixture.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiImage.h"

using namespace eng;
using uitest::expectNear;

namespace {

struct LayoutUi : uitest::UiFixture {};

// Anchors, pivot and size against a parent of 400 x 200 whose bottom-left
// corner sits at screen (440, 260) on an unscaled 1280 x 720 canvas.
TEST_F(LayoutUi, AnchorsPivotAndSizeTable) {
    GameObject* parent = element("Parent", {0, 0}, {400, 200});
    // Size is the anchor span times the parent's size, plus sizeDelta. The pivot then sits at the
    // anchor point plus anchoredPosition. In the last row the span is 0.5 * 400 = 200 wide; the
    // pivot is the top-left corner at x 440 + 100 = 540 and y 260 + 100 = 360, so a height of 40
    // puts the bottom at 320.
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        Rect screen; // expected screen bounds
    } cases[] = {
        {"centred box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {590, 335, 100, 50}},
        {"bottom-left anchor, pivot at corner",
         {0, 0},
         {0, 0},
         {0, 0},
         {100, 50},
         {10, 20},
         {450, 280, 100, 50}},
        {"top-right anchor, pivot at top-right",
         {1, 1},
         {1, 1},
         {1, 1},
         {100, 50},
         {-5, -5},
         {735, 405, 100, 50}},
        {"stretched fully with inset",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {-20, -40},
         {0, 0},
         {450, 280, 380, 160}},
        {"stretched horizontally, fixed height at bottom",
         {0, 0},
         {1, 0},
         {0.5f, 0},
         {0, 30},
         {0, 0},
         {440, 260, 400, 30}},
        {"anchor span and pivot shift",
         {0.25f, 0.5f},
         {0.75f, 0.5f},
         {0, 1},
         {0, 40},
         {0, 0},
         {540, 320, 200, 40}},
    };
    for (const Case& c : cases) {
        // Starts with placeholder position and size; the row's values replace them. Earlier rows'
        // elements stay under the same parent and must not affect this one.
        GameObject* go = element(c.what, {0, 0}, {0, 0}, parent);
        auto* rt = go->getComponent<RectTransform>();
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->sizeDelta = c.sizeDelta;
        rt->anchoredPosition = c.anchoredPosition;
        Rect b = rt->screenBounds();
        EXPECT_NEAR(b.x, c.screen.x, 1e-3) << c.what;
        EXPECT_NEAR(b.y, c.screen.y, 1e-3) << c.what;
        EXPECT_NEAR(b.width, c.screen.width, 1e-3) << c.what;
        EXPECT_NEAR(b.height, c.screen.height, 1e-3) << c.what;
    }
}

TEST_F(LayoutUi, CanvasScalerAtPhoneAndDesktopSizes) {
    auto* scaler = canvas->addComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1920, 1080};
    // A match of 0 takes the width ratio and 1 the height ratio. At 1280 x 720 both are 2/3, since
    // the shape equals the reference; at 2400 x 1080 they are 1.25 and 1.
    struct Case {
        int w, h;
        float match;
        float scale;
    } cases[] = {
        {1280, 720, 0.0f, 1280.0f / 1920.0f},
        {1280, 720, 1.0f, 720.0f / 1080.0f},
        {2400, 1080, 0.0f, 1.25f},
        {2400, 1080, 1.0f, 1.0f},
        // A blend in log space: the geometric mean of the two.
        {2400, 1080, 0.5f, std::sqrt(1.25f * 1.0f)},
    };
    GameObject* box = element("Box", {0, 0}, {200, 100});
    auto* rt = box->getComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {1, 0}; // bottom-right corner of the screen
    // In canvas units, so the gap to the screen edge scales with the box. At scale 1.25 it is 25
    // pixels: the right edge is at 2375 and the box measures 250 x 125.
    rt->anchoredPosition = {-20, 20};
    auto* c = canvas->getComponent<Canvas>();
    for (const Case& k : cases) {
        Screen::reportSize(k.w, k.h);
        scaler->matchWidthOrHeight = k.match;
        EXPECT_NEAR(c->scaleFactor(), k.scale, 1e-4) << k.w << "x" << k.h << " match " << k.match;
        Rect b = rt->screenBounds();
        EXPECT_NEAR(b.xMax(), k.w - 20 * k.scale, 1e-2) << k.w << "x" << k.h;
        EXPECT_NEAR(b.y, 20 * k.scale, 1e-2);
        EXPECT_NEAR(b.width, 200 * k.scale, 1e-2);
        EXPECT_NEAR(b.height, 100 * k.scale, 1e-2);
    }
    // Expand keeps the whole reference area on screen, shrink fills it.
    Screen::reportSize(2400, 1080);
    // Expand takes the smaller of the two ratios, 1, and shrink the larger, 1.25.
    scaler->screenMatchMode = ScreenMatchMode::Expand;
    EXPECT_NEAR(c->scaleFactor(), 1.0f, 1e-5);
    scaler->screenMatchMode = ScreenMatchMode::Shrink;
    EXPECT_NEAR(c->scaleFactor(), 1.25f, 1e-5);
    // In this mode the scaler's own factor applies as it is, whatever the screen size, reference
    // or match.
    scaler->uiScaleMode = ScaleMode::ConstantPixelSize;
    scaler->scaleFactor = 2;
    EXPECT_NEAR(c->scaleFactor(), 2.0f, 1e-6);
}

TEST_F(LayoutUi, RotationScaleCornersAndPointConversions) {
    GameObject* wheel = element("Wheel", {100, 0}, {200, 100});
    auto* rt = wheel->getComponent<RectTransform>();
    wheel->transform()->setLocalEulerAngles({0, 0, 90});
    Vec3 c[4];
    rt->getWorldCorners(c);
    // Turned a quarter counter-clockwise about its centre (740, 360): the
    // bottom-left corner (-100, -50) goes to (50, -100).
    expectNear({c[0].x, c[0].y}, {790, 260}, 1e-3f, "bottom-left");
    // Corners keep their unturned names and order: bottom-left, top-left, top-right, bottom-right.
    // The turn maps (x, y) to (-y, x), so top-left (-100, 50) goes to (-50, -100) from the centre,
    // which is (690, 260).
    expectNear({c[1].x, c[1].y}, {690, 260}, 1e-3f, "top-left");
    expectNear({c[2].x, c[2].y}, {690, 460}, 1e-3f, "top-right");
    expectNear({c[3].x, c[3].y}, {790, 460}, 1e-3f, "bottom-right");
    expectNear(rt->screenCenter(), {740, 360}, 1e-3f, "centre");
    // The way back undoes the turn: 100 above the centre on screen is 100 along the wheel's own x
    // axis.
    expectNear(rt->screenToLocal({740, 460}), {100, 0}, 1e-3f, "screen to local");
    // Offset (5, 80) turns back to (80, -5), within the half size of 100 x 50, though the unturned
    // box would not reach that high.
    EXPECT_TRUE(rt->containsScreenPoint({745, 440}));
    EXPECT_FALSE(rt->containsScreenPoint({830, 360})); // inside the unturned box only

    // The turn is undone first; otherwise width and height would appear swapped in the bounds.
    wheel->transform()->setLocalEulerAngles({0, 0, 0});
    wheel->transform()->setLocalScale({2, 0.5f, 1});
    Rect b = rt->screenBounds();
    EXPECT_NEAR(b.width, 400, 1e-3);
    EXPECT_NEAR(b.height, 50, 1e-3);

    // Children follow their parent's placement.
    GameObject* child = element("Child", {0, 0}, {10, 10}, wheel);
    expectNear(child->getComponent<RectTransform>()->screenCenter(), {740, 360}, 1e-3f, "child");
    // The move is (20, 5) pixels on screen. Divided by the parent's scale of (2, 0.5) it is stored
    // as (10, 10).
    child->getComponent<RectTransform>()->setScreenPosition({760, 365});
    expectNear(child->getComponent<RectTransform>()->screenCenter(), {760, 365}, 1e-3f, "moved child");
    expectNear(child->getComponent<RectTransform>()->anchoredPosition, {10, 10}, 1e-3f,
               "child offset in scaled units");
}

TEST_F(LayoutUi, DrawOrderFollowsHierarchyAndCanvasOrder) {
    GameObject* a = element("A", {0, 0}, {10, 10});
    GameObject* a1 = element("A1", {0, 0}, {10, 10}, a);
    GameObject* b = element("B", {0, 0}, {10, 10});
    for (GameObject* g : {a, a1, b})
        with<UiImage>(g);
    GameObject* hidden = element("Hidden", {0, 0}, {10, 10});
    with<UiImage>(hidden);
    hidden->setActive(false);

    // A second canvas with its own element, outside the fixture's canvas, so that sorting between
    // canvases can be told apart from order within one.
    GameObject* top = world.createObject("Top");
    top->addComponent<RectTransform>();
    top->addComponent<Canvas>()->sortingOrder = 5;
    GameObject* t = world.createObject("T", top->transform());
    t->addComponent<RectTransform>();
    with<UiImage>(t);
    // Created last but drawn... first: this canvas sorts under the others.
    canvas->getComponent<Canvas>()->sortingOrder = 10;

    // Fills the element list from back to front. Canvas order comes first, so T at 5 precedes
    // everything at 10; within a canvas a parent comes before its children, and those before the
    // next sibling. The inactive element is left out.
    ui().layout();
    std::vector<std::string> names;
    for (auto& e : ui().elements())
        names.push_back(e.go->name());
    EXPECT_EQ(names, (std::vector<std::string>{"T", "A", "A1", "B"}));
}

TEST_F(LayoutUi, CanvasGroupAlphaMultipliesDownTheTree) {
    GameObject* panel = element("Panel", {0, 0}, {100, 100});
    // The panel has a group but no image, so it adds no entry of its own to the list and only
    // passes its alpha down.
    with<CanvasGroup>(panel)->alpha = 0.5f;
    GameObject* inner = element("Inner", {0, 0}, {50, 50}, panel);
    with<CanvasGroup>(inner)->alpha = 0.5f;
    auto* img = with<UiImage>(inner);
    ui().layout();
    // Must hold before element 0 is read; the one entry is the inner image, with 0.5 * 0.5 = 0.25.
    ASSERT_EQ(ui().elements().size(), 1u);
    EXPECT_NEAR(ui().elements()[0].alpha, 0.25f, 1e-6);
    (void)img;
}

} // namespace
