#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace parking {

// The pause panel of the driving screen: stops the level's clock (game time)
// until resumed; Escape toggles it. Leaving the scene always restarts time.
class LevelPause : public eng::Component {
  public:
    eng::Ref<eng::GameObject> PausePanel;
    bool paused = false;

    void Pause();
    void Resume();
    void update() override;
    void onDestroy() override;
    static void reflect(eng::TypeBuilder<LevelPause>& b);
};

} // namespace parking
