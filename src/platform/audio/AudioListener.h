#pragma once
#include "platform/core/Component.h"

namespace eng {

// Where the player hears from; usually on the main camera. Without one the
// object tagged "MainCamera" is used.
class AudioListener : public Component {
  public:
    void onEnable() override;
    void onDisable() override;
};

} // namespace eng
