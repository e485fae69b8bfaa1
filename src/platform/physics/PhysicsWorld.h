#pragma once
// Rigid bodies, colliders, triggers, joints and wheels on top of Bullet. One
// world per scene; stepped at the fixed step, events collected during the step
// and handed out after it.
#include <memory>
#include <vector>

#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/WheelModel.h"

namespace eng {

struct PhysicsWorldImpl;
struct BodyRec;
struct ColliderRec;

class PhysicsWorld {
  public:
    // No body of the game moves faster; beyond these Bullet's sums lose all
    // precision, so speeds are clamped (with a log line) before each step.
    static constexpr float kMaxLinearSpeed = 1000.0f; // m/s
    static constexpr float kMaxAngularSpeed = 500.0f; // rad/s

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void setGravity(const Vec3& g);
    Vec3 gravity() const;
    // Internal steps per fixed step; the wheels run at every one.
    void setSubsteps(int n);
    int substeps() const;
    // A dynamic body whose centre falls below this height is reported once and stopped.
    void setFloorHeight(float y);
    void setLayerCollision(int layerA, int layerB, bool collide);
    bool layersCollide(int layerA, int layerB) const;

    // One fixed step. Events of this step are available afterwards.
    void step(float dt);
    const std::vector<PhysicsEvent>& events() const;
    std::vector<BodyId> takeFallenBodies();
    uint64_t stepCount() const;

    // Bodies. A body with no colliders still moves but touches nothing.
    BodyId createBody(const BodyDesc& desc);
    // Its colliders stay behind as static ones, its wheels and joints go with it.
    void destroyBody(BodyId id);
    bool bodyExists(BodyId id) const;
    void* bodyUser(BodyId id) const;
    PhysicsPose bodyPose(BodyId id) const;
    // Pose between the last two steps, alpha 0 = previous, 1 = latest.
    PhysicsPose interpolatedPose(BodyId id, float alpha) const;
    // teleport = false moves a kinematic body over the next step (it pushes what it meets).
    void setBodyPose(BodyId id, const PhysicsPose& pose, bool teleport = true);
    Vec3 velocity(BodyId id) const;
    void setVelocity(BodyId id, const Vec3& v);
    Vec3 angularVelocity(BodyId id) const; // rad/s
    void setAngularVelocity(BodyId id, const Vec3& w);
    Vec3 pointVelocity(BodyId id, const Vec3& worldPoint) const;
    float mass(BodyId id) const;
    void setMass(BodyId id, float mass);
    float drag(BodyId id) const;
    void setDrag(BodyId id, float drag);
    float angularDrag(BodyId id) const;
    void setAngularDrag(BodyId id, float drag);
    bool isKinematic(BodyId id) const;
    void setKinematic(BodyId id, bool kinematic);
    bool useGravity(BodyId id) const;
    void setUseGravity(BodyId id, bool use);
    Vec3 centerOfMass(BodyId id) const; // object frame
    void setCenterOfMass(BodyId id, const Vec3& local);
    void resetCenterOfMass(BodyId id);
    Vec3 worldCenterOfMass(BodyId id) const;
    void setFreezeRotation(BodyId id, bool x, bool y, bool z);
    void setFreezePosition(BodyId id, bool x, bool y, bool z);
    void addForce(BodyId id, const Vec3& force, ForceMode mode = ForceMode::Force,
                  Space space = Space::World);
    void addForceAtPosition(BodyId id, const Vec3& force, const Vec3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    void addTorque(BodyId id, const Vec3& torque, ForceMode mode = ForceMode::Force,
                   Space space = Space::World);
    void sleep(BodyId id);
    void wakeUp(BodyId id);
    bool isSleeping(BodyId id) const;
    void setAllowSleep(BodyId id, bool allow);

    // Colliders. owner = kNoPhysicsId makes a static collider whose desc.local is its world pose.
    ColliderId addCollider(BodyId owner, const ColliderDesc& desc);
    void removeCollider(ColliderId id);
    bool colliderExists(ColliderId id) const;
    const ColliderDesc* colliderDesc(ColliderId id) const;
    BodyId colliderBody(ColliderId id) const;
    void* colliderUser(ColliderId id) const;
    bool colliderEnabled(ColliderId id) const;
    void setColliderEnabled(ColliderId id, bool enabled);
    // Pose in the owner's frame (world for a static collider).
    void setColliderPose(ColliderId id, const PhysicsPose& local);
    // Replaces the shape settings (size, radius, mesh, trigger flag, layer, material).
    void setColliderDesc(ColliderId id, const ColliderDesc& desc);
    PhysicsPose colliderWorldPose(ColliderId id) const;

    // Queries. Triggers are skipped unless hitTriggers; raycastAll skips
    // ignoreBody's colliders before testing their shapes.
    bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, PhysicsRayHit* hit = nullptr,
                 uint32_t layerMask = kDefaultRaycastLayers, bool hitTriggers = false) const;
    std::vector<PhysicsRayHit> raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                          uint32_t layerMask = kDefaultRaycastLayers,
                                          bool hitTriggers = false, BodyId ignoreBody = kNoPhysicsId) const;
    bool linecast(const Vec3& from, const Vec3& to, PhysicsRayHit* hit = nullptr,
                  uint32_t layerMask = kDefaultRaycastLayers, bool hitTriggers = false) const;

    // Joints.
    JointId createJoint(const JointDesc& desc);
    void destroyJoint(JointId id);
    bool jointExists(JointId id) const;
    void setJointCollision(JointId id, bool enableCollision);
    bool jointCollision(JointId id) const;

    // Wheels, mounted on a body; settings and inputs are written through wheel().
    WheelId addWheel(BodyId body, const WheelSettings& settings);
    void removeWheel(WheelId id);
    WheelState* wheel(WheelId id);
    const WheelState* wheel(WheelId id) const;
    BodyId wheelBody(WheelId id) const;
    // Wheel centre and orientation (steer and spin included), interpolated like its body.
    PhysicsPose wheelPose(WheelId id, float alpha = 1.0f) const;
    // The same in the frame of its body's own pose; `state`, when given, is
    // pointed at the wheel's state (null for a wheel that is gone).
    PhysicsPose wheelPoseOnBody(WheelId id, float alpha = 1.0f, const WheelState** state = nullptr) const;

    // Time the last step spent in the wheel model, and how many wheel updates it ran.
    double lastWheelSeconds() const;
    int lastWheelUpdates() const;

    size_t bodyCount() const;
    size_t colliderCount() const;
    // Mesh collision shapes (triangle trees and hulls) built so far.
    uint64_t meshShapesBuilt() const;

  private:
    void rebuildBody(BodyId id);
    void applyBodyFlags(BodyRec& b);
    void insertStandalone(ColliderRec& c);
    void detachCollider(ColliderRec& c);
    void reattachCollider(ColliderRec& c);

    std::unique_ptr<PhysicsWorldImpl> impl_;
};

} // namespace eng
