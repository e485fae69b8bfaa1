/*
 * Fills and shows a consent panel when the offline ads layer asks for one. awake registers present
 * as that layer's dialog presenter and onDestroy takes it back. present reads the stored consent
 * and Accept writes it, so the profile key carries the answer from one request to the next.
 */
#include "profile/AdsPrivacyDialog.h"

#include "platform/ads/AdsSdk.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "profile/Profile.h"
#include "profile/ProfileStore.h"
#include "profile/UiFields.h"

namespace profile {

void AdsPrivacyDialog::reflect(eng::TypeBuilder<AdsPrivacyDialog>& b) {
    ENG_FIELD(b, dialog);
    ENG_FIELD(b, title);
    ENG_FIELD(b, links);
    ENG_FIELD(b, frame);
    ENG_FIELD(b, acceptButton);
    ENG_OP(b, Accept);
}

void AdsPrivacyDialog::awake() {
    eng::Ref<AdsPrivacyDialog> self(this);
    // The lambda holds a Ref rather than a bare this, so a request that arrives after the
    // component is gone does nothing.
    eng::OfflineAdsSdk::setDialogPresenter([self](const eng::AdsConfiguration& config) {
        if (AdsPrivacyDialog* d = self.get())
            d->present(config);
    });
}

void AdsPrivacyDialog::onDestroy() {
    eng::OfflineAdsSdk::setDialogPresenter({});
}

void AdsPrivacyDialog::present(const eng::AdsConfiguration& config) {
    if (read(keys::AdsConsent()) == 1)
        return;
    std::string text;
    if (!config.privacyPolicyLink.empty())
        text += "Privacy: " + config.privacyPolicyLink;
    // The three spaces go in when a privacy link came first; a terms link alone starts directly at
    // "Terms: ".
    if (!config.termsOfServiceLink.empty())
        text += (text.empty() ? "" : "   ") + ("Terms: " + config.termsOfServiceLink);
    UiFields::setText(links.get(), text);
    // Without colours in the configuration the panel keeps the ones it already has.
    if (config.colors) {
        const auto& c = *config.colors;
        auto color = [](const eng::Color& k) { return nlohmann::json::array({k.r, k.g, k.b, k.a}); };
        UiFields::set(frame.get(), "Image", "color", color(c.contentBackground));
        UiFields::set(title.get(), "Text", "color", color(c.titleText));
        UiFields::set(links.get(), "Text", "color", color(c.contentText));
        UiFields::set(acceptButton.get(), "Image", "color", color(c.buttonBackground));
    }
    setActive(dialog.get(), true);
}

void AdsPrivacyDialog::Accept() {
    write(keys::AdsConsent(), 1);
    setActive(dialog.get(), false);
}

} // namespace profile
