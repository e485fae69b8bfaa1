#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/core/Sequence.h"

namespace eng {
class AudioSource;
}

namespace vehicle {

// Plays the horn that lives on the scene object named "HornSource".
class VehicleHorn : public eng::Component {
  public:
    eng::Ref<eng::AudioSource> hornSource;
    std::string horn;

    void HornOn();
    void HornOff();
    void start() override;
    static void reflect(eng::TypeBuilder<VehicleHorn>& t);

  private:
    eng::Sequence findSource();
};

} // namespace vehicle
