/*
 * Holds the state that the distance check and the two endless blinking sequences share.
 */
#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

namespace eng {
class Light;
class Transform;
} // namespace eng

namespace vehicle {

// Direction indicators as a guide: blinks the lamp nearer to the target.
class FlashLight : public eng::Component {
  public:
    // Left lamp first, then the right one.
    std::vector<eng::Ref<eng::Light>> flashLights;
    float distanceRight = 0;
    float distanceLeft = 0;
    eng::Ref<eng::Transform> tLeft;
    eng::Ref<eng::Transform> tRight;
    eng::Ref<eng::Transform> tTarget;
    // Seconds for each half of a blink, dark and lit alike.
    float flashTime = 0.47f;
    bool isActive = false;
    // A starting sequence sets its own side's flag and clears the other.
    bool fRight = false;
    bool fLeft = false;

    // With a null target, update returns before it measures anything.
    void SetTarget(eng::Transform* newTarget) { tTarget = newTarget; }
    eng::Sequence RightFlashing();
    eng::Sequence LeftFlashing();

    void start() override;
    void update() override;

    static void reflect(eng::TypeBuilder<FlashLight>& b);

  private:
    bool cancelLogged_ = false;
    eng::Sequence takeLamps();
    void lamp(int index, float intensity);
};

} // namespace vehicle
