#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/core/Sequence.h"

namespace eng {
class Light;
}

namespace parking {

class ParkingManager;

// An obstacle that counts the player's touches into the level: an alarm, the
// count on screen, a 3-second cool-down, and the fourth touch fails the level.
class CollisionItem : public eng::Component {
  public:
    eng::Ref<ParkingManager> triggerManager;
    bool CanCollid = false;

    void start() override;
    void onCollisionEnter(const eng::Collision& collision) override;
    static void reflect(eng::TypeBuilder<CollisionItem>& b);

  protected:
    // What a parked car adds to a counted touch.
    virtual void onCounted() {}

  private:
    eng::Sequence coolDown();
};

// A parked car: besides the penalty, it flashes its alarm lamps and sounds
// the siren on its own object.
class CollisionItemCar : public CollisionItem {
  public:
    std::vector<eng::Ref<eng::Light>> AlarmLights;
    float AlarmDelay = 1.0f;

    static void reflect(eng::TypeBuilder<CollisionItemCar>& b);

  protected:
    void onCounted() override;

  private:
    eng::Sequence alarmLights();
};

// In the levels of the garage that repairs cars: each counted collision takes
// `lifePerCollision` off the stored life of the car chosen under "CarSelected".
class CollisionDamage : public eng::Component {
  public:
    std::vector<std::string> CarNames;
    float lifePerCollision = 10.0f;

    void Damage();
    static void reflect(eng::TypeBuilder<CollisionDamage>& b);
};

} // namespace parking
