// Rectangle and ring-arc meshes, their animators and the caption cross-fade.
#include <vector>

#include "ShowroomFixture.h"
#include "platform/core/Transform.h"
#include "platform/geometry/Mesh.h"
#include "platform/geometry/MeshFilter.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Text.h"
#include "showroom/MeshAnims.h"
#include "showroom/PanelExtras.h"
#include "showroom/PrimitiveBase.h"

using namespace showroom;
using eng::Vec3;
using showroomtest::ShowroomWorld;

namespace {

// Compares generated panel meshes with vertex, index and texture coordinate lists worked out by
// hand, then runs the animators that draw those meshes in and out. The animators take the sizes
// found in the scene as their end values during the first frame and shrink the pieces to nothing,
// so a test must set the sizes before that frame. The caption fade is sampled on both sides of its
// midpoint. Vertices are compared within 1e-4, and a wrong count ends the comparison before any
// element is read.
void expectVerts(const std::vector<Vec3>& got, const std::vector<Vec3>& want, const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-4f) << what << " vertex " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-4f) << what << " vertex " << i;
        EXPECT_NEAR(got[i].z, want[i].z, 1e-4f) << what << " vertex " << i;
    }
}

TEST(RectMesh, ExtentsFollowTheirAlignment) {
    struct Case {
        PivotAlign width, length;
        Vec3 offset;
        std::vector<Vec3> verts;
    };
    // Width 2 runs along x and length 4 along z. Center spreads the extent evenly around the
    // offset, Left starts at it and Right ends at it: with Right and a z offset of 1 the length
    // covers 1 - 4 = -3 up to 1.
    const Case cases[] = {
        {PivotAlign::Center, PivotAlign::Center, {}, {{-1, 0, -2}, {1, 0, -2}, {-1, 0, 2}, {1, 0, 2}}},
        {PivotAlign::Center, PivotAlign::Left, {}, {{-1, 0, 0}, {1, 0, 0}, {-1, 0, 4}, {1, 0, 4}}},
        {PivotAlign::Right,
         PivotAlign::Right,
         {0, 0.5f, 1},
         {{-2, 0.5f, -3}, {0, 0.5f, -3}, {-2, 0.5f, 1}, {0, 0.5f, 1}}},
    };
    for (const Case& c : cases) {
        ShowroomWorld w;
        auto* go = w.make("Bar");
        auto* rect = go->addComponent<RectMesh>();
        rect->m_Width = 2;
        rect->widthAlign = c.width;
        rect->lengthAlign = c.length;
        rect->offset = c.offset;
        // No frame runs in this test, so the mesh read next is the one this call builds; the
        // fields it depends on have to be set first.
        rect->setLength(4);
        const eng::Mesh& m = *go->getComponent<eng::MeshFilter>()->mesh;
        expectVerts(m.vertices(), c.verts, "rect");
        // Two triangles share the diagonal from vertex 0 to vertex 3.
        EXPECT_EQ(m.triangles(), (std::vector<uint32_t>{0, 2, 3, 0, 3, 1}));
        EXPECT_EQ(m.uv().size(), 4u);
    }
}

TEST(RingMesh, BuildsAtLeastOneSegmentAndPlacesBothEdges) {
    ShowroomWorld w;
    auto* one = w.make("One")->addComponent<RingMesh>();
    // Zero is treated as one segment: an inner and an outer vertex at both ends make 4, and two
    // triangles make 6 indices.
    one->segment = 0;
    one->InitMesh();
    const eng::Mesh& m1 = *one->meshFilter->mesh;
    EXPECT_EQ(m1.vertices().size(), 4u);
    EXPECT_EQ(m1.indices().size(), 6u);
    EXPECT_EQ(m1.uv().size(), 4u);

    auto* ring = w.make("Ring")->addComponent<RingMesh>();
    ring->segment = 2;
    ring->_ringRadius = 10;
    ring->ringWidth = 2;
    ring->InitMesh();
    // Two segments over 90 degrees put edges at 0, 45 and 90. The width is centred on the radius,
    // so the inner edge lies at 10 - 1 = 9 and the outer at 10 + 1 = 11, starting on x and turning
    // towards z.
    ring->setAngleEnd(90);
    const float c = std::cos(45 * eng::mathf::Deg2Rad);
    expectVerts(ring->meshFilter->mesh->vertices(),
                {{9, 0, 0}, {11, 0, 0}, {9 * c, 0, 9 * c}, {11 * c, 0, 11 * c}, {0, 0, 9}, {0, 0, 11}},
                "ring");
    // Neighbouring segments share an edge, so the second six indices are the first six plus 2.
    EXPECT_EQ(ring->triangles, (std::vector<int>{0, 2, 3, 0, 3, 1, 2, 4, 5, 2, 5, 3}));
    // Vertex 4 is the inner one on the last edge: u is 0 on the inner side and v reaches 1 at the
    // end of the arc.
    EXPECT_EQ(ring->uvs[4], (eng::Vec2{0, 1}));
}

TEST(MeshAnims, DrawInToTheSizesFoundAtStartAndBackToNothing) {
    ShowroomWorld w;
    auto* root = w.make("Panel");
    auto* rectAnim = root->addComponent<RectMeshAnim>();
    auto* ringAnim = root->addComponent<RingMeshAnim>();
    auto* textAnim = root->addComponent<TextMeshAnim>();
    auto* bar = w.make("Bar", root->transform())->addComponent<RectMesh>();
    bar->m_Width = 1;
    bar->setLength(3);
    auto* arc = w.make("Arc", root->transform())->addComponent<RingMesh>();
    arc->_ringRadius = 1;
    arc->ringWidth = 0.2f;
    arc->setAngleBegin(30);
    arc->setAngleEnd(120);
    auto* label = w.make("Label", root->transform());
    label->addComponent<eng::TextMesh>();
    label->transform()->setLocalScale({0.5f, 0.5f, 0.5f});
    // This frame stores 3, 120 and 0.5 as the sizes to return to and then collapses the pieces.
    w.frames(1);
    EXPECT_FLOAT_EQ(bar->length(), 0.0f);
    EXPECT_FLOAT_EQ(arc->AngleBegin(), 0.0f);
    EXPECT_FLOAT_EQ(arc->AngleEnd(), 0.0f);
    EXPECT_EQ(label->transform()->localScale(), (Vec3{0, 0, 0}));
    EXPECT_FLOAT_EQ(ringAnim->endAngles[0], 120.0f);

    for (MeshAnimBase* a : std::vector<MeshAnimBase*>{rectAnim, ringAnim, textAnim})
        a->StartAnimation(true);
    w.run(0.79f); // longest time plus longest delay
    EXPECT_FLOAT_EQ(bar->length(), 3.0f);
    EXPECT_FLOAT_EQ(arc->AngleEnd(), 120.0f);
    EXPECT_FLOAT_EQ(arc->AngleBegin(), 0.0f) << "the scene's begin angle is gone for good";
    EXPECT_EQ(label->transform()->localScale(), (Vec3{0.5f, 0.5f, 0.5f}));

    for (MeshAnimBase* a : std::vector<MeshAnimBase*>{rectAnim, ringAnim, textAnim})
        a->StartAnimation(false);
    w.run(0.25f);
    EXPECT_GT(bar->length(), 0.0f) << "no piece takes less than 0.3 s";
    // Together with the 0.25 s before, this makes 0.8 s, just past the 0.79 s allowed for the way
    // in.
    w.run(0.55f);
    EXPECT_FLOAT_EQ(bar->length(), 0.0f);
    EXPECT_FLOAT_EQ(arc->AngleEnd(), 0.0f);
}

TEST(TweenText, ShowsTheNewCaptionHalfwayAndIsOpaqueAtTheEnd) {
    ShowroomWorld w;
    auto* go = w.make("Caption");
    auto* text = go->addComponent<eng::Text>();
    text->text = "OFF";
    auto* tt = go->addComponent<TweenText>();
    w.frames(1);
    tt->TweenTo("ON");
    // The samples fall at 0.9, 1.1 and 2.0 s, around a midpoint near 1 s.
    w.run(0.9f);
    EXPECT_EQ(text->text, "OFF");
    // The caption may change only while it is almost transparent, or the swap would be visible.
    EXPECT_LT(text->color.a, 0.2f);
    w.run(0.2f);
    EXPECT_EQ(text->text, "ON");
    w.run(0.9f);
    EXPECT_FLOAT_EQ(text->color.a, 1.0f);
}

} // namespace
