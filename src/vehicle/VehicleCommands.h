#pragma once

namespace eng {
class Engine;
}

namespace vehicle {

// Adds the runner's `drive THROTTLE STEER HANDBRAKE` (and `drive off`), which
// holds the player's car controls as a player would until changed.
void installVehicleCommands(eng::Engine& engine);

} // namespace vehicle
