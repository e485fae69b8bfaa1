/*
 * Steps a simulated world frame by frame and checks what tweens write, when their callbacks fire
 * and when they end. The fixture owns the world and its frame time; a test creates objects, starts
 * tweens through Tween, advances with run() and reads the targets back. A frame is 0.02 s unless a
 * test sets dt to 0.05 before its first frame, so expected values depend on both the frame count
 * and dt. Where no easing is set the curve is out-quad, 1 - (1 - x)^2, which gives 0.75 at half
 * time. LoopModes builds a separate world for each of its cases.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/core/Registry.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenSystem.h"
#include "support/TestWorld.h"

using eng::Color;
using eng::Ease;
using eng::LoopType;
using eng::Transform;
using eng::Tween;
using eng::Vec3;

namespace {

// A lens-flare-like component with registered fields.
struct Lamp : eng::Component {
    float brightness = 0;
    // An int on purpose: RegisteredFloatField uses it to show that a registered field of another
    // type is refused.
    int level = 0;
};
// A UI-group-like component with a public alpha.
struct Group : eng::Component {
    float alpha = 1;
};
// A label-like component with colour accessors.
struct Label : eng::Component {
    Color color() const { return color_; }
    void setColor(const Color& c) { color_ = c; }
    Color color_{1, 1, 1, 1};
};
// Runs a function in its per-frame update.
struct Hook : eng::Component {
    std::function<void()> fn;
    void update() override {
        // Calling an empty std::function throws, and the component updates before a test has given
        // it anything to run.
        if (fn)
            fn();
    }
};

// The registry is one instance shared by the tests in this process, so the type is added only if
// an earlier test has not done so already. That lets tests call this in any order.
void registerLamp() {
    if (eng::Registry::instance().find("TweenTestLamp"))
        return;
    eng::Registry::instance()
        .add<Lamp>("TweenTestLamp")
        .field("brightness", &Lamp::brightness)
        .field("level", &Lamp::level);
}

struct TweenTest : ::testing::Test {
    testing_support::TestWorld tw;
    // Refers into tw, so it must stay declared after it: members are initialised in declaration
    // order.
    eng::World& world = tw.world;

    // Frame time in seconds. It turns frame counts into time: run(5) is 0.1 s. Tests that want
    // coarser steps overwrite it before running frames.
    TweenTest() { tw.dt = 0.02f; }
    void run(int frames) { tw.frames(frames); }
    Transform* make(const char* name, Transform* parent = nullptr) {
        return world.createObject(name, parent)->transform();
    }
    int active() { return eng::TweenSystem::of(world).activeCount(); }
};

// Compares each axis by itself with non-fatal checks, so one failure reports every axis that is
// off; the label tells apart several calls in one test.
void expectVec(const Vec3& v, const Vec3& want, float tol, const char* what) {
    EXPECT_NEAR(v.x, want.x, tol) << what;
    EXPECT_NEAR(v.y, want.y, tol) << what;
    EXPECT_NEAR(v.z, want.z, tol) << what;
}

// Swatches grow in turn: delay 0.04*i, 0.08 s each, default easing.
TEST_F(TweenTest, StaggeredScaleTweensStartAndFinishOnTime) {
    const int n = 5;
    std::vector<Transform*> swatches;
    int lastDone = 0, doneAtFrame = -1;
    for (int i = 0; i < n; ++i) {
        Transform* t = make("swatch");
        t->setLocalScale({0, 0, 0});
        // This local handle hides the fixture's tw inside the loop body; run() still advances the
        // fixture's world.
        auto tw = Tween::scale(t, 1.0f, 0.08f).setDelay(0.04f * i);
        // Only the last swatch reports completion. Counting as well as noting the frame catches a
        // callback that fires twice.
        if (i == n - 1)
            tw.onComplete([&] { ++lastDone, doneAtFrame = world.frameCount(); });
        swatches.push_back(t);
    }
    // 14 frames are 0.28 s, two frames past the last finish, so the finished values are also seen
    // to hold.
    for (int frame = 1; frame <= 14; ++frame) {
        run(1);
        float now = 0.02f * frame;
        for (int i = 0; i < n; ++i) {
            float s = swatches[i]->localScale().x;
            float begin = 0.04f * i, end = begin + 0.08f;
            SCOPED_TRACE(testing::Message() << "swatch " << i << " at " << now << " s");
            // The margins absorb float rounding. A frame that lands on a swatch's begin matches no
            // branch and is not checked: swatch 1 runs from 0.04 to 0.12 s, so frame 2 is skipped,
            // frames 3 to 5 must lie strictly between, and from frame 6 the scale must be 1.
            if (now < begin - 1e-4f) {
                EXPECT_EQ(s, 0.0f);
            } else if (now > end - 1e-4f) {
                // Exact comparison: the last step has to store the target itself, not an
                // interpolated value close to it.
                EXPECT_EQ(swatches[i]->localScale(), (Vec3{1, 1, 1}));
            } else if (now > begin + 1e-4f) {
                EXPECT_TRUE(s > 0.0f && s < 1.0f) << s;
            }
        }
    }
    EXPECT_EQ(lastDone, 1);
    EXPECT_EQ(doneAtFrame, 12); // 0.04*4 + 0.08 = 0.24 s
}

TEST_F(TweenTest, DefaultEasingIsOutQuadAndSwatchThreeTimesMatch) {
    Transform* first = make("0");
    Transform* third = make("3");
    first->setLocalScale({0, 0, 0});
    third->setLocalScale({0, 0, 0});
    Tween::scale(first, 1.0f, 0.08f);
    Tween::scale(third, 1.0f, 0.08f).setDelay(0.12f);
    run(2); // 0.04 s
    // Half of 0.08 s has passed, and out-quad gives 1 - 0.5 * 0.5 = 0.75. A linear default would
    // give 0.5 here.
    EXPECT_NEAR(first->localScale().x, 0.75f, 1e-4f);
    run(4); // 0.12 s: swatch 3 is just starting
    EXPECT_NEAR(third->localScale().x, 0.0f, 1e-4f);
    run(1); // 0.14 s: a quarter in, out-quad 0.4375
    EXPECT_NEAR(third->localScale().x, 0.4375f, 1e-4f);
    run(2); // 0.18 s
    // 0.06 of 0.08 s gives about 0.94, so the tween must not have finished a frame early.
    EXPECT_LT(third->localScale().x, 1.0f);
    run(1); // 0.20 s
    EXPECT_EQ(third->localScale().x, 1.0f);
}

TEST_F(TweenTest, DelayedTweenLeavesTargetAloneAndStartsFromItsValueThen) {
    Transform* owner = make("owner");
    float value = 5;
    int gets = 0, sets = 0;
    // The comma expressions count each read and write while still passing the value through, so
    // the test can tell when the tween touches its target.
    Tween::to<float>(
        owner, [&] { return ++gets, value; }, [&](float v) { ++sets, value = v; }, 10.0f, 0.2f)
        .setDelay(0.1f)
        .setEase(Ease::Linear);
    run(4); // 0.08 s
    EXPECT_EQ(gets, 0);
    EXPECT_EQ(sets, 0);
    EXPECT_TRUE(Tween::isTweening(owner));
    value = 8; // moved by someone else while the tween waits
    run(1);    // 0.10 s: the delay ends here
    // The start value is read when the delay runs out, not when the tween is created, which is why
    // the 8 set meanwhile counts and the original 5 does not.
    EXPECT_EQ(gets, 1);
    EXPECT_FLOAT_EQ(value, 8.0f);
    run(5); // 0.20 s: half-way from 8 to 10
    EXPECT_NEAR(value, 9.0f, 1e-4f);
    run(5);
    EXPECT_EQ(value, 10.0f);
    // Still one read after the whole run: later steps work from the stored start instead of
    // reading the value back.
    EXPECT_EQ(gets, 1);
    EXPECT_FALSE(Tween::isTweening(owner));
}

// A fade-out started on top of a running fade-in takes over from where the
// fade-in has got to when it first steps, and ends hidden even though the
// fade-in finishes while it runs.
TEST_F(TweenTest, LaterTweenOnSameValueWinsAndEndsAtItsTarget) {
    Group* g = world.createObject("label")->addComponent<Group>();
    g->alpha = 0;
    bool hidden = false;
    Tween::fade(g, 1.0f, 0.5f);
    run(10); // 0.2 s: out-quad(0.4) = 0.64
    EXPECT_NEAR(g->alpha, 0.64f, 1e-4f);
    Tween::fade(g, 0.0f, 0.5f).onComplete([&] { hidden = true; });
    // Next frame the fade-in moves on to out-quad(0.44) first; the fade-out,
    // started after it, reads that as its start.
    const float from = 1 - 0.56f * 0.56f;
    // The fade-out is 0.1 s into its 0.5 s, and out-quad(0.2) = 0.36. It started from 1 - 0.56 *
    // 0.56 = 0.6864, so alpha should be about 0.439.
    run(5); // 0.3 s
    EXPECT_NEAR(g->alpha, from * (1 - 0.36f), 1e-4f);
    // The fade-out is now at out-quad(0.6) = 0.84, leaving about 0.11. If the fade-in's final
    // write came last, alpha would be 1.
    run(10); // 0.5 s: the fade-in finishes this frame, the fade-out still wins
    EXPECT_NEAR(g->alpha, from * (1 - 0.84f), 1e-4f);
    EXPECT_FALSE(hidden);
    run(10); // 0.7 s
    EXPECT_EQ(g->alpha, 0.0f);
    EXPECT_TRUE(hidden);
    EXPECT_EQ(active(), 0);
}

TEST_F(TweenTest, LoopModes) {
    struct Check {
        // A time in seconds and the value expected then. The checks of a case must be in rising
        // time order, because the frame counter only moves forward.
        float at, value;
    };
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        std::vector<Check> checks;
        float endsAt; // < 0: never
        // Compared only when the case ends. An even number of yoyo legs finishes back at 0, an odd
        // number at 10.
        float finalValue;
    } cases[] = {
        {"restart x2", 2, LoopType::Restart, {{0.25f, 2.5f}, {1.25f, 2.5f}, {1.75f, 7.5f}}, 2.0f, 10.0f},
        {"yoyo x2", 2, LoopType::Yoyo, {{0.25f, 2.5f}, {1.0f, 10.0f}, {1.25f, 7.5f}}, 2.0f, 0.0f},
        {"yoyo x3", 3, LoopType::Yoyo, {{1.75f, 2.5f}, {2.25f, 2.5f}}, 3.0f, 10.0f},
        {"yoyo forever", -1, LoopType::Yoyo, {{4.25f, 2.5f}, {5.25f, 7.5f}, {9.0f, 10.0f}}, -1.0f, 0.0f},
        {"restart forever", -1, LoopType::Restart, {{3.5f, 5.0f}, {6.75f, 7.5f}}, -1.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each case starts its clock at zero, so completedAt can be compared
        // directly with endsAt.
        testing_support::TestWorld local;
        local.dt = 0.05f;
        Transform* owner = local.world.createObject("o")->transform();
        float value = 0;
        int completions = 0;
        float completedAt = -1;
        // One leg goes linearly from 0 to 10 in 1 s, so expected values follow from the leg: yoyo
        // at 5.25 s is a quarter into the sixth leg, which runs backwards, giving 7.5.
        Tween::to<float>(
            owner, [&] { return value; }, [&](float v) { value = v; }, 10.0f, 1.0f)
            .setEase(Ease::Linear)
            .setLoops(c.loops, c.type)
            .onComplete([&] { ++completions, completedAt = local.world.time(); });
        int frame = 0;
        for (const auto& chk : c.checks) {
            // The margin stops the loop on the frame meant for the check: without it, rounding in
            // frame * 0.05f could add one frame and shift the value by 0.5.
            while (frame * 0.05f < chk.at - 1e-4f)
                local.frames(1), ++frame;
            EXPECT_NEAR(value, chk.value, 1e-3f) << "at " << chk.at << " s";
        }
        // Runs well past the longest finite case, which ends at 3 s, so a repeated completion or a
        // late write would show up below.
        while (frame < 240)
            local.frames(1), ++frame; // 12 s
        if (c.endsAt < 0) {
            EXPECT_EQ(completions, 0);
            EXPECT_TRUE(Tween::isTweening(owner));
        } else {
            EXPECT_EQ(completions, 1);
            EXPECT_NEAR(completedAt, c.endsAt, 1e-3f);
            EXPECT_EQ(value, c.finalValue);
        }
    }
}

// A swing that restarts itself from its completion callback, as a
// decoration rotating there and back forever would.
TEST_F(TweenTest, YoyoRotationRestartedFromItsCallback) {
    tw.dt = 0.05f;
    Transform* t = make("fan");
    int swings = 0;
    // A named std::function rather than a plain lambda, because the completion callback has to
    // call it again; both are captured by reference and so must outlive the frames that run.
    std::function<void()> swing = [&] {
        Tween::localRotate(t, {0, 90, 0}, 1.0f)
            .setEase(Ease::InOutSine)
            .setLoops(2, LoopType::Yoyo)
            .onComplete([&] {
                ++swings;
                swing();
            });
    };
    swing();
    run(10);
    // 0.5 s into a 1 s leg; in-out-sine is symmetric, so half time is half the angle.
    EXPECT_NEAR(t->localEulerAngles().y, 45.0f, 0.05f);
    run(10);
    EXPECT_NEAR(t->localEulerAngles().y, 90.0f, 0.05f);
    run(10); // 1.5 s: half-way back
    EXPECT_NEAR(t->localEulerAngles().y, 45.0f, 0.05f);
    run(10); // 2 s: back at the start exactly, and the next swing begins
    EXPECT_EQ(swings, 1);
    EXPECT_EQ(t->localRotation().w, 1.0f);
    run(20); // 3 s
    EXPECT_NEAR(t->localEulerAngles().y, 90.0f, 0.05f);
    run(20);
    // 4 s in, the second swing has completed and its callback has started a third, which is the
    // single active tween counted next.
    EXPECT_EQ(swings, 2);
    EXPECT_EQ(eng::TweenSystem::of(world).activeCount(), 1);
}

TEST_F(TweenTest, RotationModes) {
    Transform* shortWay = make("a");
    Transform* spin = make("b");
    shortWay->setLocalEulerAngles({0, 350, 0});
    Tween::localRotate(shortWay, {0, 10, 0}, 1.0f).setEase(Ease::Linear);
    Tween::localRotate(spin, {0, 720, 0}, 1.0f, eng::RotateMode::Euler).setEase(Ease::Linear);
    tw.dt = 0.05f;
    run(5);
    // From 350 to 10 is 20 degrees the short way, and a quarter of that is 5, giving 355.
    EXPECT_NEAR(shortWay->localEulerAngles().y, 355.0f, 0.05f); // through 0, not back through 180
    // Euler mode turns through the full 720 degrees, so a quarter of the time is 180. The short
    // way would see no difference between 0 and 720 and not move.
    EXPECT_NEAR(spin->localEulerAngles().y, 180.0f, 0.05f);
    run(15);
    EXPECT_NEAR(shortWay->localEulerAngles().y, 10.0f, 0.05f);
    EXPECT_NEAR(spin->localEulerAngles().y, 0.0f, 0.05f);
}

TEST_F(TweenTest, KillByHandleAndByTarget) {
    Transform* a = make("a");
    Transform* b = make("b");
    Lamp* lamp = a->gameObject()->addComponent<Lamp>();
    int doneA = 0, doneLamp = 0, doneB = 0;
    auto moveA = Tween::move(a, {10, 0, 0}, 1.0f).setEase(Ease::Linear).onComplete([&] { ++doneA; });
    Tween::to<float>(
        lamp, [&] { return lamp->brightness; }, [&](float v) { lamp->brightness = v; }, 1.0f, 1.0f)
        .onComplete([&] { ++doneLamp; });
    auto moveB = Tween::move(b, {0, 10, 0}, 1.0f).onComplete([&] { ++doneB; });
    run(25); // 0.5 s
    moveA.kill();
    EXPECT_FALSE(moveA.active());
    EXPECT_NEAR(a->position().x, 5.0f, 1e-3f);
    // Takes the clock to 1.5 s, so the lamp's and b's 1 s tweens complete here, each adding one to
    // its counter.
    run(50);
    EXPECT_NEAR(a->position().x, 5.0f, 1e-3f); // stays where it was stopped
    EXPECT_EQ(doneA, 0);

    // Killing by the game object reaches its components' tweens too, and
    // only its own.
    Tween::to<float>(
        lamp, [&] { return lamp->brightness; }, [&](float v) { lamp->brightness = v; }, 0.0f, 1.0f)
        .onComplete([&] { ++doneLamp; });
    Tween::move(a, {0, 0, 0}, 1.0f);
    Tween::move(b, {0, 0, 0}, 1.0f).setDelay(0.5f);
    EXPECT_TRUE(Tween::isTweening(a->gameObject()));
    EXPECT_TRUE(Tween::isTweening(lamp));
    // The two are the lamp's new tween and a's new move; b's, still in its delay, is not counted.
    EXPECT_EQ(Tween::kill(a->gameObject()), 2);
    EXPECT_FALSE(Tween::isTweening(a->gameObject()));
    EXPECT_TRUE(Tween::isTweening(b));
    run(100);
    // The one completion comes from the first lamp tween. The second was killed without
    // completing, so its callback stays silent.
    EXPECT_EQ(doneLamp, 1);
    EXPECT_EQ(b->position(), (Vec3{0, 0, 0}));
    EXPECT_EQ(doneB, 1);
    (void)moveB;
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndState) {
    Transform* t = make("t");
    int done = 0;
    auto h = Tween::localMove(t, {4, 0, 0}, 1.0f).onComplete([&] { ++done; });
    run(10);
    // Only 0.2 s of 1 s has run. Passing true writes the end value and fires the callback, unlike
    // the plain kill in KillByHandleAndByTarget.
    h.kill(true);
    EXPECT_EQ(t->localPosition(), (Vec3{4, 0, 0}));
    EXPECT_EQ(done, 1);
    h.kill(true); // a second kill does nothing
    EXPECT_EQ(done, 1);

    // Still in its delay: a yoyo there and back ends where it started.
    t->setLocalPosition({1, 1, 1});
    Tween::localMove(t, {9, 9, 9}, 1.0f).setDelay(5.0f).setLoops(2, LoopType::Yoyo).onComplete([&] {
        ++done;
    });
    run(3);
    // The delay never ran out, so no start had been read in a step; the end state still has to be
    // worked out from the position at this point.
    EXPECT_EQ(Tween::kill(t, true), 1);
    EXPECT_EQ(t->localPosition(), (Vec3{1, 1, 1}));
    EXPECT_EQ(done, 2);
    EXPECT_EQ(active(), 0);
}

TEST_F(TweenTest, DestroyedTargetEndsItsTweensQuietly) {
    eng::GameObject* go = world.createObject("part");
    Transform* t = go->transform();
    Lamp* lamp = go->addComponent<Lamp>();
    registerLamp();
    int callbacks = 0;
    auto scale = Tween::scale(t, 0.0f, 1.0f).onComplete([&] { ++callbacks; });
    auto delayed = Tween::move(t, {1, 1, 1}, 1.0f).setDelay(2.0f).onComplete([&] { ++callbacks; });
    // Both lambdas hold the raw lamp pointer, so they must not be called once the object is
    // destroyed.
    Tween::to<float>(
        lamp, [lamp] { return lamp->brightness; }, [lamp](float v) { lamp->brightness = v; }, 1.0f, 1.0f)
        .onComplete([&] { ++callbacks; });
    run(10);
    world.destroy(go);
    // 4 s is beyond the delayed tween's 2 + 1 s, so each callback would have fired by now if
    // destruction counted as completion.
    run(200);
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(scale.active());
    EXPECT_FALSE(delayed.active());
    EXPECT_EQ(active(), 0);
    // Handles to ended tweens are inert.
    scale.setDelay(1).setEase(Ease::InBack).kill(true);
    EXPECT_EQ(callbacks, 0);
}

// Objects destroyed at once from inside the tween pass: by a callback (the
// victim's tween comes later in the same pass and must not run), and by a
// tween's own setter.
TEST_F(TweenTest, ImmediateDestroyDuringThePassIsSafe) {
    eng::GameObject* victim = world.createObject("victim");
    eng::GameObject* self = world.createObject("self");
    int victimWrites = 0, writesAtDestroy = -1;
    Tween::move(self->transform(), {1, 0, 0}, 0.1f).onComplete([&] {
        writesAtDestroy = victimWrites;
        world.destroyImmediate(victim);
    });
    // Created after self's move, so it steps later in the same pass. That order is what makes the
    // count at the destroying frame predictable.
    Tween::to<float>(
        victim->transform(), [] { return 0.0f; }, [&](float) { ++victimWrites; }, 1.0f, 1.0f);
    bool selfCallback = false;
    Tween::to<float>(
        self->transform(), [] { return 0.0f; },
        [&](float v) {
            // Out-quad first passes 0.5 at 0.3 s, so the setter destroys its own tween's owner in
            // mid-step on frame 15.
            if (v > 0.5f)
                world.destroyImmediate(self);
        },
        1.0f, 1.0f)
        .onComplete([&] { selfCallback = true; });
    run(60);
    // Self's move completes on frame 5. The victim's tween has written on frames 1 to 4 and must
    // be stopped before its fifth write.
    EXPECT_EQ(writesAtDestroy, 4);
    EXPECT_EQ(victimWrites, writesAtDestroy);
    EXPECT_FALSE(selfCallback);
    EXPECT_EQ(active(), 0);
}

TEST_F(TweenTest, CallbacksChainTweensWithoutLosingTime) {
    tw.dt = 0.05f;
    Transform* t = make("t");
    std::vector<float> finished;
    Tween::moveX(t, 1.0f, 0.5f).onComplete([&] {
        finished.push_back(world.time());
        // Started from the callback at 0.5 s and due 0.5 s later: the completing frame is its
        // start time, so a chain does not slip by a frame per link.
        Tween::moveY(t, 1.0f, 0.5f).onComplete([&] {
            finished.push_back(world.time());
            // A callback that clears everything while the pass is running.
            Tween::move(t, {5, 5, 5}, 1.0f);
            Tween::killAll(world);
            // Started after killAll in the same callback, so it must survive, while the move to
            // (5, 5, 5) must end without writing.
            Tween::moveZ(t, 1.0f, 0.25f).onComplete([&] { finished.push_back(world.time()); });
        });
    });
    run(30);
    // Fatal, because the checks below index all three entries.
    ASSERT_EQ(finished.size(), 3u);
    EXPECT_NEAR(finished[0], 0.5f, 1e-4f);
    EXPECT_NEAR(finished[1], 1.0f, 1e-4f);
    EXPECT_NEAR(finished[2], 1.25f, 1e-4f);
    EXPECT_EQ(t->position(), (Vec3{1, 1, 1}));
}

TEST_F(TweenTest, WorldAndLocalAxes) {
    Transform* parent = make("parent");
    parent->setPosition({10, 5, 0});
    Transform* child = make("child", parent);
    child->setLocalPosition({1, 2, 3}); // world (11, 7, 3)
    tw.dt = 0.05f;
    // Flares fly in with a different curve per axis.
    Tween::moveX(child, 0.0f, 1.0f);
    // Each axis tween must write only its own axis, or the two curves on one object would
    // overwrite each other. Half-way, x has covered 0.75 of its distance and y only 0.125.
    Tween::moveY(child, 1.0f, 1.0f).setEase(Ease::InCubic);
    run(10);
    expectVec(child->position(), {11 - 11 * 0.75f, 7 - 6 * 0.125f, 3}, 1e-4f, "half-way");
    run(10);
    expectVec(child->position(), {0, 1, 3}, 1e-5f, "world end");
    // World (0, 1, 3) less the parent's (10, 5, 0).
    expectVec(child->localPosition(), {-10, -4, 3}, 1e-5f, "local after world move");

    Tween::localMoveZ(child, 10.0f, 0.5f);
    Tween::localMoveX(child, 2.0f, 0.5f);
    // Delayed until the child's local moves are done, so the first check below still sees the
    // parent at (10, 5, 0) and the second sees it at the origin, where world and local agree.
    Tween::localMove(parent, {0, 0, 0}, 0.5f).setDelay(0.5f);
    run(10);
    expectVec(child->localPosition(), {2, -4, 10}, 1e-5f, "local end");
    expectVec(child->position(), {12, 1, 10}, 1e-5f, "world of local end");
    run(10);
    expectVec(child->position(), {2, -4, 10}, 1e-5f, "after the parent moved");
}

// A part flies out and then shrinks; each step starts after the previous.
TEST_F(TweenTest, MoveThenShrink) {
    Transform* part = make("part");
    part->setPosition({2, 1, -4});
    Vec3 p = part->position();
    // Pushes the part out by half of its x and z and leaves y alone: (2, 1, -4) becomes (3, 1,
    // -6).
    Vec3 out = p + Vec3{p.x * 1, p.y * 0, p.z * 1} * 0.5f;
    float d = 0.1f;
    Tween::move(part, out, 0.3f).setDelay(d);
    // The delay is the move's delay plus its duration, so shrinking starts at 0.4 s, just as the
    // move ends.
    Tween::scale(part, 0.0f, 0.3f).setDelay(d + 0.3f);
    run(20); // 0.4 s
    EXPECT_EQ(part->position(), (Vec3{3, 1, -6}));
    EXPECT_NEAR(part->localScale().x, 1.0f, 1e-6f);
    run(15); // 0.7 s
    EXPECT_EQ(part->localScale(), (Vec3{0, 0, 0}));
}

TEST_F(TweenTest, RegisteredFloatField) {
    registerLamp();
    Lamp* lamp = world.createObject("flare")->addComponent<Lamp>();
    // Tweening a field by name needs the component's type info, hence the registration before the
    // lamp is created.
    ASSERT_NE(lamp->typeInfo(), nullptr);
    // Lit at the end of the fly-in: 0.2 s, starting 0.6 s in.
    auto h = Tween::field(lamp, "brightness", 1.0f, 0.2f).setDelay(0.6f);
    EXPECT_TRUE(h.active());
    run(30);
    EXPECT_EQ(lamp->brightness, 0.0f);
    run(5); // 0.7 s
    EXPECT_NEAR(lamp->brightness, 0.75f, 1e-4f);
    run(5);
    EXPECT_EQ(lamp->brightness, 1.0f);

    // Not a float field, or no such field: nothing runs, nothing changes.
    EXPECT_FALSE(Tween::field(lamp, "level", 3.0f, 0.2f).active());
    EXPECT_FALSE(Tween::field(lamp, "glow", 3.0f, 0.2f).active());
    EXPECT_FALSE(Tween::field(nullptr, "brightness", 3.0f, 0.2f).active());
    EXPECT_FALSE(Tween::move(nullptr, {1, 1, 1}, 1.0f).active());
    run(20);
    EXPECT_EQ(lamp->level, 0);
    // Refused requests must not leave an idle tween behind in the system.
    EXPECT_EQ(active(), 0);
}

// Checked at compile time: plain fields such as Lamp's do not make an alpha target, and a public
// alpha alone does not make a colour target.
static_assert(!eng::AlphaTarget<Lamp> && !eng::ColorTarget<Group>);

// Colour accessors serve as a colour and as an alpha target.
TEST_F(TweenTest, ColourAccessorTargets) {
    eng::GameObject* go = world.createObject("caption");
    Label* label = go->addComponent<Label>();
    label->setColor({1, 1, 1, 1});
    Tween::color(label, Color{0, 0, 1, 0.5f}, 0.5f).setEase(Ease::Linear);
    // A fifth of the way: red goes from 1 to 0 and reads 0.8, alpha goes from 1 to 0.5 and reads
    // 0.9.
    run(5); // 0.1 s
    EXPECT_NEAR(label->color().r, 0.8f, 1e-4f);
    EXPECT_NEAR(label->color().a, 0.9f, 1e-4f);
    run(20);
    EXPECT_EQ(label->color(), (Color{0, 0, 1, 0.5f}));
    Tween::fade(label, 0.0f, 0.1f);
    run(5);
    // Fading through the accessors has to read the whole colour and put it back with only alpha
    // changed, so the blue stays.
    EXPECT_EQ(label->color(), (Color{0, 0, 1, 0}));
}

TEST_F(TweenTest, TimeScaleAndUnscaledClock) {
    Transform* scaled = make("scaled");
    Transform* unscaled = make("unscaled");
    world.setTimeScale(0.5f);
    Tween::moveX(scaled, 1.0f, 1.0f);
    Tween::moveX(unscaled, 1.0f, 1.0f).setIgnoreTimeScale();
    // 1 s on the unscaled clock but 0.5 s of scaled time, so one tween is done while the other is
    // at half time, 0.75.
    run(50);
    EXPECT_EQ(unscaled->position().x, 1.0f);
    EXPECT_NEAR(scaled->position().x, 0.75f, 1e-4f);
    run(50);
    EXPECT_EQ(scaled->position().x, 1.0f);
}

// A tween started during a frame's updates counts from that frame: it shows
// its start value that frame and ends exactly its duration later.
TEST_F(TweenTest, TweenStartedInAnUpdateCountsFromThatFrame) {
    Transform* t = make("t");
    Hook* hook = t->gameObject()->addComponent<Hook>();
    int startFrame = -1, doneFrame = -1;
    hook->fn = [&] {
        // The hook runs every frame; without this test it would start a new tween each time.
        if (world.frameCount() != 3)
            return;
        startFrame = world.frameCount();
        Tween::moveX(t, 1.0f, 0.1f).setEase(Ease::Linear).onComplete([&] { doneFrame = world.frameCount(); });
    };
    run(3);
    EXPECT_EQ(startFrame, 3);
    EXPECT_EQ(t->position().x, 0.0f);
    run(1);
    EXPECT_NEAR(t->position().x, 0.2f, 1e-5f);
    run(10);
    // Five frames of 0.02 s after frame 3.
    EXPECT_EQ(doneFrame, 8);
}

// A flare group switched off when its last move ends still dims to zero.
TEST_F(TweenTest, InactiveObjectsKeepTweening) {
    eng::GameObject* go = world.createObject("flares");
    Lamp* lamp = go->addComponent<Lamp>();
    lamp->brightness = 1;
    Tween::moveY(go->transform(), 5.0f, 0.5f).onComplete([&] { go->setActive(false); });
    Tween::to<float>(
        lamp, [&] { return lamp->brightness; }, [&](float v) { lamp->brightness = v; }, 0.0f, 0.2f)
        .setDelay(0.5f);
    // 0.6 s: the object was switched off at 0.5 s, and the lamp is half-way through its 0.2 s
    // dimming, at about 0.25.
    run(30);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_GT(lamp->brightness, 0.0f);
    run(10);
    EXPECT_EQ(lamp->brightness, 0.0f);
}

TEST_F(TweenTest, ZeroDurationJumpsAtTheEndOfItsDelay) {
    Transform* t = make("t");
    int done = 0;
    Tween::moveY(t, 3.0f, 0.0f).setDelay(0.1f).onComplete([&] { ++done; });
    Tween::moveX(t, 2.0f, -1.0f); // a negative time is no time
    // The move without a delay lands on the first frame, while y waits for its 0.1 s, which is
    // frame 5.
    run(1);
    EXPECT_EQ(t->position(), (Vec3{2, 0, 0}));
    run(4);
    EXPECT_EQ(t->position(), (Vec3{2, 3, 0}));
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, OwnerlessTweensEndWithTheSceneAndNeedAWorld) {
    float loose = 0, owned = 0;
    Transform* keeper = make("keeper");
    Tween::to<float>([&] { return loose; }, [&](float v) { loose = v; }, 1.0f, 1.0f);
    Tween::to<float>(
        keeper, [&] { return owned; }, [&](float v) { owned = v; }, 1.0f, 1.0f);
    run(5);
    // Called directly to stand for a scene change. Only the tween without an owner stops; the
    // keeper's runs on to its target.
    eng::TweenSystem::of(world).onSceneUnloading();
    float frozen = loose;
    run(100);
    EXPECT_EQ(loose, frozen);
    EXPECT_EQ(owned, 1.0f);

    // A tween without an owner has no object to take a world from and relies on the current one;
    // with none set, the request yields an inactive handle.
    eng::World::setCurrent(nullptr);
    int writes = 0;
    EXPECT_FALSE(Tween::to<float>([] { return 0.0f; }, [&](float) { ++writes; }, 1.0f, 1.0f).active());
    // Put back before more frames run, so that a tween wrongly kept from the call above would have
    // the chance to write.
    eng::World::setCurrent(&world);
    run(5);
    EXPECT_EQ(writes, 0);
}

} // namespace
