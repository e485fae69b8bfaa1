#pragma once
// Internals of PhysicsWorld, shared by its source files only.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/HandlePool.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/WheelStore.h"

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

inline const ObjectTag* tagOf(const btCollisionObject* o) {
    return static_cast<const ObjectTag*>(o->getUserPointer());
}

inline bool finite(float f) {
    return std::isfinite(f);
}
inline bool finite(const Vec3& v) {
    return v.isFinite();
}
inline bool finite(const PhysicsPose& p) {
    return p.position.isFinite() && p.rotation.isFinite();
}

struct ColliderRec {
    ColliderId id = kNoPhysicsId;
    uint64_t serial = 0; // creation order, which orders contact pairs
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

// A mesh collider's built shape, kept after its collider went: a collider
// switched off and on again in one frame (a garage hiding every car and showing
// the current one) takes its tree back instead of building it anew.
struct ShelvedShape {
    std::shared_ptr<const PhysicsMesh> mesh;
    Vec3 scale;
    bool hull = false;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    std::vector<btVector3> bakedVertices;
    std::vector<int> bakedIndices;
};

// Holds the shapes of colliders removed since the last step.
class ShapeShelf {
  public:
    void put(ColliderRec& c, std::unique_ptr<btCollisionShape> shape);
    // Moves a matching shape into `c`; false when none is kept.
    bool take(ColliderRec& c, bool hull);
    void clear() { kept_.clear(); }
    size_t size() const { return kept_.size(); }
    uint64_t builds = 0; // mesh trees and hulls built, shelf misses included

  private:
    static constexpr size_t kMaxKept = 16;
    std::vector<ShelvedShape> kept_;
};

// (Re)builds a collider's Bullet shape from its settings; a mesh on a moving body becomes a hull.
// A mesh shape on the shelf with the same mesh, scale and kind is taken instead.
void buildShape(ColliderRec& c, bool wantHull, ShapeShelf* shelf = nullptr);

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
    // The last drawn pose between them, with what it was worked out from:
    // the wheels and the body ask for the same one in turn.
    struct Drawn {
        bool valid = false;
        float alpha = 0;
        PhysicsPose from, to, pose;
    };
    mutable Drawn drawn;
    Vec3 stepStartVelocity, stepStartAngular, stepStartCom;
    bool refusedLogged = false;
    bool speedClampLogged = false;
    bool belowFloor = false;
    bool inWorld = false;
};

struct JointRec {
    JointId id = kNoPhysicsId;
    JointDesc desc;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
};

// A touching pair, the older collider first.
struct PairKey {
    uint64_t serialA = 0, serialB = 0;
    ColliderId a, b;
    bool operator<(const PairKey& o) const {
        return serialA != o.serialA ? serialA < o.serialA : serialB < o.serialB;
    }
};

struct PairContact {
    bool trigger = false;
    BodyId bodyA = kNoPhysicsId, bodyB = kNoPhysicsId;
    Vec3 relativeVelocity;
    std::vector<ContactPoint> contacts;
    int substep = 0;
};

// Bullet's stock pools hold 4096 contact manifolds and 4096 pair algorithms,
// written through when the world is made (4.4 MB resident). The fullest level
// keeps about ten pairs in touch; past the pool Bullet allocates on the heap.
inline btDefaultCollisionConstructionInfo collisionPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

struct PhysicsWorldImpl {
    PhysicsWorld* owner = nullptr;
    btDefaultCollisionConfiguration config{collisionPools()};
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

    uint64_t nextSerial = 1;
    HandlePool<BodyTag, BodyRec> bodies;
    HandlePool<ColliderTag, ColliderRec> colliders;
    WheelStore wheels;
    HandlePool<JointTag, JointRec> joints;
    mutable int staleLogged = 0;

    ShapeShelf shelf;
    std::map<PairKey, PairContact> currentPairs, previousPairs;
    std::vector<PhysicsEvent> events;
    std::vector<BodyId> fallen;

    // Quiet lookups: null for the null handle and for stale ones.
    BodyRec* body(BodyId id) const { return bodies.get(id); }
    ColliderRec* collider(ColliderId id) const { return colliders.get(id); }
    WheelRec* wheel(WheelId id) const { return wheels.get(id); }
    JointRec* joint(JointId id) const { return joints.get(id); }
    // Lookups for a call that acts on the object: a stale handle is refused with a log line.
    BodyRec* liveBody(BodyId id, const char* call) const {
        BodyRec* b = bodies.get(id);
        if (!b && bodies.isStale(id))
            logStale("body", id.index(), id.generation(), call);
        return b;
    }
    ColliderRec* liveCollider(ColliderId id, const char* call) const {
        ColliderRec* c = colliders.get(id);
        if (!c && colliders.isStale(id))
            logStale("collider", id.index(), id.generation(), call);
        return c;
    }
    JointRec* liveJoint(JointId id, const char* call) const {
        JointRec* j = joints.get(id);
        if (!j && joints.isStale(id))
            logStale("joint", id.index(), id.generation(), call);
        return j;
    }
    WheelRec* liveWheel(WheelId id, const char* call) const {
        WheelRec* r = wheels.get(id);
        if (!r && wheels.isStale(id))
            logStale("wheel", id.index(), id.generation(), call);
        return r;
    }
    void logStale(const char* kind, uint32_t index, uint32_t generation, const char* call) const;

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
    // One body's wheels, records [recs, recs + count) of the wheel store.
    void solveWheels(BodyRec& b, WheelRec* recs, size_t count, float dt);
    int layerOfTag(const ObjectTag* t) const;
    ColliderId childCollider(const BodyRec& b, int index, int partId, const btVector3& worldPoint) const;
};

} // namespace eng
