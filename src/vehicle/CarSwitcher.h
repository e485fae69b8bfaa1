#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

namespace vehicle {

// Test-drive helper: of several cars in a scene one is the player's at a
// time; a key or a button hands the controls (and the cameras) to the next.
class CarSwitcher : public eng::Component {
  public:
    std::vector<eng::Ref<eng::GameObject>> cars;
    int current = 0;
    int key = 118; // 'v'

    void NextCar();
    void Select(int index);
    void start() override;
    void update() override;
    static void reflect(eng::TypeBuilder<CarSwitcher>& b);
};

} // namespace vehicle
