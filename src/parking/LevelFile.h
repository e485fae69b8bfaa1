#pragma once
// One parking level as data: what the generator reads to build the game's own
// levels and what the editor writes (README, "Level files"). Files from the
// storage folder are hostile input: bounded, finite, versioned.
#include <string>
#include <string_view>
#include <vector>

#include "platform/result/Result.h"

namespace parking {

struct LevelPoint {
    float x = 0, z = 0, yaw = 0;
};

struct LevelParkedCar {
    float x = 0, z = 0, yaw = 0;
    std::string model; // "" for the generator's default
};

struct LevelRoutePoint {
    float x = 0, z = 0, speed = 4;
    bool reverse = false;
};

struct LevelDesc {
    static constexpr int kVersion = 1;
    static constexpr size_t kMaxBytes = 256u << 10;
    static constexpr size_t kMaxObjects = 64;
    static constexpr size_t kMaxCheckpoints = 16;
    static constexpr size_t kMaxName = 40;
    // The lot is 100 m across; nothing of a level lies beyond this.
    static constexpr float kMaxCoordinate = 60.0f;

    enum class Clock { None, Limit, TimeDown, Timer };

    std::string name;
    LevelPoint spawn;
    LevelPoint bay;
    std::vector<LevelPoint> cones, barriers, bollards;
    std::vector<LevelParkedCar> parked;
    std::vector<LevelPoint> checkpoints;
    Clock clock = Clock::None;
    int minutes = 0;
    std::vector<LevelRoutePoint> route;
    int award = 0; // 0: the generator's default for the level's place
};

// The models a parked car may name.
const std::vector<std::string>& levelCarModels();

std::string encodeLevel(const LevelDesc& level);
eng::Result<LevelDesc> decodeLevel(std::string_view text);

} // namespace parking
