// Body parts, taps, the colour wheel and the wave repaint.
#include <vector>

#include "ShowroomFixture.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/geometry/MeshFilter.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTypes.h"
#include "showroom/CarBodyColor.h"
#include "showroom/ColorItem.h"
#include "showroom/ColorWheel.h"
#include "showroom/ColorWheelAnim.h"

using namespace showroom;
using eng::Color;
using eng::Vec3;
using showroomtest::ShowroomWorld;

namespace {

// Every part gets a new material of its own, so parts share nothing before the component under
// test changes them.
eng::GameObject* part(ShowroomWorld& w, const std::string& name, eng::Transform* parent) {
    auto* go = w.make(name, parent);
    go->addComponent<eng::MeshFilter>()->mesh = eng::meshes::cube(1);
    go->addComponent<eng::MeshRenderer>()->setSharedMaterial(
        std::make_shared<eng::Material>(eng::ShaderKind::Standard, "Paint"));
    return go;
}

// Ignores the event's argument: the tests only need to know how often it was raised.
struct Counter : eng::Component {
    int taps = 0;
    void onBody(bool) { ++taps; }
};

// Of the five parts two qualify. "body_L" fails on case, "Door" on its name and "Body_Off" because
// it is inactive.
TEST(CarBodyColor, OnlyActivePartsNamedBodyTakePart) {
    ShowroomWorld w;
    auto* car = w.make("Car");
    part(w, "Bodywork_L", car->transform());
    part(w, "body_L", car->transform());
    auto* door = part(w, "Door", car->transform());
    part(w, "Body_Inner", door->transform()); // found below a part that is not one
    part(w, "Body_Off", car->transform())->setActive(false);
    auto* paint = car->addComponent<CarBodyColor>();
    w.frames(2);
    // Stops the test here on a wrong count, since the lines below index items 0 and 1.
    ASSERT_EQ(paint->count, 2);
    EXPECT_EQ(paint->items[0]->name(), "Bodywork_L");
    EXPECT_EQ(paint->items[1]->name(), "Body_Inner");
    EXPECT_NE(paint->items[0]->gameObject()->getComponent<eng::MeshCollider>(), nullptr);
    // Each part paints through its own instance of the wave shader.
    auto* r = paint->items[0]->gameObject()->getComponent<eng::MeshRenderer>();
    EXPECT_EQ(r->sharedMaterial()->shader(), eng::ShaderKind::ShowroomBody);
    EXPECT_NE(r->sharedMaterial(),
              paint->items[1]->gameObject()->getComponent<eng::MeshRenderer>()->sharedMaterial());
}

TEST(CarBodyColor, ATapIsAReleaseLessThanTheDragLimitRightOrUp) {
    ShowroomWorld w;
    auto* paint = w.make("Car")->addComponent<CarBodyColor>();
    auto* counter = w.make("Counter")->addComponent<Counter>();
    EventCenter::ConfigEvent::ClickBodyEvent.subscribe(counter, &Counter::onBody);
    struct Case {
        float dx, dy;
        bool tap;
    };
    // The limit applies to signed movement, not distance: 6 to the right or 5 up is a drag, yet
    // 200 to the left still counts as a tap.
    for (const Case& c : {Case{3, 3, true}, Case{6, 0, false}, Case{-200, 0, true}, Case{0, 5, false}}) {
        eng::PointerEventData e;
        e.pressPosition = {500, 400};
        e.position = {500 + c.dx, 400 + c.dy};
        // The counter runs on through all rows, so each row is judged by the difference.
        const int before = counter->taps;
        paint->OnClickBody(paint->gameObject(), e);
        EXPECT_EQ(counter->taps - before, c.tap ? 1 : 0) << c.dx << ", " << c.dy;
    }
}

TEST(CarBodyColor, TheWaveSweepsOnAnInCubicCurveAndLeavesTheNewBaseColour) {
    ShowroomWorld w;
    auto* car = w.make("Car");
    part(w, "Body", car->transform());
    part(w, "Body_Roof", car->transform());
    auto* paint = car->addComponent<CarBodyColor>();
    w.frames(2);
    // Half the time gives 0.5 cubed, or 0.125, of the way from -5.5 to 50: -5.5 + 0.125 * 55.5 =
    // 1.4375.
    EXPECT_FLOAT_EQ(CarBodyColor::easeInCubic(0.75f, 1.5f, -5.5f, 50), 1.4375f);

    const Color blue{0.1f, 0.2f, 0.9f, 1};
    eng::PointerEventData e;
    e.position = {10, 10};
    EventCenter::ConfigEvent::RaiseClickColorWheel(blue, e);
    const auto& mat = *paint->items[1]->material;
    EXPECT_EQ(mat.getColor("_TargetColor"), blue);
    // Half of the 1.5 s sweep. The offset climbs by about 27.75 a second at this point, so the
    // tolerance of 0.2 allows for roughly 7 ms of timing error.
    w.run(0.75f);
    EXPECT_NEAR(mat.getFloat("_WaveOffset"), 1.4375f, 0.2f);
    // The new colour is only the wave's target so far; the base colour follows when the sweep
    // ends.
    EXPECT_NE(paint->items[0]->mainColor(), blue);
    // Brings the total to 1.51 s, just past the end of the sweep.
    w.run(0.76f);
    for (auto& item : paint->items) {
        EXPECT_EQ(item->mainColor(), blue) << item->name();
        EXPECT_FLOAT_EQ(item->material->getFloat("_WaveOffset"), -5.5f) << "back to showing the base only";
    }
}

// The first wave runs from 0 to 1.5 s and the second begins at 1.0 s. When the first ends, it
// makes the latest target, green, the base colour and puts the offset back.
TEST(CarBodyColor, ASecondSwatchDuringASweepEndsWithTheFirstToFinish) {
    ShowroomWorld w;
    auto* car = w.make("Car");
    part(w, "Body", car->transform());
    auto* paint = car->addComponent<CarBodyColor>();
    w.frames(2);
    eng::PointerEventData e;
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1};
    EventCenter::ConfigEvent::RaiseClickColorWheel(red, e);
    w.run(1.0f);
    EventCenter::ConfigEvent::RaiseClickColorWheel(green, e);
    w.run(0.55f); // the first wave ends here
    EXPECT_EQ(paint->items[0]->mainColor(), green);
    EXPECT_FLOAT_EQ(paint->items[0]->material->getFloat("_WaveOffset"), -5.5f);
    // Now at 2.05 s, while a full second sweep would last until 2.5 s. An offset still at rest
    // shows that the second wave was stopped along with the first.
    w.run(0.5f);
    EXPECT_FLOAT_EQ(paint->items[0]->material->getFloat("_WaveOffset"), -5.5f) << "the second wave ended too";
}

// A canvas with an opened-on-demand wheel of five swatches. The swatches are named "0" to "4"
// because a click turns the name into a palette index, so names, colorTfs and colors must stay in
// the same order.
struct WheelRig {
    ShowroomWorld w;
    ColorWheel* wheel = nullptr;
    std::vector<eng::Transform*> swatches;
    WheelRig() {
        eng::Screen::reportSize(960, 540);
        auto* canvas = w.make("Canvas");
        auto* root = w.make("Wheel", canvas->transform());
        root->addComponent<eng::RectTransform>();
        wheel = canvas->addComponent<ColorWheel>();
        wheel->anim = canvas->addComponent<ColorWheelAnim>();
        wheel->rootTransform = root->transform();
        for (int i = 0; i < 5; ++i) {
            auto* s = w.make(std::to_string(i), root->transform());
            s->addComponent<eng::RectTransform>();
            wheel->colorTfs.push_back(s->transform());
            // Red rises by 0.2 per swatch, from 0 to 0.8, so a received colour tells which swatch
            // sent it.
            wheel->colors.push_back(Color{0.2f * float(i), 0, 0, 1});
            swatches.push_back(s->transform());
        }
        // The references are all set before this first frame, in which the wheel hides its root
        // and shrinks the swatches to zero.
        w.frames(1);
    }
    eng::GameObject* root() const { return wheel->rootTransform->gameObject(); }
};

TEST(ColorWheel, OpensAtThePointerWithStaggeredSwatchesAndClosesOnTheNextTap) {
    WheelRig r;
    EXPECT_FALSE(r.root()->activeSelf());
    EXPECT_EQ(r.swatches[0]->localScale(), (Vec3{0, 0, 0}));
    r.w.world.input().setPointer({480, 270});
    EventCenter::ConfigEvent::RaiseClickBody(true);
    EXPECT_TRUE(r.wheel->isOpened);
    EXPECT_TRUE(r.root()->activeSelf());
    // Pointer positions are doubled on this 960 by 540 screen: 480, 270 becomes 960, 540.
    EXPECT_EQ(r.root()->getComponent<eng::RectTransform>()->anchoredPosition, (eng::Vec2{960, 540}));
    // Swatch 3 starts at 0.12 s and needs 0.08 s to grow, while swatch 2 has a shorter wait and is
    // already visible.
    r.w.run(0.12f);
    EXPECT_EQ(r.swatches[3]->localScale(), (Vec3{0, 0, 0})) << "swatch 3 waits 0.12 s";
    EXPECT_GT(r.swatches[2]->localScale().x, 0.0f);
    r.w.run(0.08f);
    EXPECT_EQ(r.swatches[3]->localScale(), (Vec3{1, 1, 1})) << "and is full size at 0.20 s";

    // Lets the last swatch finish opening before the closing tap.
    r.w.run(0.2f);
    EventCenter::ConfigEvent::RaiseClickBody(true); // closes without a repaint
    // The state changes at once, but the root stays active until the closing animation has run, so
    // isOpened and activeSelf() differ for a while.
    EXPECT_FALSE(r.wheel->isOpened);
    EXPECT_TRUE(r.root()->activeSelf()) << "stays up while the swatches shrink";
    r.w.run(0.25f);
    EXPECT_FALSE(r.root()->activeSelf());
}

// The clicked object's name is read as an index into colors, so swatch "3" sends the fourth colour
// and closes the wheel.
TEST(ColorWheel, ASwatchSendsItsPaletteColourAndBadNamesAreRefused) {
    WheelRig r;
    struct Sink : eng::Component {
        std::vector<Color> got;
        void onColor(Color c, eng::PointerEventData&) { got.push_back(c); }
    };
    auto* sink = r.w.make("Sink")->addComponent<Sink>();
    EventCenter::ConfigEvent::ClickColorWheelEvent.subscribe(sink, &Sink::onColor);
    EventCenter::ConfigEvent::RaiseClickBody(true);
    eng::PointerEventData e;
    r.wheel->OnClickChild(r.swatches[3]->gameObject(), e);
    // Must hold before got[0] is read, as the vector would otherwise be empty.
    ASSERT_EQ(sink->got.size(), 1u);
    EXPECT_EQ(sink->got[0], r.wheel->colors[3]);
    EXPECT_FALSE(r.wheel->isOpened);

    // "7" is a number but lies past the five colours, and "2a" begins with a valid digit, so the
    // whole name has to be a number within the palette. The count staying at one shows that none
    // of them raised the event.
    for (const char* bad : {"7", "x", "-1", "2a"}) {
        auto* go = r.w.make(bad);
        r.wheel->OnClickChild(go, e);
    }
    EXPECT_EQ(sink->got.size(), 1u);
}

} // namespace
