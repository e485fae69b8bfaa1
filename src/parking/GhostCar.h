#pragma once
#include <string>

#include "parking/ReplayFile.h"
#include "parking/ReplayStore.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace vehicle {
class PlayerCarInput;
}

namespace parking {

// The level's best run driven alongside the player: a see-through copy of the
// body of the car the run was recorded with, fitted as it was then, that
// follows the recorded poses and touches nothing.
class GhostCar : public eng::Component {
  public:
    // Why there is no ghost ("" while one drives or none was ever kept).
    std::string note;
    bool shown = false;
    int step = 0;
    eng::Color tint{0.55f, 0.8f, 1.0f, 0.35f};

    // Reads the level's best replay; one of this build only is shown.
    void show(const LevelId& level);

    // The car whose body the ghost shows (its template's root name).
    std::string body;

    void fixedUpdate() override;
    void update() override;
    void lateUpdate() override;
    void onDestroy() override;
    static void reflect(eng::TypeBuilder<GhostCar>& b);

  private:
    void build();
    // A copy of the recorded car's template with the recorded kit fitted;
    // null when the level's spawner does not know it.
    eng::GameObject* recordedCar();
    eng::Ref<vehicle::PlayerCarInput> input_;
    eng::Ref<eng::GameObject> body_;
    Replay replay_;
    bool loaded_ = false;
};

// A see-through copy of `car`'s drawn body, in `tint`, under `into` (which
// stands where the car's root would): the look of every ghost car.
void buildGhostBody(eng::World& world, eng::GameObject& car, const eng::Color& tint, eng::GameObject& into);

} // namespace parking
