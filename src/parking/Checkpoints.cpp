/*
 * Runs a chain of checkpoints and makes them pulse. CheckpointManager hides the whole list, shows
 * the first entry and, at the end of the frame, points the car's FlashLight at the current one.
 * When the player enters a Checkpoint, it calls NextCheckpoint() on the manager found through its
 * parents, which moves on the index, the visible object and the light's target. For the pulse,
 * pulse() flips the target height sizeTemp and update() eases the scale towards it.
 */
#include "parking/Checkpoints.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "vehicle/FlashLight.h"

using namespace eng;

namespace parking {

void CheckpointManager::reflect(TypeBuilder<CheckpointManager>& b) {
    ENG_FIELD(b, currentCheckpoint).runtime().progressThrough("checkpoints");
    ENG_FIELD(b, checkpoints);
    ENG_FIELD(b, fLight).runtime();
    ENG_OP(b, NextCheckpoint);
}

void CheckpointManager::start() {
    startSequence(routeStart());
}

void CheckpointManager::hideAll() {
    for (auto& c : checkpoints)
        if (c)
            c->setActive(false);
}

Sequence CheckpointManager::routeStart() {
    hideAll();
    if (!checkpoints.empty() && checkpoints[0])
        checkpoints[0]->setActive(true);
    co_await EndOfFrame();
    GameObject* player = world().findWithTag("Player");
    fLight = player ? player->getComponent<vehicle::FlashLight>() : nullptr;
    if (!fLight || checkpoints.empty())
        co_return;
    // A negative index counts as 0 here, since the cast to size_t would otherwise make it huge.
    size_t i = size_t(std::max(currentCheckpoint, 0));
    if (i < checkpoints.size() && checkpoints[i])
        fLight->tTarget = checkpoints[i]->transform();
    fLight->isActive = true;
}

void CheckpointManager::NextCheckpoint() {
    currentCheckpoint += 1;
    // Hidden before the range check, so passing the last checkpoint leaves none showing; the light
    // then keeps its last target.
    hideAll();
    if (currentCheckpoint < 0 || size_t(currentCheckpoint) >= checkpoints.size())
        return;
    GameObject* next = checkpoints[size_t(currentCheckpoint)].get();
    if (!next)
        return;
    next->setActive(true);
    if (fLight)
        fLight->tTarget = next->transform();
}

void Checkpoint::reflect(TypeBuilder<Checkpoint>& b) {
    ENG_FIELD(b, maxSize);
    ENG_FIELD(b, minSize);
    ENG_FIELD(b, delayTime).nonNegative();
    ENG_FIELD(b, speed).nonNegative();
    ENG_FIELD(b, sizeTemp).runtime();
    ENG_FIELD(b, state).runtime();
    ENG_FIELD(b, trans).runtime();
    ENG_FIELD(b, man).runtime();
}

void Checkpoint::awake() {
    man = getComponentInParent<CheckpointManager>();
}

void Checkpoint::start() {
    trans = transform();
    sizeTemp = transform()->localScale().y;
    startSequence(pulse());
}

Sequence Checkpoint::pulse() {
    for (;;) {
        co_await WaitForSeconds(delayTime);
        // state starts false, so the first flip aims for maxSize and the next for minSize.
        bool before = state;
        state = !state;
        sizeTemp = before ? minSize : maxSize;
    }
}

void Checkpoint::update() {
    Vec3 s = transform()->localScale();
    // At speed 7 a 0.02 s frame covers 0.14 of the remaining gap; a 0.2 s frame would give 1.4,
    // and the clamp to 1 prevents overshooting.
    float t = std::clamp(Time::deltaTime() * speed, 0.0f, 1.0f);
    s.y = s.y + (sizeTemp - s.y) * t;
    transform()->setLocalScale(s);
}

void Checkpoint::onTriggerEnter(Collider& other) {
    if (!other.compareTag("Player"))
        return;
    if (man)
        man->NextCheckpoint();
    // Matters when there is no manager or this object is not in its list; otherwise hideAll() has
    // already hidden it.
    gameObject()->setActive(false);
}

} // namespace parking
