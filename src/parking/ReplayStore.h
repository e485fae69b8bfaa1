#pragma once
// Where each level keeps the replay of its best finish, and what a replay
// carries of the profile: the car and how it is fitted.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "parking/ReplayFile.h"
#include "platform/result/Result.h"

namespace parking {

struct LevelId {
    std::string scene;
    std::string place;
    int level = 0;
};

// DATA/Replays/best_<scene>_<place>_<level>.rpl; empty when a name is not plain.
std::string bestReplayPath(const LevelId& id);
bool hasBestReplay(const LevelId& id);
// Missing, unreadable or refused: the reason.
eng::Result<Replay> loadBestReplay(const LevelId& id);
// Keeps `run` when it beats the stored best (a damaged or other build's file
// is beaten by any finish); true when written.
bool keepIfBest(const Replay& run);

// The car the levels spawn and the profile values that fit it out.
int replayCar();
std::vector<std::pair<std::string, int>> carSetup(int car);
// Writes the replay's car and setup into the profile, refusing any key that
// is not one of that car's setup keys.
eng::Status applyCarSetup(const Replay& r);

// A replay the next level load plays instead of the player.
void armPlayback(Replay r);
std::optional<Replay> takeArmedPlayback();

} // namespace parking
