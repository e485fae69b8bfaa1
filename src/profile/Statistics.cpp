/*
 * Shows the profile's counters on the statistics panel and gives the phone's buttons their
 * actions. Statistics reads from the profile and never writes to it; LoadState runs at start and
 * is also an operation, so the panel can be filled again after counters change. PhoneMenu keeps no
 * state and passes its calls on to the shared panel helpers or to the world.
 */
#include "profile/Statistics.h"

#include <algorithm>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/math/Math.h"
#include "profile/Profile.h"
#include "profile/ProfileStore.h"
#include "profile/UiFields.h"

namespace profile {

void Statistics::reflect(eng::TypeBuilder<Statistics>& b) {
    ENG_FIELD(b, TotalPassed);
    ENG_FIELD(b, TotalFailed);
    ENG_FIELD(b, PassedLevels);
    ENG_FIELD(b, TotalCollisions);
    ENG_FIELD(b, TotalScores);
    ENG_FIELD(b, levelXpTXT);
    ENG_FIELD(b, levelXP);
    ENG_OP(b, LoadState);
}

void PhoneMenu::reflect(eng::TypeBuilder<PhoneMenu>& b) {
    ENG_OP(b, SetTrue);
    ENG_OP(b, SetFalse);
    ENG_OP(b, ToggleObject);
    ENG_OP(b, LoadLevel);
}

void Statistics::start() {
    LoadState();
}

void Statistics::LoadState() {
    UiFields::setText(TotalPassed.get(), std::to_string(read(keys::TotalPassed())));
    UiFields::setText(TotalFailed.get(), std::to_string(read(keys::TotalFailed())));
    UiFields::setText(PassedLevels.get(), std::to_string(read(keys::PassedLevels())));
    UiFields::setText(TotalCollisions.get(), std::to_string(read(keys::TotalCollisions())));
    UiFields::setText(TotalScores.get(), std::to_string(read(keys::Coins())) + " $");

    eng::GameObject* slider = levelXP.get();
    // The raw XP goes in first and is then read back, so the number printed below follows what the
    // slider holds.
    UiFields::setSliderValue(slider, float(read(keys::LevelXP())));
    float shown = UiFields::sliderValue(slider, float(read(keys::LevelXP())));
    float limit = UiFields::sliderMax(slider, shown);
    // With a maximum of 100, a value of 130 becomes 100 and -5 becomes 0. The inner max keeps a
    // negative limit from going below the lower bound, which std::clamp does not allow. The stored
    // XP is left as it is.
    shown = std::clamp(shown, 0.0f, std::max(0.0f, limit));
    UiFields::setSliderValue(slider, shown);
    UiFields::setText(levelXpTXT.get(), eng::formatFloat(shown));
}

void PhoneMenu::SetTrue(eng::GameObject* target) {
    setActive(target, true);
}
void PhoneMenu::SetFalse(eng::GameObject* target) {
    setActive(target, false);
}
void PhoneMenu::ToggleObject(eng::GameObject* target) {
    toggleActive(target);
}
void PhoneMenu::LoadLevel(std::string name) {
    // Takes the scene name as given and, unlike Submit::LoadLevel, writes nothing to the profile.
    world().loadScene(name);
}

} // namespace profile
