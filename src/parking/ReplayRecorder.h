#pragma once
#include "parking/ReplayFile.h"
#include "parking/ReplayStore.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace vehicle {
class PlayerCarInput;
}

namespace parking {

class ParkingManager;

// Records the player's run, one entry per physics step, and keeps it as the
// level's best when it finishes better than the stored one.
class ReplayRecorder : public eng::Component {
  public:
    bool recording = true;
    // The finished run has been kept as the level's best.
    bool keptBest = false;

    // Puts the level's replay components on the controller's object: the
    // recorder and the ghost, or the player of an armed replay.
    static void attach(ParkingManager& manager);
    // The level being played, as a replay names it.
    static LevelId levelOf(const ParkingManager& manager);

    const Replay& run() const { return run_; }
    void fixedUpdate() override;
    void update() override;
    static void reflect(eng::TypeBuilder<ReplayRecorder>& b);

  private:
    friend class ReplayPlayer;
    // Fills what the run was played on; the seed is drawn and set here.
    void begin(ParkingManager& manager, uint32_t seed);
    eng::Ref<ParkingManager> manager_;
    eng::Ref<vehicle::PlayerCarInput> input_;
    Replay run_;
    bool ended_ = false;
};

// Closes a run: how it ended and where the car stands.
void endRun(Replay& run, const ParkingManager& manager, const eng::GameObject& car);
// The car's pose as physics holds it: the drawn pose is eased between steps
// by the frame's share of a step, so it depends on the frame rate.
void carPose(const eng::GameObject& car, eng::Vec3& position, eng::Quat& rotation);
// The car's input, once the level has spawned it.
vehicle::PlayerCarInput* findPlayerInput(eng::World& world);

} // namespace parking
