/*
 * Keeps a paused flag, the global time scale and a panel in step: Pause stops time and shows the
 * panel, Resume undoes both. Escape switches between them.
 */
#include "parking/LevelPause.h"

#include "parking/ShowMe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

using namespace eng;

namespace parking {

void LevelPause::reflect(TypeBuilder<LevelPause>& b) {
    ENG_FIELD(b, PausePanel).required();
    ENG_FIELD(b, paused).runtime();
    ENG_OP(b, Pause);
    ENG_OP(b, Resume);
}

void LevelPause::Pause() {
    paused = true;
    Time::setTimeScale(0);
    if (PausePanel)
        PausePanel->setActive(true);
}

void LevelPause::Resume() {
    paused = false;
    Time::setTimeScale(1);
    if (PausePanel)
        PausePanel->setActive(false);
}

void LevelPause::update() {
    if (!InputApi::getKeyDown(KeyCode::Escape))
        return;
    // While SHOW ME drives, Escape ends the showing instead.
    if (auto* show = world().findObjectOfType<ShowMe>(); show && show->showing)
        return;
    paused ? Resume() : Pause();
}

void LevelPause::onDestroy() {
    // The time scale is global, not part of this component, so it has to be put back when the
    // component goes while paused.
    if (paused)
        Time::setTimeScale(1);
}

} // namespace parking
