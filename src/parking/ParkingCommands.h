#pragma once

namespace eng {
class Engine;
}

namespace parking {

// Adds the runner's `autopilot on|off`: the level's autopilot drives the
// player's car along the route into the bay, or hands the controls back.
void installParkingCommands(eng::Engine& engine);

} // namespace parking
