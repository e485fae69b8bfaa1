#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace eng {
class AudioSource;
}

namespace vehicle {

class VehicleController2017;

// The car's engine loop, whose pitch follows the controller's revs, a gear
// click source and the crash sound on hard impacts. Silent in the garage.
class VehicleAudio2017 : public eng::Component {
  public:
    std::string EngineSound;
    eng::Ref<eng::AudioSource> gearSource;
    std::string gearShiftClip;
    float gearVolume = 1.0f;
    float pitchMultiplier = 1.0f;
    float PitchMin = 0.4343f;
    float PitchMax = 1.7f;
    eng::Ref<eng::AudioSource> audioSource;
    eng::Ref<VehicleController2017> m_CarController;
    float crashVelocity = 10;
    std::string garageSceneName = "Garage";
    eng::Ref<eng::AudioSource> crashSound;

    void ChangeGear();
    static float ULerp(float from, float to, float value) { return (1.0f - value) * from + value * to; }

    void start() override;
    void update() override;
    void onCollisionEnter(const eng::Collision& c) override;
    static void reflect(eng::TypeBuilder<VehicleAudio2017>& b);
};

} // namespace vehicle
