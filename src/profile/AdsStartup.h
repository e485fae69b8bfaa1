#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/math/Math.h"

namespace profile {

// Starts the advertising layer once per run; the first instance survives
// scene loads and later copies remove themselves.
class AdsStartup : public eng::Component {
  public:
    static eng::Ref<AdsStartup> instance;
    bool privacyPopup = true;
    std::string privacyPolicyLink;
    std::string termOfServiceLink;
    bool enabledCustomizeColors = false;
    eng::Color titleBackgroundColor = eng::Color::white();
    eng::Color titleTextColor = eng::Color::black();
    eng::Color contentBackgroundColor = eng::Color::white();
    eng::Color contentTextColor = eng::Color::black();
    eng::Color buttonBackgroundColor = eng::Color::black();
    eng::Color buttonTextColor = eng::Color::white();
    eng::EventList OnSDKIntialized;
    eng::EventList OnSDKInitializationFailed;
    bool isInitialized = false;

    void awake() override;
    void start() override;
    void onInitialized(bool success, const std::string& error);
    static void reflect(eng::TypeBuilder<AdsStartup>& b);
};

// Loads a scene by its place in the build list.
class aaq : public eng::Component {
  public:
    void NewGameBtn(int changeTheScene);
    static void reflect(eng::TypeBuilder<aaq>& b);
};

// Opens the game's store page; Btn_Close also quits.
class Exit : public eng::Component {
  public:
    void Btn_Ads();
    void Btn_Close();
    static constexpr const char* kStorePage = "https://example.org/parking-game";
    static void reflect(eng::TypeBuilder<Exit>& b);
};

} // namespace profile
