// A finger on each side of every car the garage shows lands in that side's
// band of the shared livery layout, through the painter's own ray cast.
#include <cmath>

#include "garage/CarSelector.h"
#include "paint/TexturePainter.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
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

struct LiveryZonesTest : ProfileTest {};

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
