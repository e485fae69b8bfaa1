#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace eng {
class AudioSource;
}

namespace profile {

// A playlist that keeps playing across scenes. The surviving player takes
// the object name "Music", so the next menu's copy stays silent.
class MusicPlayer : public eng::Component {
  public:
    eng::Ref<eng::AudioSource> Source;
    std::vector<std::string> music;
    int MusicIndex = 0;
    bool Active = false;

    void awake() override;
    void update() override;
    void NextSong();

    static constexpr const char* kSurvivorName = "Music";
    static void reflect(eng::TypeBuilder<MusicPlayer>& b);
};

// The music volume slider; the volume is kept under "MusicVolume".
class MusicPlayerChangeVolume : public eng::Component {
  public:
    eng::Ref<eng::GameObject> VolumeSlider;

    void start() override;
    void ChangeVolume(float volume);

    static void reflect(eng::TypeBuilder<MusicPlayerChangeVolume>& b);

  private:
    eng::AudioSource* musicSource() const;
};

// Shows one of a scene's alternative environments.
class ChangeEnvironment : public eng::Component {
  public:
    std::vector<eng::Ref<eng::GameObject>> environment;
    void ChangeEnvironmentVoid(int i);
    static void reflect(eng::TypeBuilder<ChangeEnvironment>& b);
};

} // namespace profile
