// Stage decorations: sprite sheets, the key-driven exploded view, flares and the turntable.
#include <vector>

#include "ShowroomFixture.h"
#include "platform/core/Cursor.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderAssets.h"
#include "platform/ui/UiTypes.h"
#include "showroom/CursorScript.h"
#include "showroom/ExplodePart.h"
#include "showroom/Flares.h"
#include "showroom/StageExtras.h"
#include "showroom/TextureAnims.h"

using namespace showroom;
using eng::Vec3;
using showroomtest::ShowroomWorld;

namespace {

// Steps the stage decorations frame by frame and checks what they leave behind: a texture offset,
// a part's pose, a flare's scale, a turntable's angle or the current cursor picture. Keys,
// transforms and fields are changed first and a frame is run afterwards, because the components
// react during the frame; the cursor callbacks are the exception and act at once. Where a result
// depends on the frame time, or must not depend on it, the test sets that time itself.
TEST(TiledTextureAnimation, ShowsEverySheetFrameThenLoopsFromTheLoopStart) {
    ShowroomWorld w;
    w.tw.dt = 0.05f;
    auto* go = w.make("Sheet");
    auto* r = go->addComponent<eng::MeshRenderer>();
    r->setSharedMaterial(std::make_shared<eng::Material>(eng::ShaderKind::Unlit));
    auto* anim = go->addComponent<Tiled_Texture_Animation>();
    anim->_uvTieX = 4;
    anim->_uvTieY = 4;
    std::vector<int> shown;
    // 45 frames of 0.05 s cover 2.25 s, enough for the 21 sheet frames compared below.
    for (int f = 0; f < 45; ++f) {
        w.frames(1);
        const eng::Vec2 o = r->sharedMaterial()->getTextureOffset("_MainTex");
        const int col = int(std::lround(o.x / 0.25f));
        const int iY = int(std::lround((1 - o.y) / 0.25f));
        // Turns the offset back into a frame number, counting rows from the top although v grows
        // upwards. An offset of {0.5, 0.75} gives column 2 and iY 1, so frame 2; {0.5, 0.5} gives
        // iY 2 and so frame 6.
        const int n = ((iY + 3) % 4) * 4 + col;
        // A sheet frame can stay up for several game frames, so repeats are dropped.
        if (shown.empty() || shown.back() != n)
            shown.push_back(n);
    }
    EXPECT_EQ(r->sharedMaterial()->getTextureScale("_MainTex"), (eng::Vec2{0.25f, 0.25f}));
    std::vector<int> want;
    for (int i = 0; i < 16; ++i)
        want.push_back(i);
    // After frame 15 the sheet goes back to 3 rather than 0; five more frames are enough to show
    // it.
    for (int i = 3; i < 8; ++i)
        want.push_back(i);
    ASSERT_GE(shown.size(), want.size());
    shown.resize(want.size());
    EXPECT_EQ(shown, want);
}

TEST(ExplodePartManager, ASecondReleaseReversesFromWhereItIs) {
    ShowroomWorld w;
    auto* root = w.make("Exploder");
    auto* mgr = root->addComponent<ExplodePartManager>();
    mgr->m_animationTime = 1;
    mgr->m_key = eng::KeyCode::E;
    auto* part = w.make("Part", root->transform())->addComponent<ExplodePart>();
    part->m_finalTransform.Position = {10, 0, 0};
    part->m_finalTransform.Scale = {2, 2, 2};
    mgr->awake(); // the part joined after the manager was made
    ASSERT_EQ(mgr->m_explodeParts.size(), 1u);
    // The press and the release need a frame each, so that the key is seen down before it goes up.
    // One call therefore costs 0.02 s of game time.
    auto release = [&] {
        w.world.input().setKey(eng::KeyCode::E, true);
        w.frames(1);
        w.world.input().setKey(eng::KeyCode::E, false);
        w.frames(1);
    };
    release();
    // With the release frame this makes about 0.5 s, half of the animation time of 1; the 0.011
    // margin allows for one frame either way.
    w.run(0.49f);
    EXPECT_NEAR(mgr->m_animationProgress, 0.5f, 0.011f);
    release();
    // The motion still runs forward during the press frame and turns round on the release, so
    // about 0.24 comes off the half reached before.
    w.run(0.24f);
    EXPECT_NEAR(mgr->m_animationProgress, 0.25f, 0.011f);
    const float x = part->transform()->localPosition().x;
    // The part follows the eased progress, not the raw one, on the way back as well.
    EXPECT_NEAR(x, 10 * ExplodePartManager::EaseInOutSine(mgr->m_animationProgress), 1e-3f);
    // Twice the time still needed, so the progress has to stop at 0 instead of running below it.
    w.run(0.5f);
    EXPECT_FLOAT_EQ(mgr->m_animationProgress, 0.0f);
    EXPECT_EQ(part->transform()->localPosition(), (Vec3{0, 0, 0}));
    EXPECT_EQ(part->transform()->localScale(), (Vec3{1, 1, 1}));
}

TEST(SimpleFlare, StretchesWithDistanceAndKeepsItsLastScaleBeyondTheFade) {
    ShowroomWorld w;
    auto* camGo = w.make("Camera");
    camGo->setTag("MainCamera");
    camGo->addComponent<eng::Camera>();
    auto* go = w.make("Flare");
    go->transform()->setLocalScale({2, 1, 1});
    go->transform()->setPosition({0, 0, 50});
    auto* flare = go->addComponent<SimpleFlare>();
    flare->flareType = FlareType::Positive;
    w.frames(1);
    // Positive multiplies the starting scale: 3 * 2 * 50 / 100 = 3.
    EXPECT_NEAR(go->transform()->localScale().x, 3 * 2 * 50 / 100.0f, 1e-4f);
    flare->flareType = FlareType::Negative;
    flare->positive = false;
    w.frames(1);
    // Negative adds to the starting scale of 2, not to the 3 left by the frame before: 2 + 0.5 * 3
    // = 3.5.
    EXPECT_NEAR(go->transform()->localScale().x, 2 + 50 / 100.0f * 3, 1e-4f);
    // At this distance the same sum would give 2 + 1.5 * 3 = 6.5, so an unchanged 3.5 shows that
    // the update was skipped.
    go->transform()->setPosition({0, 0, 150});
    w.frames(1);
    EXPECT_FALSE(flare->canFade);
    EXPECT_NEAR(go->transform()->localScale().x, 3.5f, 1e-4f);
}

TEST(CarContainerAnimation, TurnsByAFixedAnglePerFrame) {
    ShowroomWorld w;
    auto* go = w.make("Turntable");
    go->addComponent<CarContainerAnimation>()->RotationIntensity = 2;
    // Ten long frames and ten very short ones must turn the table equally: 20 frames * 2 degrees =
    // 40.
    w.tw.dt = 0.1f;
    w.frames(10);
    w.tw.dt = 0.001f;
    w.frames(10);
    EXPECT_NEAR(go->transform()->localEulerAngles().y, 40.0f, 1e-3f);
}

TEST(CursorScript, ShowsEachPictureForItsPlaceAndTheArrowWithoutOne) {
    ShowroomWorld w;
    std::vector<eng::CursorImage> shown;
    eng::Cursor::setHandler([&](const eng::CursorImage& c) { shown.push_back(c); });
    auto* cs = w.make("Pointer")->addComponent<CursorScript>();
    cs->Default = eng::RenderAssets::texture("textures/sprites/cursor_brush.png");
    cs->OverUI = eng::RenderAssets::texture("textures/sprites/cursor_decal.png");
    // Stops here if a picture failed to load, since the name checks below need both.
    ASSERT_TRUE(cs->Default && cs->OverUI);
    w.frames(1);
    EXPECT_EQ(eng::Cursor::current(), "textures/sprites/cursor_brush.png");
    ASSERT_EQ(shown.size(), 1u);
    // Four bytes per pixel, so the buffer has to match the picture's size exactly.
    EXPECT_EQ(shown[0].width * shown[0].height * 4, int(shown[0].rgba.size()));
    EXPECT_EQ(shown[0].hotSpot, (eng::Vec2{0, 0}));
    cs->OnUIEnter();
    EXPECT_EQ(eng::Cursor::current(), "textures/sprites/cursor_decal.png");
    cs->OnUIExit();
    EXPECT_EQ(eng::Cursor::current(), "textures/sprites/cursor_brush.png");
    eng::PointerEventData e;
    cs->onPointerEnter(e); // no Over picture: the system arrow
    EXPECT_EQ(eng::Cursor::current(), "");
    EXPECT_TRUE(shown.back().rgba.empty());
    cs->onPointerExit(e);
    EXPECT_EQ(eng::Cursor::current(), "textures/sprites/cursor_brush.png");
    // The handler holds a reference to the local list and is set through a static call, so it has
    // to be removed before the list goes out of scope.
    eng::Cursor::setHandler(nullptr);
}

} // namespace
