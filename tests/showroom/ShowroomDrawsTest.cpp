// The showroom's draw budget, drawn for real off-screen: the car exploded,
// its labels out and its lamp flares lit, with the stage's shafts, sign and
// spot glows in view. bench_showroom prints the same count.
#include <cstdio>

#include "ShowroomFixture.h"
#include "platform/render/OffscreenGl.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RendererComponent.h"
#include "showroom/Explode.h"
#include "support/game/LinkedTypes.h"

using showroomtest::ShowroomWorld;

namespace {

// A phone draws the full lot in 150 calls a frame; the showroom, a scene of
// one car, keeps to well under half of that.
constexpr int kShowroomDrawBudget = 64;
constexpr int kShowroomShadowBudget = 12;

TEST(ShowroomDraws, LitExplodedShowroomStaysWithinItsDrawBudget) {
    // The count does not depend on the size, only on the aspect; a small
    // picture keeps the software rasteriser quick.
    auto renderer = eng::testing::offscreenRenderer(640, 360);
    if (!renderer)
        GTEST_SKIP() << "no off-screen GL here";
    ShowroomWorld w;
    testing_support::registerLinkedTypes();
    w.tw.dt = 1.0f / 20.0f;
    eng::RenderSystem& rs = eng::RenderSystem::install(w.world, std::move(renderer));
    ASSERT_TRUE(w.world.loadSceneNow("Showroom"));
    w.world.runStartsNow();
    auto* lights = w.world.findObjectOfType<showroom::UILightFlare>();
    auto* explode = w.world.findObjectOfType<showroom::UIExplode>();
    ASSERT_TRUE(lights && explode);
    w.tw.frames(3);
    explode->ClickButton();
    w.tw.frames(40);
    lights->ClickButton();
    w.tw.frames(40);
    const eng::RenderStats& st = rs.renderer().stats();
    std::printf("showroom: %d draw calls, %d in the shadow pass\n", st.drawCalls, st.shadowDrawCalls);
    EXPECT_LE(st.drawCalls, kShowroomDrawBudget);
    EXPECT_LE(st.shadowDrawCalls, kShowroomShadowBudget);
    // The stage pieces are in the picture, so the count includes them.
    for (const char* path :
         {"Studio/Sign", "Studio/Spot Rig 0/Light Shaft", "Studio/Spot Rig 1/Light Shaft"}) {
        eng::GameObject* go = w.world.findPath(path);
        ASSERT_NE(go, nullptr) << path;
        auto* r = go->getComponent<eng::RendererComponent>();
        ASSERT_NE(r, nullptr) << path;
        EXPECT_TRUE(r->isVisible()) << path << " is not in the picture";
    }
}

} // namespace
