/*
 * Counts the player's collisions with obstacles and fails the level at the fourth.
 * onCollisionEnter() raises the count on the ParkingManager and in the stored total, plays the
 * alarm, lets a subclass react through onCounted() and starts the cool-down. If the level has a
 * CollisionDamage, that then lowers the chosen car's stored life. Obstacles share the manager's
 * count, but each has its own cool-down.
 */
#include "parking/CollisionItem.h"

#include <algorithm>

#include "parking/ParkingManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/physics/Collision.h"
#include "platform/render/Light.h"
#include "profile/Profile.h"
#include "profile/ProfileStore.h"
#include "profile/UiFields.h"

using namespace eng;

namespace parking {

namespace {
constexpr float kCoolDownSeconds = 3.0f;
constexpr int kFailingCollision = 4;
} // namespace

void CollisionItem::reflect(TypeBuilder<CollisionItem>& b) {
    ENG_FIELD(b, triggerManager).runtime();
    ENG_FIELD(b, CanCollid).runtime();
}

void CollisionItem::start() {
    if (GameObject* m = world().findWithTag("Manager"))
        triggerManager = m->getComponent<ParkingManager>();
}

void CollisionItem::onCollisionEnter(const Collision& collision) {
    // True means the cool-down is running, so touches are ignored while CanCollid is set.
    if (CanCollid)
        return;
    if (!collision.gameObject || !collision.gameObject->compareTag("Player"))
        return;
    // The fourth touch destroys the controller; later touches have nothing to count into.
    ParkingManager* m = triggerManager.get();
    if (!m)
        return;
    m->CollisionCount += 1;
    profile::addTo(profile::keys::TotalCollisions(), 1);
    if (m->AlarmSound)
        m->AlarmSound->play();
    onCounted();
    CanCollid = true;
    startSequence(coolDown());
    profile::UiFields::setText(m->CollistionCountText.get(), std::to_string(m->CollisionCount));
    if (auto* damage = world().findObjectOfType<CollisionDamage>())
        damage->Damage();
    // Checked last, so the failing touch is also counted, stored and passed on as damage; the
    // manager is told to fail before it is destroyed.
    if (m->CollisionCount >= kFailingCollision) {
        m->failByCollisions();
        world().destroy(m);
    }
}

Sequence CollisionItem::coolDown() {
    co_await WaitForSeconds(kCoolDownSeconds);
    CanCollid = false;
}

void CollisionItemCar::reflect(TypeBuilder<CollisionItemCar>& b) {
    b.field<Ref<ParkingManager>>("triggerManager", &CollisionItemCar::triggerManager).runtime();
    b.field<bool>("CanCollid", &CollisionItemCar::CanCollid).runtime();
    ENG_FIELD(b, AlarmLights);
    ENG_FIELD(b, AlarmDelay).nonNegative();
}

void CollisionItemCar::onCounted() {
    startSequence(alarmLights());
    if (auto* siren = getComponent<AudioSource>())
        siren->play();
}

Sequence CollisionItemCar::alarmLights() {
    for (;;) {
        // Each lamp flips its own state, so lamps that begin in opposite states alternate.
        for (auto& lamp : AlarmLights)
            if (lamp)
                lamp->setEnabled(!lamp->enabled());
        // A zero delay would spin within one frame.
        co_await WaitForSeconds(std::max(AlarmDelay, 0.01f));
    }
}

void CollisionDamage::reflect(TypeBuilder<CollisionDamage>& b) {
    ENG_FIELD(b, CarNames);
    ENG_FIELD(b, lifePerCollision).nonNegative();
    ENG_OP(b, Damage);
}

void CollisionDamage::Damage() {
    int index = profile::read(profile::keys::CarSelected());
    // The stored index need not fit this level's list, so it is checked before the name is used to
    // form the key.
    if (index < 0 || size_t(index) >= CarNames.size()) {
        LOG_WARN("CollisionDamage: car %d has no name; no damage stored", index);
        return;
    }
    profile::FloatKey key = profile::keys::Life(CarNames[size_t(index)]);
    // Life stops at zero: at the default 10 per collision, 25 goes to 15, 5 and then 0.
    profile::write(key, std::max(0.0f, profile::read(key) - lifePerCollision));
}

} // namespace parking
