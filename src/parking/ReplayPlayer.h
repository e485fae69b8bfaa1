#pragma once
#include <string>

#include "parking/ReplayFile.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace vehicle {
class PlayerCarInput;
}

namespace parking {

class ParkingManager;

// Drives the player's car from a replay, step by step, in place of the
// player, and tells whether the run ended exactly as recorded.
class ReplayPlayer : public eng::Component {
  public:
    // Recorded steps handed to the car so far.
    int step = 0;
    bool ended = false;
    // The first step whose pose differed from the recorded one; -1 while none has.
    int mismatchStep = -1;

    void play(ParkingManager& manager, Replay replay);
    // Empty when the run ended as recorded (every step's pose and the final
    // one bit for bit, hits, clock);
    // otherwise what differed. "" is also what an unfinished playback is not.
    std::string difference() const;
    const Replay& replay() const { return replay_; }

    void fixedUpdate() override;
    void update() override;
    void onDestroy() override;
    static void reflect(eng::TypeBuilder<ReplayPlayer>& b);

  private:
    eng::Ref<ParkingManager> manager_;
    eng::Ref<vehicle::PlayerCarInput> input_;
    Replay replay_;
    Replay result_;
    size_t checked_ = 0;
    std::string stepDiff_;
};

} // namespace parking
