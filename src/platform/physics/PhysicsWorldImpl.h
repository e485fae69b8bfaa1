#pragma once
// Internals of PhysicsWorld, shared by its source files only.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/physics/PhysicsWorld.h"

namespace eng {

inline btVector3 toBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion toBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline btTransform toBt(const PhysicsPose& p) {
    return btTransform(toBt(p.rotation), toBt(p.position));
}
inline Vec3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quat fromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline PhysicsPose fromBt(const btTransform& t) {
    return {fromBt(t.getOrigin()), fromBt(t.getRotation())};
}

// What a Bullet collision object stands for; its user pointer points here.
struct ObjectTag {
    enum class Kind { Body, Static, Trigger } kind = Kind::Static;
    BodyId body = kNoPhysicsId;         // owning body, for body compounds and attached triggers
    ColliderId collider = kNoPhysicsId; // the collider, for static colliders and triggers
};

struct ColliderRec {
    ColliderId id = kNoPhysicsId;
    ColliderDesc desc;
    BodyId body = kNoPhysicsId;
    bool enabled = true;
    std::unique_ptr<btCollisionShape> shape; // as used now
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    std::vector<btVector3> bakedVertices; // mesh vertices with scale applied
    std::vector<int> bakedIndices;
    bool shapeIsHull = false;
    std::unique_ptr<btCollisionObject> object; // static colliders and triggers
    ObjectTag tag;
    int childIndex = -1; // slot in the body's compound
};

struct BodyRec {
    BodyId id = kNoPhysicsId;
    BodyDesc desc;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rb;
    ObjectTag tag;
    std::vector<ColliderId> children; // solid colliders, enabled or not
    std::vector<ColliderId> slots;    // compound child index -> collider
    btVector3 inertia{1, 1, 1};
    btVector3 userForce{0, 0, 0}, userTorque{0, 0, 0}; // applied at every substep of the next step
    bool kinematicMove = false;
    PhysicsPose kinematicTarget; // centre-of-mass frame
    btTransform kinematicFrom;
    std::vector<ColliderId> triggers;
    std::vector<WheelId> wheels;
    Vec3 com;                      // object frame
    PhysicsPose prevPose, curPose; // object poses around the last step
    Vec3 stepStartVelocity, stepStartAngular, stepStartCom;
    bool refusedLogged = false;
    bool speedClampLogged = false;
    bool belowFloor = false;
    bool inWorld = false;
};

struct WheelRec {
    WheelId id = kNoPhysicsId;
    BodyId body = kNoPhysicsId;
    WheelState state;
    // Solver scratch.
    float brakeImpulse = 0.0f;
};

struct JointRec {
    JointId id = kNoPhysicsId;
    JointDesc desc;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
};

struct PairKey {
    ColliderId a, b;
    bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
};

struct PairContact {
    bool trigger = false;
    BodyId bodyA = kNoPhysicsId, bodyB = kNoPhysicsId;
    Vec3 relativeVelocity;
    std::vector<ContactPoint> contacts;
    int substep = 0;
};

struct PhysicsWorldImpl {
    PhysicsWorld* owner = nullptr;
    btDefaultCollisionConfiguration config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<btOverlapFilterCallback> filter;

    Vec3 gravity{0, -9.81f, 0};
    int substeps = 1;
    float floorY = -200.0f;
    uint32_t layerMatrix[kPhysicsLayerCount];
    uint64_t steps = 0;
    double wheelSeconds = 0;
    int wheelUpdates = 0;
    float stepDt = 0.02f;
    int substepIndex = 0;

    uint32_t nextId = 1;
    std::unordered_map<BodyId, std::unique_ptr<BodyRec>> bodies;
    std::unordered_map<ColliderId, std::unique_ptr<ColliderRec>> colliders;
    std::unordered_map<WheelId, std::unique_ptr<WheelRec>> wheels;
    std::unordered_map<JointId, std::unique_ptr<JointRec>> joints;
    std::vector<BodyRec*> wheeledBodies; // rebuilt when wheels change
    bool wheeledDirty = true;

    std::map<PairKey, PairContact> currentPairs, previousPairs;
    std::vector<PhysicsEvent> events;
    std::vector<BodyId> fallen;

    BodyRec* body(BodyId id) const {
        auto it = bodies.find(id);
        return it == bodies.end() ? nullptr : it->second.get();
    }
    ColliderRec* collider(ColliderId id) const {
        auto it = colliders.find(id);
        return it == colliders.end() ? nullptr : it->second.get();
    }
    WheelRec* wheel(WheelId id) const {
        auto it = wheels.find(id);
        return it == wheels.end() ? nullptr : it->second.get();
    }

    // Object pose of a body from its Bullet transform (which sits at the centre of mass).
    PhysicsPose objectPose(const BodyRec& b) const {
        PhysicsPose com = fromBt(b.rb->getWorldTransform());
        return {com.position - com.rotation * b.com, com.rotation};
    }
    bool layersCollideRaw(int a, int b) const;
    bool rayQuery(const btVector3& from, const btVector3& to, uint32_t mask, bool triggers, bool all,
                  BodyId exclude, std::vector<PhysicsRayHit>& out) const;
    static bool rayBox(const btCollisionObject* o, const btVector3& from, const btVector3& to,
                       float& fraction, btVector3& normal);
    bool refuse(BodyRec& b, const char* what, bool finite);
    // Brings a dynamic body's speeds back within the world's bounds.
    void clampSpeeds(BodyRec& b);
    void preTick(float dt);
    void postTick();
    void collectContacts();
    void buildEvents();
    void solveWheels(BodyRec& b, float dt);
    int layerOfTag(const ObjectTag* t) const;
    ColliderId childCollider(const BodyRec& b, int index, int partId, const btVector3& worldPoint) const;
};

} // namespace eng
