// Plate text as typed by a player: cleaned, cut and shrunk onto the plate,
// and repeated on the rear plate.
#include "paint/PlateLabel.h"
#include "platform/geometry/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/TextMeshGlyphs.h"
#include "profile/ProfileFixture.h"

using namespace eng;
using paint::PlateLabel;
using profile_test::ProfileTest;

namespace {

// The rear label has no text of its own and names the front one as its source. Both plates are
// light to begin with, and both labels get the same 0.38 by 0.075 area and character size.
const char* kPlates = R"({"objects": [
  {"name": "Front Plate", "components": [{"type": "MeshRenderer", "fields": {"materials": [
    {"textures": {"_MainTex": "textures/plates/plate_01_yellow.png"}}]}}]},
  {"name": "Rear Plate", "components": [{"type": "MeshRenderer", "fields": {"materials": [
    {"textures": {"_MainTex": "textures/plates/plate_00_euro.png"}}]}}]},
  {"name": "Front", "components": [{"type": "TextMesh", "fields": {"text": "STS", "fontSize": 10, "characterSize": 0.075}},
    {"type": "PlateLabel", "fields": {"width": 0.38, "height": 0.075, "plate": "Front Plate"}}]},
  {"name": "Rear", "components": [{"type": "TextMesh", "fields": {"fontSize": 10, "characterSize": 0.075}},
    {"type": "PlateLabel", "fields": {"width": 0.38, "height": 0.075, "source": "Front", "plate": "Rear Plate"}}]}
]})";

struct PlateLabelTest : ProfileTest {
    TextMesh* front = nullptr;
    TextMesh* rear = nullptr;
    void SetUp() override {
        ProfileTest::SetUp();
        scene(kPlates);
        tw.frames(1);
        front = comp<TextMesh>("Front");
        rear = comp<TextMesh>("Rear");
    }
    // Sets the text the way typing would, then gives the label one frame to clean and fit it.
    void type(const std::string& text) {
        front->text = text;
        tw.frames(1);
    }
    // Width and height of the glyphs as they are drawn.
    static Vec3 drawnSize(const TextMesh& tm) {
        // Measures the mesh that is really built, not the character size. Extents are half sizes,
        // hence the doubling, and a mesh without glyphs counts as zero.
        Mesh m;
        buildTextMeshGlyphs(tm, m);
        return m.empty() ? Vec3{0, 0, 0} : m.bounds().extents() * 2.0f;
    }
};

TEST(PlateLabelClean, OddTextBecomesOneShortLine) {
    // Control characters vanish without leaving a space, outer spaces go and inner runs shrink to
    // one, and broken UTF-8 bytes are dropped. The limit of 12 counts letters, not bytes: thirteen
    // two-byte letters are cut to twelve, which is 24 bytes. Some literals are split because a hex
    // escape would otherwise swallow a following A or B as further digits.
    struct Case {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"", ""},
        {"PK 42", "PK 42"},
        {"AB\nCD\r\t", "ABCD"},
        {"\x01X\x7f"
         "Y\x1b",
         "XY"},
        {"  A   B  ", "A B"},
        {"\xff\xfe"
         "AB\xc3",
         "AB"},
        {"\xc3\x86\xc3\x98\xc3\x85 \xe6\x9d\xb1", "\xc3\x86\xc3\x98\xc3\x85 \xe6\x9d\xb1"}, // kept as letters
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", "ABCDEFGHIJKL"},
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
         "\xc3\xa9",
         "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlateLabel::clean(c.typed), c.shown) << "typed \"" << c.typed << "\"";
}

TEST_F(PlateLabelTest, ShortTextKeepsItsSizeAndLongTextShrinksIntoThePlate) {
    // Without a font each width would be 0, and the upper limits below would pass without testing
    // anything.
    ASSERT_FALSE(drawnSize(*front).x == 0) << "no font to draw plate text with";
    EXPECT_FLOAT_EQ(front->characterSize, 0.075f);
    for (const char* wide :
         {"WWWWWWWWWWWW", "MMMM MMMM MM", "\xc3\x86\xc3\x86\xc3\x86\xc3\x86\xc3\x86\xc3\x86\xc3\x86"}) {
        type(wide);
        Vec3 size = drawnSize(*front);
        EXPECT_LT(front->characterSize, 0.075f) << wide;
        EXPECT_LE(size.x, 0.38f + 1e-4f) << wide;
        EXPECT_LE(size.y, 0.075f + 1e-4f) << wide;
        // The lower limit matters as well: a label shrunk to almost nothing would also fit the
        // plate.
        EXPECT_GT(size.x, 0.3f) << wide << ": shrunk further than it needed";
    }
    // Short text after long has to return to the full 0.075, so the fit must start from the
    // original size and not from the last shrunken one.
    type("A");
    EXPECT_FLOAT_EQ(front->characterSize, 0.075f);
}

TEST_F(PlateLabelTest, RearPlateRepeatsTheFrontCleanedAndEmptyTextDrawsNothing) {
    EXPECT_EQ(rear->text, "STS");
    type("XY\n12\x07");
    // A second frame, so the rear label can copy the front's cleaned text whichever of the two
    // updates first.
    tw.frames(1);
    EXPECT_EQ(front->text, "XY12");
    EXPECT_EQ(rear->text, "XY12");
    type("");
    tw.frames(1);
    EXPECT_EQ(rear->text, "");
    EXPECT_EQ(drawnSize(*rear).x, 0);
}

TEST_F(PlateLabelTest, TextIsDarkOnALightPlateAndLightOnADarkOne) {
    // The scene gives neither label its own colours, so the rear label's values serve for checking
    // the front as well.
    auto* label = comp<PlateLabel>("Rear");
    EXPECT_EQ(front->color, label->darkText);
    EXPECT_EQ(rear->color, label->darkText);
    // Swaps the picture inside the material already on the plate. Only the rear plate changes, so
    // the front text must stay dark.
    comp<MeshRenderer>("Rear Plate")
        ->sharedMaterial()
        ->setMainTexture(RenderAssets::texture("textures/plates/plate_02_classic.png"));
    tw.frames(1);
    EXPECT_EQ(rear->color, label->lightText);
    EXPECT_EQ(front->color, label->darkText);
    // A whole new material on the plate counts as much as a new picture.
    auto euro = std::make_shared<Material>();
    euro->setMainTexture(RenderAssets::texture("textures/plates/plate_00_euro.png"));
    comp<MeshRenderer>("Rear Plate")->setSharedMaterial(euro);
    tw.frames(1);
    EXPECT_EQ(rear->color, label->darkText);
}

} // namespace
