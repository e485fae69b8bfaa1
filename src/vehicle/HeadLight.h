#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace vehicle {

// Head lamps that are on while the right Shift key (or a button bound to it) is held.
class HeadLight : public eng::Component {
  public:
    eng::Ref<eng::GameObject> HeadLightL;
    eng::Ref<eng::GameObject> HeadLightR;
    eng::Ref<eng::GameObject> BrkLightL;
    eng::Ref<eng::GameObject> BrkLightR;

    void update() override;
    static void reflect(eng::TypeBuilder<HeadLight>& b);
};

} // namespace vehicle
