// A finger on each side of every car the garage shows lands in that side's
// band of the shared livery layout, through the painter's own ray cast.
#include <cmath>

#include "garage/CarSelector.h"
#include "paint/LiveryCanvas.h"
#include "paint/TexturePainter.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Slider.h"
#include "profile/ProfileFixture.h"

using namespace eng;
using profile_test::ProfileTest;

namespace {

struct Side {
    const char* zone;
    Vec3 normal; // the side's outward direction on the unturned car
    float aimHeight;
    // The side's band on the canvas (container units, y up).
    float x0, x1, y0, y1;
};

const Side kSides[] = {
    {"Right", {1, 0, 0}, 0.5f, -0.5f, 0.5f, 0.0f, 0.25f},
    {"Left", {-1, 0, 0}, 0.5f, -0.5f, 0.5f, 0.25f, 0.5f},
    {"Hood", {0, 1, 0}, 0.6f, -0.5f, 0.5f, -0.25f, 0.0f},
    {"Front", {0, 0, 1}, 0.15f, -0.5f, 0.0f, -0.5f, -0.25f},
    {"Back", {0, 0, -1}, 0.15f, 0.0f, 0.5f, -0.5f, -0.25f},
};

struct LiveryZonesTest : ProfileTest {
    paint::TexturePainter* openPainter() {
        EXPECT_TRUE(tw.world.loadSceneNow("Garage"));
        obj("Canvas/Livery Panel")->setActive(true);
        tw.frames(5);
        return comp<paint::TexturePainter>("Canvas/Livery Panel/Livery Painter");
    }
    Transform* stamp(int i) { return obj("Livery Canvas/Container")->transform()->getChild(i); }
};

// The panel's own sliders, moved as a player moves them, reach the painter.
TEST_F(LiveryZonesTest, TheTintAndSizeSlidersShapeTheStamp) {
    auto* painter = openPainter();
    ASSERT_NE(painter, nullptr);
    comp<Slider>("Canvas/Livery Panel/TINTG")->setValue(0); // magenta: red and blue stay full
    comp<Slider>("Canvas/Livery Panel/Size")->setValue(0.5f);
    tw.frames(1);
    painter->BrushZone("Hood");
    painter->ApplyDecals();
    tw.frames(1);
    ASSERT_EQ(obj("Livery Canvas/Container")->transform()->childCount(), 1);
    auto* sr = stamp(0)->gameObject()->getComponent<SpriteRenderer>();
    ASSERT_NE(sr, nullptr);
    EXPECT_EQ(sr->color, Color(1, 0, 1, 1)) << "the stamp takes the tint";
    EXPECT_FLOAT_EQ(stamp(0)->localScale().x, 0.5f);
}

// A big stamp put against a side's edge is baked inside that side's band:
// nothing of it reaches the neighbouring band (the roof sits in the top one).
TEST_F(LiveryZonesTest, AStampAgainstASidesEdgeStaysInsideThatSide) {
    struct Case {
        const char* zone;
        float dx, dy; // from the zone's centre towards an edge
    } cases[] = {{"Right", 0, 0.11f}, {"Right", 0, -0.11f}, {"Left", 0, -0.11f},
                 {"Hood", 0, 0.11f},  {"Front", 0.24f, 0},  {"Back", 0, 0.11f}};
    auto* painter = openPainter();
    ASSERT_NE(painter, nullptr);
    painter->SetBrushSize(2);
    painter->SetBrushRotation(30);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.dx) + "," + std::to_string(c.dy));
        painter->DeleteAll();
        tw.frames(1);
        painter->BrushZone(c.zone);
        Transform* cursor = painter->brushCursor->transform();
        cursor->setLocalPosition(cursor->localPosition() + Vec3(c.dx, c.dy, 0));
        const Side* side = nullptr;
        for (const Side& s : kSides)
            if (std::string(s.zone) == c.zone)
                side = &s;
        ASSERT_NE(side, nullptr);
        // A solid stamp, so every pixel it covers shows.
        painter->decals[painter->decalsIndex] = Texture::solid(Color::white(), 256);
        painter->SetBrushDecal(painter->decalsIndex);
        painter->RedDecalMaterial(1);
        painter->GreenDecalMaterial(0);
        painter->BlueDecalMaterial(0);
        painter->ApplyDecals();
        tw.frames(1);
        const int n = 256;
        Image baked =
            paint::bakeLivery(nullptr, Color::white(), painter->brushContainer->transform(), 0.5f, n, n);
        int inside = 0, outside = 0;
        for (int row = 0; row < n; ++row)
            for (int x = 0; x < n; ++x) {
                if (baked.pixel(x, row) == Color::white())
                    continue;
                float cx = (x + 0.5f) / n - 0.5f, cy = 0.5f - (row + 0.5f) / n;
                bool in = cx > side->x0 && cx < side->x1 && cy > side->y0 && cy < side->y1;
                (in ? inside : outside)++;
            }
        EXPECT_GT(inside, 0) << "the stamp was baked";
        EXPECT_EQ(outside, 0) << "pixels past the side's band";
    }
}

TEST_F(LiveryZonesTest, ATouchOnEachSideOfEveryCarLandsInThatSidesZone) {
    ASSERT_TRUE(tw.world.loadSceneNow("Garage"));
    obj("Canvas/Livery Panel")->setActive(true);
    tw.frames(5);
    auto* painter = comp<paint::TexturePainter>("Canvas/Livery Panel/Livery Painter");
    auto* selector = comp<garage::CarSelector>("Garage");
    ASSERT_TRUE(painter && selector);
    Camera* cam = painter->sceneCamera.get();
    ASSERT_NE(cam, nullptr);
    Transform* cursor = painter->brushCursor->transform();
    const int cars = static_cast<int>(selector->car.size());
    ASSERT_GE(cars, 6);
    for (int c = 0; c < cars; ++c) {
        SCOPED_TRACE("car " + std::to_string(c));
        if (c > 0)
            selector->Next();
        tw.frames(2);
        ASSERT_EQ(selector->CarSelected, c);
        Transform* car = obj("Stand/Cars/Car " + std::to_string(c))->transform();
        for (const Side& s : kSides) {
            SCOPED_TRACE(s.zone);
            Vec3 toCam = cam->transform()->position() - car->position();
            if (s.normal.y == 0)
                toCam.y = 0;
            // Turn the car so this side faces the camera, then touch its middle.
            car->setRotation(Quat::fromToRotation(s.normal, toCam.normalized()));
            tw.world.input().setPointer({0, 0});
            tw.frames(2);
            // Grilles, lamps and kit parts carry no touch surface; move up the
            // middle of the side until a touch finds the painted body.
            for (float h = s.aimHeight; h < 1.0f && !painter->ISenabled; h += 0.05f) {
                Vec3 screen = cam->worldToScreenPoint(car->position() + car->rotation() * Vec3(0, h, 0));
                tw.world.input().setPointer({screen.x, screen.y});
                tw.frames(2);
            }
            ASSERT_TRUE(painter->ISenabled) << "no touch up the middle found the body";
            Vec3 p = cursor->localPosition();
            EXPECT_TRUE(p.x > s.x0 && p.x < s.x1 && p.y > s.y0 && p.y < s.y1)
                << "landed at " << p.x << ", " << p.y;
            // The zone button puts the cursor in the same band.
            painter->BrushZone(s.zone);
            Vec3 z = cursor->localPosition();
            EXPECT_TRUE(z.x > s.x0 && z.x < s.x1 && z.y > s.y0 && z.y < s.y1)
                << "zone at " << z.x << ", " << z.y;
        }
        car->setRotation(Quat::identity());
    }
}

} // namespace
