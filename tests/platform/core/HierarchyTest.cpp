#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "support/TestWorld.h"

using namespace eng;

namespace {
void near3(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}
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
    near3(child->localPosition(), {-2.5f, 0, -5}); // (world - parent) unrotated, unscaled
    child->setParent(nullptr, true);
    near3(child->position(), {0, 0, 5});

    child->setParent(parent, false);
    near3(child->localPosition(), {0, 0, 5});
    near3(child->position(), {20, 0, 0}); // +Z turned to +X, doubled
    near3(child->forward(), {1, 0, 0});

    near3(parent->transformPoint({0, 0, 1}), {12, 0, 0});
    near3(parent->inverseTransformPoint({12, 0, 0}), {0, 0, 1});
    near3(parent->transformDirection({0, 0, 1}), {1, 0, 0});
    near3(parent->inverseTransformDirection({1, 0, 0}), {0, 0, 1});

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
    root->transform()->walk([&](Transform& t) { order.push_back(t.gameObject()->name()); });
    EXPECT_EQ(order, (std::vector<std::string>{"root", "b", "a", "deep"}));

    EXPECT_EQ(tw.world.findPath("root/a/deep"), deep);
    EXPECT_EQ(tw.world.find("deep"), deep);
    EXPECT_EQ(tw.world.findWithTag("Player"), deep);
    EXPECT_EQ(root->getComponentInChildren<Marker>()->value, 7);
    EXPECT_EQ(deep->getComponentInParent<Transform>(), deep->transform());

    a->setActive(false);
    EXPECT_FALSE(deep->activeInHierarchy());
    EXPECT_TRUE(deep->activeSelf());
    EXPECT_EQ(tw.world.find("deep"), nullptr);         // find sees active objects only
    EXPECT_EQ(tw.world.findPath("root/a/deep"), deep); // paths see them all
    EXPECT_EQ(root->getComponentInChildren<Marker>(), nullptr);
    EXPECT_NE(root->getComponentInChildren<Marker>(true), nullptr);
    EXPECT_EQ(tw.world.findObjectOfType<Marker>(), nullptr);
    EXPECT_NE(tw.world.findObjectOfType<Marker>(true), nullptr);
}
