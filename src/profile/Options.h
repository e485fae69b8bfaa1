#pragma once
#include <string>

#include "platform/core/Component.h"

namespace eng {
class AudioSource;
}

namespace profile {

// The options screen: three resolutions, five quality levels, full screen,
// bloom and a player name, applied while the screen exists.
class Options : public eng::Component {
  public:
    eng::Ref<eng::GameObject> PlayerNameInput;
    std::string PlayerName;
    int ResolutionSelected = 0;
    eng::Ref<eng::GameObject> ResolutionOutput;
    bool FullScreen = true;
    eng::Ref<eng::GameObject> FullScreenOutput;
    int QualitySelected = 0;
    eng::Ref<eng::GameObject> QualityOutput;
    bool Bloom = true;
    eng::Ref<eng::GameObject> BloomOutput;
    eng::Ref<eng::AudioSource> AuSource;
    std::string ButtonSound;
    std::string Accepted;
    std::string Back;
    eng::Ref<eng::Component> Blur;

    void start() override;
    void update() override;

    void NextResolution();
    void PreviousResolution();
    void ChangeFullScreen();
    void NextQuality();
    void PreviousQuality();
    void ChangeBloom();
    void OpenOptions();
    void BackVoid();

    static constexpr int kResolutions = 3;
    static constexpr int kQualities = 5;
    static const char* resolutionLabel(int i);
    static const char* qualityLabel(int i);

    static void reflect(eng::TypeBuilder<Options>& b);

  private:
    void play(const std::string& clip);
    // What this screen asked of the platform last, so it asks again only on change.
    int requestedW_ = -1, requestedH_ = -1, requestedQuality_ = -1;
    int requestedFull_ = -1;
};

// Applies the options screen's bloom switch on a camera. The settings
// screen drives the same camera effect, so the switch is applied on the
// first frame and whenever "Bloom" changes, not over the other screen's
// choice on every frame.
class CameraLoadOptions : public eng::Component {
  public:
    eng::Ref<eng::Component> Bloom;
    void update() override;

    static void reflect(eng::TypeBuilder<CameraLoadOptions>& b);

  private:
    int applied_ = -1;
};

} // namespace profile
