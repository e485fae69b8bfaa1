#include "parking/ParkingCommands.h"

#include <string>
#include <vector>

#include "parking/ParkingAutopilot.h"
#include "platform/app/Engine.h"
#include "platform/core/World.h"

using namespace eng;

namespace parking {

namespace {

bool autopilot(Engine& engine, const std::vector<std::string>& args, std::string& error) {
    if (args.size() != 1 || (args[0] != "on" && args[0] != "off")) {
        error = "usage: autopilot on|off";
        return false;
    }
    auto* pilot = engine.world().findObjectOfType<ParkingAutopilot>();
    if (!pilot) {
        error = "autopilot: this level has no route (no active ParkingAutopilot)";
        return false;
    }
    pilot->Drive(args[0] == "on");
    if (args[0] == "on" && !pilot->driving) {
        error = "autopilot: no player car to drive";
        return false;
    }
    return true;
}

} // namespace

void installParkingCommands(Engine& engine) {
    engine.addScriptCommand("autopilot", autopilot);
}

} // namespace parking
