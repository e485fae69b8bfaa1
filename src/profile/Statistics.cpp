#include "profile/Statistics.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/math/Math.h"
#include "platform/store/SaveStore.h"
#include "profile/ProfileStore.h"
#include "profile/UiFields.h"

namespace profile {

void Statistics::start() {
    LoadState();
}

void Statistics::LoadState() {
    eng::SaveStore& s = store();
    UiFields::setText(TotalPassed.get(), std::to_string(s.getInt("TotalPassed")));
    UiFields::setText(TotalFailed.get(), std::to_string(s.getInt("TotalFailed")));
    UiFields::setText(PassedLevels.get(), std::to_string(s.getInt("PassedLevels")));
    UiFields::setText(TotalCollisions.get(), std::to_string(s.getInt("TotalCollisions")));
    UiFields::setText(TotalScores.get(), std::to_string(s.getInt("Coins")) + " $");

    eng::GameObject* slider = levelXP.get();
    UiFields::setSliderValue(slider, float(s.getInt("LevelXP")));
    float shown = UiFields::sliderValue(slider, float(s.getInt("LevelXP")));
    float limit = UiFields::sliderMax(slider, shown);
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
    world().loadScene(name);
}

} // namespace profile
