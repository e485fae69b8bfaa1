#pragma once

namespace eng {
class Engine;
}

namespace parking {

// Adds the runner's `autopilot on|off|plan`: the level's autopilot drives the
// player's car along the route into the bay, or hands the controls back;
// `plan` prints what the planner finds from the car's pose, without driving.
void installParkingCommands(eng::Engine& engine);

} // namespace parking
