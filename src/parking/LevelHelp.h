#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace parking {

// The help overlay's lines, written for the level being played: the route
// line only where there are checkpoints, the hold in the controller's own
// seconds, the clock only where one runs.
class LevelHelp : public eng::Component {
  public:
    eng::Ref<eng::GameObject> routeLine;
    eng::Ref<eng::GameObject> holdLine;
    eng::Ref<eng::GameObject> clockLine;

    void start() override;
    // Rewrites the lines; also when the overlay is shown.
    void Refresh();
    void onEnable() override;
    static void reflect(eng::TypeBuilder<LevelHelp>& b);
};

} // namespace parking
