/*
 * Brings the ads SDK up and carries a few menu button operations. AdsStartup keeps one instance
 * across scenes: awake picks it, start hands the SDK a callback and the privacy settings and then
 * initialises it, and onInitialized passes the outcome on to one of two event lists. aaq turns a
 * button's number into a scene name through buildScenes, while Exit opens the store page.
 */
#include "profile/AdsStartup.h"

#include "platform/ads/AdsSdk.h"
#include "platform/app/Application.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "profile/SceneList.h"

namespace profile {

void AdsStartup::reflect(eng::TypeBuilder<AdsStartup>& b) {
    ENG_FIELD(b, privacyPopup);
    ENG_FIELD(b, privacyPolicyLink);
    ENG_FIELD(b, termOfServiceLink);
    ENG_FIELD(b, enabledCustomizeColors);
    ENG_FIELD(b, titleBackgroundColor);
    ENG_FIELD(b, titleTextColor);
    ENG_FIELD(b, contentBackgroundColor);
    ENG_FIELD(b, contentTextColor);
    ENG_FIELD(b, buttonBackgroundColor);
    ENG_FIELD(b, buttonTextColor);
    ENG_FIELD(b, OnSDKIntialized);
    ENG_FIELD(b, OnSDKInitializationFailed);
    ENG_FIELD(b, isInitialized).runtime();
}

void aaq::reflect(eng::TypeBuilder<aaq>& b) {
    ENG_OP(b, NewGameBtn);
}

void Exit::reflect(eng::TypeBuilder<Exit>& b) {
    ENG_OP(b, Btn_Ads);
    ENG_OP(b, Btn_Close);
}

eng::Ref<AdsStartup> AdsStartup::instance;

const std::vector<std::string>& buildScenes() {
    // The order matters: aaq's buttons pass a position in this list, so 0 is "Menu" and 4 is
    // "Day_Scene". Moving an entry sends existing buttons to another scene.
    static const std::vector<std::string> scenes = {"Menu",      "Registration", "Garage",  "VehicleGarage",
                                                    "Day_Scene", "Shop",         "Showroom"};
    return scenes;
}

void AdsStartup::awake() {
    if (world().findObjectsOfType<AdsStartup>(true).size() > 1) {
        world().destroy(gameObject());
        return;
    }
    instance = this;
    world().dontDestroyOnLoad(gameObject());
}

void AdsStartup::start() {
    if (instance.get() != this)
        return; // a copy that is on its way out
    eng::AdsSdk& sdk = eng::AdsSdk::current();
    eng::Ref<AdsStartup> self(this);
    // Callback and configuration both go in before initialize, so they are in place however soon
    // the SDK answers.
    sdk.setInitializationCallback([self](bool success, const std::string& error) {
        if (AdsStartup* s = self.get())
            s->onInitialized(success, error);
    });
    if (privacyPopup) {
        eng::AdsConfiguration config;
        config.userPrivacyDialog = true;
        if (!privacyPolicyLink.empty())
            config.privacyPolicyLink = privacyPolicyLink;
        if (!termOfServiceLink.empty())
            config.termsOfServiceLink = termOfServiceLink;
        // The six colours are matched by position, so their order has to follow the fields of
        // AdsPrivacyColors.
        if (enabledCustomizeColors)
            config.colors =
                eng::AdsPrivacyColors{titleBackgroundColor, titleTextColor,        contentBackgroundColor,
                                      contentTextColor,     buttonBackgroundColor, buttonTextColor};
        sdk.setConfiguration(config);
    }
    if (!isInitialized)
        sdk.initialize();
}

void AdsStartup::onInitialized(bool success, const std::string& error) {
    LOG_INFO("ads: initialisation finished, success %s, error '%s'", success ? "true" : "false",
             error.c_str());
    if (success) {
        LOG_INFO("ads: initialisation succeeded");
        // Listeners run while isInitialized is still false; it turns true after they return.
        OnSDKIntialized.invoke();
        isInitialized = true;
    } else {
        OnSDKInitializationFailed.invoke();
        LOG_WARN("ads: initialisation failed: %s", error.c_str());
    }
}

void aaq::NewGameBtn(int changeTheScene) {
    const auto& scenes = buildScenes();
    // The sign is tested before the cast, because -1 as a size_t would be a huge number. With
    // seven scenes, 6 loads "Showroom" and 7 is refused.
    if (changeTheScene < 0 || size_t(changeTheScene) >= scenes.size()) {
        LOG_WARN("aaq: no scene at build index %d", changeTheScene);
        return;
    }
    world().loadScene(scenes[size_t(changeTheScene)]);
}

void Exit::Btn_Ads() {
    eng::Application::openURL(kStorePage);
}

void Exit::Btn_Close() {
    Btn_Ads();
    eng::Application::quit();
}

} // namespace profile
