/*
 * Times a run by counting physics steps and, when the manager reports the finish, stores the time
 * if it beats the kept one. done_ stops both the counting and the check, so the time freezes and
 * is stored at most once.
 */
#include "parking/MyLevelBest.h"

#include "parking/MyLevels.h"
#include "parking/ParkingManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"

using namespace eng;

namespace parking {

void MyLevelBest::reflect(TypeBuilder<MyLevelBest>& b) {
    ENG_FIELD(b, seconds).runtime();
    ENG_FIELD(b, keptBest).runtime();
}

void MyLevelBest::start() {
    const int i = profile::read(profile::keys::MyLevelPlaying());
    // An index outside the list becomes -1: the run is still timed, but update stores nothing.
    level_ = i >= 0 && i < MyLevels::count() ? i : -1;
}

void MyLevelBest::fixedUpdate() {
    if (done_)
        return;
    if (!manager_) {
        GameObject* m = world().findWithTag("Manager");
        manager_ = m ? m->getComponent<ParkingManager>() : nullptr;
    }
    // Counted in steps, so the time is the same whatever the frame rate.
    if (manager_ && world().findWithTag("Player"))
        ++steps_;
    seconds = float(steps_) * world().fixedDeltaTime();
}

void MyLevelBest::update() {
    if (done_ || !manager_ || !manager_->FinisheD)
        return;
    done_ = true;
    if (level_ < 0)
        return;
    const profile::FloatKey key = profile::keys::MyLevelBestTime(level_);
    const float best = profile::read(key);
    // Zero or less means no best time yet; an equal time leaves the old one in place.
    if (best <= 0 || seconds < best) {
        profile::write(key, seconds);
        keptBest = true;
    }
}

} // namespace parking
