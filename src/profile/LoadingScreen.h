#pragma once
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Sequence.h"

namespace eng {
struct AsyncLoad;
}

namespace profile {

// A background scene load that fills a progress bar while it runs.
class LoadingScreen : public eng::Component {
  public:
    std::shared_ptr<eng::AsyncLoad> async;
    eng::Ref<eng::GameObject> LoadingBar;
    eng::Ref<eng::GameObject> LoadingScreenUI;

    eng::Sequence LoadScene(std::string SceneName);
    // What a button binds: runs LoadScene on this component.
    void StartLoadScene(std::string SceneName);
    // Last fill amount given to the bar (for inspection).
    float shownProgress = 0.0f;
    static void reflect(eng::TypeBuilder<LoadingScreen>& b);
};

} // namespace profile
