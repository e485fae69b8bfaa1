// The checkpoint route: one checkpoint shows at a time, the indicators follow
// it, and each pulses in height.
#include "ParkingFixture.h"

#include "parking/Checkpoints.h"
#include "platform/physics/Collider.h"
#include "vehicle/FlashLight.h"

using parking::Checkpoint;
using parking::CheckpointManager;
using parking_test::LevelTest;
using vehicle::FlashLight;

namespace {
// The order of the "checkpoints" list is the order of the route, and its entries are paths from
// the scene root, so renaming a child means changing the list too. Both the car and the trailer
// carry a collider because enter() hands one of them to the checkpoint.
const char* kRoute = R"({"objects": [
  {"name": "Car", "tag": "Player", "components": [{"type": "BoxCollider"}, {"type": "FlashLight"}]},
  {"name": "Trailer", "tag": "Trailer", "components": [{"type": "BoxCollider"}]},
  {"name": "Route", "components": [{"type": "CheckpointManager", "fields": {"checkpoints": ["Route/A", "Route/B", "Route/C"]}}],
   "children": [
     {"name": "A", "position": [0, 0, 10], "components": [{"type": "Checkpoint"}]},
     {"name": "B", "position": [10, 0, 10], "components": [{"type": "Checkpoint"}]},
     {"name": "C", "position": [10, 0, 0], "components": [{"type": "Checkpoint"}]}]}]})";
} // namespace

class RouteTest : public LevelTest {
  protected:
    // Both pointers are looked up again in SetUp, after the scene has loaded; they belong to that
    // scene.
    CheckpointManager* route = nullptr;
    FlashLight* indicators = nullptr;
    void SetUp() override {
        LevelTest::SetUp();
        scene(kRoute, "Level");
        tw.frames(2);
        route = comp<CheckpointManager>("Route");
        indicators = comp<FlashLight>("Car");
    }
    // Calls the trigger handler directly, so nothing has to drive there and the positions in the
    // scene play no part. The object named by `who` needs a Collider, since the result of the
    // lookup is dereferenced unchecked.
    void enter(const std::string& checkpoint, const std::string& who = "Car") {
        tw.world.findPath("Route/" + checkpoint)
            ->getComponent<Checkpoint>()
            ->onTriggerEnter(*obj(who)->getComponent<eng::Collider>());
    }
    bool shown(const std::string& c) { return tw.world.findPath("Route/" + c)->activeSelf(); }
};

TEST_F(RouteTest, OnlyTheNextCheckpointShowsAndTheIndicatorsFollowIt) {
    EXPECT_TRUE(shown("A"));
    EXPECT_FALSE(shown("B"));
    EXPECT_FALSE(shown("C"));
    EXPECT_TRUE(indicators->isActive);
    EXPECT_EQ(indicators->tTarget.get(), tw.world.findPath("Route/A")->transform());
    enter("A");
    EXPECT_FALSE(shown("A"));
    EXPECT_TRUE(shown("B"));
    EXPECT_EQ(indicators->tTarget.get(), tw.world.findPath("Route/B")->transform());
    enter("B");
    enter("C");
    // The index counts checkpoints passed: it starts at 0 for A, and after the third it is 3, one
    // past the last entry.
    EXPECT_EQ(route->currentCheckpoint, 3);
    for (const char* c : {"A", "B", "C"})
        EXPECT_FALSE(shown(c)) << c;
    // After the last the indicators keep their last target.
    EXPECT_EQ(indicators->tTarget.get(), tw.world.findPath("Route/C")->transform());
}

TEST_F(RouteTest, ATrailerDoesNotAdvanceTheRoute) {
    enter("A", "Trailer");
    EXPECT_EQ(route->currentCheckpoint, 0);
    EXPECT_TRUE(shown("A"));
}

TEST_F(RouteTest, CheckpointPulsesBetweenItsSizesAndNeverSettles) {
    auto* a = tw.world.findPath("Route/A")->transform();
    // The start values lie outside the expected range on the wrong side, so the first sample taken
    // replaces them.
    float top = 0, bottom = 10;
    run(0.3f);
    for (int i = 0; i < 60; ++i) {
        tw.frames(1);
        float y = a->localScale().y;
        top = std::max(top, y);
        // Lows count only once the world clock is past 1 s, which keeps the height the pulse
        // starts from out of the minimum. Highs count from the first sampled frame.
        if (tw.world.time() > 1.0f)
            bottom = std::min(bottom, y);
    }
    EXPECT_GT(top, 2.5f);
    EXPECT_LT(top, 4.0f);
    EXPECT_LT(bottom, 2.5f);
    EXPECT_GT(bottom, 1.4f);
    // Only the height pulses; the width must stay at 1.
    EXPECT_FLOAT_EQ(a->localScale().x, 1.0f);
}

// Built on LevelTest because RouteTest would load its three checkpoints first. The explicit
// NextCheckpoint() call covers advancing with nothing to advance to, which must leave the target
// null.
TEST_F(LevelTest, AnEmptyRouteActivatesNothing) {
    scene(R"({"objects": [{"name": "Car", "tag": "Player", "components": [{"type": "FlashLight"}]},
                         {"name": "Route", "components": [{"type": "CheckpointManager"}]}]})",
          "Level");
    tw.frames(2);
    EXPECT_FALSE(comp<FlashLight>("Car")->isActive);
    comp<CheckpointManager>("Route")->NextCheckpoint();
    EXPECT_EQ(comp<FlashLight>("Car")->tTarget.get(), nullptr);
}
