#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/core/Sequence.h"

namespace vehicle {
class FlashLight;
}

namespace parking {

// The way to the bay on a level without a checkpoint route: the car's
// indicators blink towards the bay, and a beacon over it shows from afar
// until the car is close.
class BayIndicator : public eng::Component {
  public:
    eng::Ref<eng::Transform> bay;     // the active level's marking when unset
    eng::Ref<eng::GameObject> beacon; // the active level's "Beacon" under the bay when unset
    float hideDistance = 7.0f;        // metres from the bay centre
    bool guiding = false;             // the indicators point at the bay

    void start() override;
    void update() override;
    static void reflect(eng::TypeBuilder<BayIndicator>& b);

  private:
    eng::Sequence takeCar();
    eng::Ref<eng::Transform> car_;
};

} // namespace parking
