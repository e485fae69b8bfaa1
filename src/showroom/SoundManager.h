#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace eng {
class AudioSource;
}

namespace showroom {

// The showroom's one sound player: each sound swaps the source's clip, so a
// new sound cuts the one before.
class SoundManager : public eng::Component {
  public:
    static inline SoundManager* Instance = nullptr;
    eng::Ref<eng::AudioSource> audioSource;
    std::string lightOpen, lightClose, explode, colorWheel, carColorChange;

    void Play();
    void PlayLightOpen() { playClip(lightOpen); }
    void PlayLightClose() { playClip(lightClose); }
    void PlayExplode() { playClip(explode); }
    void PlayColorWheelShow() { playClip(colorWheel); }
    void PlayCarColorChange() { playClip(carColorChange); }

    void awake() override;
    void onDestroy() override;
    static void reflect(eng::TypeBuilder<SoundManager>& b);

  private:
    void playClip(const std::string& clip);
};

} // namespace showroom
