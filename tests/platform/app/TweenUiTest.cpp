// Tweens on the UI toolkit's own elements: the tween library knows them only
// by shape (a public anchored position, an alpha, a colour), so the real
// types are checked where both layers meet.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

using eng::Color;
using eng::Ease;
using eng::Tween;

namespace {

struct TweenUiTest : ::testing::Test {
    testing_support::TestWorld tw;
    eng::World& world = tw.world;

    TweenUiTest() { tw.dt = 0.02f; }
    void run(int frames) { tw.frames(frames); }
};

static_assert(eng::AnchoredTarget<eng::RectTransform>);
static_assert(eng::AlphaTarget<eng::CanvasGroup> && eng::AlphaTarget<eng::Text> &&
              eng::ColorTarget<eng::Text>);

// A label's inner part drops into place while it fades in, and rises back.
TEST_F(TweenUiTest, AnchoredPositionOfUiRectangles) {
    eng::RectTransform* inner = world.createObject("inner")->addComponent<eng::RectTransform>();
    inner->anchoredPosition = {7, 60};
    Tween::anchorMoveY(inner, 0.0f, 0.5f);
    run(25);
    EXPECT_EQ(inner->anchoredPosition, (eng::Vec2{7, 0}));
    Tween::anchorMove(inner, eng::Vec2{960, 540}, 0.2f).setEase(Ease::Linear);
    Tween::anchorMoveX(inner, -5.0f, 0.1f).setDelay(0.2f);
    run(5); // 0.1 s
    EXPECT_NEAR(inner->anchoredPosition.x, 7 + (960 - 7) * 0.5f, 1e-3f);
    EXPECT_NEAR(inner->anchoredPosition.y, 270.0f, 1e-3f);
    run(10);
    EXPECT_EQ(inner->anchoredPosition, (eng::Vec2{-5, 540}));
}

// A caption and its group fade; only the alpha moves.
TEST_F(TweenUiTest, FadeOfTextAndCanvasGroup) {
    eng::GameObject* go = world.createObject("caption");
    eng::Text* caption = go->addComponent<eng::Text>();
    eng::CanvasGroup* group = go->addComponent<eng::CanvasGroup>();
    group->alpha = 0;
    caption->color = Color{1, 0, 0, 1};
    // A caption cross-fade: out over half the time, the new text, back in
    // over the rest.
    const float h = 1.0f;
    caption->text = "OFF";
    Tween::fade(caption, 0.0f, h).onComplete([&] { caption->text = "ON"; });
    Tween::fade(caption, 1.0f, h).setDelay(h);
    Tween::fade(group, 1.0f, 2.0f);
    run(49);
    EXPECT_EQ(caption->text, "OFF");
    EXPECT_GT(caption->color.a, 0.0f);
    run(1); // 1 s
    EXPECT_EQ(caption->text, "ON");
    EXPECT_EQ(caption->color.a, 0.0f);
    EXPECT_EQ(caption->color.r, 1.0f); // only alpha moves
    run(50);                           // 2 s
    EXPECT_EQ(caption->color.a, 1.0f);
    EXPECT_EQ(group->alpha, 1.0f);
}

} // namespace
