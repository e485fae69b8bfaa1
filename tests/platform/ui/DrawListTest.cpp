/*
 * Builds the UI draw list for small scenes and measures the geometry that comes out: covered area,
 * bounds, vertex colours and number of draw calls. Most expectations come from an element's size
 * and its offset from the screen centre at (640, 360), with y growing upwards. The last test
 * covers immediate-mode GUI drawing, whose coordinates start at the top left and have to be
 * flipped.
 */
#include <algorithm>
#include <cmath>

#include "UiFixture.h"
#include "platform/render/Texture.h"
#include "platform/ui/Font.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

using namespace eng;

namespace {

struct DrawUi : uitest::UiFixture {
    // Area of the triangles in the draw list (pixels).
    static float area(const UiDrawList& l) {
        float a = 0;
        const auto& v = l.vertices();
        const auto& idx = l.indices();
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            const UiVertex &p = v[idx[i]], &q = v[idx[i + 1]], &r = v[idx[i + 2]];
            // Half the absolute cross product of two edges, so winding does not matter.
            // Overlapping triangles count twice, which is why the area tests draw a single image.
            a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
        }
        return a;
    }
    static Rect bounds(const UiDrawList& l) {
        // Starts inside out so the first vertex sets all four edges. An empty list would give a
        // large negative size, so call it only when something was drawn.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (auto& v : l.vertices()) {
            x0 = std::min(x0, v.x);
            y0 = std::min(y0, v.y);
            x1 = std::max(x1, v.x);
            y1 = std::max(y1, v.y);
        }
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }
};

TEST_F(DrawUi, FillAmountCutsByMethod) {
    // 200 by 100 pixels, 20000 in area, so a quarter fill should cover 5000.
    GameObject* go = element("Bar", {0, 0}, {200, 100});
    auto* img = with<UiImage>(go);
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        float area;
    } cases[] = {
        {FillMethod::Horizontal, 0, 0.25f, 5000},
        {FillMethod::Vertical, 1, 0.5f, 10000},
        {FillMethod::Radial360, 0, 0.5f, 10000},
        {FillMethod::Radial360, 2, 0.25f, 5000},
        // 45 degrees from straight down: the triangle centre, (0, -50), (-50, -50).
        {FillMethod::Radial360, 0, 0.125f, 1250},
        {FillMethod::Radial180, 0, 0.5f, 10000},
        {FillMethod::Radial90, 0, 1.0f, 20000},
        {FillMethod::Horizontal, 0, 0.0f, 0},
    };
    for (const Case& c : cases) {
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillAmount = c.amount;
        img->type = ImageType::Filled;
        // A radial fill cuts by angle, not by share of area: an eighth of a turn gives a triangle
        // with base and height 50, so 1250 and not 2500.
        EXPECT_NEAR(area(ui().buildDrawList()), c.area, 1.0f)
            << int(c.method) << " origin " << c.origin << " " << c.amount;
    }
    // Horizontal from the right keeps the right end.
    img->fillMethod = FillMethod::Horizontal;
    img->fillOrigin = 1;
    img->fillAmount = 0.5f;
    Rect b = bounds(ui().buildDrawList());
    // The bar spans x = 540 to 740, so the right half starts at 640.
    EXPECT_NEAR(b.x, 640, 1e-3);
    EXPECT_NEAR(b.xMax(), 740, 1e-3);
    // A fill amount below one applies even to a simple image.
    img->type = ImageType::Simple;
    img->fillMethod = FillMethod::Vertical;
    img->fillOrigin = 0;
    EXPECT_NEAR(area(ui().buildDrawList()), 10000, 1.0f);
}

TEST_F(DrawUi, SlicedImageKeepsItsBordersAndPreserveAspectFits) {
    GameObject* go = element("Panel", {0, 0}, {300, 100});
    auto* img = with<UiImage>(go);
    img->sprite = "builtin:rounded";
    img->type = ImageType::Sliced;
    const UiDrawList& l = ui().buildDrawList();
    // Nine quads with four vertices of their own, in a three by three grid.
    EXPECT_EQ(l.vertices().size(), 9u * 4u);
    // The corner quad stays 16 pixels square whatever the panel's size.
    EXPECT_NEAR(l.vertices()[0].x, 490, 1e-3);
    EXPECT_NEAR(l.vertices()[1].x, 506, 1e-3);
    EXPECT_NEAR(l.vertices()[2].y, 310 + 16, 1e-3);
    img->type = ImageType::Simple;
    img->preserveAspect = true; // a square picture in a 300 x 100 box
    Rect b = bounds(ui().buildDrawList());
    // The height of 100 is the limit, so the picture is 100 wide and centred, from 640 - 50 = 590.
    EXPECT_NEAR(b.width, 100, 1e-3);
    EXPECT_NEAR(b.x, 590, 1e-3);
}

TEST_F(DrawUi, MissingOrBrokenSpriteFallsBackToPlainColour) {
    GameObject* go = element("Broken", {0, 0}, {50, 50});
    auto* img = with<UiImage>(go);
    img->sprite = "textures/ui/no_such_picture.png";
    const UiDrawList& l = ui().buildDrawList();
    // Must hold before the first command is read. The image is still drawn at its full 50 by 50,
    // using the atlas's white patch.
    ASSERT_EQ(l.drawCalls(), 1);
    EXPECT_EQ(l.commands()[0].texture, UiAtlas::instance().white().texture.get());
    EXPECT_NEAR(area(l), 2500, 1e-3);
}

TEST_F(DrawUi, ScreenOfTextAndImagesBatchesIntoFewCalls) {
    ASSERT_TRUE(Font::defaultFont()) << "DejaVu Sans should be in the build's assets";
    // A grid of 6 columns and 10 rows. The 200 by 60 spacing exceeds the 180 by 50 size, so rows
    // do not overlap.
    for (int i = 0; i < 60; ++i) {
        GameObject* row = element("Row" + std::to_string(i),
                                  {float(i % 6) * 200 - 500, float(i / 6) * 60 - 270}, {180, 50});
        auto* img = with<UiImage>(row);
        img->color = Color(0.2f, 0.3f, 0.5f, 1);
        if (i % 3 == 0)
            img->sprite = "builtin:rounded", img->type = ImageType::Sliced;
        // Comes after the rounded case and replaces its sprite where i divides by both 3 and 5,
        // mixing more pictures into the batch.
        if (i % 5 == 0)
            img->sprite = "builtin:circle";
        GameObject* label = element("Label", {0, 0}, {170, 40}, row);
        with<Text>(label)->text = "Item <color=#ffcc00>" + std::to_string(i) + "</color>";
    }
    const UiDrawList& l = ui().buildDrawList();
    // At least two quads a row, one for the image and one for text.
    EXPECT_GE(l.vertices().size(), 60u * 4u * 2u);
    // 60 images and 60 labels drawn one by one would need 120 calls, so this holds only if they
    // share atlas pages and are merged.
    EXPECT_LE(l.drawCalls(), 10) << "pages: " << UiAtlas::instance().pageCount();
}

TEST_F(DrawUi, TextAlignsWrapsFitsAndColours) {
    ASSERT_TRUE(Font::defaultFont());
    // The box spans x from 440 to 840 and y from 310 to 410; the limits in the cases are these
    // edges.
    GameObject* go = element("Label", {0, 0}, {400, 100});
    auto* t = with<Text>(go);
    t->text = "Hello";
    t->fontSize = 20;
    struct Case {
        TextAnchor a;
        float left, right, top, bottom; // which sides the text hugs (-1: not checked)
    } cases[] = {
        {TextAnchor::UpperLeft, 440, -1, 410, -1},
        {TextAnchor::LowerRight, -1, 840, -1, 310},
        {TextAnchor::MiddleCenter, -1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        t->alignment = c.a;
        Rect b = bounds(ui().buildDrawList());
        if (c.left >= 0) {
            EXPECT_NEAR(b.x, c.left, 3) << int(c.a);
        }
        if (c.right >= 0) {
            EXPECT_NEAR(b.xMax(), c.right, 3) << int(c.a);
        }
        if (c.top >= 0) {
            EXPECT_NEAR(b.yMax(), c.top, 6) << int(c.a);
        }
        if (c.bottom >= 0) {
            EXPECT_NEAR(b.y, c.bottom, 6) << int(c.a);
        }
        if (c.a == TextAnchor::MiddleCenter) {
            EXPECT_NEAR(b.center().x, 640, 2);
        }
        // Glyphs sit on whole pixels so they stay sharp.
        for (auto& v : ui().drawList().vertices())
            ASSERT_EQ(v.x, std::round(v.x));
    }
    // Wrapping: a long line breaks at spaces inside the width.
    t->text = "one two three four five six seven eight nine ten";
    t->alignment = TextAnchor::UpperLeft;
    // Line count and used font size are read only after a build, once the new text has been laid
    // out.
    ui().buildDrawList();
    EXPECT_GT(t->lineCount(), 1);
    EXPECT_LE(bounds(ui().drawList()).xMax(), 840.5f);
    // Best fit picks the largest size that fits the box.
    t->bestFit = true;
    t->resizeTextMinSize = 8;
    t->resizeTextMaxSize = 80;
    t->text = "Fit";
    ui().buildDrawList();
    // Kept so that the longer caption can be shown to shrink in the same box.
    const int big = t->usedFontSize();
    EXPECT_GT(big, 40);
    t->text = "A much longer caption that must shrink to fit";
    ui().buildDrawList();
    EXPECT_LT(t->usedFontSize(), big);
    EXPECT_LE(bounds(ui().drawList()).height, 100.5f);
    // Colour tags colour their glyphs; the rest keeps the label's colour.
    t->bestFit = false;
    t->color = Color::white();
    t->text = "a<color=#ff0000>b</color>c";
    const UiDrawList& l = ui().buildDrawList();
    // Three glyphs of four vertices; the tags themselves draw nothing. Vertices 0, 4 and 8 are
    // therefore the first of a, b and c.
    ASSERT_EQ(l.vertices().size(), 12u);
    EXPECT_EQ(l.vertices()[0].rgba, packColor(Color::white()));
    EXPECT_EQ(l.vertices()[4].rgba, packColor(Color::red()));
    EXPECT_EQ(l.vertices()[8].rgba, packColor(Color::white()));
    EXPECT_EQ(t->plainText(), "abc");
    t->text = "<b>x</b> <nope>";
    // A known tag is removed, while an unknown one stays as ordinary text.
    EXPECT_EQ(t->plainText(), "x <nope>");
}

struct Dial : Component {
    std::shared_ptr<Texture> face = Texture::solid(Color::white());
    float angle = 90;
    void onGUI() override {
        Gui::drawTexture(Rect(10, 10, 100, 100), face);
        // The rotation must cover the needle only, so the matrix is saved first and put back after
        // the draw; otherwise later GUI drawing would be turned as well.
        Affine2 saved = Gui::matrix();
        Gui::rotateAroundPivot(angle, {60, 60});
        // Reaches from y = 20 down to 60, so its lower edge is centred on the pivot and the needle
        // swings about that end.
        Gui::drawTexture(Rect(55, 20, 10, 40), face);
        Gui::setMatrix(saved);
    }
};

TEST_F(DrawUi, GuiPassDrawsFromTheTopLeftAndRotatesAboutAPivot) {
    world.createObject("Speedo")->addComponent<Dial>();
    frames(2);
    const auto& cmds = ui().guiShown();
    ASSERT_EQ(cmds.size(), 2u);
    // Top-left (10, 10) in GUI space is (10, 710) on screen.
    uitest::expectNear(cmds[0].p[3], {10, 710}, 1e-3f, "dial top-left");
    uitest::expectNear(cmds[0].p[1], {110, 610}, 1e-3f, "dial bottom-right");
    // The needle points up from the pivot; 90 degrees turns it to the right
    // (clockwise on screen): its far end (60, 20) goes to (100, 60).
    Vec2 far = cmds[1].p[3]; // GUI (55, 20)
    // The corner (55, 20) is (-5, -40) from the pivot. A clockwise quarter turn makes that (40,
    // -5), so (100, 55) in GUI space, and the flip of a 720-pixel screen gives y = 665.
    uitest::expectNear(far, {100, 720 - 55}, 1e-3f, "needle tip");
    const UiDrawList& l = ui().buildDrawList();
    // Both rectangles use the same texture, so the rotated one must not cost a second call.
    EXPECT_EQ(l.drawCalls(), 1);
}

} // namespace
