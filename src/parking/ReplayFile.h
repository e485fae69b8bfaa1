#pragma once
// A recorded run: the inputs in force at every fixed physics step, the car's
// pose after each (what a ghost shows), what the run was played on and how
// it ended. The file is binary, versioned and checksummed; a file from the
// data folder is read as hostile input.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math/Math.h"
#include "platform/result/Result.h"

namespace parking {

struct ReplayStep {
    enum Bits : uint8_t { HandBrake = 1, Nitro = 2, Lamps = 4, Horn = 8, Camera = 16 };
    float throttle = 0;
    float steer = 0;
    uint8_t bits = 0;
    eng::Vec3 position;
    eng::Quat rotation;
};

struct Replay {
    static constexpr uint32_t kVersion = 1;
    // Thirty minutes at 50 steps a second; no level runs that long.
    static constexpr uint32_t kMaxSteps = 90000;
    static constexpr size_t kMaxBytes = 4u << 20;
    static constexpr size_t kMaxText = 64;
    static constexpr size_t kMaxSetup = 64;

    std::string buildId;
    std::string scene;
    std::string place;
    int level = 0;
    int car = 0;
    // The profile values that shape the car (kit, upgrades, accessories).
    std::vector<std::pair<std::string, int>> setup;
    uint32_t seed = 0;
    bool finished = false;
    int collisions = 0;
    float minutes = 0;
    float seconds = 0;
    eng::Vec3 finalPosition;
    eng::Quat finalRotation;
    std::vector<ReplayStep> steps;

    // Better: fewer hits, then fewer steps (a quicker finish). Unfinished runs never are.
    bool betterThan(const Replay& other) const;
};

std::string encodeReplay(const Replay& r);
// Refuses anything but a whole, checksummed file of this version with every
// number finite and in range; the message says what was wrong.
eng::Result<Replay> decodeReplay(std::string_view bytes);

// Texts a replay may carry for scene, place and setup keys: letters, digits
// and a few marks, so a name built from them stays a plain file name.
bool replayTextOk(std::string_view s);

} // namespace parking
