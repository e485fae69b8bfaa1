#pragma once
#include <string>

#include "platform/core/Component.h"

namespace profile {

// The menu scene's utility: seeds a fresh profile, carries the menu buttons'
// operations and the developer keys.
class MainUtility : public eng::Component {
  public:
    eng::Ref<eng::GameObject> Loading;
    eng::Ref<eng::GameObject> exitMenu;
    int startingScore = 1400;
    int xx = 1280;
    int yy = 720;
    // H clears the profile, E adds coins; a release build turns them off.
    bool developerKeys = developerKeysOn();

    void awake() override;
    void update() override;

    void Exit();
    void SetTrue(eng::GameObject* target);
    void SetFalse(eng::GameObject* target);
    void ToggleObject(eng::GameObject* target);
    void LoadLevel(std::string name);
    void OpenURL(std::string val);

    // Writes the first-run keys unless "FirstRun" already holds 3.
    static void seedProfile(int startingScore);
    static bool developerKeysOn();
    static void reflect(eng::TypeBuilder<MainUtility>& b);
};

} // namespace profile
