#pragma once
// A joint from its object's Rigidbody to another (or to the world): a ball
// joint with angular limits, collisions between the two switchable.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/physics/PhysicsTypes.h"

namespace eng {

class Rigidbody;
class PhysicsSystem;
template <class C> class TypeBuilder;

class ConfigurableJoint : public Component {
  public:
    static void reflect(TypeBuilder<ConfigurableJoint>& b);

    Ref<Rigidbody> connectedBody;
    Vec3 anchor;                         // own object's frame
    Vec3 angularLimitLow{-30, -90, -30}; // degrees about x, y, z
    Vec3 angularLimitHigh{30, 90, 30};

    bool enableCollision() const { return enableCollision_; }
    void setEnableCollision(bool on);
    JointId jointId() const { return id_; }

    void onEnable() override;
    void onDisable() override;

  private:
    friend class PhysicsSystem;
    bool enableCollision_ = false;
    JointId id_ = kNoPhysicsId;
    BodyId bodyA_ = kNoPhysicsId, bodyB_ = kNoPhysicsId;
    PhysicsSystem* system_ = nullptr;
};

} // namespace eng
