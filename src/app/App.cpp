/*
 * Turns the command line into a running engine. run() drives it: parseOptions() fills a
 * ParsedOptions, an option error or --help ends the run early, and a windowed desktop start needs
 * a display. The registry is filled next, because its problems are checked before an Engine is
 * built. Modules and commands then go into the engine ahead of init(). From there a script run and
 * a scene run part ways, and both call shutdown() before handing back the engine's exit code.
 */
#include "app/App.h"

#include "app/SandboxComponents.h"

#include <cstdio>
#include <cstdlib>

#include "garage/Register.h"
#include "paint/Register.h"
#include "parking/ParkingCommands.h"
#include "parking/Register.h"
#include "platform/app/Application.h"
#include "platform/app/PlatformRegister.h"
#include "platform/core/Registry.h"
#include "platform/log/Log.h"
#include "platform/render/RenderAssets.h"
#include "profile/ProfileStore.h"
#include "profile/Register.h"
#include "showroom/Register.h"
#include "vehicle/Register.h"
#include "vehicle/VehicleCommands.h"

namespace app {

// run() prints this to stdout for --help and to stderr below an option error, so a new option in
// parseOptions() needs its entry here too.
std::string usage() {
    return "usage: parking [--headless | --offscreen] [--windowed] [--data-dir DIR] [--storage-dir DIR]\n"
           "               [--scene NAME] [--script FILE] [--log FILE] [--log-stats] [--seed N] [--size WxH] "
           "[--developer-keys] [--etc2-textures] [--help]";
}

// Scans once from left to right and returns at the first bad option, with whatever came before it
// already stored. Callers must look at error before using the rest. A repeated option keeps its
// last value.
ParsedOptions parseOptions(const std::vector<std::string>& args) {
    ParsedOptions p;
    auto& o = p.engine;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after a and moves i onto it, so the loop does not read it as an
        // option: with "--scene Menu" at i = 0, out becomes "Menu", i becomes 1 and the loop goes
        // on at 2. On failure out and i stay as they were.
        auto value = [&](std::string& out) {
            // A next word that starts with two dashes counts as an option, so "--log --windowed"
            // reports a missing value instead of logging to a file of that name.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                p.error = a + " needs a value";
                return false;
            }
            // An empty folder name would quietly mean the default one.
            if (args[i + 1].empty()) {
                p.error = a + " needs a non-empty value";
                return false;
            }
            out = args[++i];
            return true;
        };
        if (a == "--headless")
            o.headless = true;
        else if (a == "--offscreen")
            o.offscreen = true;
        else if (a == "--windowed")
            o.windowed = true;
        else if (a == "--log-stats")
            o.logStats = true;
        else if (a == "--developer-keys")
            p.developerKeys = true;
        else if (a == "--etc2-textures")
            p.etc2Textures = true;
        else if (a == "--help" || a == "-h")
            p.help = true;
        else if (a == "--data-dir") {
            if (!value(o.dataDir))
                return p;
        } else if (a == "--storage-dir") {
            if (!value(o.storageDir))
                return p;
        } else if (a == "--scene") {
            if (!value(o.scene))
                return p;
        } else if (a == "--script") {
            if (!value(o.script))
                return p;
        } else if (a == "--log") {
            if (!value(o.logFile))
                return p;
        } else if (a == "--size") {
            // A phone's screen shape on the desktop, e.g. 2400x1080.
            std::string s;
            if (!value(s))
                return p;
            int w = 0, h = 0;
            char x = 0, extra = 0;
            // The fourth conversion is there to catch trailing text: "1280x720" converts 3 items,
            // "1280x720p" converts 4 and "1280" only 1. "1280*720" also gives 3, which is why x is
            // compared as well.
            if (std::sscanf(s.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || x != 'x' || w < 64 || h < 64 ||
                w > 8192 || h > 8192) {
                p.error = "--size needs WIDTHxHEIGHT in pixels, 64 to 8192 each";
                return p;
            }
            o.width = w;
            o.height = h;
        } else if (a == "--seed") {
            std::string s;
            if (!value(s))
                return p;
            char* end = nullptr;
            unsigned long v = std::strtoul(s.c_str(), &end, 10);
            // A non-zero *end means strtoul stopped early, as at the "a" of "12a". The range test
            // matters where unsigned long has 64 bits: the cast below would turn 4294967296 into
            // 0.
            if (s.empty() || *end || v > 0xffffffffUL) {
                p.error = "--seed needs a whole number";
                return p;
            }
            o.seed = uint32_t(v);
            o.hasSeed = true;
        } else {
            p.error = "unknown option " + a;
            return p;
        }
    }
    // Tested after the loop because the two options can come in either order.
    if (o.headless && o.offscreen)
        p.error = "--headless and --offscreen exclude each other";
    return p;
}

void registerAll() {
    eng::Registry& r = eng::Registry::instance();
    eng::registerPlatform(r);
    profile::registerProfile(r);
    vehicle::registerVehicle(r);
    parking::registerParking(r);
    garage::registerGarage(r);
    paint::registerPaint(r);
    showroom::registerShowroom(r);
    registerSandbox(r);
}

// Looks at environment variables and opens no connection, so true means a display is configured,
// not that a window will open.
bool displayAvailable() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && *driver)
        return true; // the caller chose a video driver
    // A variable that is set but empty counts as not set.
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wl && *wl);
}

// The platform is a parameter rather than read from kPlatform, so one build can give the answer
// for both.
bool needsDisplayCheck(const eng::EngineOptions& options, Platform platform) {
    if (platform == Platform::Android)
        return false;
    return !options.headless && !options.offscreen;
}

int run(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ParsedOptions p = parseOptions(args);
    // Errors come before help: "--help --bogus" prints the error and returns 2.
    if (!p.error.empty()) {
        std::fprintf(stderr, "parking: %s\n%s\n", p.error.c_str(), usage().c_str());
        return 2;
    }
    if (p.help) {
        std::printf("%s\n", usage().c_str());
        return 0;
    }
    if (needsDisplayCheck(p.engine, kPlatform) && !displayAvailable()) {
        std::fprintf(
            stderr,
            "parking: no display found; start with --offscreen (render without a window) or --headless "
            "(no graphics at all)\n");
        return 2;
    }
    // Known before start-up, so the first scene's assets can load while the window opens.
    if (p.engine.script.empty() && p.engine.scene.empty())
        p.engine.scene = "Menu";
    if (p.developerKeys)
        profile::setDeveloperKeysDefault(true);
    if (p.etc2Textures)
        eng::RenderAssets::setPreferCompressed(true);
    registerAll();
    // Prints the whole list, so several faulty registrations show up in one start. No engine
    // exists yet, so there is nothing to shut down.
    if (const auto& problems = eng::Registry::instance().problems(); !problems.empty()) {
        for (const std::string& why : problems)
            std::fprintf(stderr, "parking: cannot start: %s\n", why.c_str());
        return 2;
    }
    eng::Engine engine(p.engine);
    addModules(engine);
    vehicle::installVehicleCommands(engine);
    parking::installParkingCommands(engine);
    if (int code = engine.init(); code != 0)
        return code;

    // The "Menu" default above applies just to starts without a script; a script given without
    // --scene therefore begins with no scene loaded here.
    if (!p.engine.script.empty()) {
        if (!p.engine.scene.empty() && !engine.world().loadSceneNow(p.engine.scene))
            return 2;
        int code = engine.runScript(p.engine.script);
        engine.shutdown();
        return code;
    }
    std::string scene = p.engine.scene.empty() ? "Menu" : p.engine.scene;
    if (!engine.world().loadSceneNow(scene)) {
        std::fprintf(stderr, "parking: cannot start: %s\n", engine.world().lastLoadError().c_str());
        return 2;
    }
    int code = engine.run();
    engine.shutdown();
    return code;
}

} // namespace app
