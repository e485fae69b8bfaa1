#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/core/Sequence.h"

namespace vehicle {
class FlashLight;
}

namespace parking {

// The route of a level: only the next checkpoint shows, and the car's
// indicators blink towards it.
class CheckpointManager : public eng::Component {
  public:
    int currentCheckpoint = 0;
    std::vector<eng::Ref<eng::GameObject>> checkpoints;
    eng::Ref<vehicle::FlashLight> fLight;

    void NextCheckpoint();
    void start() override;
    static void reflect(eng::TypeBuilder<CheckpointManager>& b);

  private:
    eng::Sequence routeStart();
    void hideAll();
};

// One checkpoint: pulses in height and advances the route when the car drives in.
class Checkpoint : public eng::Component {
  public:
    float maxSize = 4.0f;
    float minSize = 1.4f;
    float delayTime = 0.3f;
    float speed = 7.0f;
    float sizeTemp = 0;
    bool state = false;
    eng::Ref<eng::Transform> trans;
    eng::Ref<CheckpointManager> man;

    void awake() override;
    void start() override;
    void update() override;
    void onTriggerEnter(eng::Collider& other) override;
    static void reflect(eng::TypeBuilder<Checkpoint>& b);

  private:
    eng::Sequence pulse();
};

} // namespace parking
