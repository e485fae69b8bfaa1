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
    bool etc2Textures = false;  // the Android build's ETC2 textures on the desktop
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

enum class Platform { Desktop, Android };
#ifdef __ANDROID__
inline constexpr Platform kPlatform = Platform::Android;
#else
inline constexpr Platform kPlatform = Platform::Desktop;
#endif
// A windowed start on a desktop first looks for a display; a phone always has
// its screen (and none of the desktop's display variables).
bool needsDisplayCheck(const eng::EngineOptions& options, Platform platform);
int run(int argc, char** argv);

} // namespace app
