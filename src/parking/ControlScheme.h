#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace parking {

// Puts the control scheme chosen in the garage on the driving screen: the
// steering wheel, the arrow buttons, or tilt (with its calibrated centre),
// and tells the player's car which one steers it.
class ControlScheme : public eng::Component {
  public:
    eng::Ref<eng::GameObject> wheelControls;
    eng::Ref<eng::GameObject> arrowControls;
    eng::Ref<eng::GameObject> tiltHint; // shown while tilt steers
    int scheme = 0;                     // as read when the level starts
    bool applied = false;               // the player's car has taken it

    void start() override;
    void update() override;
    static void reflect(eng::TypeBuilder<ControlScheme>& b);
};

} // namespace parking
