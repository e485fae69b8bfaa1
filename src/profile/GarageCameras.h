#pragma once
#include <string>

#include "platform/core/Component.h"

namespace profile {

// Switches its own object off in garage scenes.
class MenuCamera : public eng::Component {
  public:
    void start() override;
};

// Shows the outside camera rig everywhere but in the garage.
class GarageSettings : public eng::Component {
  public:
    std::string garageSceneName = "Garage";
    eng::Ref<eng::GameObject> cameraParent;
    void start() override;
    static void reflect(eng::TypeBuilder<GarageSettings>& b);
};

} // namespace profile
