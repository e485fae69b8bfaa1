// Tag and type lookups are served from indexes the world keeps; every change
// that can alter an answer must show in the very next lookup.
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "support/TestWorld.h"

using namespace eng;

namespace {
struct Probe : Component {};
// Lets the cases check that a lookup by Probe also finds a component added as a derived type.
struct SubProbe : Probe {};
} // namespace

// Runs each change on a fresh world where A and B, created in that order, both carry the tag and a
// Probe. Lookups before the change fill the indexes, so a stale entry would be caught afterwards.
// The tag and type lookups must then agree on the first object and on the number found, and
// lookupVersion must have moved.
TEST(LookupIndex, EveryChangeShowsInTheNextLookup) {
    struct Case {
        const char* what;
        // Makes the change on a world whose indexes were just filled; returns
        // the object the lookups should now find first (or null).
        std::function<GameObject*(World&, GameObject* a, GameObject* b)> change;
    } cases[] = {
        {"first object deactivated",
         [](World&, GameObject* a, GameObject* b) {
             a->setActive(false);
             return b;
         }},
        {"first object destroyed",
         [](World& w, GameObject* a, GameObject* b) {
             w.destroyImmediate(a);
             return b;
         }},
        {"first object moved under an inactive parent",
         [](World& w, GameObject* a, GameObject* b) {
             GameObject* off = w.createObject("Off");
             off->setActive(false);
             // The active flag of a itself is not touched; it becomes inactive through its new
             // parent, so reparenting has to show in the lookups as well.
             a->transform()->setParent(off->transform());
             return b;
         }},
        {"both lose the tag and the probe",
         [](World& w, GameObject* a, GameObject* b) {
             for (GameObject* g : {a, b}) {
                 g->setTag("Untagged");
                 w.destroy(g->getComponent<Probe>());
             }
             w.frame(0.01f); // component removal lands at the end of a frame
             return static_cast<GameObject*>(nullptr);
         }},
        {"the earlier object is found first when it gains tag and probe later",
         [](World& w, GameObject* a, GameObject* b) {
             a->setTag("Untagged");
             w.destroy(a->getComponent<Probe>());
             w.frame(0.01f);
             // These lookups refill the indexes while a has neither tag nor probe. When a gains
             // both again it must come ahead of b, because object order decides and not the order
             // of tagging.
             EXPECT_EQ(w.findWithTag("Wanted"), b);
             EXPECT_EQ(w.findObjectOfType<Probe>()->gameObject(), b);
             a->setTag("Wanted");
             a->addComponent<SubProbe>();
             return a;
         }},
        {"an earlier object gains tag and probe after both went inactive",
         [](World& w, GameObject* a, GameObject* b) {
             // Both keep their tag and probe but drop out of the default lookups, so c is the only
             // match although it was created last.
             a->setActive(false);
             b->setActive(false);
             GameObject* c = w.createObject("C");
             c->setTag("Wanted");
             c->addComponent<SubProbe>(); // found through its base type
             return c;
         }},
    };
    for (const Case& k : cases) {
        testing_support::TestWorld tw;
        World& w = tw.world;
        GameObject* a = w.createObject("A");
        GameObject* b = w.createObject("B");
        for (GameObject* g : {a, b}) {
            g->setTag("Wanted");
            g->addComponent<Probe>();
        }
        // Fill the indexes before the change.
        ASSERT_EQ(w.findWithTag("Wanted"), a) << k.what;
        ASSERT_EQ(w.findObjectOfType<Probe>()->gameObject(), a) << k.what;
        // Read after the indexes were filled, so a later difference comes from what the case did
        // and not from that first fill.
        const auto before = w.lookupVersion();

        GameObject* expected = k.change(w, a, b);
        EXPECT_NE(w.lookupVersion(), before) << k.what << ": components cannot tell the answer changed";
        EXPECT_EQ(w.findWithTag("Wanted"), expected) << k.what;
        Probe* p = w.findObjectOfType<Probe>();
        // p is null in the case where both objects lose their probe, hence the test before
        // gameObject is called.
        EXPECT_EQ(p ? p->gameObject() : nullptr, expected) << k.what;
        // Both lists hold active objects only. With a deactivated each has one entry, b; with tag
        // and probe removed from both objects each is empty.
        size_t active = w.findObjectsOfType<Probe>().size();
        EXPECT_EQ(active, w.findObjectsWithTag("Wanted").size()) << k.what;
    }
}

TEST(LookupIndex, InactiveObjectsStayFindableWhenAsked) {
    testing_support::TestWorld tw;
    World& w = tw.world;
    GameObject* a = w.createObject("A");
    a->addComponent<Probe>();
    a->setActive(false);
    EXPECT_EQ(w.findObjectOfType<Probe>(), nullptr);
    // Passing true includes inactive objects; the default lookup above answers null although the
    // component still exists.
    ASSERT_NE(w.findObjectOfType<Probe>(true), nullptr);
    EXPECT_EQ(w.findObjectsOfType<Probe>(true).size(), 1u);
    a->setActive(true);
    EXPECT_EQ(w.findObjectsOfType<Probe>().size(), 1u) << "reactivation shows without a rebuild";
    // Order is object order, not the order components arrived in.
    GameObject* z = w.createObject("Z");
    GameObject* y = w.createObject("Y");
    // y gets its probe before z, yet z must come first because Z was created first. The object
    // from the start of the test keeps index 0.
    y->addComponent<Probe>();
    z->addComponent<Probe>();
    auto all = w.findObjectsOfType<Probe>();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1]->gameObject(), z);
    EXPECT_EQ(all[2]->gameObject(), y);
}
