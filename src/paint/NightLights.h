#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace eng {
class SceneLighting;
}

namespace paint {

// The garage's lights switch: at night the lamps, the sky, the ambient light
// and the reflections dim together, so the underglow shows as it would
// after dark. The lamps' day intensities are read when it starts.
class NightLights : public eng::Component {
  public:
    eng::Ref<eng::SceneLighting> lighting;
    std::vector<eng::Ref<eng::GameObject>> lights;
    float nightBrightness = 0.12f;
    float nightLampScale = 0.08f;
    bool night = false;

    void SetNight(bool on);
    void ToggleNight();

    void start() override;
    static void reflect(eng::TypeBuilder<NightLights>& b);

  private:
    std::vector<float> dayIntensity_;
    bool read_ = false;
};

} // namespace paint
