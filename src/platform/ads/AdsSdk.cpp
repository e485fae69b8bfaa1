/*
 * Hands out the process's advertising SDK and implements the offline one. Its initialize()
 * requests the privacy dialog if configured, then reports success through the callback before
 * returning, so both callback and configuration must be set beforehand.
 */
#include "platform/ads/AdsSdk.h"

#include "platform/log/Log.h"

namespace eng {

namespace {
OfflineAdsSdk& offline() {
    static OfflineAdsSdk sdk;
    return sdk;
}
AdsSdk* g_sdk = nullptr;
OfflineAdsSdk::DialogPresenter& presenter() {
    static OfflineAdsSdk::DialogPresenter fn;
    return fn;
}
} // namespace

AdsSdk& AdsSdk::current() {
    return g_sdk ? *g_sdk : offline();
}
// Null brings the offline SDK back; the pointer is not owned.
void AdsSdk::setCurrent(AdsSdk* sdk) {
    g_sdk = sdk;
}

void OfflineAdsSdk::setDialogPresenter(DialogPresenter fn) {
    presenter() = std::move(fn);
}

void OfflineAdsSdk::initialize() {
    if (config_.userPrivacyDialog) {
        ++dialogsShown_;
        if (presenter())
            presenter()(config_);
        else
            LOG_INFO("ads: privacy dialog requested, but no dialog is available");
    }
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
