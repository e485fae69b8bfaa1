/*
 * Loads a scene in the background and shows its progress on a bar. StartLoadScene runs LoadScene
 * as a sequence, which copies the load's progress to the bar once a frame until the load is done.
 */
#include "profile/LoadingScreen.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "profile/ProfileStore.h"
#include "profile/UiFields.h"

namespace profile {

void LoadingScreen::reflect(eng::TypeBuilder<LoadingScreen>& b) {
    ENG_FIELD(b, LoadingBar).required();
    ENG_FIELD(b, LoadingScreenUI).required();
    ENG_FIELD(b, shownProgress).runtime();
    b.op("LoadScene", &LoadingScreen::StartLoadScene);
}

eng::Sequence LoadingScreen::LoadScene(std::string SceneName) {
    async = world().loadSceneAsync(SceneName);
    setActive(LoadingScreenUI.get(), true);
    // The sequence polls its own handle, so a second LoadScene that replaces async does not change
    // which load this loop waits for.
    std::shared_ptr<eng::AsyncLoad> op = async;
    while (!op->isDone) {
        shownProgress = op->progress;
        UiFields::setFill(LoadingBar.get(), op->progress);
        co_await eng::NextFrame();
    }
}

void LoadingScreen::StartLoadScene(std::string SceneName) {
    startSequence("LoadScene", LoadScene(std::move(SceneName)));
}

} // namespace profile
