/*
 * Drives coroutine sequences and delayed calls with a fixed frame time, so the frame in which each
 * one resumes can be worked out exactly. A Runner component records what happened in its log and
 * tick count, and the tests step the world and compare. They cover the kinds of wait, nesting,
 * stopping, and what happens when objects are disabled, deactivated or freed while sequences or
 * calls are pending. Expected frame numbers depend on the dt set at the start of each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Sequence.h"
#include "platform/core/World.h"
#include "support/TestWorld.h"

using namespace eng;

namespace {

class Runner : public Component {
  public:
    std::vector<std::string> log;
    int ticks = 0;
    bool flag = false;

    // Each entry carries the frame number at which the sequence resumed, so the log shows both the
    // order and the timing of the waits.
    Sequence waits() {
        log.push_back("begin@" + std::to_string(world().frameCount()));
        co_await WaitForSeconds(0.5f);
        log.push_back("half@" + std::to_string(world().frameCount()));
        co_await NextFrame();
        log.push_back("next@" + std::to_string(world().frameCount()));
        co_await EndOfFrame();
        log.push_back("eof@" + std::to_string(world().frameCount()));
        co_await WaitUntil([this] { return flag; });
        log.push_back("until@" + std::to_string(world().frameCount()));
    }
    Sequence child() {
        log.push_back("child");
        co_await WaitForSeconds(0.1f);
        log.push_back("child-done");
    }
    // Awaiting another sequence suspends this one until the child has run to its end, including
    // the child's own waits.
    Sequence parent() {
        co_await child();
        log.push_back("parent-after-child");
    }
    // Counts once when started and once per frame after that, so n frames give n + 1 ticks.
    Sequence forever() {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    }
    void Tick() { ++ticks; }
};

} // namespace

TEST(Sequence, WaitsResumeAtTheirStep) {
    testing_support::TestWorld tw;
    tw.dt = 0.1f;
    auto* r = tw.world.createObject("r")->addComponent<Runner>();
    r->startSequence("w", r->waits());
    EXPECT_EQ(r->log, (std::vector<std::string>{"begin@0"})); // runs to its first wait at once
    tw.frames(4);                                             // t = 0.4
    EXPECT_EQ(r->log.size(), 1u);
    tw.frames(1); // t = 0.5
    EXPECT_EQ(r->log.back(), "half@5");
    tw.frames(1);
    // The next frame's step resumes it, then the end of that same frame.
    EXPECT_EQ(r->log, (std::vector<std::string>{"begin@0", "half@5", "next@6", "eof@6"}));
    // The flag is still false, so the sequence stays suspended and logs nothing in frames 7 to 9.
    tw.frames(3);
    EXPECT_EQ(r->log.size(), 4u);
    r->flag = true;
    tw.frames(1);
    EXPECT_EQ(r->log.back(), "until@10");
    // A sequence that has run to its end no longer counts as running under its name.
    EXPECT_FALSE(r->isSequenceRunning("w"));
}

TEST(Sequence, ChildSequencesAndStopping) {
    testing_support::TestWorld tw;
    tw.dt = 0.05f;
    auto* r = tw.world.createObject("r")->addComponent<Runner>();
    r->startSequence("p", r->parent());
    // The child waits 0.1 s, two frames at 0.05 s; the third frame leaves room to spare.
    tw.frames(3);
    EXPECT_EQ(r->log, (std::vector<std::string>{"child", "child-done", "parent-after-child"}));

    r->startSequence("loop", r->forever());
    tw.frames(3);
    // One tick at the start and three from the frames.
    EXPECT_EQ(r->ticks, 4);
    EXPECT_TRUE(r->isSequenceRunning("loop"));
    r->stopSequence("loop");
    tw.frames(3);
    EXPECT_EQ(r->ticks, 4);

    // Disabling keeps sequences; deactivating ends them.
    r->startSequence("loop", r->forever());
    // The restart brings ticks to 5 and two frames while disabled bring it to 7.
    r->setEnabled(false);
    tw.frames(2);
    EXPECT_EQ(r->ticks, 7);
    // Enabled again first, so that deactivating the object is the one thing that can end the
    // sequence.
    r->setEnabled(true);
    r->gameObject()->setActive(false);
    tw.frames(2);
    EXPECT_EQ(r->ticks, 7);
    EXPECT_FALSE(r->isSequenceRunning("loop"));
}

TEST(Sequence, EndsWithItsObject) {
    testing_support::TestWorld tw;
    auto* go = tw.world.createObject("r");
    auto* r = go->addComponent<Runner>();
    r->startSequence("loop", r->forever());
    tw.frames(1);
    tw.world.destroy(go);
    tw.frames(3); // must not resume into a freed component
    // There is no value to compare; getting here without a crash is the result.
    SUCCEED();
}

// A sequence that frees an object mid-frame (destroyImmediate) while an
// ended sequence still sits in the list: its own wait must stay its own.
TEST(Sequence, FreeingObjectsFromASequenceKeepsItsWait) {
    struct Freer : Component {
        GameObject* victim = nullptr;
        std::vector<int> resumedAt;
        Sequence shortOne() { co_await NextFrame(); }
        Sequence freeThenWait() {
            co_await NextFrame();
            world().destroyImmediate(victim);
            co_await WaitForSeconds(1.0f);
            resumedAt.push_back(world().frameCount());
        }
    };
    testing_support::TestWorld tw;
    tw.dt = 0.1f;
    auto* f = tw.world.createObject("f")->addComponent<Freer>();
    f->victim = tw.world.createObject("victim");
    // Started first, so it sits ahead in the list and has already ended in frame 1 when the other
    // sequence frees the victim.
    f->startSequence("short", f->shortOne());
    f->startSequence("free", f->freeThenWait());
    tw.frames(5);
    EXPECT_TRUE(f->resumedAt.empty()) << "resumed at frame " << f->resumedAt.front() << ", before its second";
    EXPECT_EQ(tw.world.findPath("victim"), nullptr);
    tw.frames(10);
    // The wait begins in frame 1 and lasts 1 s, ten frames at 0.1 s, so it ends in frame 11. A
    // single entry also shows that it resumed once.
    EXPECT_EQ(f->resumedAt, (std::vector<int>{11}));
}

TEST(Invoke, OnceRepeatingCancelAndByName) {
    // invokeRepeating below is given just a name, so "Tick" has to be a registered operation of
    // the component's type.
    Registry::instance().add<Runner>("SeqRunner").op("Tick", &Runner::Tick);
    testing_support::TestWorld tw;
    tw.dt = 0.1f;
    auto* r = tw.world.createObject("r")->addComponent<Runner>();
    int once = 0;
    r->invoke("once", 0.3f, [&] { ++once; });
    r->invokeRepeating("Tick", 0.2f, 0.2f); // the registered operation of that name
    EXPECT_TRUE(r->isInvoking("Tick"));
    tw.frames(2);
    EXPECT_EQ(once, 0);
    // The first repeat is due at 0.2 s, in frame 2, while the single call waits for frame 3.
    EXPECT_EQ(r->ticks, 1);
    tw.frames(1);
    EXPECT_EQ(once, 1);
    tw.frames(5); // t = 0.8
    // Due at 0.2, 0.4, 0.6 and 0.8 s, which makes four.
    EXPECT_EQ(r->ticks, 4);
    r->cancelInvoke("Tick");
    tw.frames(5);
    EXPECT_EQ(r->ticks, 4);
    EXPECT_EQ(once, 1);
}

// A call that frees an object at once must not make the calls after it,
// due in the same frame, slip to the next one.
TEST(Invoke, FreeingObjectsFromACallKeepsTheOthersDue) {
    testing_support::TestWorld tw;
    tw.dt = 0.1f;
    auto* r = tw.world.createObject("r")->addComponent<Runner>();
    auto* victim = tw.world.createObject("victim");
    std::vector<int> ranAt;
    // Cancelled before the first frame, it puts a dead entry ahead of the two live calls while one
    // of them frees an object.
    r->invoke("cancelled", 0.1f, [] {});
    r->invoke("free", 0.1f, [&] { tw.world.destroyImmediate(victim); });
    r->invoke("after", 0.1f, [&] { ranAt.push_back(tw.world.frameCount()); });
    r->cancelInvoke("cancelled");
    tw.frames(1);
    // All three were due in frame 1; the last must still run there, after the victim is freed.
    EXPECT_EQ(ranAt, (std::vector<int>{1}));
    EXPECT_EQ(tw.world.findPath("victim"), nullptr);
}
