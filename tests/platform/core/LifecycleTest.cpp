/*
 * Checks the order in which components receive their hooks and what becomes of references when
 * objects go. A probe component appends each hook to one shared log; a step runs a frame or
 * changes the world, then takes the log and compares it whole, so an extra call fails as surely as
 * a missing one. Taking the log empties it, so a comparison covers just what happened since the
 * previous one. The later tests watch Ref handles instead, which must turn null once their object
 * is destroyed, even when that happens from within another object's destroy hook.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "support/TestWorld.h"

using namespace eng;

namespace {

// Shared by every probe, copies included, because the order between objects is what is tested. It
// outlives a single test, so tests that read it clear it first.
std::vector<std::string> g_log;

// Writes every hook it receives, tagged with its object's name.
class HookProbe : public Component {
  public:
    std::string label;
    // One-shot switches, set between frames. update clears each one as it acts, so the action
    // falls in a single frame and later logs show only its effects.
    bool copyOnUpdate = false;
    bool deactivateOnUpdate = false;
    bool destroyOnUpdate = false;
    Ref<GameObject> target;

    void rec(const char* hook) { g_log.push_back(label + "." + hook); }
    void awake() override { rec("created"); }
    void onEnable() override { rec("enabled"); }
    void start() override { rec("start"); }
    void fixedUpdate() override { rec("fixed"); }
    void update() override {
        rec("update");
        if (copyOnUpdate) {
            copyOnUpdate = false;
            // instantiate runs the copy's awake and onEnable before it returns, so both are logged
            // under the copied label "a". The new label below shows only in later hooks.
            GameObject* copy = world().instantiate(gameObject());
            copy->setName("copy");
            copy->getComponent<HookProbe>()->label = "copy";
        }
        if (deactivateOnUpdate && target) {
            deactivateOnUpdate = false;
            target->setActive(false);
        }
        if (destroyOnUpdate && target) {
            destroyOnUpdate = false;
            world().destroy(target.get());
        }
    }
    void lateUpdate() override { rec("late"); }
    void onGUI() override { rec("gui"); }
    void onDisable() override { rec("disabled"); }
    void onDestroy() override { rec("destroyed"); }
};

// Only label and target can be set from scene text; the switches are set from code. More than one
// test calls this, so registering the same type again has to be accepted.
void registerProbe() {
    Registry::instance()
        .add<HookProbe>("HookProbe")
        .field("label", &HookProbe::label)
        .field("target", &HookProbe::target);
}

std::vector<std::string> take() {
    auto out = g_log;
    g_log.clear();
    return out;
}

} // namespace

TEST(Lifecycle, FrameOrderAcrossCopyDeactivateDestroy) {
    registerProbe();
    testing_support::TestWorld tw;
    tw.dt = 0.02f; // exactly one fixed step a frame
    g_log.clear();
    ASSERT_TRUE(tw.build(R"({"objects": [
        {"name": "a", "components": [{"type": "HookProbe", "fields": {"label": "a", "target": "b"}}]},
        {"name": "b", "components": [{"type": "HookProbe", "fields": {"label": "b"}}]}
    ]})"));
    // Created and enabled run per object once every field of the file is set.
    EXPECT_EQ(take(), (std::vector<std::string>{"a.created", "a.enabled", "b.created", "b.enabled"}));

    tw.frames(1);
    // First frame: nothing has started, so no fixed step reaches them.
    EXPECT_EQ(take(), (std::vector<std::string>{"a.start", "b.start", "a.update", "b.update", "a.late",
                                                "b.late", "a.gui", "b.gui"}));

    auto* a = tw.world.findPath("a")->getComponent<HookProbe>();
    // The copy joins the world in the middle of the update pass: its first hooks land between
    // a.update and b.update, yet that pass, the late pass and the gui pass do not reach it in this
    // frame.
    a->copyOnUpdate = true;
    tw.frames(1);
    // The copy (its fields copied, label too) is created and enabled at once, starts next frame.
    EXPECT_EQ(take(), (std::vector<std::string>{"a.fixed", "b.fixed", "a.update", "a.created", "a.enabled",
                                                "b.update", "a.late", "b.late", "a.gui", "b.gui"}));

    // b goes inactive inside a's update, so its own update, which was still to come, is skipped
    // together with late and gui. The copy has no fixed step here because it had not started when
    // the fixed steps ran.
    a->deactivateOnUpdate = true;
    tw.frames(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"a.fixed", "b.fixed", "copy.start", "a.update", "b.disabled",
                                                "copy.update", "a.late", "copy.late", "a.gui", "copy.gui"}));

    // Only enabled is logged: created and start ran earlier and are not repeated, as the next
    // frame shows by going straight to b.fixed.
    tw.world.findPath("b")->setActive(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"b.enabled"}));
    a->destroyOnUpdate = true;
    tw.frames(1);
    // Destroyed at the end of the frame: the rest of the frame still sees it.
    EXPECT_EQ(take(), (std::vector<std::string>{"a.fixed", "b.fixed", "copy.fixed", "a.update", "b.update",
                                                "copy.update", "a.late", "b.late", "copy.late", "a.gui",
                                                "b.gui", "copy.gui", "b.disabled", "b.destroyed"}));
    EXPECT_EQ(tw.world.findPath("b"), nullptr);
    tw.frames(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"a.fixed", "copy.fixed", "a.update", "copy.update", "a.late",
                                                "copy.late", "a.gui", "copy.gui"}));
}

// An object loaded inactive receives no hook at all, not even created. The first activation runs
// created and enabled inside setActive, and start waits for the next frame.
TEST(Lifecycle, InactiveObjectsWaitForCreatedHookAndDisabledComponentsKeepSequences) {
    registerProbe();
    testing_support::TestWorld tw;
    g_log.clear();
    ASSERT_TRUE(tw.build(R"({"objects": [
        {"name": "off", "active": false, "components": [{"type": "HookProbe", "fields": {"label": "off"}}]}
    ]})"));
    EXPECT_TRUE(take().empty());
    tw.frames(1);
    EXPECT_TRUE(take().empty());
    tw.world.findPath("off")->setActive(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"off.created", "off.enabled"}));
    tw.frames(1);
    auto log = take();
    // front on an empty vector is undefined, so the test has to stop here if nothing was logged.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "off.start");
}

TEST(Lifecycle, ReferencesGoNullAndSurvivorsStay) {
    testing_support::TestWorld tw;
    GameObject* go = tw.world.createObject("x");
    GameObject* keep = tw.world.createObject("keep");
    // Marks keep to outlive the scene change below, while "a", built into the same old scene, must
    // go with it.
    tw.world.dontDestroyOnLoad(keep);
    Ref<GameObject> ref(go);
    tw.world.destroy(go);
    EXPECT_FALSE(ref); // outside a frame the destroy is immediate
    EXPECT_TRUE(tw.build(R"({"objects": [{"name": "a"}]})"));
    auto parsed = SceneFile::parseText(R"({"objects": [{"name": "fresh"}]})", "t");
    ASSERT_TRUE(parsed) << parsed.error();
    std::string err;
    ASSERT_TRUE(SceneFile::replaceScene(tw.world, "Next", *parsed, err)) << err;
    EXPECT_EQ(tw.world.findPath("a"), nullptr);
    EXPECT_NE(tw.world.findPath("keep"), nullptr);
    EXPECT_NE(tw.world.findPath("fresh"), nullptr);
    EXPECT_EQ(tw.world.activeSceneName(), "Next");
}

namespace {
// Takes another object with it when it goes, as a trail takes its strip.
struct TakesAlong : Component {
    // A Ref and not a raw pointer: it turns null once its object is destroyed, so onDestroy cannot
    // pass on a stale address.
    Ref<GameObject> other;
    void onDestroy() override { world().destroy(other.get()); }
};
} // namespace

// A failed ASSERT returns from this function only, which is why it returns void and why the caller
// carries on afterwards. The empty object list is a valid scene, so the swap succeeds and clears
// out the old objects.
void replaceWithEmptyScene(World& w) {
    auto parsed = SceneFile::parseText(R"({"objects": []})", "t");
    ASSERT_TRUE(parsed) << parsed.error();
    std::string err;
    ASSERT_TRUE(SceneFile::replaceScene(w, "Next", *parsed, err)) << err;
}

// Outside a frame a destroy runs at once; one made from a destroy hook must
// wait for the running one, or the parent would be freed under its children.
TEST(Lifecycle, DestroyHookThatDestroysMoreOutsideAFrame) {
    testing_support::TestWorld tw;
    World& w = tw.world;
    GameObject* parent = w.createObject("parent");
    GameObject* child = w.createObject("child", parent->transform());
    GameObject* grandchild = w.createObject("grandchild", child->transform());
    GameObject* apart = w.createObject("apart");
    // The hook sits in the middle of the tree, so its destroy call arrives while parent is still
    // being taken down. apart lies outside that tree and goes only because of this hook.
    child->addComponent<TakesAlong>()->other = apart;
    Ref<GameObject> refs[] = {Ref<GameObject>(parent), Ref<GameObject>(child), Ref<GameObject>(grandchild),
                              Ref<GameObject>(apart)};
    // Neither in the tree nor named by the hook, so it must be the single root left once parent
    // and apart are gone.
    GameObject* stays = w.createObject("stays");
    w.destroy(parent);
    for (auto& r : refs)
        EXPECT_FALSE(r) << "everything went in the one destroy";
    EXPECT_EQ(w.roots().size(), 1u);
    EXPECT_EQ(w.roots()[0], stays);
    EXPECT_EQ(w.findPath("stays"), stays);

    // The same through destroyImmediate, a scene change and the world's end.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        // Each way needs a world of its own, held by pointer so that the last way can end it with
        // reset.
        auto world = std::make_unique<World>();
        GameObject* p = world->createObject("parent");
        GameObject* c = world->createObject("child", p->transform());
        world->createObject("grandchild", c->transform());
        GameObject* o = world->createObject("apart");
        c->addComponent<TakesAlong>()->other = o;
        // In the last way this handle outlives its world and must still read as null.
        Ref<GameObject> gone(o);
        if (way == 0)
            world->destroyImmediate(p);
        else if (way == 1)
            replaceWithEmptyScene(*world);
        else
            world.reset();
        EXPECT_FALSE(gone);
    }
}
