#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Sequence.h"

namespace profile {

// The registration screen: name, age, favourite car and avatar, asked once.
class Submit : public eng::Component {
  public:
    eng::Ref<eng::GameObject> Loading;
    std::vector<eng::Ref<eng::GameObject>> avatarImage;
    std::vector<std::string> avatars; // sprite asset paths, indexed by "AvatarID"
    eng::Ref<eng::GameObject> nameInput;
    eng::Ref<eng::GameObject> ageInput;
    eng::Ref<eng::GameObject> carInput;
    eng::Ref<eng::GameObject> statusTXT;
    std::string garageSceneName = "Garage";
    // Relative paths sit under the device storage root.
    std::string avatarPath = "Quillmarsh/Avatar/";
    std::string avatarPathInEditor = "C:/Avatar/";
    eng::Ref<eng::GameObject> skipButton;

    void start() override;

    void SubmitPlayer();
    void LoadLevel(std::string name);
    void SelectAvatar(int index);
    void Exit();
    void SetTrue(eng::GameObject* target);
    void SetFalse(eng::GameObject* target);
    void ToggleObject(eng::GameObject* target);
    void OpenURL(std::string val);

    // Ages are digits only; anything else (or 0) is refused.
    static bool parseAge(const std::string& text, int& age);
    // The folder the player's own pictures come from.
    std::string avatarFolder() const;
    // True once the player's own picture was put on the displays.
    bool ownPictureShown = false;

    static constexpr const char* kFillMessage = "Please fill informations or skip";
    // Limits for the shared avatar folder.
    static constexpr size_t kMaxListed = 256;
    static constexpr size_t kMaxFileBytes = size_t(8) << 20;
    // Decode attempts before the folder is given up on (each reads up to kMaxFileBytes).
    static constexpr size_t kMaxTried = 32;

    static void reflect(eng::TypeBuilder<Submit>& b);

  private:
    eng::Sequence screenStart();
    void showBuiltIn(int id);
    bool showOwnPicture();
};

} // namespace profile
