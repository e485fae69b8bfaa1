#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace parking {

// After dark the player's head lamps start lit, so the bay can be found
// before the lamp key is first touched; the key works as always after that.
class NightDrive : public eng::Component {
  public:
    std::string leftLamp = "Lights/HeadL";
    std::string rightLamp = "Lights/HeadR";
    bool lit = false;

    void update() override;
    static void reflect(eng::TypeBuilder<NightDrive>& b);
};

} // namespace parking
