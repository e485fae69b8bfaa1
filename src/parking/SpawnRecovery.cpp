/*
 * Checks the tagged player car in each physics step and moves it to this object's own pose once
 * its position is unusable. The time since the last recovery and the run of quick repeats carry
 * over from step to step. The repeats are counted before the car is moved, so the step that gives
 * up leaves it where it is, and nothing here clears gaveUp_ again.
 */
#include "parking/SpawnRecovery.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsSystem.h"

using namespace eng;

namespace parking {

void SpawnRecovery::reflect(TypeBuilder<SpawnRecovery>& b) {
    ENG_FIELD(b, fallHeight);
    ENG_FIELD(b, recoveries).runtime();
}

void SpawnRecovery::fixedUpdate() {
    sinceRecovery_ += world().fixedDeltaTime();
    GameObject* car = world().findWithTag("Player");
    if (!car || gaveUp_)
        return;
    const Vec3 p = car->transform()->position();
    // Tested apart from the height, because a NaN in x or z would slip past a check on y alone.
    const bool finite = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    if (finite && p.y >= fallHeight)
        return;
    // The timer starts at 1e9, so a first loss is not a quick one. Losses 0.5 s after each
    // recovery count 0, 1, 2, 3: three recoveries, then the fourth loss gives up.
    quickRepeats_ = sinceRecovery_ < kQuickRepeatSeconds ? quickRepeats_ + 1 : 0;
    if (quickRepeats_ >= kMaxQuickRepeats) {
        // Whatever throws it out (a body or joint whose values physics cannot
        // solve) does so again straight away; more tries only fill the log.
        LOG_ERROR("'%s' was lost again within a second each of the last %d times it was put back (%s); the "
                  "spawn point stops trying: check its rigid body and what it is joined to",
                  car->name().c_str(), quickRepeats_,
                  finite ? "below the fall height" : "its position is not a number");
        gaveUp_ = true;
        return;
    }
    if (finite)
        LOG_WARN("'%s' fell out of the level at (%.1f, %.1f, %.1f); put back at the spawn point",
                 car->name().c_str(), p.x, p.y, p.z);
    else
        LOG_WARN("'%s' left the level (its position is not a number); put back at the spawn point",
                 car->name().c_str());
    car->transform()->setPositionAndRotation(transform()->position(), transform()->rotation());
    PhysicsSystem::of(world()).teleported(*car);
    ++recoveries;
    sinceRecovery_ = 0;
}

} // namespace parking
