/*
 * Gives runner scripts two commands, one for the autopilot and one for replaying recorded runs.
 * Each handler looks up its component in the current world and reports through the returned
 * Status. Starting a replay only arms it and loads its scene, so the script must let the playback
 * end before it asks for the verdict.
 */
#include "parking/ParkingCommands.h"

#include <cstdio>
#include <string>
#include <vector>

#include "parking/ParkingAutopilot.h"
#include "parking/ParkingManager.h"
#include "parking/ReplayPlayer.h"
#include "parking/ReplayRecorder.h"
#include "parking/ReplayStore.h"
#include "platform/app/Engine.h"
#include "platform/core/BuildId.h"
#include "platform/core/World.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"

using namespace eng;

namespace parking {

namespace {

Status autopilot(ScriptCall& call) {
    const std::vector<std::string>& args = call.args;
    // args[0] is read without a size check, so the registration must go on requiring at least one
    // argument.
    if (args[0] != "on" && args[0] != "off" && args[0] != "plan")
        return Status::failure("usage: autopilot on|off|plan");
    auto* pilot = call.engine.world().findObjectOfType<ParkingAutopilot>();
    if (!pilot)
        return Status::failure("autopilot: this level has no autopilot (no active ParkingAutopilot)");
    // `plan` only reports, so one script can survey many levels and a level
    // without a way in is a line of output, not the end of the script.
    if (args[0] == "plan") {
        // Plan() replaces the pilot's stored route as well as reporting on it, so it also affects
        // a drive under way.
        if (pilot->Plan())
            std::printf(
                "plan: solved length %.2f reversals %d backwards %d clearance %.3f seconds %.1f ms %.1f\n",
                double(pilot->planLength), pilot->planReversals, pilot->planBackwardRuns,
                double(pilot->planClearance), double(pilot->planSeconds), double(pilot->planMilliseconds));
        else
            std::printf("plan: none: %s\n", pilot->reason.c_str());
        // Flushed at once so the line is not held back in a buffer when the output goes to a pipe
        // or file.
        std::fflush(stdout);
        return Status::success();
    }
    pilot->Drive(args[0] == "on");
    // Drive() returns nothing, so a failed start shows only in driving being false afterwards.
    if (args[0] == "on" && !pilot->driving)
        return Status::failure("autopilot: " + pilot->reason);
    return Status::success();
}

// `replay play`: the best run of the level on screen, played again in its
// place with the car, fitting and seed it was recorded with.
// `replay expect match|differ`: how the last playback ended against the record.
Status replay(ScriptCall& call) {
    const std::vector<std::string>& args = call.args;
    World& world = call.engine.world();
    if (args[0] == "play" && args.size() == 1) {
        auto* manager = world.findObjectOfType<ParkingManager>();
        if (!manager)
            return Status::failure("replay: this scene is no parking level");
        // The manager on screen decides which record is loaded, so the command works only inside a
        // parking level.
        Result<Replay> r = loadBestReplay(ReplayRecorder::levelOf(*manager));
        if (!r)
            return Status::failure("replay: " + r.error());
        // Checked before applyCarSetup() and the profile write, so a record from another build is
        // refused before either runs.
        if (r->buildId != buildId())
            return Status::failure("replay: recorded by another build (" + r->buildId + ", this is " +
                                   buildId() + "); it cannot be played back");
        if (Status s = applyCarSetup(*r); !s)
            return Status::failure("replay: " + s.error());
        // ParkingManager reads its current level from this key, so it must be written before the
        // scene loads.
        profile::write(profile::keys::LevelID(r->place), r->level);
        // Copied first because the next line moves the replay away.
        std::string scene = r->scene;
        armPlayback(std::move(*r));
        world.loadScene(scene);
        return Status::success();
    }
    if (args[0] == "expect" && args.size() == 2 && (args[1] == "match" || args[1] == "differ")) {
        auto* player = world.findObjectOfType<ReplayPlayer>();
        if (!player)
            return Status::failure("replay: no playback in this scene");
        std::string diff = player->difference();
        // Asked before match or differ, since a verdict on an unfinished playback would mean
        // nothing; diff then serves as the reason.
        if (!player->ended)
            return Status::failure("replay: " + diff);
        // An empty diff means the playback equalled the record: "match" fails on any text and
        // "differ" fails on none.
        if (args[1] == "match" && !diff.empty())
            return Status::failure("replay: the playback differs: " + diff);
        if (args[1] == "differ" && diff.empty())
            return Status::failure("replay: the playback matched exactly");
        return Status::success();
    }
    return Status::failure("usage: replay play | replay expect match|differ");
}

} // namespace

// The handlers rely on these argument limits, so change both together.
void installParkingCommands(Engine& engine) {
    engine.addScriptCommand("autopilot", "autopilot on|off|plan", 1, 1, autopilot);
    engine.addScriptCommand("replay", "replay play | replay expect match|differ", 1, 2, replay);
}

} // namespace parking
