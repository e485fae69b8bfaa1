/*
 * Connects the settings screen to the profile and applies ambient sound and camera effects to the
 * scene. Settings fills its widgets from stored values, and its handlers write changes back.
 * SettingsLoader reads the same keys when a scene starts, and again when Settings asks it to
 * through UpdateSettings. The profile is thus the link between the two: a handler has to write its
 * key before it calls UpdateSettings, or the old value is applied.
 */
#include "profile/Settings.h"

#include <algorithm>
#include <string>

#include "platform/app/Application.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/ui/Dropdown.h"
#include "profile/CameraEffects.h"
#include "profile/Profile.h"
#include "profile/ProfileStore.h"
#include "profile/UiFields.h"

namespace profile {

void Settings::reflect(eng::TypeBuilder<Settings>& b) {
    ENG_FIELD(b, AmbientSound);
    ENG_FIELD(b, Shaft);
    ENG_FIELD(b, amplifyColor);
    ENG_FIELD(b, resolutionDrop);
    ENG_FIELD(b, qualityDrop);
    ENG_FIELD(b, Ghosts);
    ENG_OP(b, Set_AmbientSound);
    ENG_OP(b, Set_Shaft);
    ENG_OP(b, Set_AmplifyColor);
    ENG_OP(b, Set_Ghosts);
    ENG_OP(b, SetQualityLevel);
    ENG_OP(b, SetResolution);
    ENG_OP(b, UpdateSettings);
}

void SettingsLoader::reflect(eng::TypeBuilder<SettingsLoader>& b) {
    ENG_FIELD(b, AmbiantSound);
    ENG_FIELD(b, mainCamera);
}

namespace {
// Tells afterToggle which toggle changed. It is passed as a plain int because the header declares
// the parameter that way and this enum is private to this source file.
enum Which { Ambient, Shafts, BloomToggle, GhostToggle };
}

void Settings::start() {
    UiFields::setToggle(AmbientSound.get(), holds(keys::AmbientSound(), kYes));
    UiFields::setToggle(Shaft.get(), holds(keys::Shaft(), kYes));
    UiFields::setToggle(amplifyColor.get(), holds(keys::AmplifyColor(), kYes));
    UiFields::setDropdownValue(qualityDrop.get(), read(keys::Quality()));
    // Comes before the resolution index is restored, because the stored index may point at the
    // entry added here.
    offerWindowSize();
    UiFields::setDropdownValue(resolutionDrop.get(), read(keys::Resolution()));
    UiFields::setToggle(Ghosts.get(), holds(keys::Ghosts(), kYes));
}

// A phone or a chosen window is rarely one of the fixed sizes: its own size is
// a choice too. The options screen requests nothing for an index past its
// table, so picking it keeps the window as it is.
void Settings::offerWindowSize() {
    auto* drop = resolutionDrop ? resolutionDrop->getComponent<eng::Dropdown>() : nullptr;
    const int w = eng::Screen::width(), h = eng::Screen::height();
    // Leaves the list alone when there is no dropdown, when it has no entries, or when the screen
    // reports no usable size.
    if (!drop || drop->options.empty() || w <= 0 || h <= 0)
        return;
    std::string own = std::to_string(w) + "x" + std::to_string(h);
    // An 800x600 window adds "800x600" once; if the list already has that text, nothing is
    // appended and the existing indices keep their meaning.
    if (std::find(drop->options.begin(), drop->options.end(), own) == drop->options.end())
        drop->AddOption(own);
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
void Settings::Set_Ghosts() {
    startSequence(afterToggle(GhostToggle));
}

eng::Sequence Settings::afterToggle(int which) {
    co_await eng::EndOfFrame();
    if (which == Ambient) {
        bool on = UiFields::toggle(AmbientSound.get());
        // The choice is stored before a loader is looked for, so it is kept even in a scene that
        // has no SettingsLoader or no ambient source.
        write(keys::AmbientSound(), on ? kYes : 0);
        auto* loader = world().findObjectOfType<SettingsLoader>();
        if (eng::AudioSource* src = loader ? loader->AmbiantSound.get() : nullptr) {
            if (on)
                src->play();
            else
                src->stop();
        }
    } else if (which == Shafts) {
        write(keys::Shaft(), UiFields::toggle(Shaft.get()) ? kYes : 0);
        UpdateSettings();
    } else if (which == GhostToggle) {
        // Stored and nothing more: no object in the current scene is updated for this toggle.
        write(keys::Ghosts(), UiFields::toggle(Ghosts.get()) ? kYes : 0);
    } else {
        // BloomToggle lands here as the last remaining case, so a new Which value needs its own
        // branch above or it would write the bloom key.
        write(keys::AmplifyColor(), UiFields::toggle(amplifyColor.get()) ? kYes : 0);
        UpdateSettings();
    }
}

void Settings::UpdateSettings() {
    // Without a loader in the scene there is nothing to update now; the stored values are applied
    // by the next SettingsLoader that starts.
    if (auto* loader = world().findObjectOfType<SettingsLoader>())
        loader->applyCameraEffects();
}

void Settings::SetQualityLevel() {
    int q = UiFields::dropdownValue(qualityDrop.get());
    // The list index is itself the quality level, both in the profile and in the engine call, so
    // the order of the dropdown entries matters.
    write(keys::Quality(), q);
    eng::QualitySettings::setLevel(q);
}

void Settings::SetResolution() {
    // Records the index without resizing the window here.
    write(keys::Resolution(), UiFields::dropdownValue(resolutionDrop.get()));
}

void SettingsLoader::start() {
    if (eng::AudioSource* src = AmbiantSound.get()) {
        if (holds(keys::AmbientSound(), kYes))
            src->play();
        else
            src->stop();
    }
    // A camera assigned in the scene wins; the tag lookup fills in a missing one. It must come
    // before applyCameraEffects, which does nothing without a camera.
    if (!mainCamera)
        mainCamera = world().findWithTag("MainCamera");
    applyCameraEffects();
}

void SettingsLoader::applyCameraEffects() {
    eng::GameObject* cam = mainCamera.get();
    if (!cam)
        return;
    // Both effects are set on or off explicitly, so a repeated call also removes an effect that
    // was switched off.
    CameraEffects::set(cam, CameraEffect::SunShafts, holds(keys::Shaft(), kYes));
    CameraEffects::set(cam, CameraEffect::Bloom, holds(keys::AmplifyColor(), kYes));
}

} // namespace profile
