// The world itself: set-up, layers and the fixed step. Bodies, colliders,
// contacts, queries, joints and wheels each have a file of their own.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace eng {

namespace {

// Set in the constructor as Bullet's friction rule. The mean replaces Bullet's default product:
// 0.6 against 0.2 gives 0.4 here, not 0.12.
btScalar averageCombine(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * 0.5f;
}
// The mean again: a collider with bounciness 1 on one with 0 rebounds at 0.5, where Bullet's
// default product would give 0.
btScalar averageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * 0.5f;
}

// Decides which overlapping boxes become pairs at all. A pair refused here gets no contacts and no
// trigger overlap, so the rules must let through whatever has to be reported, not just what has to
// be pushed.
struct PairFilter : btOverlapFilterCallback {
    const PhysicsWorldImpl* w;
    explicit PairFilter(const PhysicsWorldImpl* world) : w(world) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const ObjectTag* t0 = tagOf(o0);
        const ObjectTag* t1 = tagOf(o1);
        // Objects without a tag fall outside these rules and pair with everything.
        if (!t0 || !t1)
            return true;
        // A body never meets its own parts, such as its triggers. The null test comes first
        // because two static colliders both carry kNoPhysicsId and would otherwise count as one
        // body.
        if (t0->body != kNoPhysicsId && t0->body == t1->body)
            return false;
        // Kinematic bodies count as movable here. Two static colliders never pair, even when one
        // of them is a trigger.
        bool movable0 = t0->body != kNoPhysicsId, movable1 = t1->body != kNoPhysicsId;
        if (!movable0 && !movable1)
            return false;
        // A solid pair needs at least one dynamic body, since nothing else can be pushed: a
        // kinematic body against a static wall is dropped. With a trigger involved that test is
        // skipped, so a kinematic body can still enter a static trigger.
        bool trigger = t0->kind == ObjectTag::Kind::Trigger || t1->kind == ObjectTag::Kind::Trigger;
        if (!trigger) {
            bool dyn0 = t0->kind == ObjectTag::Kind::Body && !o0->isStaticOrKinematicObject();
            bool dyn1 = t1->kind == ObjectTag::Kind::Body && !o1->isStaticOrKinematicObject();
            if (!dyn0 && !dyn1)
                return false;
        }
        return w->layersCollideRaw(w->layerOfTag(t0), w->layerOfTag(t1));
    }
};

} // namespace

// A body is filtered as a whole by the layer of its first collider, so the order of children
// matters when they sit on different layers. A body without colliders, or a tag whose record is
// gone, counts as layer 0.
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

// Reads row a only, which is enough because setLayerCollision writes both halves of the matrix. A
// layer outside 0..31 collides with everything rather than indexing past the matrix.
bool PhysicsWorldImpl::layersCollideRaw(int a, int b) const {
    if (a < 0 || a >= kPhysicsLayerCount || b < 0 || b >= kPhysicsLayerCount)
        return true;
    return (layerMatrix[a] >> b) & 1u;
}

void PhysicsWorldImpl::logStale(const char* kind, uint32_t index, uint32_t generation,
                                const char* call) const {
    // A caller kept a handle past its object's end: say so, a few times, rather than spam every frame.
    constexpr int kStaleLogLimit = 8;
    // One count serves the whole world, whatever the kind of handle or call; the eighth line
    // carries the note that later ones are silent.
    if (staleLogged >= kStaleLogLimit)
        return;
    ++staleLogged;
    LOG_WARN("physics: %s refused: %s %u (generation %u) is gone%s", call, kind, index, generation,
             staleLogged == kStaleLogLimit ? " (further stale calls are refused silently)" : "");
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<PhysicsWorldImpl>()) {
    auto& w = *impl_;
    w.owner = this;
    // These two callbacks are Bullet globals, so they apply to every Bullet world in the process,
    // not just this one.
    gCalculateCombinedFrictionCallback = averageCombine;
    gCalculateCombinedRestitutionCallback = averageRestitution;
    w.dispatcher = std::make_unique<btCollisionDispatcher>(&w.config);
    w.broadphase = std::make_unique<btDbvtBroadphase>();
    // A moving body's box in the broadphase reaches half its size ahead, so a
    // driving car is re-filed in the tree every few steps instead of every
    // step. Pairs are found a little earlier; contacts still come from shapes.
    w.broadphase->m_prediction = 1.0f;
    w.solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    // The world keeps raw pointers to the dispatcher, broadphase, solver and config, so they are
    // built before it and must outlive it.
    w.world = std::make_unique<btDiscreteDynamicsWorld>(w.dispatcher.get(), w.broadphase.get(),
                                                        w.solver.get(), &w.config);
    w.filter = std::make_unique<PairFilter>(&w);
    w.world->getPairCache()->setOverlapFilterCallback(w.filter.get());
    w.world->setGravity(toBt(w.gravity));
    // Statics never move on their own; their boxes are refreshed when they are moved.
    w.world->setForceUpdateAllAabbs(false);
    // The last argument picks the moment: true runs preTick before Bullet moves anything in a
    // tick, false runs postTick at its end. Both calls also store &w as the world's user info,
    // which the lambdas cast back.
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
    // Constraints refer to bodies, so they leave the world before the bodies do.
    w.joints.forEach([&](JointRec& j) { w.world->removeConstraint(j.constraint.get()); });
    w.joints.clear();
    w.colliders.forEach([&](ColliderRec& c) {
        if (c.object && c.object->getBroadphaseHandle())
            w.world->removeCollisionObject(c.object.get());
    });
    w.bodies.forEach([&](BodyRec& b) {
        if (b.inWorld)
            w.world->removeRigidBody(b.rb.get());
    });
    // Destroyed by hand while the dispatcher, broadphase and solver it points to are still alive.
    w.world.reset();
}

void PhysicsWorld::setGravity(const Vec3& g) {
    if (!g.isFinite()) {
        LOG_WARN("physics: refused non-finite gravity");
        return;
    }
    impl_->gravity = g;
    impl_->world->setGravity(toBt(g));
    // Bullet's own setGravity passes the value only to active bodies, so sleeping ones are reached
    // here. This does not wake them.
    impl_->bodies.forEach([&](BodyRec& b) {
        if (b.desc.useGravity && !b.desc.isKinematic)
            b.rb->setGravity(toBt(g));
    });
}
Vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}
void PhysicsWorld::setSubsteps(int n) {
    // step() divides by this number, so it may not drop below 1: 0 becomes 1, and 40 becomes 16.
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
    // Both rows are written to keep the matrix symmetric: switching off 2 and 5 clears bit 5 of
    // row 2 and bit 2 of row 5.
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

// Refers to the list that step() clears and refills; copy whatever must outlast the next step.
const std::vector<PhysicsEvent>& PhysicsWorld::events() const {
    return impl_->events;
}
std::vector<BodyId> PhysicsWorld::takeFallenBodies() {
    // Taking empties the list. Until then, falls from several steps add up.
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
uint64_t PhysicsWorld::meshShapesBuilt() const {
    return impl_->shelf.builds;
}

void PhysicsWorld::step(float dt) {
    auto& w = *impl_;
    // Written as !(dt > 0) so that NaN is refused too. A refused step leaves the previous step's
    // events in place.
    if (!(dt > 0.0f) || !std::isfinite(dt))
        return;
    // What was switched off and on again within a frame has taken its shape back by now.
    w.shelf.clear();
    w.stepDt = dt;
    w.wheelSeconds = 0;
    w.wheelUpdates = 0;
    w.events.clear();
    w.currentPairs.clear();
    // Snapshots are taken before the first substep changes anything. kinematicFrom stays fixed for
    // the whole step, because the blend below measures from the start and not from the last
    // substep.
    w.bodies.forEach([](BodyRec& b) {
        b.prevPose = b.curPose;
        b.stepStartVelocity = fromBt(b.rb->getLinearVelocity());
        b.stepStartAngular = fromBt(b.rb->getAngularVelocity());
        b.stepStartCom = fromBt(b.rb->getCenterOfMassPosition());
        if (b.kinematicMove)
            b.kinematicFrom = b.rb->getWorldTransform();
    });
    int n = w.substeps;
    float sub = dt / float(n);
    for (int i = 0; i < n; ++i) {
        w.substepIndex = i;
        // Kinematic moves are spread over the substeps so pushes stay smooth.
        w.bodies.forEach([&](BodyRec& b) {
            if (!b.kinematicMove)
                return;
            // With 4 substeps t runs 0.25, 0.5, 0.75, 1, so the last one lands on the target.
            float t = float(i + 1) / float(n);
            btTransform to = toBt(b.kinematicTarget);
            btTransform mid;
            mid.setOrigin(b.kinematicFrom.getOrigin().lerp(to.getOrigin(), t));
            mid.setRotation(b.kinematicFrom.getRotation().slerp(to.getRotation(), t));
            b.rb->setWorldTransform(mid);
        });
        // Zero for the maximum substeps makes Bullet run exactly one tick of length sub, without
        // its own time accumulator. With dt 0.02 and 4 substeps, preTick and postTick each run 4
        // times at 0.005.
        w.world->stepSimulation(sub, 0, sub);
    }
    // Forces and kinematic targets last for one step; they are cleared only after every substep
    // has used them.
    w.bodies.forEach([](BodyRec& b) {
        b.kinematicMove = false;
        b.userForce = btVector3(0, 0, 0);
        b.userTorque = btVector3(0, 0, 0);
    });
    // Runs once per step, after postTick has gathered contacts in each substep.
    w.buildEvents();
    w.bodies.forEach([&](BodyRec& b) {
        // A force of the last substep can still have pushed it past the bound.
        w.clampSpeeds(b);
        b.curPose = w.objectPose(b);
        // belowFloor latches, so a body that stays below is not reported again at every step.
        if (!b.belowFloor && !b.desc.isKinematic && b.curPose.position.y < w.floorY) {
            b.belowFloor = true;
            w.fallen.push_back(b.id);
            LOG_WARN("physics: body %u fell below the floor (y %.2f < %.2f); it is stopped", b.id.index(),
                     b.curPose.position.y, w.floorY);
            b.rb->setLinearVelocity(btVector3(0, 0, 0));
            b.rb->setAngularVelocity(btVector3(0, 0, 0));
            // The forced call is needed because Bullet's plain setter ignores a change on a body
            // whose deactivation is disabled. The body then no longer counts as active, and
            // preTick skips its drag and forces.
            b.rb->forceActivationState(DISABLE_SIMULATION);
        }
    });
    ++w.steps;
}

void PhysicsWorldImpl::preTick(float dt) {
    bodies.forEach([&](BodyRec& b) {
        btRigidBody* rb = b.rb.get();
        if (!rb->isStaticOrKinematicObject() && rb->isActive()) {
            clampSpeeds(b);
            // Here dt is the substep. Drag 2 at 0.005 keeps 0.99 of the speed per substep; the
            // floor at 0 makes a huge drag stop the body instead of reversing it.
            if (b.desc.drag > 0.0f)
                rb->setLinearVelocity(rb->getLinearVelocity() * std::max(0.0f, 1.0f - b.desc.drag * dt));
            if (b.desc.angularDrag > 0.0f)
                rb->setAngularVelocity(rb->getAngularVelocity() *
                                       std::max(0.0f, 1.0f - b.desc.angularDrag * dt));
            // Bullet clears applied forces after each stepSimulation call, so the held force is
            // applied again in every substep and acts over the full step.
            if (!b.userForce.fuzzyZero())
                rb->applyCentralForce(b.userForce);
            if (!b.userTorque.fuzzyZero())
                rb->applyTorque(b.userTorque);
        }
        // Triggers are objects of their own that Bullet does not carry along with the body, so
        // they are placed by hand before this tick's collision detection. This sits outside the
        // active test, so triggers of kinematic and sleeping bodies follow too.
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
    });
    // Each run is a consecutive slice of the wheel store belonging to one body: first 4 and count
    // 4 cover records 4 to 7. The lambda turns body ids into records.
    const auto& runs = wheels.runs([this](BodyId id) { return body(id); });
    if (runs.empty())
        return;
    auto t0 = std::chrono::steady_clock::now();
    // One walk over the wheel store for every car.
    WheelRec* recs = wheels.data();
    for (const WheelStore::Run& r : runs) {
        solveWheels(*r.body, recs + r.first, r.count, dt);
        wheelUpdates += int(r.count);
    }
    // Adds up over the substeps, since step() resets it only at its start. Four wheels at 4
    // substeps count as 16 updates.
    wheelSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Collecting after each substep also catches a touch that begins and ends within one step.
void PhysicsWorldImpl::postTick() {
    collectContacts();
}

} // namespace eng
