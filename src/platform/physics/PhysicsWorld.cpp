#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btShapeHull.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace eng {

namespace {

// Sleep only when truly still: a slow parking manoeuvre must not freeze.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;
// Contacts farther apart than this do not count as touching.
constexpr float kTouchDistance = 0.01f;
constexpr size_t kMaxPointsPerPair = 8;

btScalar averageCombine(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * 0.5f;
}
btScalar averageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * 0.5f;
}

const ObjectTag* tagOf(const btCollisionObject* o) {
    return static_cast<const ObjectTag*>(o->getUserPointer());
}

int layerOf(const PhysicsWorldImpl& w, const ObjectTag* t) {
    return w.layerOfTag(t);
}

} // namespace

int PhysicsWorldImpl::layerOfTag(const ObjectTag* t) const {
    const PhysicsWorldImpl& w = *this;
    if (t->kind == ObjectTag::Kind::Body) {
        const BodyRec* b = w.body(t->body);
        if (b && !b->children.empty()) {
            if (const ColliderRec* c = w.collider(b->children.front()))
                return c->desc.layer;
        }
        return 0;
    }
    const ColliderRec* c = w.collider(t->collider);
    return c ? c->desc.layer : 0;
}

namespace {

struct PairFilter : btOverlapFilterCallback {
    const PhysicsWorldImpl* w;
    explicit PairFilter(const PhysicsWorldImpl* world) : w(world) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const ObjectTag* t0 = tagOf(o0);
        const ObjectTag* t1 = tagOf(o1);
        if (!t0 || !t1)
            return true;
        if (t0->body != kNoPhysicsId && t0->body == t1->body)
            return false;
        bool movable0 = t0->body != kNoPhysicsId, movable1 = t1->body != kNoPhysicsId;
        if (!movable0 && !movable1)
            return false;
        bool trigger = t0->kind == ObjectTag::Kind::Trigger || t1->kind == ObjectTag::Kind::Trigger;
        if (!trigger) {
            bool dyn0 = t0->kind == ObjectTag::Kind::Body && !o0->isStaticOrKinematicObject();
            bool dyn1 = t1->kind == ObjectTag::Kind::Body && !o1->isStaticOrKinematicObject();
            if (!dyn0 && !dyn1)
                return false;
        }
        return w->layersCollideRaw(layerOf(*w, t0), layerOf(*w, t1));
    }
};

bool finite(float f) {
    return std::isfinite(f);
}
bool finite(const Vec3& v) {
    return v.isFinite();
}
bool finite(const PhysicsPose& p) {
    return p.position.isFinite() && p.rotation.isFinite();
}

Vec3 absVec(const Vec3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

} // namespace

bool PhysicsWorldImpl::layersCollideRaw(int a, int b) const {
    if (a < 0 || a >= kPhysicsLayerCount || b < 0 || b >= kPhysicsLayerCount)
        return true;
    return (layerMatrix[a] >> b) & 1u;
}

// Bullet's convex ray test rounds box corners by the collision margin and loses
// precision on very large boxes; a box of its own is intersected exactly here.
bool PhysicsWorldImpl::rayBox(const btCollisionObject* o, const btVector3& from, const btVector3& to,
                              float& fraction, btVector3& normal) {
    const btCollisionShape* shape = o->getCollisionShape();
    if (!shape || shape->getShapeType() != BOX_SHAPE_PROXYTYPE)
        return false;
    const auto* box = static_cast<const btBoxShape*>(shape);
    btVector3 half = box->getHalfExtentsWithMargin();
    const btTransform& t = o->getWorldTransform();
    btVector3 a = t.invXform(from), b = t.invXform(to);
    btVector3 d = b - a;
    float t0 = -1e30f, t1 = 1e30f;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            if (a[i] < -half[i] || a[i] > half[i]) {
                fraction = 2.0f;
                return true;
            }
            continue;
        }
        float inv = 1.0f / d[i];
        float n = (-half[i] - a[i]) * inv, f = (half[i] - a[i]) * inv;
        float s = -1.0f;
        if (n > f) {
            std::swap(n, f);
            s = 1.0f;
        }
        if (n > t0) {
            t0 = n;
            axis = i;
            sign = s;
        }
        t1 = std::min(t1, f);
    }
    // Rays starting inside a box do not hit it.
    if (axis < 0 || t0 > t1 || t0 < 0.0f || t0 > 1.0f) {
        fraction = 2.0f;
        return true;
    }
    btVector3 ln(0, 0, 0);
    ln[axis] = sign;
    fraction = t0;
    normal = t.getBasis() * ln;
    return true;
}

bool PhysicsWorldImpl::refuse(BodyRec& b, const char* what, bool ok) {
    if (ok)
        return false;
    if (!b.refusedLogged) {
        LOG_WARN("physics: refused a non-finite %s on body %u (further ones on it are dropped silently)",
                 what, b.id);
        b.refusedLogged = true;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Shapes

namespace {

std::unique_ptr<btCollisionShape> buildPrimitive(const ColliderDesc& d) {
    Vec3 s = absVec(d.scale);
    switch (d.shape) {
    case ColliderShape::Box: {
        Vec3 half = Vec3::scale(absVec(d.size), s) * 0.5f;
        half = Vec3::max(half, {1e-4f, 1e-4f, 1e-4f});
        float minHalf = std::min({half.x, half.y, half.z});
        auto box = std::make_unique<btBoxShape>(toBt(half));
        box->setMargin(std::min(0.04f, 0.2f * minHalf));
        return box;
    }
    case ColliderShape::Sphere: {
        float r = std::max(1e-4f, std::fabs(d.radius) * std::max({s.x, s.y, s.z}));
        return std::make_unique<btSphereShape>(r);
    }
    case ColliderShape::Capsule: {
        int axis = std::clamp(d.direction, 0, 2);
        float axial = s[axis];
        float radial = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
        float r = std::max(1e-4f, std::fabs(d.radius) * radial);
        float h = std::max(0.0f, std::fabs(d.height) * axial - 2.0f * r);
        if (axis == 0)
            return std::make_unique<btCapsuleShapeX>(r, h);
        if (axis == 2)
            return std::make_unique<btCapsuleShapeZ>(r, h);
        return std::make_unique<btCapsuleShape>(r, h);
    }
    case ColliderShape::Mesh:
        break;
    }
    return nullptr;
}

// Fills the baked vertex and index arrays; false when nothing usable is left.
bool bakeMesh(ColliderRec& c) {
    c.bakedVertices.clear();
    c.bakedIndices.clear();
    const PhysicsMesh* m = c.desc.mesh.get();
    if (!m || m->vertices.empty() || m->indices.size() < 3)
        return false;
    Vec3 s = c.desc.scale;
    c.bakedVertices.reserve(m->vertices.size());
    for (const Vec3& v : m->vertices)
        c.bakedVertices.push_back(toBt(Vec3::scale(v, s)));
    size_t dropped = 0;
    for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
        uint32_t a = m->indices[i], b = m->indices[i + 1], e = m->indices[i + 2];
        if (a >= m->vertices.size() || b >= m->vertices.size() || e >= m->vertices.size() ||
            !m->vertices[a].isFinite() || !m->vertices[b].isFinite() || !m->vertices[e].isFinite()) {
            ++dropped;
            continue;
        }
        c.bakedIndices.push_back(int(a));
        c.bakedIndices.push_back(int(b));
        c.bakedIndices.push_back(int(e));
    }
    if (dropped)
        LOG_WARN("physics: mesh collider %u dropped %zu bad triangles", c.id, dropped);
    return !c.bakedIndices.empty();
}

void buildShape(ColliderRec& c, bool wantHull) {
    c.shape.reset();
    c.meshInterface.reset();
    c.shapeIsHull = false;
    if (c.desc.shape != ColliderShape::Mesh) {
        c.shape = buildPrimitive(c.desc);
        return;
    }
    if (!bakeMesh(c)) {
        LOG_WARN("physics: mesh collider %u has no usable mesh; it collides with nothing", c.id);
        return;
    }
    if (wantHull || c.desc.convex) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (int idx : c.bakedIndices)
            hull->addPoint(c.bakedVertices[size_t(idx)], false);
        hull->recalcLocalAabb();
        if (hull->getNumPoints() > 64) {
            btShapeHull reducer(hull.get());
            reducer.buildHull(hull->getMargin());
            auto reduced = std::make_unique<btConvexHullShape>();
            for (int i = 0; i < reducer.numVertices(); ++i)
                reduced->addPoint(reducer.getVertexPointer()[i], false);
            reduced->recalcLocalAabb();
            hull = std::move(reduced);
        }
        c.shape = std::move(hull);
        c.shapeIsHull = true;
        return;
    }
    c.meshInterface = std::make_unique<btTriangleIndexVertexArray>(
        int(c.bakedIndices.size() / 3), c.bakedIndices.data(), int(3 * sizeof(int)),
        int(c.bakedVertices.size()), const_cast<btScalar*>(&c.bakedVertices[0].x()), int(sizeof(btVector3)));
    c.shape = std::make_unique<btBvhTriangleMeshShape>(c.meshInterface.get(), true);
}

} // namespace

// ---------------------------------------------------------------------------
// World

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<PhysicsWorldImpl>()) {
    auto& w = *impl_;
    w.owner = this;
    gCalculateCombinedFrictionCallback = averageCombine;
    gCalculateCombinedRestitutionCallback = averageRestitution;
    w.dispatcher = std::make_unique<btCollisionDispatcher>(&w.config);
    w.broadphase = std::make_unique<btDbvtBroadphase>();
    w.solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    w.world = std::make_unique<btDiscreteDynamicsWorld>(w.dispatcher.get(), w.broadphase.get(),
                                                        w.solver.get(), &w.config);
    w.filter = std::make_unique<PairFilter>(&w);
    w.world->getPairCache()->setOverlapFilterCallback(w.filter.get());
    w.world->setGravity(toBt(w.gravity));
    // Statics never move on their own; their boxes are refreshed when they are moved.
    w.world->setForceUpdateAllAabbs(false);
    w.world->setInternalTickCallback(
        [](btDynamicsWorld* dw, btScalar dt) {
            static_cast<PhysicsWorldImpl*>(dw->getWorldUserInfo())->preTick(dt);
        },
        &w, true);
    w.world->setInternalTickCallback(
        [](btDynamicsWorld* dw, btScalar) {
            static_cast<PhysicsWorldImpl*>(dw->getWorldUserInfo())->postTick();
        },
        &w, false);
    for (auto& row : w.layerMatrix)
        row = kAllLayers;
}

PhysicsWorld::~PhysicsWorld() {
    auto& w = *impl_;
    for (auto& [id, j] : w.joints)
        w.world->removeConstraint(j->constraint.get());
    w.joints.clear();
    for (auto& [id, c] : w.colliders)
        if (c->object && c->object->getBroadphaseHandle())
            w.world->removeCollisionObject(c->object.get());
    for (auto& [id, b] : w.bodies)
        if (b->inWorld)
            w.world->removeRigidBody(b->rb.get());
    w.world.reset();
}

void PhysicsWorld::setGravity(const Vec3& g) {
    if (!g.isFinite()) {
        LOG_WARN("physics: refused non-finite gravity");
        return;
    }
    impl_->gravity = g;
    impl_->world->setGravity(toBt(g));
    for (auto& [id, b] : impl_->bodies)
        if (b->desc.useGravity && !b->desc.isKinematic)
            b->rb->setGravity(toBt(g));
}
Vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}
void PhysicsWorld::setSubsteps(int n) {
    impl_->substeps = std::clamp(n, 1, 16);
}
int PhysicsWorld::substeps() const {
    return impl_->substeps;
}
void PhysicsWorld::setFloorHeight(float y) {
    impl_->floorY = y;
}

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= kPhysicsLayerCount || b < 0 || b >= kPhysicsLayerCount)
        return;
    auto& m = impl_->layerMatrix;
    if (collide) {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    } else {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    }
}
bool PhysicsWorld::layersCollide(int a, int b) const {
    return impl_->layersCollideRaw(a, b);
}

const std::vector<PhysicsEvent>& PhysicsWorld::events() const {
    return impl_->events;
}
std::vector<BodyId> PhysicsWorld::takeFallenBodies() {
    return std::exchange(impl_->fallen, {});
}
uint64_t PhysicsWorld::stepCount() const {
    return impl_->steps;
}
double PhysicsWorld::lastWheelSeconds() const {
    return impl_->wheelSeconds;
}
int PhysicsWorld::lastWheelUpdates() const {
    return impl_->wheelUpdates;
}
size_t PhysicsWorld::bodyCount() const {
    return impl_->bodies.size();
}
size_t PhysicsWorld::colliderCount() const {
    return impl_->colliders.size();
}

void PhysicsWorld::step(float dt) {
    auto& w = *impl_;
    if (!(dt > 0.0f) || !std::isfinite(dt))
        return;
    w.stepDt = dt;
    w.wheelSeconds = 0;
    w.wheelUpdates = 0;
    w.events.clear();
    w.currentPairs.clear();
    for (auto& [id, b] : w.bodies) {
        b->prevPose = b->curPose;
        b->stepStartVelocity = fromBt(b->rb->getLinearVelocity());
        b->stepStartAngular = fromBt(b->rb->getAngularVelocity());
        b->stepStartCom = fromBt(b->rb->getCenterOfMassPosition());
        if (b->kinematicMove)
            b->kinematicFrom = b->rb->getWorldTransform();
    }
    if (w.wheeledDirty) {
        w.wheeledBodies.clear();
        for (auto& [id, b] : w.bodies)
            if (!b->wheels.empty())
                w.wheeledBodies.push_back(b.get());
        w.wheeledDirty = false;
    }
    int n = w.substeps;
    float sub = dt / float(n);
    for (int i = 0; i < n; ++i) {
        w.substepIndex = i;
        // Kinematic moves are spread over the substeps so pushes stay smooth.
        for (auto& [id, b] : w.bodies) {
            if (!b->kinematicMove)
                continue;
            float t = float(i + 1) / float(n);
            btTransform to = toBt(b->kinematicTarget);
            btTransform mid;
            mid.setOrigin(b->kinematicFrom.getOrigin().lerp(to.getOrigin(), t));
            mid.setRotation(b->kinematicFrom.getRotation().slerp(to.getRotation(), t));
            b->rb->setWorldTransform(mid);
        }
        w.world->stepSimulation(sub, 0, sub);
    }
    for (auto& [id, b] : w.bodies) {
        b->kinematicMove = false;
        b->userForce = btVector3(0, 0, 0);
        b->userTorque = btVector3(0, 0, 0);
    }
    w.buildEvents();
    for (auto& [id, b] : w.bodies) {
        b->curPose = w.objectPose(*b);
        if (!b->belowFloor && !b->desc.isKinematic && b->curPose.position.y < w.floorY) {
            b->belowFloor = true;
            w.fallen.push_back(id);
            LOG_WARN("physics: body %u fell below the floor (y %.2f < %.2f); it is stopped", id,
                     b->curPose.position.y, w.floorY);
            b->rb->setLinearVelocity(btVector3(0, 0, 0));
            b->rb->setAngularVelocity(btVector3(0, 0, 0));
            b->rb->forceActivationState(DISABLE_SIMULATION);
        }
    }
    ++w.steps;
}

void PhysicsWorldImpl::preTick(float dt) {
    for (auto& [id, bp] : bodies) {
        BodyRec& b = *bp;
        btRigidBody* rb = b.rb.get();
        if (!rb->isStaticOrKinematicObject() && rb->isActive()) {
            if (b.desc.drag > 0.0f)
                rb->setLinearVelocity(rb->getLinearVelocity() * std::max(0.0f, 1.0f - b.desc.drag * dt));
            if (b.desc.angularDrag > 0.0f)
                rb->setAngularVelocity(rb->getAngularVelocity() *
                                       std::max(0.0f, 1.0f - b.desc.angularDrag * dt));
            if (!b.userForce.fuzzyZero())
                rb->applyCentralForce(b.userForce);
            if (!b.userTorque.fuzzyZero())
                rb->applyTorque(b.userTorque);
        }
        if (!b.triggers.empty()) {
            PhysicsPose pose = objectPose(b);
            for (ColliderId cid : b.triggers) {
                ColliderRec* c = collider(cid);
                if (!c || !c->object)
                    continue;
                btTransform t = toBt(pose * c->desc.local);
                c->object->setWorldTransform(t);
                c->object->setInterpolationWorldTransform(t);
            }
        }
    }
    if (wheeledBodies.empty())
        return;
    auto t0 = std::chrono::steady_clock::now();
    for (BodyRec* b : wheeledBodies) {
        solveWheels(*b, dt);
        wheelUpdates += int(b->wheels.size());
    }
    wheelSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void PhysicsWorldImpl::postTick() {
    collectContacts();
}

ColliderId PhysicsWorldImpl::childCollider(const BodyRec& b, int index, int partId,
                                           const btVector3& point) const {
    if (b.slots.empty())
        return kNoPhysicsId;
    if (partId < 0) {
        if (index >= 0 && size_t(index) < b.slots.size())
            return b.slots[size_t(index)];
        return b.slots.front();
    }
    // A triangle mesh child: the index is a triangle, so find the mesh child by its bounds.
    ColliderId fallback = kNoPhysicsId;
    btTransform bodyT = b.rb->getWorldTransform();
    for (size_t i = 0; i < b.slots.size(); ++i) {
        const ColliderRec* c = collider(b.slots[i]);
        if (!c || c->desc.shape != ColliderShape::Mesh || c->shapeIsHull)
            continue;
        if (fallback == kNoPhysicsId)
            fallback = c->id;
        btVector3 lo, hi;
        c->shape->getAabb(bodyT * b.compound->getChildTransform(int(i)), lo, hi);
        btVector3 pad(0.05f, 0.05f, 0.05f);
        lo -= pad;
        hi += pad;
        if (point.x() >= lo.x() && point.y() >= lo.y() && point.z() >= lo.z() && point.x() <= hi.x() &&
            point.y() <= hi.y() && point.z() <= hi.z())
            return c->id;
    }
    return fallback != kNoPhysicsId ? fallback : b.slots.front();
}

void PhysicsWorldImpl::collectContacts() {
    int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        int np = m->getNumContacts();
        if (np == 0)
            continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        const ObjectTag* t0 = tagOf(o0);
        const ObjectTag* t1 = tagOf(o1);
        if (!t0 || !t1)
            continue;
        // Pairs switched off by a joint keep a stale manifold around.
        if (!o0->checkCollideWith(o1) || !o1->checkCollideWith(o0))
            continue;
        bool trigger = t0->kind == ObjectTag::Kind::Trigger || t1->kind == ObjectTag::Kind::Trigger;
        float limit = trigger ? 0.0f : kTouchDistance;
        for (int j = 0; j < np; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > limit)
                continue;
            ColliderId c0 =
                t0->kind == ObjectTag::Kind::Body
                    ? childCollider(*body(t0->body), pt.m_index0, pt.m_partId0, pt.getPositionWorldOnA())
                    : t0->collider;
            ColliderId c1 =
                t1->kind == ObjectTag::Kind::Body
                    ? childCollider(*body(t1->body), pt.m_index1, pt.m_partId1, pt.getPositionWorldOnB())
                    : t1->collider;
            if (c0 == kNoPhysicsId || c1 == kNoPhysicsId)
                continue;
            bool swap = c1 < c0;
            PairKey key{swap ? c1 : c0, swap ? c0 : c1};
            auto [it, fresh] = currentPairs.try_emplace(key);
            PairContact& pc = it->second;
            BodyId bA = swap ? t1->body : t0->body;
            BodyId bB = swap ? t0->body : t1->body;
            btVector3 at = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
            if (fresh) {
                pc.trigger = trigger;
                pc.bodyA = bA;
                pc.bodyB = bB;
                auto velAt = [&](BodyId id) -> Vec3 {
                    const BodyRec* b = body(id);
                    if (!b)
                        return {};
                    Vec3 r = fromBt(at) - b->stepStartCom;
                    return b->stepStartVelocity + Vec3::cross(b->stepStartAngular, r);
                };
                pc.relativeVelocity = velAt(bA) - velAt(bB);
                pc.substep = substepIndex;
            } else if (pc.substep != substepIndex) {
                pc.contacts.clear();
                pc.substep = substepIndex;
            }
            if (pc.contacts.size() < kMaxPointsPerPair) {
                // Bullet's normal points from object 1 to object 0.
                Vec3 normal = fromBt(pt.m_normalWorldOnB);
                pc.contacts.push_back({fromBt(at), swap ? -normal : normal, pt.getDistance()});
            }
        }
    }
}

void PhysicsWorldImpl::buildEvents() {
    auto make = [&](PhysicsEventType type, const PairKey& key, const PairContact& pc) {
        PhysicsEvent e;
        e.type = type;
        e.a = key.a;
        e.b = key.b;
        e.bodyA = pc.bodyA;
        e.bodyB = pc.bodyB;
        e.relativeVelocity = pc.relativeVelocity;
        e.contacts = pc.contacts;
        events.push_back(std::move(e));
    };
    for (auto& [key, pc] : currentPairs) {
        auto prev = previousPairs.find(key);
        bool stay = prev != previousPairs.end();
        if (stay && prev->second.trigger != pc.trigger) {
            // A collider flipped between trigger and solid: close the old kind first.
            make(prev->second.trigger ? PhysicsEventType::TriggerExit : PhysicsEventType::CollisionExit, key,
                 prev->second);
            stay = false;
        }
        if (stay && !pc.trigger)
            pc.relativeVelocity = prev->second.relativeVelocity;
        if (pc.trigger)
            make(stay ? PhysicsEventType::TriggerStay : PhysicsEventType::TriggerEnter, key, pc);
        else
            make(stay ? PhysicsEventType::CollisionStay : PhysicsEventType::CollisionEnter, key, pc);
    }
    for (auto& [key, pc] : previousPairs) {
        if (currentPairs.count(key))
            continue;
        // A destroyed collider leaves without an exit: nothing is left to tell.
        const ColliderRec* ca = collider(key.a);
        const ColliderRec* cb = collider(key.b);
        if (!ca || !cb)
            continue;
        PairContact gone = pc;
        gone.contacts.clear();
        gone.bodyA = ca->body;
        gone.bodyB = cb->body;
        make(pc.trigger ? PhysicsEventType::TriggerExit : PhysicsEventType::CollisionExit, key, gone);
    }
    previousPairs.swap(currentPairs);
    currentPairs.clear();
}

// ---------------------------------------------------------------------------
// Bodies

BodyId PhysicsWorld::createBody(const BodyDesc& descIn) {
    auto& w = *impl_;
    BodyDesc desc = descIn;
    if (!finite(desc.pose)) {
        LOG_WARN("physics: body created with a non-finite pose; placed at the origin");
        desc.pose = {};
    }
    desc.pose.rotation = desc.pose.rotation.normalized();
    if (!(desc.mass > 0.0f) || !std::isfinite(desc.mass)) {
        LOG_WARN("physics: body mass %g is not positive; using 1", double(desc.mass));
        desc.mass = 1.0f;
    }
    auto rec = std::make_unique<BodyRec>();
    BodyRec& b = *rec;
    b.id = w.nextId++;
    b.desc = desc;
    b.tag = {ObjectTag::Kind::Body, b.id, kNoPhysicsId};
    b.compound = std::make_unique<btCompoundShape>(true, 0);
    b.com = desc.autoCenterOfMass ? Vec3{} : desc.centerOfMass;
    btRigidBody::btRigidBodyConstructionInfo ci(desc.mass, nullptr, b.compound.get(), btVector3(1, 1, 1));
    ci.m_linearDamping = 0;
    ci.m_angularDamping = 0;
    ci.m_startWorldTransform = toBt(desc.pose * PhysicsPose{b.com, Quat::identity()});
    b.rb = std::make_unique<btRigidBody>(ci);
    b.rb->setUserPointer(&b.tag);
    b.rb->setSleepingThresholds(kSleepLinear, kSleepAngular);
    b.curPose = b.prevPose = desc.pose;
    BodyId id = b.id;
    w.bodies.emplace(id, std::move(rec));
    rebuildBody(id);
    return id;
}

// Rebuilds the compound, mass properties and flags, and (re)inserts the body.
void PhysicsWorld::rebuildBody(BodyId id) {
    auto& w = *impl_;
    BodyRec* bp = w.body(id);
    if (!bp)
        return;
    BodyRec& b = *bp;
    btRigidBody* rb = b.rb.get();
    PhysicsPose pose = w.objectPose(b);
    if (b.inWorld) {
        w.world->removeRigidBody(rb);
        b.inWorld = false;
    }
    while (b.compound->getNumChildShapes() > 0)
        b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
    b.slots.clear();
    bool kinematic = b.desc.isKinematic;
    struct Part {
        ColliderRec* c;
        btVector3 lo, hi;
        float volume;
    };
    std::vector<Part> parts;
    for (ColliderId cid : b.children) {
        ColliderRec* c = w.collider(cid);
        if (!c || !c->enabled)
            continue;
        if (c->desc.shape == ColliderShape::Mesh) {
            bool wantHull = !kinematic;
            if (!c->shape || c->shapeIsHull != (wantHull || c->desc.convex))
                buildShape(*c, wantHull);
        } else if (!c->shape) {
            buildShape(*c, false);
        }
        if (!c->shape)
            continue;
        btVector3 lo, hi;
        c->shape->getAabb(toBt(c->desc.local), lo, hi);
        btVector3 ext = hi - lo;
        parts.push_back({c, lo, hi, std::max(1e-6f, ext.x() * ext.y() * ext.z())});
    }
    float totalVolume = 0;
    for (auto& p : parts)
        totalVolume += p.volume;
    if (b.desc.autoCenterOfMass) {
        btVector3 sum(0, 0, 0);
        for (auto& p : parts)
            sum += (p.lo + p.hi) * 0.5f * p.volume;
        b.com = totalVolume > 0 ? fromBt(sum / totalVolume) : Vec3{};
    } else {
        b.com = b.desc.centerOfMass;
    }
    btVector3 inertia(0, 0, 0);
    float mass = b.desc.mass;
    for (auto& p : parts) {
        PhysicsPose childLocal{p.c->desc.local.position - b.com, p.c->desc.local.rotation};
        b.compound->addChildShape(toBt(childLocal), p.c->shape.get());
        p.c->childIndex = int(b.slots.size());
        b.slots.push_back(p.c->id);
        float m = mass * p.volume / totalVolume;
        btVector3 ext = p.hi - p.lo;
        btVector3 d = (p.lo + p.hi) * 0.5f - toBt(b.com);
        inertia += btVector3(
            m / 12.0f * (ext.y() * ext.y() + ext.z() * ext.z()) + m * (d.y() * d.y() + d.z() * d.z()),
            m / 12.0f * (ext.x() * ext.x() + ext.z() * ext.z()) + m * (d.x() * d.x() + d.z() * d.z()),
            m / 12.0f * (ext.x() * ext.x() + ext.y() * ext.y()) + m * (d.x() * d.x() + d.y() * d.y()));
    }
    if (parts.empty())
        inertia = btVector3(mass / 6.0f, mass / 6.0f, mass / 6.0f);
    inertia.setMax(btVector3(1e-6f, 1e-6f, 1e-6f));
    b.inertia = inertia;
    b.compound->recalculateLocalAabb();
    if (!parts.empty()) {
        ColliderRec* first = parts.front().c;
        rb->setFriction(first->desc.friction);
        rb->setRestitution(first->desc.bounciness);
    }
    rb->setWorldTransform(toBt(pose * PhysicsPose{b.com, Quat::identity()}));
    rb->setInterpolationWorldTransform(rb->getWorldTransform());
    rb->setCollisionShape(b.compound.get());
    applyBodyFlags(b);
    w.world->addRigidBody(rb);
    b.inWorld = true;
    if (b.belowFloor)
        rb->forceActivationState(DISABLE_SIMULATION);
    // Fast small bodies would pass through thin walls in one step.
    if (!parts.empty() && !kinematic) {
        btVector3 lo, hi;
        b.compound->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 ext = hi - lo;
        float minExt = std::min({ext.x(), ext.y(), ext.z()});
        rb->setCcdMotionThreshold(0.5f * minExt);
        rb->setCcdSweptSphereRadius(0.4f * minExt);
    } else {
        rb->setCcdMotionThreshold(0);
    }
}

void PhysicsWorld::applyBodyFlags(BodyRec& b) {
    btRigidBody* rb = b.rb.get();
    const BodyDesc& d = b.desc;
    int flags = rb->getCollisionFlags();
    if (d.isKinematic) {
        rb->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb->setMassProps(0, btVector3(0, 0, 0));
        rb->setLinearVelocity(btVector3(0, 0, 0));
        rb->setAngularVelocity(btVector3(0, 0, 0));
        rb->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        rb->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        rb->setMassProps(d.mass, b.inertia);
        rb->forceActivationState(d.allowSleep ? ACTIVE_TAG : DISABLE_DEACTIVATION);
        rb->activate(true);
    }
    int f = rb->getFlags();
    if (d.useGravity && !d.isKinematic) {
        rb->setFlags(f & ~BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(toBt(impl_->gravity));
    } else {
        rb->setFlags(f | BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(btVector3(0, 0, 0));
    }
    rb->setLinearFactor(
        btVector3(d.freezePositionX ? 0 : 1, d.freezePositionY ? 0 : 1, d.freezePositionZ ? 0 : 1));
    rb->setAngularFactor(
        btVector3(d.freezeRotationX ? 0 : 1, d.freezeRotationY ? 0 : 1, d.freezeRotationZ ? 0 : 1));
    rb->updateInertiaTensor();
}

void PhysicsWorld::destroyBody(BodyId id) {
    auto& w = *impl_;
    BodyRec* b = w.body(id);
    if (!b)
        return;
    for (WheelId wid : std::vector<WheelId>(b->wheels))
        removeWheel(wid);
    std::vector<JointId> doomed;
    for (auto& [jid, j] : w.joints)
        if (j->desc.bodyA == id || j->desc.bodyB == id)
            doomed.push_back(jid);
    for (JointId jid : doomed)
        destroyJoint(jid);
    PhysicsPose pose = w.objectPose(*b);
    if (b->inWorld)
        w.world->removeRigidBody(b->rb.get());
    b->inWorld = false;
    std::vector<ColliderId> owned = b->children;
    owned.insert(owned.end(), b->triggers.begin(), b->triggers.end());
    w.bodies.erase(id);
    w.wheeledDirty = true;
    for (ColliderId cid : owned) {
        ColliderRec* c = w.collider(cid);
        if (!c)
            continue;
        if (c->object && c->object->getBroadphaseHandle())
            w.world->removeCollisionObject(c->object.get());
        c->object.reset();
        c->body = kNoPhysicsId;
        c->desc.local = pose * c->desc.local;
        c->childIndex = -1;
        c->shape.reset(); // rebuilt with static margins
        insertStandalone(*c);
    }
}

bool PhysicsWorld::bodyExists(BodyId id) const {
    return impl_->body(id) != nullptr;
}
void* PhysicsWorld::bodyUser(BodyId id) const {
    BodyRec* b = impl_->body(id);
    return b ? b->desc.user : nullptr;
}

PhysicsPose PhysicsWorld::bodyPose(BodyId id) const {
    BodyRec* b = impl_->body(id);
    return b ? impl_->objectPose(*b) : PhysicsPose{};
}

PhysicsPose PhysicsWorld::interpolatedPose(BodyId id, float alpha) const {
    BodyRec* b = impl_->body(id);
    if (!b)
        return {};
    alpha = mathf::clamp01(alpha);
    return {Vec3::lerp(b->prevPose.position, b->curPose.position, alpha),
            Quat::slerp(b->prevPose.rotation, b->curPose.rotation, alpha)};
}

void PhysicsWorld::setBodyPose(BodyId id, const PhysicsPose& poseIn, bool teleport) {
    auto& w = *impl_;
    BodyRec* b = w.body(id);
    if (!b || w.refuse(*b, "pose", finite(poseIn)))
        return;
    PhysicsPose pose{poseIn.position, poseIn.rotation.normalized()};
    if (b->desc.isKinematic && !teleport) {
        b->kinematicTarget = pose * PhysicsPose{b->com, Quat::identity()};
        b->kinematicMove = true;
        return;
    }
    btTransform t = toBt(pose * PhysicsPose{b->com, Quat::identity()});
    b->rb->setWorldTransform(t);
    b->rb->setInterpolationWorldTransform(t);
    b->kinematicMove = false;
    b->curPose = b->prevPose = pose;
    if (b->belowFloor && pose.position.y >= w.floorY) {
        b->belowFloor = false;
        b->rb->forceActivationState(b->desc.allowSleep ? ACTIVE_TAG : DISABLE_DEACTIVATION);
    }
    if (b->inWorld) {
        w.world->updateSingleAabb(b->rb.get());
        b->rb->activate(true);
    }
    for (ColliderId cid : b->triggers) {
        ColliderRec* c = w.collider(cid);
        if (!c || !c->object)
            continue;
        c->object->setWorldTransform(toBt(pose * c->desc.local));
        if (c->object->getBroadphaseHandle())
            w.world->updateSingleAabb(c->object.get());
    }
}

Vec3 PhysicsWorld::velocity(BodyId id) const {
    BodyRec* b = impl_->body(id);
    return b ? fromBt(b->rb->getLinearVelocity()) : Vec3{};
}
void PhysicsWorld::setVelocity(BodyId id, const Vec3& v) {
    BodyRec* b = impl_->body(id);
    if (!b || impl_->refuse(*b, "velocity", finite(v)) || b->desc.isKinematic)
        return;
    b->rb->setLinearVelocity(toBt(v));
    if (v.sqrMagnitude() > 0)
        b->rb->activate();
}
Vec3 PhysicsWorld::angularVelocity(BodyId id) const {
    BodyRec* b = impl_->body(id);
    return b ? fromBt(b->rb->getAngularVelocity()) : Vec3{};
}
void PhysicsWorld::setAngularVelocity(BodyId id, const Vec3& av) {
    BodyRec* b = impl_->body(id);
    if (!b || impl_->refuse(*b, "angular velocity", finite(av)) || b->desc.isKinematic)
        return;
    b->rb->setAngularVelocity(toBt(av) * b->rb->getAngularFactor());
    if (av.sqrMagnitude() > 0)
        b->rb->activate();
}
Vec3 PhysicsWorld::pointVelocity(BodyId id, const Vec3& p) const {
    BodyRec* b = impl_->body(id);
    if (!b)
        return {};
    return fromBt(b->rb->getVelocityInLocalPoint(toBt(p) - b->rb->getCenterOfMassPosition()));
}
float PhysicsWorld::mass(BodyId id) const {
    BodyRec* b = impl_->body(id);
    return b ? b->desc.mass : 0.0f;
}
void PhysicsWorld::setMass(BodyId id, float m) {
    BodyRec* b = impl_->body(id);
    if (!b || impl_->refuse(*b, "mass", finite(m)))
        return;
    if (!(m > 0.0f)) {
        LOG_WARN("physics: body %u mass %g is not positive; ignored", id, double(m));
        return;
    }
    b->desc.mass = m;
    rebuildBody(id);
}
float PhysicsWorld::drag(BodyId id) const {
    BodyRec* b = impl_->body(id);
    return b ? b->desc.drag : 0.0f;
}
void PhysicsWorld::setDrag(BodyId id, float d) {
    BodyRec* b = impl_->body(id);
    if (!b || impl_->refuse(*b, "drag", finite(d)))
        return;
    b->desc.drag = std::max(0.0f, d);
}
float PhysicsWorld::angularDrag(BodyId id) const {
    BodyRec* b = impl_->body(id);
    return b ? b->desc.angularDrag : 0.0f;
}
void PhysicsWorld::setAngularDrag(BodyId id, float d) {
    BodyRec* b = impl_->body(id);
    if (!b || impl_->refuse(*b, "angular drag", finite(d)))
        return;
    b->desc.angularDrag = std::max(0.0f, d);
}
bool PhysicsWorld::isKinematic(BodyId id) const {
    BodyRec* b = impl_->body(id);
    return b && b->desc.isKinematic;
}
void PhysicsWorld::setKinematic(BodyId id, bool k) {
    BodyRec* b = impl_->body(id);
    if (!b || b->desc.isKinematic == k)
        return;
    b->desc.isKinematic = k;
    b->kinematicMove = false;
    rebuildBody(id);
}
bool PhysicsWorld::useGravity(BodyId id) const {
    BodyRec* b = impl_->body(id);
    return b && b->desc.useGravity;
}
void PhysicsWorld::setUseGravity(BodyId id, bool use) {
    BodyRec* b = impl_->body(id);
    if (!b || b->desc.useGravity == use)
        return;
    b->desc.useGravity = use;
    applyBodyFlags(*b);
}
Vec3 PhysicsWorld::centerOfMass(BodyId id) const {
    BodyRec* b = impl_->body(id);
    return b ? b->com : Vec3{};
}
void PhysicsWorld::setCenterOfMass(BodyId id, const Vec3& local) {
    BodyRec* b = impl_->body(id);
    if (!b || impl_->refuse(*b, "centre of mass", finite(local)))
        return;
    b->desc.autoCenterOfMass = false;
    b->desc.centerOfMass = local;
    rebuildBody(id);
}
void PhysicsWorld::resetCenterOfMass(BodyId id) {
    BodyRec* b = impl_->body(id);
    if (!b)
        return;
    b->desc.autoCenterOfMass = true;
    rebuildBody(id);
}
Vec3 PhysicsWorld::worldCenterOfMass(BodyId id) const {
    BodyRec* b = impl_->body(id);
    return b ? fromBt(b->rb->getCenterOfMassPosition()) : Vec3{};
}
void PhysicsWorld::setFreezeRotation(BodyId id, bool x, bool y, bool z) {
    BodyRec* b = impl_->body(id);
    if (!b)
        return;
    b->desc.freezeRotationX = x;
    b->desc.freezeRotationY = y;
    b->desc.freezeRotationZ = z;
    applyBodyFlags(*b);
    b->rb->setAngularVelocity(b->rb->getAngularVelocity() * b->rb->getAngularFactor());
}
void PhysicsWorld::setFreezePosition(BodyId id, bool x, bool y, bool z) {
    BodyRec* b = impl_->body(id);
    if (!b)
        return;
    b->desc.freezePositionX = x;
    b->desc.freezePositionY = y;
    b->desc.freezePositionZ = z;
    applyBodyFlags(*b);
    b->rb->setLinearVelocity(b->rb->getLinearVelocity() * b->rb->getLinearFactor());
}

void PhysicsWorld::addForce(BodyId id, const Vec3& forceIn, ForceMode mode, Space space) {
    BodyRec* b = impl_->body(id);
    if (!b || impl_->refuse(*b, "force", finite(forceIn)) || b->desc.isKinematic)
        return;
    btRigidBody* rb = b->rb.get();
    Vec3 force = space == Space::Self ? fromBt(rb->getWorldTransform().getBasis() * toBt(forceIn)) : forceIn;
    if (force.sqrMagnitude() == 0.0f)
        return;
    rb->activate();
    switch (mode) {
    case ForceMode::Force:
        b->userForce += toBt(force);
        break;
    case ForceMode::Acceleration:
        b->userForce += toBt(force * b->desc.mass);
        break;
    case ForceMode::Impulse:
        rb->applyCentralImpulse(toBt(force));
        break;
    case ForceMode::VelocityChange:
        rb->setLinearVelocity(rb->getLinearVelocity() + toBt(force) * rb->getLinearFactor());
        break;
    }
}

void PhysicsWorld::addForceAtPosition(BodyId id, const Vec3& force, const Vec3& point, ForceMode mode) {
    BodyRec* b = impl_->body(id);
    if (!b || impl_->refuse(*b, "force", finite(force) && finite(point)) || b->desc.isKinematic)
        return;
    Vec3 r = point - fromBt(b->rb->getCenterOfMassPosition());
    Vec3 torque = Vec3::cross(r, force);
    addForce(id, force, mode, Space::World);
    // The torque of a mass-independent force scales with mass as the linear part does.
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange)
        torque *= b->desc.mass;
    ForceMode torqueMode =
        (mode == ForceMode::Force || mode == ForceMode::Acceleration) ? ForceMode::Force : ForceMode::Impulse;
    addTorque(id, torque, torqueMode, Space::World);
}

void PhysicsWorld::addTorque(BodyId id, const Vec3& torqueIn, ForceMode mode, Space space) {
    BodyRec* b = impl_->body(id);
    if (!b || impl_->refuse(*b, "torque", finite(torqueIn)) || b->desc.isKinematic)
        return;
    btRigidBody* rb = b->rb.get();
    btVector3 t = toBt(torqueIn);
    if (space == Space::Self)
        t = rb->getWorldTransform().getBasis() * t;
    if (t.fuzzyZero())
        return;
    rb->activate();
    // Mass-independent modes treat the vector as an angular acceleration or velocity change.
    btMatrix3x3 basis = rb->getWorldTransform().getBasis();
    auto inertiaTimes = [&](const btVector3& v) {
        btVector3 local = v * basis; // world to body axes
        return basis * (local * b->inertia);
    };
    switch (mode) {
    case ForceMode::Force:
        b->userTorque += t;
        break;
    case ForceMode::Acceleration:
        b->userTorque += inertiaTimes(t);
        break;
    case ForceMode::Impulse:
        rb->applyTorqueImpulse(t);
        break;
    case ForceMode::VelocityChange:
        rb->setAngularVelocity(rb->getAngularVelocity() + t * rb->getAngularFactor());
        break;
    }
}

void PhysicsWorld::sleep(BodyId id) {
    BodyRec* b = impl_->body(id);
    if (!b || b->desc.isKinematic)
        return;
    b->rb->setLinearVelocity(btVector3(0, 0, 0));
    b->rb->setAngularVelocity(btVector3(0, 0, 0));
    b->rb->forceActivationState(ISLAND_SLEEPING);
}
void PhysicsWorld::wakeUp(BodyId id) {
    BodyRec* b = impl_->body(id);
    if (!b || b->desc.isKinematic || b->belowFloor)
        return;
    b->rb->forceActivationState(b->desc.allowSleep ? ACTIVE_TAG : DISABLE_DEACTIVATION);
    b->rb->activate(true);
}
bool PhysicsWorld::isSleeping(BodyId id) const {
    BodyRec* b = impl_->body(id);
    return b && b->rb->getActivationState() == ISLAND_SLEEPING;
}
void PhysicsWorld::setAllowSleep(BodyId id, bool allow) {
    BodyRec* b = impl_->body(id);
    if (!b)
        return;
    b->desc.allowSleep = allow;
    if (!b->desc.isKinematic)
        b->rb->forceActivationState(allow ? ACTIVE_TAG : DISABLE_DEACTIVATION);
}

// ---------------------------------------------------------------------------
// Colliders

// Static colliders and triggers are collision objects of their own.
void PhysicsWorld::insertStandalone(ColliderRec& c) {
    auto& w = *impl_;
    if (c.object && c.object->getBroadphaseHandle())
        w.world->removeCollisionObject(c.object.get());
    c.object.reset();
    if (!c.enabled)
        return;
    if (!c.shape || (c.desc.shape == ColliderShape::Mesh && c.shapeIsHull && !c.desc.convex))
        buildShape(c, false);
    if (!c.shape)
        return;
    c.object = std::make_unique<btCollisionObject>();
    c.object->setCollisionShape(c.shape.get());
    c.tag = {c.desc.isTrigger ? ObjectTag::Kind::Trigger : ObjectTag::Kind::Static, c.body, c.id};
    c.object->setUserPointer(&c.tag);
    int flags =
        c.body != kNoPhysicsId ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c.desc.isTrigger)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    c.object->setCollisionFlags(flags);
    c.object->setFriction(c.desc.friction);
    c.object->setRestitution(c.desc.bounciness);
    // Solid statics sleep so resting bodies cost nothing; triggers stay awake so a
    // sleeping body inside one still reports its stay.
    bool awake = c.desc.isTrigger || c.body != kNoPhysicsId;
    c.object->forceActivationState(awake ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    PhysicsPose pose = c.desc.local;
    if (BodyRec* b = w.body(c.body))
        pose = w.objectPose(*b) * c.desc.local;
    c.object->setWorldTransform(toBt(pose));
    c.object->setInterpolationWorldTransform(toBt(pose));
    w.world->addCollisionObject(c.object.get());
}

ColliderId PhysicsWorld::addCollider(BodyId owner, const ColliderDesc& descIn) {
    auto& w = *impl_;
    BodyRec* b = owner != kNoPhysicsId ? w.body(owner) : nullptr;
    if (owner != kNoPhysicsId && !b) {
        LOG_WARN("physics: collider added to unknown body %u; made static", owner);
        owner = kNoPhysicsId;
    }
    ColliderDesc desc = descIn;
    if (!finite(desc.local) || !desc.scale.isFinite() || !desc.size.isFinite() || !finite(desc.radius) ||
        !finite(desc.height)) {
        LOG_WARN("physics: collider with non-finite settings replaced by a unit box at the origin");
        desc = ColliderDesc{};
    }
    desc.local.rotation = desc.local.rotation.normalized();
    auto rec = std::make_unique<ColliderRec>();
    ColliderRec& c = *rec;
    c.id = w.nextId++;
    c.desc = desc;
    c.body = owner;
    ColliderId id = c.id;
    w.colliders.emplace(id, std::move(rec));
    if (b) {
        if (desc.isTrigger) {
            b->triggers.push_back(id);
            insertStandalone(c);
        } else {
            b->children.push_back(id);
            rebuildBody(owner);
        }
    } else {
        insertStandalone(c);
    }
    return id;
}

void PhysicsWorld::detachCollider(ColliderRec& c) {
    auto& w = *impl_;
    if (c.object && c.object->getBroadphaseHandle())
        w.world->removeCollisionObject(c.object.get());
    c.object.reset();
    if (BodyRec* b = w.body(c.body)) {
        auto drop = [&](std::vector<ColliderId>& v) {
            v.erase(std::remove(v.begin(), v.end(), c.id), v.end());
        };
        bool wasChild = std::find(b->children.begin(), b->children.end(), c.id) != b->children.end();
        drop(b->children);
        drop(b->triggers);
        if (wasChild) {
            // Keep the shape alive until the compound no longer points at it.
            auto keep = std::move(c.shape);
            rebuildBody(b->id);
            keep.reset();
        }
    }
}

void PhysicsWorld::removeCollider(ColliderId id) {
    auto& w = *impl_;
    ColliderRec* c = w.collider(id);
    if (!c)
        return;
    detachCollider(*c);
    w.colliders.erase(id);
}

bool PhysicsWorld::colliderExists(ColliderId id) const {
    return impl_->collider(id) != nullptr;
}
const ColliderDesc* PhysicsWorld::colliderDesc(ColliderId id) const {
    ColliderRec* c = impl_->collider(id);
    return c ? &c->desc : nullptr;
}
BodyId PhysicsWorld::colliderBody(ColliderId id) const {
    ColliderRec* c = impl_->collider(id);
    return c ? c->body : kNoPhysicsId;
}
void* PhysicsWorld::colliderUser(ColliderId id) const {
    ColliderRec* c = impl_->collider(id);
    return c ? c->desc.user : nullptr;
}
bool PhysicsWorld::colliderEnabled(ColliderId id) const {
    ColliderRec* c = impl_->collider(id);
    return c && c->enabled;
}

void PhysicsWorld::reattachCollider(ColliderRec& c) {
    auto& w = *impl_;
    if (BodyRec* b = w.body(c.body)) {
        if (c.desc.isTrigger) {
            b->triggers.push_back(c.id);
            insertStandalone(c);
        } else {
            b->children.push_back(c.id);
            rebuildBody(b->id);
        }
    } else {
        insertStandalone(c);
    }
}

void PhysicsWorld::setColliderEnabled(ColliderId id, bool enabled) {
    ColliderRec* c = impl_->collider(id);
    if (!c || c->enabled == enabled)
        return;
    detachCollider(*c);
    c->enabled = enabled;
    reattachCollider(*c);
}

void PhysicsWorld::setColliderPose(ColliderId id, const PhysicsPose& local) {
    auto& w = *impl_;
    ColliderRec* c = w.collider(id);
    if (!c)
        return;
    if (!finite(local)) {
        LOG_WARN("physics: refused a non-finite pose for collider %u", id);
        return;
    }
    c->desc.local = {local.position, local.rotation.normalized()};
    BodyRec* b = w.body(c->body);
    if (b && !c->desc.isTrigger) {
        rebuildBody(b->id);
        return;
    }
    if (c->object) {
        PhysicsPose pose = b ? w.objectPose(*b) * c->desc.local : c->desc.local;
        c->object->setWorldTransform(toBt(pose));
        c->object->setInterpolationWorldTransform(toBt(pose));
        if (c->object->getBroadphaseHandle())
            w.world->updateSingleAabb(c->object.get());
    }
}

void PhysicsWorld::setColliderDesc(ColliderId id, const ColliderDesc& desc) {
    auto& w = *impl_;
    ColliderRec* c = w.collider(id);
    if (!c)
        return;
    if (!finite(desc.local) || !desc.scale.isFinite() || !desc.size.isFinite() || !finite(desc.radius) ||
        !finite(desc.height)) {
        LOG_WARN("physics: refused non-finite settings for collider %u", id);
        return;
    }
    detachCollider(*c);
    c->desc = desc;
    c->desc.local.rotation = c->desc.local.rotation.normalized();
    c->shape.reset();
    c->meshInterface.reset();
    reattachCollider(*c);
}

PhysicsPose PhysicsWorld::colliderWorldPose(ColliderId id) const {
    auto& w = *impl_;
    ColliderRec* c = w.collider(id);
    if (!c)
        return {};
    if (BodyRec* b = w.body(c->body))
        return w.objectPose(*b) * c->desc.local;
    return c->desc.local;
}

// ---------------------------------------------------------------------------
// Queries

namespace {

struct RayCollector : btCollisionWorld::RayResultCallback {
    const PhysicsWorldImpl* w = nullptr;
    btVector3 from, to;
    uint32_t mask = kAllLayers;
    bool triggers = false;
    bool all = false;
    BodyId exclude = kNoPhysicsId;
    struct Raw {
        const btCollisionObject* object;
        float fraction;
        btVector3 normal;
        int part, triangle;
    };
    std::vector<Raw> raws;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const ObjectTag* t = tagOf(o);
        if (!t)
            return false;
        if (t->kind == ObjectTag::Kind::Trigger && !triggers)
            return false;
        if (exclude != kNoPhysicsId && t->body == exclude)
            return false;
        if (!((mask >> (unsigned(layerOf(*w, t)) & 31u)) & 1u))
            return false;
        float fraction;
        btVector3 normal;
        if (PhysicsWorldImpl::rayBox(o, from, to, fraction, normal)) {
            if (fraction <= 1.0f && fraction < m_closestHitFraction) {
                btCollisionWorld::LocalRayResult r(o, nullptr, normal, fraction);
                const_cast<RayCollector*>(this)->addSingleResult(r, true);
            }
            return false;
        }
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_shapePart : -1;
        int tri = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        if (all) {
            raws.push_back({r.m_collisionObject, r.m_hitFraction, n, part, tri});
            return m_closestHitFraction;
        }
        if (raws.empty() || r.m_hitFraction < raws.front().fraction) {
            raws.assign(1, {r.m_collisionObject, r.m_hitFraction, n, part, tri});
        }
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        return r.m_hitFraction;
    }
};

} // namespace

bool PhysicsWorldImpl::rayQuery(const btVector3& from, const btVector3& to, uint32_t mask, bool triggers,
                                bool all, BodyId exclude, std::vector<PhysicsRayHit>& out) const {
    RayCollector cb;
    cb.w = this;
    cb.mask = mask;
    cb.triggers = triggers;
    cb.all = all;
    cb.exclude = exclude;
    cb.from = from;
    cb.to = to;
    cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    world->rayTest(from, to, cb);
    if (cb.raws.empty())
        return false;
    float length = (to - from).length();
    for (const auto& raw : cb.raws) {
        const ObjectTag* t = tagOf(raw.object);
        PhysicsRayHit h;
        btVector3 p = from.lerp(to, raw.fraction);
        h.point = fromBt(p);
        h.normal = fromBt(raw.normal.fuzzyZero() ? btVector3(0, 1, 0) : raw.normal.normalized());
        h.distance = raw.fraction * length;
        h.body = t->body;
        const ColliderRec* c = nullptr;
        btTransform shapeT = raw.object->getWorldTransform();
        if (t->kind == ObjectTag::Kind::Body) {
            const BodyRec* b = body(t->body);
            ColliderId cid = kNoPhysicsId;
            if (raw.part < 0)
                cid = (raw.triangle >= 0 && size_t(raw.triangle) < b->slots.size())
                          ? b->slots[size_t(raw.triangle)]
                          : kNoPhysicsId;
            else
                cid = childCollider(*b, 0, raw.part, p);
            c = collider(cid);
            if (c && c->childIndex >= 0)
                shapeT = shapeT * b->compound->getChildTransform(c->childIndex);
            h.triangleIndex = raw.part >= 0 ? raw.triangle : -1;
        } else {
            c = collider(t->collider);
            h.triangleIndex = raw.triangle;
        }
        if (!c)
            continue;
        h.collider = c->id;
        if (c->desc.shape != ColliderShape::Mesh || c->shapeIsHull)
            h.triangleIndex = -1;
        if (h.triangleIndex >= 0 && c->desc.mesh && !c->desc.mesh->uvs.empty() &&
            size_t(h.triangleIndex) * 3 + 2 < c->bakedIndices.size()) {
            const PhysicsMesh& m = *c->desc.mesh;
            size_t base = size_t(h.triangleIndex) * 3;
            int i0 = c->bakedIndices[base], i1 = c->bakedIndices[base + 1], i2 = c->bakedIndices[base + 2];
            if (size_t(std::max({i0, i1, i2})) < m.uvs.size()) {
                btVector3 local = shapeT.invXform(p);
                const btVector3& a = c->bakedVertices[size_t(i0)];
                const btVector3& bb = c->bakedVertices[size_t(i1)];
                const btVector3& cc = c->bakedVertices[size_t(i2)];
                btVector3 e0 = bb - a, e1 = cc - a, ep = local - a;
                float d00 = e0.dot(e0), d01 = e0.dot(e1), d11 = e1.dot(e1), d20 = ep.dot(e0),
                      d21 = ep.dot(e1);
                float den = d00 * d11 - d01 * d01;
                if (std::fabs(den) > 1e-20f) {
                    float v = (d11 * d20 - d01 * d21) / den;
                    float wgt = (d00 * d21 - d01 * d20) / den;
                    float u = 1.0f - v - wgt;
                    h.textureCoord = m.uvs[size_t(i0)] * u + m.uvs[size_t(i1)] * v + m.uvs[size_t(i2)] * wgt;
                    h.hasTextureCoord = true;
                }
            }
        }
        out.push_back(h);
    }
    std::sort(out.begin(), out.end(),
              [](const PhysicsRayHit& a, const PhysicsRayHit& b) { return a.distance < b.distance; });
    return !out.empty();
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, PhysicsRayHit* hit,
                           uint32_t layerMask, bool hitTriggers) const {
    if (!origin.isFinite() || !direction.isFinite() || !std::isfinite(maxDistance) || maxDistance <= 0.0f) {
        if (!origin.isFinite() || !direction.isFinite())
            LOG_WARN("physics: refused a ray cast with non-finite input");
        return false;
    }
    Vec3 dir = direction.normalized();
    if (dir.sqrMagnitude() == 0.0f)
        return false;
    maxDistance = std::min(maxDistance, 1e5f);
    std::vector<PhysicsRayHit> hits;
    if (!impl_->rayQuery(toBt(origin), toBt(origin + dir * maxDistance), layerMask, hitTriggers, false,
                         kNoPhysicsId, hits))
        return false;
    if (hit)
        *hit = hits.front();
    return true;
}

std::vector<PhysicsRayHit> PhysicsWorld::raycastAll(const Vec3& origin, const Vec3& direction,
                                                    float maxDistance, uint32_t layerMask,
                                                    bool hitTriggers) const {
    std::vector<PhysicsRayHit> hits;
    if (!origin.isFinite() || !direction.isFinite() || !std::isfinite(maxDistance) || maxDistance <= 0.0f) {
        if (!origin.isFinite() || !direction.isFinite())
            LOG_WARN("physics: refused a ray cast with non-finite input");
        return hits;
    }
    Vec3 dir = direction.normalized();
    if (dir.sqrMagnitude() == 0.0f)
        return hits;
    maxDistance = std::min(maxDistance, 1e5f);
    impl_->rayQuery(toBt(origin), toBt(origin + dir * maxDistance), layerMask, hitTriggers, true,
                    kNoPhysicsId, hits);
    return hits;
}

bool PhysicsWorld::linecast(const Vec3& from, const Vec3& to, PhysicsRayHit* hit, uint32_t layerMask,
                            bool hitTriggers) const {
    Vec3 d = to - from;
    float len = d.magnitude();
    if (!(len > 0.0f))
        return false;
    return raycast(from, d / len, len, hit, layerMask, hitTriggers);
}

// ---------------------------------------------------------------------------
// Joints

JointId PhysicsWorld::createJoint(const JointDesc& desc) {
    auto& w = *impl_;
    BodyRec* a = w.body(desc.bodyA);
    BodyRec* b = desc.bodyB != kNoPhysicsId ? w.body(desc.bodyB) : nullptr;
    if (!a || (desc.bodyB != kNoPhysicsId && !b) || desc.bodyA == desc.bodyB) {
        LOG_WARN("physics: joint between bodies %u and %u refused", desc.bodyA, desc.bodyB);
        return kNoPhysicsId;
    }
    if (!desc.anchorA.isFinite() || !desc.anchorB.isFinite() || !desc.angularLower.isFinite() ||
        !desc.angularUpper.isFinite()) {
        LOG_WARN("physics: joint with non-finite settings refused");
        return kNoPhysicsId;
    }
    auto rec = std::make_unique<JointRec>();
    rec->id = w.nextId++;
    rec->desc = desc;
    PhysicsPose poseA = w.objectPose(*a);
    Vec3 anchorWorld = poseA.transformPoint(desc.anchorA);
    btTransform frameA(btQuaternion::getIdentity(), toBt(desc.anchorA - a->com));
    btTransform frameB;
    if (b) {
        PhysicsPose poseB = w.objectPose(*b);
        Vec3 anchorB = desc.autoAnchorB ? poseB.inverseTransformPoint(anchorWorld) : desc.anchorB;
        rec->desc.anchorB = anchorB;
        frameB = btTransform(toBt((poseB.rotation.inverse() * poseA.rotation).normalized()),
                             toBt(anchorB - b->com));
        rec->constraint =
            std::make_unique<btGeneric6DofSpring2Constraint>(*a->rb, *b->rb, frameA, frameB, RO_ZXY);
    } else {
        Vec3 anchorB = desc.autoAnchorB ? anchorWorld : desc.anchorB;
        rec->desc.anchorB = anchorB;
        // Pinned to the world: frame B is the anchor in world space.
        rec->constraint = std::make_unique<btGeneric6DofSpring2Constraint>(
            *a->rb, btTransform(toBt(poseA.rotation), toBt(anchorB)), RO_ZXY);
        // The single-body form takes the world frame as frame B and A's frame from it.
        rec->constraint->setFrames(frameA, btTransform(toBt(poseA.rotation), toBt(anchorB)));
    }
    auto* c = rec->constraint.get();
    if (desc.lockLinear) {
        c->setLinearLowerLimit(btVector3(0, 0, 0));
        c->setLinearUpperLimit(btVector3(0, 0, 0));
    } else {
        c->setLinearLowerLimit(btVector3(1, 1, 1));
        c->setLinearUpperLimit(btVector3(-1, -1, -1));
    }
    for (int i = 0; i < 3; ++i) {
        float lo = desc.angularLower[i], hi = desc.angularUpper[i];
        if (lo > hi) {
            c->setLimit(3 + i, 1, -1);
        } else {
            float limit = i == 0 ? 89.0f : 180.0f; // the middle axis of the ZXY order stays within ±90°
            c->setLimit(3 + i, mathf::clamp(lo, -limit, limit) * mathf::Deg2Rad,
                        mathf::clamp(hi, -limit, limit) * mathf::Deg2Rad);
        }
    }
    w.world->addConstraint(c, !desc.enableCollision);
    a->rb->activate(true);
    if (b)
        b->rb->activate(true);
    JointId id = rec->id;
    w.joints.emplace(id, std::move(rec));
    return id;
}

void PhysicsWorld::destroyJoint(JointId id) {
    auto& w = *impl_;
    auto it = w.joints.find(id);
    if (it == w.joints.end())
        return;
    w.world->removeConstraint(it->second->constraint.get());
    if (BodyRec* a = w.body(it->second->desc.bodyA))
        a->rb->activate(true);
    if (BodyRec* b = w.body(it->second->desc.bodyB))
        b->rb->activate(true);
    w.joints.erase(it);
}

bool PhysicsWorld::jointExists(JointId id) const {
    return impl_->joints.count(id) != 0;
}

void PhysicsWorld::setJointCollision(JointId id, bool enable) {
    auto& w = *impl_;
    auto it = w.joints.find(id);
    if (it == w.joints.end() || it->second->desc.enableCollision == enable)
        return;
    JointRec& j = *it->second;
    j.desc.enableCollision = enable;
    w.world->removeConstraint(j.constraint.get());
    w.world->addConstraint(j.constraint.get(), !enable);
    // Old pairs between the two would keep stale contacts.
    if (BodyRec* a = w.body(j.desc.bodyA)) {
        if (a->rb->getBroadphaseHandle())
            w.world->getPairCache()->cleanProxyFromPairs(a->rb->getBroadphaseHandle(), w.dispatcher.get());
        a->rb->activate(true);
    }
}

bool PhysicsWorld::jointCollision(JointId id) const {
    auto it = impl_->joints.find(id);
    return it != impl_->joints.end() && it->second->desc.enableCollision;
}

// ---------------------------------------------------------------------------
// Wheels

WheelId PhysicsWorld::addWheel(BodyId bodyId, const WheelSettings& settings) {
    auto& w = *impl_;
    BodyRec* b = w.body(bodyId);
    if (!b) {
        LOG_WARN("physics: wheel added to unknown body %u", bodyId);
        return kNoPhysicsId;
    }
    auto rec = std::make_unique<WheelRec>();
    rec->id = w.nextId++;
    rec->body = bodyId;
    rec->state.settings = settings;
    rec->state.suspensionLength = rec->state.prevSuspensionLength =
        std::max(0.0f, settings.suspensionDistance);
    WheelId id = rec->id;
    b->wheels.push_back(id);
    w.wheels.emplace(id, std::move(rec));
    w.wheeledDirty = true;
    return id;
}

void PhysicsWorld::removeWheel(WheelId id) {
    auto& w = *impl_;
    WheelRec* r = w.wheel(id);
    if (!r)
        return;
    if (BodyRec* b = w.body(r->body))
        b->wheels.erase(std::remove(b->wheels.begin(), b->wheels.end(), id), b->wheels.end());
    w.wheels.erase(id);
    w.wheeledDirty = true;
}

WheelState* PhysicsWorld::wheel(WheelId id) {
    WheelRec* r = impl_->wheel(id);
    return r ? &r->state : nullptr;
}
const WheelState* PhysicsWorld::wheel(WheelId id) const {
    WheelRec* r = impl_->wheel(id);
    return r ? &r->state : nullptr;
}
BodyId PhysicsWorld::wheelBody(WheelId id) const {
    WheelRec* r = impl_->wheel(id);
    return r ? r->body : kNoPhysicsId;
}

PhysicsPose PhysicsWorld::wheelPose(WheelId id, float alpha) const {
    auto& w = *impl_;
    WheelRec* r = w.wheel(id);
    if (!r)
        return {};
    BodyRec* b = w.body(r->body);
    if (!b)
        return {};
    const WheelState& s = r->state;
    PhysicsPose p = interpolatedPose(b->id, alpha);
    float a = mathf::clamp01(alpha);
    float len = mathf::lerpUnclamped(s.prevSuspensionLength, s.suspensionLength, a);
    float spin = mathf::lerpUnclamped(s.prevSpinAngle, s.spinAngle, a);
    Vec3 centre = p.transformPoint(s.settings.center + Vec3{0, -len, 0});
    Quat rot = p.rotation * Quat::angleAxis(s.steerAngle, Vec3::up()) * Quat::angleAxis(spin, Vec3::right());
    return {centre, rot.normalized()};
}

} // namespace eng
