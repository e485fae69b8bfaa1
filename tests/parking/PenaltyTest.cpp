// Collision penalties: the count, the cool-down per obstacle, the alarm of a
// parked car, the failing fourth touch and the car damage of repair levels.
#include "ParkingFixture.h"

#include "parking/CollisionItem.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "platform/store/SaveStore.h"

using parking::CollisionItem;
using parking::CollisionItemCar;
using parking_test::LevelTest;

namespace {
// Spliced into the level before the manager, hence the trailing comma. The lamps are children of
// the parked car and are named by their full path.
const char* kObstacles = R"(
  {"name": "Cone", "components": [{"type": "CollisionItem"}]},
  {"name": "Parked", "components": [{"type": "CollisionItemCar", "fields": {"AlarmLights": ["Parked/L", "Parked/R"], "AlarmDelay": 0.5}},
                                    {"type": "AudioSource", "fields": {"clip": "audio/alarm_loop.wav"}}],
   "children": [{"name": "L", "components": [{"type": "Light"}]}, {"name": "R", "components": [{"type": "Light"}]}]},
  {"name": "Siren", "components": [{"type": "AudioSource", "fields": {"clip": "audio/alarm_loop.wav"}}]},
  {"name": "Stranger", "tag": "Untagged"},
)";
} // namespace

class PenaltyTest : public LevelTest {
  protected:
    void SetUp() override {
        LevelTest::SetUp();
        level(R"(, "AlarmSound": "Siren")", kObstacles);
    }
    // Reports a touch straight to the obstacle, without physics. Parked carries only a
    // CollisionItemCar, so this relies on the lookup by CollisionItem finding the derived type
    // too.
    void hit(const std::string& obstacle, const std::string& by = "Player") {
        eng::Collision c;
        c.gameObject = obj(by);
        comp<CollisionItem>(obstacle)->onCollisionEnter(c);
    }
};

TEST_F(PenaltyTest, EachObstacleCountsOncePerCoolDown) {
    // Both touches fall in the same frame, and only the first may count.
    hit("Cone");
    hit("Cone");
    EXPECT_EQ(manager->CollisionCount, 1);
    EXPECT_EQ(text("Collisions"), "1");
    EXPECT_TRUE(comp<eng::AudioSource>("Siren")->isPlaying());
    // Another obstacle has its own cool-down.
    hit("Parked");
    EXPECT_EQ(manager->CollisionCount, 2);
    // The cool-down is about 3 s: a touch at 2.9 s is ignored and one at 3.1 s counts. The ignored
    // touch must not restart the wait, or the later one would be refused as well.
    run(2.9f);
    hit("Cone");
    EXPECT_EQ(manager->CollisionCount, 2);
    run(0.2f);
    hit("Cone");
    EXPECT_EQ(manager->CollisionCount, 3);
    EXPECT_EQ(store.getInt("TotalCollisions"), 3);
}

TEST_F(PenaltyTest, OnlyThePlayerCounts) {
    hit("Cone", "Stranger");
    EXPECT_EQ(manager->CollisionCount, 0);
    EXPECT_FALSE(comp<CollisionItem>("Cone")->CanCollid);
}

TEST_F(PenaltyTest, ParkedCarFlashesItsLampsAndSoundsItsSiren) {
    auto* left = comp<eng::Light>("Parked/L");
    // The lamp's state is read first and only compared with later, so the test does not depend on
    // whether lamps start lit.
    bool before = left->enabled();
    hit("Parked");
    tw.frames(1);
    EXPECT_NE(left->enabled(), before);
    EXPECT_TRUE(comp<eng::AudioSource>("Parked")->isPlaying());
    // The AlarmDelay of 0.5 s has passed, so the lamps have switched once more and are back where
    // they began.
    run(0.5f);
    EXPECT_EQ(left->enabled(), before);
    EXPECT_EQ(comp<eng::Light>("Parked/R")->enabled(), before);
}

TEST_F(PenaltyTest, ThirdCollisionStillFinishesAndTheFourthFails) {
    store.setInt("TotalFailed", 1);
    hit("Cone");
    // Longer than the cool-down, so the same cone can be touched four times and have all four
    // counted.
    run(3.1f);
    hit("Cone");
    run(3.1f);
    hit("Cone");
    EXPECT_FALSE(active("Failed"));
    run(3.1f);
    hit("Cone");
    EXPECT_TRUE(active("Failed"));
    EXPECT_FALSE(active("Controls"));
    EXPECT_TRUE(comp<eng::Rigidbody>("Player")->isKinematic());
    EXPECT_EQ(store.getInt("TotalFailed"), 2);
    // The component is looked up a frame later, through its object. The fixture's `manager`
    // pointer must not be used from here on.
    tw.frames(1);
    EXPECT_EQ(obj("Manager")->getComponent<parking::ParkingManager>(), nullptr);
    // Touches after the controller has gone count nowhere and break nothing.
    hit("Parked");
    EXPECT_EQ(store.getInt("TotalCollisions"), 4);
    EXPECT_EQ(store.getInt("TotalFailed"), 2);
}

TEST_F(PenaltyTest, CollisionWhileHoldingStopsTheFinishOnTheFourth) {
    // Starts one touch short of failing, so a single hit during the hold decides the level. 2 + 3
    // s is longer than the hold, so a finish that had survived the hit would show.
    manager->CollisionCount = 3;
    park(true);
    run(2);
    hit("Cone");
    run(3);
    EXPECT_TRUE(active("Failed"));
    EXPECT_FALSE(active("Finish"));
    EXPECT_EQ(store.getInt("TotalPassed"), 0);
}

TEST_F(LevelTest, RepairLevelsTakeLifeOffTheChosenCar) {
    // CarSelected is an index into CarNames: 1 picks "Van", whose life is kept under "Van_Life".
    // The first touch takes 15 to 5; the second would give -5 and is held at 0.
    store.setInt("CarSelected", 1);
    store.setFloat("Van_Life", 15);
    level("", R"({"name": "Cone", "components": [{"type": "CollisionItem"}]},
                {"name": "Damage", "components": [{"type": "CollisionDamage", "fields": {"CarNames": ["Coupe", "Van"], "lifePerCollision": 10}}]},)");
    eng::Collision c;
    c.gameObject = obj("Player");
    auto* cone = comp<CollisionItem>("Cone");
    cone->onCollisionEnter(c);
    EXPECT_FLOAT_EQ(store.getFloat("Van_Life"), 5);
    // Waits out the cone's cool-down, otherwise the second touch would take no life.
    run(3.1f);
    cone->onCollisionEnter(c);
    EXPECT_FLOAT_EQ(store.getFloat("Van_Life"), 0) << "life never goes below zero";
    // The car that was not chosen must not even get a key.
    EXPECT_FALSE(store.hasKey("Coupe_Life"));
}
