#pragma once
#include <string>

#include "platform/core/Component.h"

namespace profile {

// Menu buttons that change scene at once, after showing the loading panel.
class MainMenu : public eng::Component {
  public:
    eng::Ref<eng::GameObject> Loading;

    void LoadLevel(std::string name);
    void Exit();
    static void reflect(eng::TypeBuilder<MainMenu>& b);
};

} // namespace profile
