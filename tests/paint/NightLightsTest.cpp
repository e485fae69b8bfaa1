/*
 * Checks that switching to night dims the lamp and the rendered sky and ambient light, and that
 * switching back restores them. Lamp intensity is read from its component, the rest from a
 * RenderFrame built on demand, so the render system has to be installed before frame() is called.
 */
#include "paint/NightLights.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SceneLighting.h"
#include "profile/ProfileFixture.h"

using namespace eng;
using profile_test::ProfileTest;

namespace {

struct NightLightsTest : ProfileTest {
    RenderFrame frame() {
        RenderFrame f;
        RenderSystem::of(tw.world)->buildFrame(f);
        return f;
    }
};

TEST_F(NightLightsTest, NightDimsLampsSkyAmbientAndReflectionsAndDayRestoresThem) {
    RenderSystem::install(tw.world, createNullRenderer(64, 64));
    scene(R"({"objects": [
      {"name": "Lamp", "components": [{"type": "Light", "fields": {"intensity": 2}}]},
      {"name": "Lighting", "components": [
        {"type": "SceneLighting", "fields": {"ambient": [0.5, 0.4, 0.3, 1], "skyZenith": [0.2, 0.4, 0.8, 1]}},
        {"type": "NightLights", "fields": {"lighting": {"ref": "Lighting", "component": "SceneLighting"},
          "lights": ["Lamp"], "nightBrightness": 0.25, "nightLampScale": 0.1}}]}]})",
          "Garage");
    tw.frames(1);
    auto* night = comp<paint::NightLights>("Lighting");
    RenderFrame day = frame();
    EXPECT_EQ(day.ambient, Color(0.5f, 0.4f, 0.3f, 1));
    EXPECT_EQ(day.sky.zenith, Color(0.2f, 0.4f, 0.8f, 1));

    night->ToggleNight();
    RenderFrame dark = frame();
    // Lamps follow nightLampScale, 2 × 0.1 = 0.2. Ambient and sky follow nightBrightness: 0.5 ×
    // 0.25 = 0.125 for ambient red and 0.8 × 0.25 = 0.2 for zenith blue.
    EXPECT_FLOAT_EQ(comp<Light>("Lamp")->intensity, 0.2f);
    EXPECT_NEAR(dark.ambient.r, 0.125f, 1e-6f);
    EXPECT_NEAR(dark.sky.zenith.b, 0.2f, 1e-6f);
    EXPECT_NEAR(dark.sky.horizon.g, day.sky.horizon.g * 0.25f, 1e-6f);
    EXPECT_NEAR(dark.sky.reflections, 0.25f, 1e-6f);
    EXPECT_LT(dark.sky.sunSize, day.sky.sunSize);

    // Twice round gives the day back exactly, not a drift.
    night->ToggleNight();
    night->ToggleNight();
    night->ToggleNight();
    // Four toggles have run by now, an even number, so it is day again.
    EXPECT_FALSE(night->night);
    EXPECT_FLOAT_EQ(comp<Light>("Lamp")->intensity, 2);
    EXPECT_EQ(frame().ambient, day.ambient);
}

} // namespace
