/*
 * Lets a script hold the player's car controls through one command. Each call looks up the car's
 * input afresh and writes the scripted values into it, where they stay until another call changes
 * them or hands control back with off.
 */
#include "vehicle/VehicleCommands.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/app/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "vehicle/PlayerCarInput.h"

using namespace eng;

namespace vehicle {

namespace {

// The whole text must be one finite number: empty text, trailing characters as in 0.5x, and inf,
// nan or an overflowing value are refused.
bool number(const std::string& s, float& out) {
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return !s.empty() && end && *end == '\0' && std::isfinite(out);
}

// The player's car: the input on the object tagged "Player", else the first enabled one.
PlayerCarInput* playerInput(World& w) {
    // A tagged object whose input is missing or inactive does not end the search; the loop below
    // then looks through the other cars.
    if (GameObject* p = w.findWithTag("Player"))
        if (auto* in = p->getComponent<PlayerCarInput>(); in && in->isActiveAndEnabled())
            return in;
    for (auto* in : w.findObjectsOfType<PlayerCarInput>())
        if (in->isActiveAndEnabled())
            return in;
    return nullptr;
}

constexpr const char* kUsage = "drive THROTTLE STEER HANDBRAKE | drive off";

Status drive(ScriptCall& call) {
    const std::vector<std::string>& args = call.args;
    PlayerCarInput* in = playerInput(call.engine.world());
    if (!in)
        return Status::failure("drive: no player car with a PlayerCarInput in the scene");
    if (args.size() == 1 && args[0] == "off") {
        in->scripted = false;
        // Cleared as well as switched off, so that no old throttle or steering is left in the
        // fields.
        in->scriptThrottle = in->scriptSteer = 0;
        in->scriptHandBrake = false;
        return Status::success();
    }
    float throttle = 0, steer = 0;
    // Everything is checked before anything is written, so a bad call leaves the held controls as
    // they were.
    if (args.size() != 3 || !number(args[0], throttle) || !number(args[1], steer) ||
        (args[2] != "true" && args[2] != "false" && args[2] != "1" && args[2] != "0"))
        return Status::failure("usage: drive THROTTLE STEER HANDBRAKE (numbers from -1 to 1, true|false), or "
                               "drive off");
    in->scripted = true;
    // Out-of-range numbers are limited and not refused: a throttle of 3 becomes 1.
    in->scriptThrottle = throttle < -1 ? -1 : (throttle > 1 ? 1 : throttle);
    in->scriptSteer = steer < -1 ? -1 : (steer > 1 ? 1 : steer);
    in->scriptHandBrake = args[2] == "true" || args[2] == "1";
    return Status::success();
}

} // namespace

void installVehicleCommands(Engine& engine) {
    engine.addScriptCommand("drive", kUsage, 1, 3, drive);
}

} // namespace vehicle
