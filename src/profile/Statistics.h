#pragma once
#include <string>

#include "platform/core/Component.h"

namespace profile {

// Fills the statistics panel from the profile counters.
class Statistics : public eng::Component {
  public:
    eng::Ref<eng::GameObject> TotalPassed;
    eng::Ref<eng::GameObject> TotalFailed;
    eng::Ref<eng::GameObject> PassedLevels;
    eng::Ref<eng::GameObject> TotalCollisions;
    eng::Ref<eng::GameObject> TotalScores;
    eng::Ref<eng::GameObject> levelXpTXT;
    eng::Ref<eng::GameObject> levelXP; // slider

    void start() override;
    void LoadState();
    static void reflect(eng::TypeBuilder<Statistics>& b);
};

// The phone's buttons: panels and an immediate scene change.
class PhoneMenu : public eng::Component {
  public:
    void SetTrue(eng::GameObject* target);
    void SetFalse(eng::GameObject* target);
    void ToggleObject(eng::GameObject* target);
    void LoadLevel(std::string name);
    static void reflect(eng::TypeBuilder<PhoneMenu>& b);
};

} // namespace profile
