#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace profile {

// Activates the level root named by "LevelID"; past the end, the last one,
// and the stored index follows it.
class LevelLoader : public eng::Component {
  public:
    std::vector<eng::Ref<eng::GameObject>> Levels;
    // Whose current level to play: "" for the day lot, else the place's name.
    std::string place;

    void start() override;
    static void reflect(eng::TypeBuilder<LevelLoader>& b);
};

} // namespace profile
