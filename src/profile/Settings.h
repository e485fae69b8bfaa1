#pragma once
#include "platform/core/Component.h"
#include "platform/core/Sequence.h"

namespace eng {
class AudioSource;
}

namespace profile {

// The settings screen: ambient sound, sun shafts, bloom and ghost toggles,
// quality and resolution lists.
class Settings : public eng::Component {
  public:
    eng::Ref<eng::GameObject> AmbientSound;
    eng::Ref<eng::GameObject> Shaft;
    eng::Ref<eng::GameObject> amplifyColor;
    eng::Ref<eng::GameObject> resolutionDrop;
    eng::Ref<eng::GameObject> qualityDrop;
    // Whether a level shows the ghost of its best run.
    eng::Ref<eng::GameObject> Ghosts;

    void start() override;

    void Set_AmbientSound();
    void Set_Shaft();
    void Set_AmplifyColor();
    void Set_Ghosts();
    void SetQualityLevel();
    void SetResolution();
    void UpdateSettings();

    static void reflect(eng::TypeBuilder<Settings>& b);

  private:
    void offerWindowSize();
    // Toggle changes act at the end of the frame, once the toggle has its new state.
    eng::Sequence afterToggle(int which);
};

// Applies the settings when a scene starts: ambient sound, camera effects.
class SettingsLoader : public eng::Component {
  public:
    eng::Ref<eng::AudioSource> AmbiantSound;
    eng::Ref<eng::GameObject> mainCamera;

    void start() override;
    // Camera effects as the profile has them.
    void applyCameraEffects();
    static void reflect(eng::TypeBuilder<SettingsLoader>& b);
};

} // namespace profile
