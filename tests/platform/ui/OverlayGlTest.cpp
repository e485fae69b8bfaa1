// The overlay drawn with real GL off-screen: colours land where the layout
// puts them and text stays sharp.
#include "UiFixture.h"
#include "platform/render/OffscreenGl.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiGlPainter.h"
#include "platform/ui/UiImage.h"

using namespace eng;

namespace {

struct OverlayGl : uitest::UiFixture {};

TEST_F(OverlayGl, TextAndImagesLandCrispWhereLaidOut) {
    auto renderer = eng::testing::offscreenRenderer(640, 360);
    if (!renderer)
        GTEST_SKIP() << "no off-screen GL here";
    Screen::reportSize(640, 360);
    GameObject* box = element("Red", {-200, 100}, {100, 50});
    with<UiImage>(box)->color = Color::red();
    GameObject* dot = element("Dot", {200, 100}, {64, 64});
    auto* circle = with<UiImage>(dot);
    circle->sprite = "builtin:circle";
    circle->color = Color(0, 1, 0, 1);
    GameObject* label = element("Label", {0, -60}, {600, 60});
    auto* t = with<Text>(label);
    t->text = "Crisp text 0123";
    t->fontSize = 32;
    t->alignment = TextAnchor::MiddleCenter;

    UiGlPainter painter;
    ASSERT_TRUE(painter.ok());
    renderer->setOverlay([&](int w, int h) { painter.draw(ui().buildDrawList(), w, h); });
    RenderFrame frame;
    renderer->render(frame);
    EXPECT_LE(painter.lastDrawCalls(), 2);
    Image shot = renderer->captureScreen();
    savePngFile(eng::testing::shotPath("ui_overlay.png"), shot);

    // The red box covers x 70..169, y 255..304 (from the bottom-left).
    auto at = [&](int x, int y) { return shot.pixelFromBottom(x, y); };
    EXPECT_NEAR(at(120, 280).r, 1, 0.01);
    EXPECT_NEAR(at(120, 280).g, 0, 0.01);
    EXPECT_NEAR(at(70, 255).r, 1, 0.01); // the corner pixel is fully inside
    EXPECT_NEAR(at(69, 280).r, 0, 0.01); // and its neighbour fully outside
    EXPECT_NEAR(at(120, 305).r, 0, 0.01);
    // The disc is green at its centre and empty at the box's corner.
    EXPECT_NEAR(at(520, 280).g, 1, 0.01);
    EXPECT_NEAR(at(490, 250).g, 0, 0.05);

    // Text: strokes are mostly fully lit pixels with a thin soft edge.
    int full = 0, edge = 0;
    for (int y = 90; y < 150; ++y)
        for (int x = 20; x < 620; ++x) {
            float l = eng::testing::luminance(at(x, y));
            if (l > 0.9f)
                ++full;
            else if (l > 0.1f)
                ++edge;
        }
    EXPECT_GT(full, 600);
    EXPECT_LT(float(edge), 1.2f * float(full)) << "full " << full << " edge " << edge;
}

} // namespace
