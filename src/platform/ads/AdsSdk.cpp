/*
 * Picks the advertising layer in use and supplies the offline one that stands in by default. The
 * offline layer draws nothing itself: it hands the privacy dialog and rewarded adverts to
 * presenters held in process-wide statics, and carries on without them when they are not set.
 */
#include "platform/ads/AdsSdk.h"

#include "platform/log/Log.h"

namespace eng {

namespace {
// Built on first use, so other static objects may call in during start-up whatever their order.
OfflineAdsSdk& offline() {
    static OfflineAdsSdk sdk;
    return sdk;
}
AdsSdk* g_sdk = nullptr;
OfflineAdsSdk::DialogPresenter& presenter() {
    static OfflineAdsSdk::DialogPresenter fn;
    return fn;
}
OfflineAdsSdk::RewardedPresenter& rewardedPresenter() {
    static OfflineAdsSdk::RewardedPresenter fn;
    return fn;
}
} // namespace

AdsSdk& AdsSdk::current() {
    return g_sdk ? *g_sdk : offline();
}
// Only the pointer is kept: the caller owns the object and must keep it alive while it is set.
// Null goes back to the offline layer.
void AdsSdk::setCurrent(AdsSdk* sdk) {
    g_sdk = sdk;
}

void OfflineAdsSdk::setDialogPresenter(DialogPresenter fn) {
    presenter() = std::move(fn);
}

void OfflineAdsSdk::setRewardedPresenter(RewardedPresenter fn) {
    rewardedPresenter() = std::move(fn);
}

bool OfflineAdsSdk::rewardedReady() const {
    return bool(rewardedPresenter());
}

void OfflineAdsSdk::showRewarded(RewardCallback done) {
    if (!rewardedPresenter()) {
        LOG_INFO("ads: no rewarded advert can be shown in this scene");
        if (done)
            done(false);
        return;
    }
    // A copy: the presenter may replace itself while it runs.
    RewardedPresenter show = rewardedPresenter();
    // From here the presenter has the duty to call `done`.
    show(std::move(done));
}

void OfflineAdsSdk::initialize() {
    if (config_.userPrivacyDialog) {
        ++dialogsShown_;
        if (presenter())
            presenter()(config_);
        else
            LOG_INFO("ads: privacy dialog requested, but no dialog is available");
    }
    // Set before the callback runs, so a callback that asks isInitialized() gets true.
    initialized_ = true;
    if (callback_)
        callback_(true, "");
}

void OfflineAdsSdk::reset() {
    callback_ = {};
    config_ = {};
    initialized_ = false;
    dialogsShown_ = 0;
}

} // namespace eng
