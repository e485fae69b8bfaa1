/*
 * Checks where transforms put objects in a parent chain and how the world and its objects look
 * each other up. One test follows a child through re-parenting and moves, one queries a small tree
 * before and after a branch is switched off, and one compares poses given in another object's
 * frame with the same result worked out through world space. Steps within a test build on each
 * other, so expected positions depend on the moves before them. Angles are in degrees, and a yaw
 * of 90 turns +Z to +X.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "support/TestWorld.h"

using namespace eng;

namespace {
// Allows for the rounding that rotations leave behind.
void near3(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}
// Only one object in the tree carries this type, so a lookup that finds it can have found no
// other.
struct Marker : Component {
    int value = 0;
};
} // namespace

TEST(Hierarchy, ParentingKeepsOrDropsWorldPlacement) {
    testing_support::TestWorld tw;
    auto* parent = tw.world.createObject("p")->transform();
    parent->setPosition({10, 0, 0});
    parent->setEulerAngles({0, 90, 0});
    parent->setLocalScale({2, 2, 2});
    auto* child = tw.world.createObject("c")->transform();
    child->setPosition({0, 0, 5});

    child->setParent(parent, true);
    near3(child->position(), {0, 0, 5});
    // The offset (-10, 0, 5) with the 90 degree yaw undone is (-5, 0, -10), and halving it for the
    // scale gives this.
    near3(child->localPosition(), {-2.5f, 0, -5}); // (world - parent) unrotated, unscaled
    child->setParent(nullptr, true);
    near3(child->position(), {0, 0, 5});

    // With false the local numbers stay and the world placement changes: 5 ahead is doubled to 10,
    // turned to +X and added to the parent's 10.
    child->setParent(parent, false);
    near3(child->localPosition(), {0, 0, 5});
    near3(child->position(), {20, 0, 0}); // +Z turned to +X, doubled
    near3(child->forward(), {1, 0, 0});

    near3(parent->transformPoint({0, 0, 1}), {12, 0, 0});
    near3(parent->inverseTransformPoint({12, 0, 0}), {0, 0, 1});
    // Directions are only rotated. The parent's scale of 2 and its position play no part, so the
    // length stays 1.
    near3(parent->transformDirection({0, 0, 1}), {1, 0, 0});
    near3(parent->inverseTransformDirection({1, 0, 0}), {0, 0, 1});

    // Moves along the child's own forward axis in world units: x goes from 20 to 21, not 22,
    // despite the parent's scale.
    child->translate({0, 0, 1}, Space::Self);
    near3(child->position(), {21, 0, 0});
    child->translate({0, 1, 0}, Space::World);
    near3(child->position(), {21, 1, 0});
    child->lookAt(Vec3{21, 1, 10});
    near3(child->forward(), {0, 0, 1});
    child->rotate({0, 90, 0}, Space::World);
    near3(child->forward(), {1, 0, 0});
}

TEST(Hierarchy, ChildrenOrderLookupsAndComponents) {
    testing_support::TestWorld tw;
    auto* root = tw.world.createObject("root");
    auto* a = tw.world.createObject("a", root->transform());
    auto* b = tw.world.createObject("b", root->transform());
    auto* deep = tw.world.createObject("deep", a->transform());
    deep->setTag("Player");
    deep->addComponent<Marker>()->value = 7;
    b->transform()->setAsFirstSibling();
    EXPECT_EQ(root->transform()->getChild(0), b->transform());

    std::vector<std::string> order;
    // Visits a parent before its children and finishes one branch before the next, in sibling
    // order, so b now comes ahead of a.
    root->transform()->walk([&](Transform& t) { order.push_back(t.gameObject()->name()); });
    EXPECT_EQ(order, (std::vector<std::string>{"root", "b", "a", "deep"}));

    EXPECT_EQ(tw.world.findPath("root/a/deep"), deep);
    EXPECT_EQ(tw.world.find("deep"), deep);
    EXPECT_EQ(tw.world.findWithTag("Player"), deep);
    EXPECT_EQ(root->getComponentInChildren<Marker>()->value, 7);
    // The search starts at the object itself, so it finds deep's own transform and not that of a.
    EXPECT_EQ(deep->getComponentInParent<Transform>(), deep->transform());

    a->setActive(false);
    EXPECT_FALSE(deep->activeInHierarchy());
    EXPECT_TRUE(deep->activeSelf());
    EXPECT_EQ(tw.world.find("deep"), nullptr);         // find sees active objects only
    EXPECT_EQ(tw.world.findPath("root/a/deep"), deep); // paths see them all
    EXPECT_EQ(root->getComponentInChildren<Marker>(), nullptr);
    // Passing true takes in inactive objects, which the call above skips.
    EXPECT_NE(root->getComponentInChildren<Marker>(true), nullptr);
    EXPECT_EQ(tw.world.findObjectOfType<Marker>(), nullptr);
    EXPECT_NE(tw.world.findObjectOfType<Marker>(true), nullptr);
}

// A pose given in an ancestor's frame lands where the world path puts it, for
// plain chains (worked down the parents) and for scaled ones or a frame that
// is not above (through the world); on a plain chain it does not change when
// only the ancestor moves.
TEST(Hierarchy, PlacementInAnAncestorsFrameMatchesTheWorldPath) {
    struct Case {
        const char* name;
        Vec3 bodyScale, midScale;
        bool frameAbove;
    };
    const Case cases[] = {
        {"plain chain", {1, 1, 1}, {1, 1, 1}, true},
        {"scaled middle", {1, 1, 1}, {1, 2, 0.5f}, true},
        {"scaled body", {2, 2, 2}, {1, 1, 1}, true},
        {"frame beside", {1, 1, 1}, {1, 1, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TestWorld tw;
        Transform* body = tw.world.createObject("body")->transform();
        Transform* other = tw.world.createObject("other")->transform();
        Transform* mid = tw.world.createObject("mid", body)->transform();
        Transform* leaf = tw.world.createObject("leaf", mid)->transform();
        body->setLocalScale(c.bodyScale);
        mid->setLocalPosition({0.3f, -0.2f, 1.1f});
        mid->setLocalRotation(Quat::euler(10, 35, -5));
        mid->setLocalScale(c.midScale);
        leaf->setLocalPosition({0.75f, 0.4f, 1.2f});
        leaf->setLocalRotation(Quat::euler(0, 20, 0));
        Transform* frame = c.frameAbove ? body : other;
        const Vec3 pos{-0.7f, 0.1f, 1.3f};
        const Quat rot = Quat::euler(15, -25, 40);

        Vec3 lastLocal;
        Quat lastTurn;
        // The second pass moves and turns the body but leaves the other object where it was.
        for (int move = 0; move < 2; ++move) {
            SCOPED_TRACE(move);
            body->setPositionAndRotation({12.5f + 31.0f * float(move), 0.4f, -7.25f + 3.0f * float(move)},
                                         Quat::euler(3, 70 + 41.0f * float(move), -2));
            other->setPositionAndRotation({-4, 1, 9}, Quat::euler(0, -30, 0));

            // The reference result: take the point to world space, then undo the frame's position
            // and rotation. The frame's scale is left out, so distances stay in world units even
            // when the body is scaled by 2.
            Vec3 through =
                frame->rotation().inverse() * (leaf->transformPoint({0.1f, 0.2f, 0.3f}) - frame->position());
            near3(leaf->pointIn(*frame, {0.1f, 0.2f, 0.3f}), through);

            leaf->setPoseIn(*frame, pos, rot);
            near3(leaf->position(), frame->position() + frame->rotation() * pos);
            // A quaternion and its negative are the same rotation, so the turns are compared by
            // what they do to a vector with three different components.
            Vec3 want = (frame->rotation() * rot) * Vec3{1, 2, 3}, got = leaf->rotation() * Vec3{1, 2, 3};
            near3(got, want);
            // Exact equality holds only on the plain chain, where the local pose comes from the
            // unchanged links between body and leaf. Going through world coordinates could round
            // differently after the move. The first pass has no earlier pose to compare with.
            if (c.frameAbove && c.bodyScale == Vec3{1, 1, 1} && c.midScale == Vec3{1, 1, 1} && move == 1) {
                EXPECT_EQ(leaf->localPosition(), lastLocal) << "the body moved, the pose on it did not";
                EXPECT_EQ(leaf->localRotation(), lastTurn);
            }
            lastLocal = leaf->localPosition();
            lastTurn = leaf->localRotation();
        }
    }
}
