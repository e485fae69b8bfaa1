#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace parking {

// Lays out one of the player's own levels in the MyLevel scene: the scene's
// level root holds one of each thing a level file can place, off the lot;
// they are copied to where the file puts them, then taken away. Runs first
// in the scene, before the level root is switched on.
class MyLevelBuilder : public eng::Component {
  public:
    std::string level = "Level 1";
    // What went wrong laying the level out ("" when it was laid out).
    std::string problem;
    std::string place;
    // Where the result panels' map button goes: back to the editor after a
    // TEST, to the MY LEVELS list after one of my levels.
    std::string editorScene = "LevelEditor";
    std::string listScene = "MyLevels";

    void start() override;
    static void reflect(eng::TypeBuilder<MyLevelBuilder>& b);
};

} // namespace parking
