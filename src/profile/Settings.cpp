/*
 * Keeps the settings controls and the saved profile in step and applies the saved state to the
 * scene. Settings fills its controls from the store at start; later a handler reads its control
 * and saves the value, and the sound and camera switches then act through the scene's
 * SettingsLoader. The loader reads its switches from the store, so a value must be saved before
 * applyCameraEffects runs.
 */
#include "profile/Settings.h"

#include "platform/app/Application.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/store/SaveStore.h"
#include "profile/CameraEffects.h"
#include "profile/ProfileStore.h"
#include "profile/UiFields.h"

namespace profile {

void Settings::reflect(eng::TypeBuilder<Settings>& b) {
    ENG_FIELD(b, AmbientSound);
    ENG_FIELD(b, Shaft);
    ENG_FIELD(b, amplifyColor);
    ENG_FIELD(b, resolutionDrop);
    ENG_FIELD(b, qualityDrop);
    ENG_OP(b, Set_AmbientSound);
    ENG_OP(b, Set_Shaft);
    ENG_OP(b, Set_AmplifyColor);
    ENG_OP(b, SetQualityLevel);
    ENG_OP(b, SetResolution);
    ENG_OP(b, UpdateSettings);
}

void SettingsLoader::reflect(eng::TypeBuilder<SettingsLoader>& b) {
    ENG_FIELD(b, AmbiantSound);
    ENG_FIELD(b, mainCamera);
}

namespace {
enum Which { Ambient, Shafts, BloomToggle };
}

void Settings::start() {
    eng::SaveStore& s = store();
    // Switches are stored as 3 for on and 0 for off; a number other than 3, even 1, shows as off.
    UiFields::setToggle(AmbientSound.get(), s.getInt("AmbientSound") == 3);
    UiFields::setToggle(Shaft.get(), s.getInt("Shaft") == 3);
    UiFields::setToggle(amplifyColor.get(), s.getInt("amplifyColor") == 3);
    UiFields::setDropdownValue(qualityDrop.get(), s.getInt("Quality"));
    UiFields::setDropdownValue(resolutionDrop.get(), s.getInt("Resolution"));
}

void Settings::Set_AmbientSound() {
    startSequence(afterToggle(Ambient));
}
void Settings::Set_Shaft() {
    startSequence(afterToggle(Shafts));
}
void Settings::Set_AmplifyColor() {
    startSequence(afterToggle(BloomToggle));
}

eng::Sequence Settings::afterToggle(int which) {
    co_await eng::EndOfFrame();
    eng::SaveStore& s = store();
    if (which == Ambient) {
        bool on = UiFields::toggle(AmbientSound.get());
        s.setInt("AmbientSound", on ? 3 : 0);
        // The ambient source belongs to the loader. Without a loader or a source the choice is
        // still saved, and a later SettingsLoader::start applies it.
        auto* loader = world().findObjectOfType<SettingsLoader>();
        if (eng::AudioSource* src = loader ? loader->AmbiantSound.get() : nullptr) {
            if (on)
                src->play();
            else
                src->stop();
        }
    } else if (which == Shafts) {
        s.setInt("Shaft", UiFields::toggle(Shaft.get()) ? 3 : 0);
        UpdateSettings();
    } else {
        s.setInt("amplifyColor", UiFields::toggle(amplifyColor.get()) ? 3 : 0);
        UpdateSettings();
    }
}

// With no loader in the scene this does nothing, and the saved switches wait for the next one to
// start.
void Settings::UpdateSettings() {
    if (auto* loader = world().findObjectOfType<SettingsLoader>())
        loader->applyCameraEffects();
}

void Settings::SetQualityLevel() {
    int q = UiFields::dropdownValue(qualityDrop.get());
    store().setInt("Quality", q);
    eng::QualitySettings::setLevel(q);
}

void Settings::SetResolution() {
    // Only saved, with no platform call, unlike the quality level; Options::start reads the same
    // key as its table index.
    store().setInt("Resolution", UiFields::dropdownValue(resolutionDrop.get()));
}

void SettingsLoader::start() {
    if (eng::AudioSource* src = AmbiantSound.get()) {
        if (store().getInt("AmbientSound") == 3)
            src->play();
        else
            src->stop();
    }
    // The tag search runs only when no camera was assigned, and must come first because
    // applyCameraEffects returns without one.
    if (!mainCamera)
        mainCamera = world().findWithTag("MainCamera");
    applyCameraEffects();
}

void SettingsLoader::applyCameraEffects() {
    eng::GameObject* cam = mainCamera.get();
    if (!cam)
        return;
    CameraEffects::set(cam, CameraEffect::SunShafts, store().getInt("Shaft") == 3);
    CameraEffects::set(cam, CameraEffect::Bloom, store().getInt("amplifyColor") == 3);
}

} // namespace profile
