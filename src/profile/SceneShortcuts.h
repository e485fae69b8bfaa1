#pragma once
#include <string>

#include "platform/core/Component.h"

namespace profile {

// Quits when its key goes down.
class Quit : public eng::Component {
  public:
    int esc = 0;
    void update() override;
    static void reflect(eng::TypeBuilder<Quit>& b);
};

// Reloads (or loads) a scene on its key, R unless set.
class RestartScene : public eng::Component {
  public:
    int RestartKey = 114;
    std::string Scene;
    void update() override;
    static void reflect(eng::TypeBuilder<RestartScene>& b);
};

// Loads its scene on Return.
class ChangeSceneWithReturn : public eng::Component {
  public:
    std::string scene;
    void update() override;
    static void reflect(eng::TypeBuilder<ChangeSceneWithReturn>& b);
};

} // namespace profile
