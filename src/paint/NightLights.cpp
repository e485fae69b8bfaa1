/*
 * Switches a set of lamps and the scene brightness between day and night, scaling from intensities
 * recorded on the first switch.
 */
#include "paint/NightLights.h"

#include "platform/core/GameObject.h"
#include "platform/render/Light.h"
#include "platform/render/SceneLighting.h"

using namespace eng;

namespace paint {

void NightLights::reflect(TypeBuilder<NightLights>& b) {
    ENG_FIELD(b, lighting);
    ENG_FIELD(b, lights);
    ENG_FIELD(b, nightBrightness);
    ENG_FIELD(b, nightLampScale);
    ENG_FIELD(b, night);
    ENG_OP(b, SetNight);
    ENG_OP(b, ToggleNight);
}

void NightLights::start() {
    bool on = night;
    night = false;
    SetNight(on);
}

void NightLights::SetNight(bool on) {
    // Recorded once, before any scaling, so repeated switches do not compound: a lamp at 2 with
    // scale 0.5 goes to 1 and back to 2.
    if (!read_) {
        for (const Ref<GameObject>& go : lights) {
            Light* l = go ? go->getComponent<Light>() : nullptr;
            // A missing lamp still records 0, keeping both lists aligned by index.
            dayIntensity_.push_back(l ? l->intensity : 0);
        }
        read_ = true;
    }
    night = on;
    for (size_t i = 0; i < lights.size() && i < dayIntensity_.size(); ++i)
        if (Light* l = lights[i] ? lights[i]->getComponent<Light>() : nullptr)
            l->intensity = dayIntensity_[i] * (on ? nightLampScale : 1.0f);
    if (lighting)
        lighting->brightness = on ? nightBrightness : 1.0f;
}

void NightLights::ToggleNight() {
    SetNight(!night);
}

} // namespace paint
