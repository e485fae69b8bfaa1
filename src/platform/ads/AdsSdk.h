#pragma once
// The advertising layer the game starts once per run. Only what the start-up
// needs: an initialisation callback, a build configuration, initialise.
#include <functional>
#include <optional>
#include <string>

#include "platform/math/Math.h"

namespace eng {

struct AdsPrivacyColors {
    Color titleBackground, titleText, contentBackground, contentText, buttonBackground, buttonText;
};

struct AdsConfiguration {
    bool userPrivacyDialog = false;
    std::string privacyPolicyLink;
    std::string termsOfServiceLink;
    std::optional<AdsPrivacyColors> colors;
};

class AdsSdk {
  public:
    using InitCallback = std::function<void(bool success, const std::string& error)>;
    virtual ~AdsSdk() = default;
    virtual void setInitializationCallback(InitCallback cb) = 0;
    virtual void setConfiguration(const AdsConfiguration& config) = 0;
    virtual void initialize() = 0;
    virtual bool isInitialized() const = 0;
    // A rewarded advert: `done(true)` once the player has watched it through,
    // `done(false)` when none could be shown.
    using RewardCallback = std::function<void(bool rewarded)>;
    virtual bool rewardedReady() const = 0;
    virtual void showRewarded(RewardCallback done) = 0;

    // The process's SDK; the offline one unless another was set.
    static AdsSdk& current();
    static void setCurrent(AdsSdk* sdk);
};

// No network and no adverts: shows our own privacy dialog when the
// configuration asks for it, then reports a successful start.
class OfflineAdsSdk : public AdsSdk {
  public:
    // Puts the privacy dialog on screen; set by the game, which owns the UI.
    using DialogPresenter = std::function<void(const AdsConfiguration&)>;

    void setInitializationCallback(InitCallback cb) override { callback_ = std::move(cb); }
    void setConfiguration(const AdsConfiguration& config) override { config_ = config; }
    void initialize() override;
    bool isInitialized() const override { return initialized_; }
    // Rewarded adverts are the game's own house adverts, shown by its presenter.
    bool rewardedReady() const override;
    void showRewarded(RewardCallback done) override;

    static void setDialogPresenter(DialogPresenter fn);
    // Plays a house advert and calls `done` when it ends; set by the scene that shows it.
    using RewardedPresenter = std::function<void(RewardCallback done)>;
    static void setRewardedPresenter(RewardedPresenter fn);
    const AdsConfiguration& configuration() const { return config_; }
    int dialogsShown() const { return dialogsShown_; }
    // Back to a fresh process (tests).
    void reset();

  private:
    InitCallback callback_;
    AdsConfiguration config_;
    bool initialized_ = false;
    int dialogsShown_ = 0;
};

} // namespace eng
