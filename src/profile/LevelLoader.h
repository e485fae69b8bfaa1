#pragma once
#include <vector>

#include "platform/core/Component.h"

namespace profile {

// Activates the level root named by "LevelID"; past the end, the last one.
class LevelLoader : public eng::Component {
  public:
    std::vector<eng::Ref<eng::GameObject>> Levels;

    void start() override;
    static void reflect(eng::TypeBuilder<LevelLoader>& b);
};

} // namespace profile
