// The trailer levels as shipped: the trailer's wheel meshes ride on their
// colliders while it is towed, and its indicators are the ones SetActive
// switches.
#include "parking/ParkingAutopilot.h"
#include "parking/Trailer.h"
#include "platform/core/Transform.h"
#include "platform/physics/WheelCollider.h"
#include "profile/ProfileFixture.h"
#include "vehicle/FlashLight.h"

using namespace eng;
using profile_test::ProfileTest;

namespace {

// Loads each trailer level from a prepared profile, lets the autopilot drive, then compares the
// trailer's wheel meshes with the poses its wheel colliders report. The trailer, its lamps and the
// autopilot are found by path under the level's root object. Mesh positions are recorded before
// the drive, so later checks can tell following from standing still. The hitch is switched off and
// on last, because the checks before it need a hitched trailer.
struct TrailerLevelTest : ProfileTest {};

TEST_F(TrailerLevelTest, WheelMeshesFollowTheirCollidersAndTheIndicatorsSwitchWithTheHitch) {
    for (int level : {12, 21}) {
        const std::string root = "Level " + std::to_string(level);
        SCOPED_TRACE(root);
        store.deleteAll();
        store.setInt("LevelNum", 1);
        // The profile has to be written before the scene loads. LevelID counts from zero while the
        // root objects count from one, so "Level 12" is stored as 11.
        store.setInt("LevelID", level - 1);
        ASSERT_TRUE(tw.world.loadSceneNow("Day_Scene")) << tw.world.lastLoadError();
        tw.frames(3);
        auto* trailer = comp<parking::Trailer>(root + "/Trailer");
        auto* lamps = comp<vehicle::FlashLight>(root + "/Trailer");
        auto* pilot = comp<parking::ParkingAutopilot>(root + "/Autopilot");
        ASSERT_TRUE(trailer && lamps && pilot);
        ASSERT_EQ(trailer->Wheel_Colliders.size(), 2u);
        ASSERT_EQ(trailer->Wheel_Transforms.size(), 2u);
        std::vector<Vec3> startAt;
        for (size_t i = 0; i < 2; ++i) {
            ASSERT_TRUE(trailer->Wheel_Colliders[i] && trailer->Wheel_Transforms[i]) << "wheel " << i;
            startAt.push_back(trailer->Wheel_Transforms[i]->position());
        }
        EXPECT_TRUE(trailer->isActive);
        EXPECT_TRUE(lamps->isActive) << "hitching switches the trailer's indicators on";
        ASSERT_EQ(lamps->flashLights.size(), 2u);
        EXPECT_TRUE(lamps->flashLights[0] && lamps->flashLights[1]);
        EXPECT_NE(lamps->tTarget.get(), nullptr) << "the indicators guide towards the bay";

        pilot->Drive(true);
        tw.frames(360);
        for (size_t i = 0; i < 2; ++i) {
            Vec3 pos;
            Quat rot;
            trailer->Wheel_Colliders[i]->getWorldPose(pos, rot);
            Transform* mesh = trailer->Wheel_Transforms[i].get();
            EXPECT_LT((mesh->position() - pos).magnitude(), 0.02f)
                << "wheel " << i << " mesh left its collider";
            EXPECT_LT(Quat::angle(mesh->rotation(), rot), 1.0f)
                << "wheel " << i << " mesh does not turn with it";
            // Without this distance check, a mesh and a collider that both stayed at the start
            // would pass the two comparisons above.
            EXPECT_GT((mesh->position() - startAt[i]).magnitude(), 5.0f) << "wheel " << i << " stayed behind";
        }
        // Left and right wheel meshes on their own sides of the trailer.
        Transform* body = trailer->transform();
        // Measured in the trailer's own space, where negative x is left, so the result does not
        // depend on the heading the drive ended with.
        EXPECT_LT(body->inverseTransformPoint(trailer->Wheel_Transforms[0]->position()).x, 0.0f);
        EXPECT_GT(body->inverseTransformPoint(trailer->Wheel_Transforms[1]->position()).x, 0.0f);
        EXPECT_TRUE(lamps->fLeft || lamps->fRight) << "a hitched trailer blinks towards the bay";

        trailer->SetActive(false);
        EXPECT_FALSE(lamps->isActive);
        trailer->SetActive(true);
        EXPECT_TRUE(lamps->isActive);
    }
}

} // namespace
