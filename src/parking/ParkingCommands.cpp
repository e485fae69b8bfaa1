#include "parking/ParkingCommands.h"

#include <string>
#include <vector>

#include "parking/ParkingAutopilot.h"
#include "platform/app/Engine.h"
#include "platform/core/World.h"

using namespace eng;

namespace parking {

namespace {

Status autopilot(ScriptCall& call) {
    const std::vector<std::string>& args = call.args;
    if (args[0] != "on" && args[0] != "off")
        return Status::failure("usage: autopilot on|off");
    auto* pilot = call.engine.world().findObjectOfType<ParkingAutopilot>();
    if (!pilot)
        return Status::failure("autopilot: this level has no autopilot (no active ParkingAutopilot)");
    pilot->Drive(args[0] == "on");
    if (args[0] == "on" && !pilot->driving)
        return Status::failure("autopilot: " + pilot->reason);
    return Status::success();
}

} // namespace

void installParkingCommands(Engine& engine) {
    engine.addScriptCommand("autopilot", "autopilot on|off", 1, 1, autopilot);
}

} // namespace parking
