#pragma once
// A simulated body on its object; the colliders on the object and below it
// (up to the next Rigidbody) make its shape.
#include "platform/core/Component.h"
#include "platform/physics/PhysicsTypes.h"

namespace eng {

class PhysicsSystem;
template <class C> class TypeBuilder;

class Rigidbody : public Component {
  public:
    float mass() const { return mass_; }
    void setMass(float m);
    float drag() const { return drag_; }
    void setDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool k);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool g);
    // Poses drawn between physics steps.
    bool interpolate() const { return interpolate_; }
    void setInterpolate(bool on) { interpolate_ = on; }
    bool freezeRotation() const { return freezeRotation_; }
    void setFreezeRotation(bool on);
    void setFreezeRotation(bool x, bool y, bool z);
    void setFreezePosition(bool x, bool y, bool z);

    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const; // rad/s
    void setAngularVelocity(const Vec3& w);
    Vec3 centerOfMass() const; // local
    void setCenterOfMass(const Vec3& local);
    void resetCenterOfMass();
    Vec3 worldCenterOfMass() const;
    Vec3 pointVelocity(const Vec3& worldPoint) const;
    Vec3 position() const;
    Quat rotation() const;

    void addForce(const Vec3& f, ForceMode mode = ForceMode::Force);
    void addRelativeForce(const Vec3& f, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const Vec3& f, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& t, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(const Vec3& t, ForceMode mode = ForceMode::Force);
    // Kinematic bodies travel there over the next step; dynamic ones are placed.
    void movePosition(const Vec3& p);
    void moveRotation(const Quat& q);
    void sleep();
    void wakeUp();
    bool isSleeping() const;

    BodyId bodyId() const { return id_; }
    PhysicsSystem* system() const { return system_; }

    static void reflect(TypeBuilder<Rigidbody>& b);

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    friend class PhysicsSystem;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    bool interpolate_ = false;
    bool freezeRotation_ = false;
    bool freeze_[6] = {}; // rotation x y z, position x y z
    bool comSet_ = false;
    Vec3 com_;
    Vec3 pendingVelocity_, pendingAngular_;

    BodyId id_ = kNoPhysicsId;
    PhysicsSystem* system_ = nullptr;
    unsigned writtenVersion_ = 0; // transform version after physics last wrote it
};

} // namespace eng
