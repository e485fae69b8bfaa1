#pragma once
// The world's physics: owns the PhysicsWorld, keeps bodies and transforms in
// step, runs one simulation step per fixed step and then hands trigger and
// collision callbacks to the components involved.
#include <unordered_map>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace eng {

class Collider;
class Rigidbody;
class WheelCollider;
class ConfigurableJoint;
struct PhysicsEvent;

class PhysicsSystem : public WorldSystem {
  public:
    explicit PhysicsSystem(World& world);
    ~PhysicsSystem() override;

    // The world's physics system, added on first use.
    static PhysicsSystem& of(World& world);

    PhysicsWorld& physics() { return physics_; }
    const PhysicsWorld& physics() const { return physics_; }

    void beginFrame() override;
    void fixedStep(float dt) override;

    // Puts a moved object's body (if any) at rest where its transform now is.
    void teleported(GameObject& go);

    // Component plumbing.
    void addRigidbody(Rigidbody& rb);
    void removeRigidbody(Rigidbody& rb);
    void attachCollider(Collider& c);
    void detachCollider(Collider& c);
    void attachWheel(WheelCollider& w);
    void detachWheel(WheelCollider& w);
    void attachJoint(ConfigurableJoint& j);
    void detachJoint(ConfigurableJoint& j);
    Collider* colliderFor(ColliderId id) const;
    Rigidbody* rigidbodyFor(BodyId id) const;
    // Share of the way from the previous step to the latest that is drawn now.
    float renderAlpha(BodyId body) const;
    float renderAlpha(const Rigidbody* rb) const;

  private:
    struct StaticEntry {
        Ref<Collider> collider;
        unsigned version = 0;
    };
    Rigidbody* bodyAbove(Transform* t) const;
    void reattachBelow(Transform& root);
    void syncToPhysics();
    void syncFromPhysics(bool lastStepOfFrame);
    void writeInterpolated();
    void dispatch(const PhysicsEvent& e);
    void deliver(const PhysicsEvent& e, Collider& self, Collider& other, bool selfIsA);

    World* world_;
    // Bumped when a body comes or goes, so wheels look for theirs again.
    unsigned long long bodiesVersion_ = 0;
    PhysicsWorld physics_;
    std::unordered_map<ColliderId, Ref<Collider>> colliders_;
    std::unordered_map<ColliderId, StaticEntry> statics_;
    std::unordered_map<BodyId, Ref<Rigidbody>> bodies_;
    std::vector<Rigidbody*> rigidbodies_;
    std::vector<WheelCollider*> wheels_;
    std::vector<ConfigurableJoint*> joints_;
    float alpha_ = 1.0f;
};

} // namespace eng
