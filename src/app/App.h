#pragma once
#include <string>
#include <vector>

#include "platform/app/Engine.h"

// The composition root: options, registration of every folder, modules.
namespace app {

struct ParsedOptions {
    eng::EngineOptions engine;
    bool help = false;
    bool developerKeys = false; // H and E of the menu and wallet screens
    std::string error;          // unknown or incomplete option
};

ParsedOptions parseOptions(const std::vector<std::string>& args);
std::string usage();
// Registers every component type in the fixed folder order.
void registerAll();
// Adds the platform modules that the options ask for.
void addModules(eng::Engine& engine);
// A desktop display (X11 or Wayland) to open a window on.
bool displayAvailable();
int run(int argc, char** argv);

} // namespace app
