/*
 * Bridges scene components and the physics simulation, keeping ids on the components and maps from
 * ids back to them. Each fixed step pushes transforms, wheel inputs and joints in, advances the
 * simulation, writes body poses back to the transforms and then delivers contact events to
 * components. Transform version numbers tell moves made by the game from poses written here, so
 * every write to a body's transform must be followed by updating writtenVersion_. Adding or
 * removing a body re-homes the colliders and wheels beneath it.
 */
#include "platform/physics/PhysicsSystem.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace eng {

namespace {

PhysicsPose poseOf(const Transform& t) {
    return {t.position(), t.rotation()};
}

// Removes every match, and a pointer that is not in the list leaves it unchanged.
template <class T> void eraseOne(std::vector<T*>& v, T* p) {
    v.erase(std::remove(v.begin(), v.end(), p), v.end());
}

} // namespace

PhysicsSystem::PhysicsSystem(World& world) : world_(&world) {}

PhysicsSystem::~PhysicsSystem() {
    // Components outliving the system must not reach back into it.
    for (auto& [id, c] : colliders_)
        if (c) {
            c->system_ = nullptr;
            c->id_ = kNoPhysicsId;
        }
    for (Rigidbody* rb : rigidbodies_) {
        rb->system_ = nullptr;
        rb->id_ = kNoPhysicsId;
    }
    for (WheelCollider* w : wheels_) {
        w->system_ = nullptr;
        w->id_ = kNoPhysicsId;
    }
    for (ConfigurableJoint* j : joints_) {
        j->system_ = nullptr;
        j->id_ = kNoPhysicsId;
    }
}

// The system is created on first request, so whichever component is enabled first brings it into
// being.
PhysicsSystem& PhysicsSystem::of(World& world) {
    if (auto* s = world.getSystem<PhysicsSystem>())
        return *s;
    return *world.addSystem<PhysicsSystem>(world);
}

// The search starts at t itself, and a Rigidbody without an id is passed over in favour of the
// next one up. addRigidbody and removeRigidbody depend on this when they set or clear the id
// before calling reattachBelow.
Rigidbody* PhysicsSystem::bodyAbove(Transform* t) const {
    for (; t; t = t->parent()) {
        Rigidbody* rb = t->gameObject()->getComponent<Rigidbody>();
        if (rb && rb->id_ != kNoPhysicsId)
            return rb;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Bodies

void PhysicsSystem::addRigidbody(Rigidbody& rb) {
    if (rb.id_ != kNoPhysicsId)
        return;
    BodyDesc d;
    d.pose = poseOf(*rb.transform());
    d.mass = rb.mass_;
    d.drag = rb.drag_;
    d.angularDrag = rb.angularDrag_;
    d.isKinematic = rb.isKinematic_;
    d.useGravity = rb.useGravity_;
    d.autoCenterOfMass = !rb.comSet_;
    d.centerOfMass = rb.com_;
    // freeze_ holds rotation x, y, z in 0 to 2 and position x, y, z in 3 to 5. freezeRotation_
    // overrides the first three but leaves position alone.
    bool allRot = rb.freezeRotation_;
    d.freezeRotationX = allRot || rb.freeze_[0];
    d.freezeRotationY = allRot || rb.freeze_[1];
    d.freezeRotationZ = allRot || rb.freeze_[2];
    d.freezePositionX = rb.freeze_[3];
    d.freezePositionY = rb.freeze_[4];
    d.freezePositionZ = rb.freeze_[5];
    d.user = &rb;
    rb.id_ = physics_.createBody(d);
    // A new count makes syncToPhysics look up the body of every wheel again.
    ++bodiesVersion_;
    rb.system_ = this;
    // Marks the pose just sent as known, or the next syncToPhysics would take it for a move by the
    // game and send it again.
    rb.writtenVersion_ = rb.transform()->version();
    bodies_[rb.id_] = Ref<Rigidbody>(&rb);
    rigidbodies_.push_back(&rb);
    // Velocities held on the component are applied now that a body exists, then cleared so that a
    // later re-add does not apply them a second time.
    if (rb.pendingVelocity_.sqrMagnitude() > 0)
        physics_.setVelocity(rb.id_, rb.pendingVelocity_);
    if (rb.pendingAngular_.sqrMagnitude() > 0)
        physics_.setAngularVelocity(rb.id_, rb.pendingAngular_);
    rb.pendingVelocity_ = rb.pendingAngular_ = Vec3{};
    // Colliders below may so far be static or belong to a body further up. This has to come after
    // id_ is set, since bodyAbove ignores bodies without one.
    reattachBelow(*rb.transform());
}

void PhysicsSystem::removeRigidbody(Rigidbody& rb) {
    if (rb.id_ == kNoPhysicsId)
        return;
    BodyId id = rb.id_;
    // Wheels and joints on this body lose their ids but stay in their lists, which lets
    // attachWheel and attachJoint bind them again later.
    for (WheelCollider* w : wheels_)
        if (w->body_ == id) {
            w->id_ = kNoPhysicsId;
            w->body_ = kNoPhysicsId;
        }
    for (ConfigurableJoint* j : joints_)
        if (j->bodyA_ == id || j->bodyB_ == id) {
            j->id_ = kNoPhysicsId;
        }
    physics_.destroyBody(id);
    ++bodiesVersion_;
    bodies_.erase(id);
    eraseOne(rigidbodies_, &rb);
    // Must be cleared before reattachBelow, or bodyAbove would hand the colliders straight back to
    // the destroyed body.
    rb.id_ = kNoPhysicsId;
    // Its colliders move to the next body up, or become static.
    reattachBelow(*rb.transform());
}

// Covers the whole subtree, including parts under a nested body; those simply resolve to the same
// body again. Colliders without an id are skipped, because attaching them is left to onEnable.
void PhysicsSystem::reattachBelow(Transform& root) {
    root.walk([&](Transform& t) {
        for (Collider* c : t.gameObject()->getComponents<Collider>()) {
            if (c->id_ == kNoPhysicsId)
                continue;
            detachCollider(*c);
            attachCollider(*c);
        }
        for (WheelCollider* w : t.gameObject()->getComponents<WheelCollider>())
            if (w->isActiveAndEnabled())
                attachWheel(*w);
    });
}

Rigidbody* PhysicsSystem::rigidbodyFor(BodyId id) const {
    auto it = bodies_.find(id);
    return it == bodies_.end() ? nullptr : it->second.get();
}

float PhysicsSystem::renderAlpha(BodyId body) const {
    return renderAlpha(rigidbodyFor(body));
}
// Bodies that do not interpolate, and a null body, get 1, as their transforms show the newest step
// and not a blend.
float PhysicsSystem::renderAlpha(const Rigidbody* rb) const {
    return rb && rb->interpolate_ ? alpha_ : 1.0f;
}

void PhysicsSystem::teleported(GameObject& go) {
    Rigidbody* rb = go.getComponent<Rigidbody>();
    if (!rb || rb->id_ == kNoPhysicsId)
        return;
    // Velocities and wheel spin are zeroed along with the move so that the object does not carry
    // its old motion to the new place. Recording the version keeps syncToPhysics from sending the
    // same pose again.
    physics_.setBodyPose(rb->id_, poseOf(*rb->transform()), true);
    physics_.setVelocity(rb->id_, {});
    physics_.setAngularVelocity(rb->id_, {});
    rb->writtenVersion_ = rb->transform()->version();
    for (WheelCollider* w : wheels_)
        if (w->body_ == rb->id_)
            if (WheelState* s = physics_.wheel(w->id_))
                s->angularVelocity = 0;
}

// ---------------------------------------------------------------------------
// Colliders

void PhysicsSystem::attachCollider(Collider& c) {
    if (c.id_ != kNoPhysicsId)
        return;
    c.system_ = this;
    Transform* t = c.transform();
    Rigidbody* rb = bodyAbove(t);
    ColliderDesc d;
    c.describeShape(d);
    d.isTrigger = c.isTrigger_;
    d.friction = c.friction_;
    d.bounciness = c.bounciness_;
    d.wheelGrip = c.wheelGrip_;
    d.layer = c.gameObject()->layer();
    d.user = &c;
    d.scale = t->lossyScale();
    PhysicsPose world{t->transformPoint(c.center_), t->rotation()};
    // The simulation wants the pose in the body's frame, or in world space for a static collider.
    // With an unrotated body at (10, 0, 0) and a collider centre at (12, 1, 0), local is (2, 1,
    // 0).
    d.local = rb ? poseOf(*rb->transform()).inverse() * world : world;
    c.body_ = rb ? rb->id_ : kNoPhysicsId;
    c.id_ = physics_.addCollider(c.body_, d);
    colliders_[c.id_] = Ref<Collider>(&c);
    // Only static colliders are watched for movement by syncToPhysics. One under a body keeps the
    // local pose computed here until it is attached again.
    if (!rb)
        statics_[c.id_] = {Ref<Collider>(&c), t->version()};
}

void PhysicsSystem::detachCollider(Collider& c) {
    if (c.id_ == kNoPhysicsId)
        return;
    physics_.removeCollider(c.id_);
    colliders_.erase(c.id_);
    statics_.erase(c.id_);
    c.id_ = kNoPhysicsId;
    c.body_ = kNoPhysicsId;
    // With no system, refresh and attachedRigidbody do nothing until the next attach, which is why
    // refresh saves the pointer first.
    c.system_ = nullptr;
}

Collider* PhysicsSystem::colliderFor(ColliderId id) const {
    auto it = colliders_.find(id);
    return it == colliders_.end() ? nullptr : it->second.get();
}

// ---------------------------------------------------------------------------
// Wheels and joints

void PhysicsSystem::attachWheel(WheelCollider& w) {
    w.system_ = this;
    // Listed even when no body is found, so that syncToPhysics keeps trying until one appears.
    if (std::find(wheels_.begin(), wheels_.end(), &w) == wheels_.end())
        wheels_.push_back(&w);
    Rigidbody* rb = bodyAbove(w.transform());
    BodyId body = rb ? rb->id_ : kNoPhysicsId;
    w.rb_.reset(rb);
    // Still alive on the same body, so the wheel and its spin are left untouched.
    if (w.id_ != kNoPhysicsId && physics_.wheel(w.id_) && w.body_ == body)
        return;
    // A wheel that changes body keeps turning at its old rate. The value is read before
    // removeWheel, after which the old state must not be used.
    float spin = 0;
    if (const WheelState* old = physics_.wheel(w.id_))
        spin = old->angularVelocity;
    if (w.id_ != kNoPhysicsId)
        physics_.removeWheel(w.id_);
    w.id_ = kNoPhysicsId;
    w.body_ = body;
    if (!rb)
        return;
    // Default settings are enough here, because syncToPhysics copies the component's fields over
    // them before the step.
    w.id_ = physics_.addWheel(body, WheelSettings{});
    if (WheelState* s = physics_.wheel(w.id_))
        s->angularVelocity = spin;
}

void PhysicsSystem::detachWheel(WheelCollider& w) {
    if (w.id_ != kNoPhysicsId)
        physics_.removeWheel(w.id_);
    w.id_ = kNoPhysicsId;
    w.body_ = kNoPhysicsId;
    eraseOne(wheels_, &w);
}

void PhysicsSystem::attachJoint(ConfigurableJoint& j) {
    j.system_ = this;
    if (std::find(joints_.begin(), joints_.end(), &j) == joints_.end())
        joints_.push_back(&j);
    Rigidbody* a = j.getComponent<Rigidbody>();
    Rigidbody* b = j.connectedBody.get();
    BodyId ia = a ? a->id_ : kNoPhysicsId;
    BodyId ib = b ? b->id_ : kNoPhysicsId;
    // syncToPhysics calls this for every joint on each step, so an existing joint between the same
    // two bodies must cost nothing. Consequently the anchor, limits and collision flag are read
    // only when a joint is created.
    if (j.id_ != kNoPhysicsId && physics_.jointExists(j.id_) && j.bodyA_ == ia && j.bodyB_ == ib)
        return;
    if (j.id_ != kNoPhysicsId)
        physics_.destroyJoint(j.id_);
    j.id_ = kNoPhysicsId;
    j.bodyA_ = ia;
    j.bodyB_ = ib;
    // The joint needs a body on its own object. A null connectedBody means the world and goes
    // ahead; a connected Rigidbody that has no id yet means waiting for a later step.
    if (ia == kNoPhysicsId || (b && ib == kNoPhysicsId))
        return; // bodies not there yet
    JointDesc d;
    d.bodyA = ia;
    d.bodyB = ib;
    d.anchorA = j.anchor;
    d.enableCollision = j.enableCollision_;
    d.angularLower = j.angularLimitLow;
    d.angularUpper = j.angularLimitHigh;
    j.id_ = physics_.createJoint(d);
}

void PhysicsSystem::detachJoint(ConfigurableJoint& j) {
    if (j.id_ != kNoPhysicsId)
        physics_.destroyJoint(j.id_);
    j.id_ = kNoPhysicsId;
    eraseOne(joints_, &j);
}

// ---------------------------------------------------------------------------
// Stepping

void PhysicsSystem::beginFrame() {
    // A frame without a fixed step still moves the drawn poses on.
    float fixed = world_->fixedDeltaTime();
    // When at least one whole step is pending, fixedStep will set the poses, so this acts only
    // below that. With a step of 0.02 and 0.005 pending, alpha_ becomes 0.25. The test for a
    // positive step also guards the division.
    float pending = world_->fixedAccumulator();
    if (fixed > 0 && pending < fixed - 1e-6f) {
        alpha_ = mathf::clamp01(pending / fixed);
        writeInterpolated();
    }
}

void PhysicsSystem::syncToPhysics() {
    for (Rigidbody* rb : rigidbodies_) {
        Transform* t = rb->transform();
        // An equal version means nobody has touched the transform since physics last wrote or read
        // it. Sending it anyway would push an interpolated pose, which lags the simulation, back
        // into the body.
        if (t->version() == rb->writtenVersion_)
            continue;
        physics_.setBodyPose(rb->id_, poseOf(*t), !rb->isKinematic_);
        rb->writtenVersion_ = t->version();
    }
    for (auto& [id, e] : statics_) {
        Collider* c = e.collider.get();
        if (!c)
            continue;
        Transform* t = c->transform();
        if (t->version() == e.version)
            continue;
        // Stored per static collider, so scenery that stands still costs one comparison per step.
        e.version = t->version();
        physics_.setColliderPose(id, {t->transformPoint(c->center_), t->rotation()});
    }
    // attachWheel finds each of these wheels already listed and so does not grow wheels_ during
    // the loop. The same holds for attachJoint and joints_ below.
    for (WheelCollider* w : wheels_) {
        // The body above a wheel changes only with parents, components or bodies.
        WheelState* s = physics_.wheel(w->id_);
        if (w->boundLookup_ != world_->lookupVersion() || w->boundBodies_ != bodiesVersion_ || !s) {
            attachWheel(*w);
            w->boundLookup_ = world_->lookupVersion();
            w->boundBodies_ = bodiesVersion_;
            // Fetched again because attachWheel may have replaced the wheel, leaving the earlier
            // pointer stale.
            s = physics_.wheel(w->id_);
        }
        Rigidbody* rb = w->boundBody();
        if (!s || !rb)
            continue;
        // Copied on each step, so game code can change the wheel's public fields directly and the
        // next step uses them. The centre is converted from the wheel's own frame to the body's.
        WheelSettings& ws = s->settings;
        ws.center = w->transform()->pointIn(*rb->transform(), w->center);
        ws.radius = w->radius;
        ws.mass = w->mass;
        ws.suspensionDistance = w->suspensionDistance;
        ws.forceAppPointDistance = w->forceAppPointDistance;
        ws.wheelDampingRate = w->wheelDampingRate;
        ws.suspensionSpring = w->suspensionSpring;
        ws.forwardFriction = w->forwardFriction;
        ws.sidewaysFriction = w->sidewaysFriction;
        // A NaN or infinite input counts as zero for this step, which keeps it out of the
        // simulation; the component's field is not altered.
        s->motorTorque = std::isfinite(w->motorTorque) ? w->motorTorque : 0.0f;
        s->brakeTorque = std::isfinite(w->brakeTorque) ? w->brakeTorque : 0.0f;
        s->steerAngle = std::isfinite(w->steerAngle) ? w->steerAngle : 0.0f;
    }
    for (ConfigurableJoint* j : joints_)
        attachJoint(*j);
}

void PhysicsSystem::syncFromPhysics(bool last) {
    for (Rigidbody* rb : rigidbodies_) {
        // A kinematic body follows its transform, so data flows only the other way, through
        // syncToPhysics.
        if (rb->isKinematic_)
            continue;
        Transform* t = rb->transform();
        PhysicsPose p = physics_.bodyPose(rb->id_);
        // Earlier steps of a frame write the exact pose; only the last one writes the blended pose
        // that will be drawn.
        if (last && rb->interpolate_)
            p = physics_.interpolatedPose(rb->id_, alpha_);
        // A resting body is not written, so its transform's version does not rise needlessly.
        if (!(p.position == t->position()) || !(p.rotation == t->rotation()))
            t->setPositionAndRotation(p.position, p.rotation);
        rb->writtenVersion_ = t->version();
    }
}

void PhysicsSystem::writeInterpolated() {
    // Needs alpha_ to be current, which beginFrame sees to just before the call.
    for (Rigidbody* rb : rigidbodies_) {
        if (rb->isKinematic_ || !rb->interpolate_)
            continue;
        Transform* t = rb->transform();
        if (t->version() != rb->writtenVersion_)
            continue; // moved by the game: leave it
        PhysicsPose p = physics_.interpolatedPose(rb->id_, alpha_);
        t->setPositionAndRotation(p.position, p.rotation);
        rb->writtenVersion_ = t->version();
    }
}

void PhysicsSystem::fixedStep(float dt) {
    // The world has already taken this step off its accumulator.
    float remainder = world_->fixedAccumulator();
    // True when too little time is left for another step; the small margin absorbs rounding in the
    // accumulator. With dt 0.02, a remainder of 0.045 gives alpha_ 1 and more steps follow, while
    // 0.005 makes this the last one with alpha_ 0.25.
    bool last = remainder < dt - 1e-6f;
    syncToPhysics();
    physics_.step(dt);
    alpha_ = last ? mathf::clamp01(remainder / dt) : 1.0f;
    // Done before events are dispatched, so handlers see transforms that already include this
    // step.
    syncFromPhysics(last);
    for (BodyId id : physics_.takeFallenBodies()) {
        if (Rigidbody* rb = rigidbodyFor(id))
            LOG_WARN("physics: '%s' fell out of the world", rb->gameObject()->path().c_str());
    }
    // Handlers may destroy objects or colliders: walk a copy and check each side.
    std::vector<PhysicsEvent> events = physics_.events();
    for (const PhysicsEvent& e : events)
        dispatch(e);
}

void PhysicsSystem::dispatch(const PhysicsEvent& e) {
    // The ids are looked up at delivery time: a handler of an earlier event may have detached
    // either collider, and then the event is dropped.
    Ref<Collider> a(colliderFor(e.a)), b(colliderFor(e.b));
    if (!a || !b)
        return;
    deliver(e, *a, *b, true);
    // Checked again because the first side's handlers may have destroyed one of the two.
    if (a && b)
        deliver(e, *b, *a, false);
}

void PhysicsSystem::deliver(const PhysicsEvent& e, Collider& self, Collider& otherRef, bool selfIsA) {
    Ref<Collider> other(&otherRef);
    Ref<Collider> me(&self);
    // The collider's own object is told first, then its body's object if that is a different one.
    // Leaving the second slot null when they are the same prevents double calls.
    GameObject* targets[2] = {self.gameObject(), nullptr};
    if (Rigidbody* rb = self.attachedRigidbody(); rb && rb->gameObject() != self.gameObject())
        targets[1] = rb->gameObject();
    bool trigger = e.type == PhysicsEventType::TriggerEnter || e.type == PhysicsEventType::TriggerStay ||
                   e.type == PhysicsEventType::TriggerExit;
    Collision col;
    if (!trigger) {
        col.collider = other.get();
        col.thisCollider = &self;
        col.rigidbody = otherRef.attachedRigidbody();
        col.gameObject = otherRef.gameObject();
        col.transform = otherRef.transform();
        // Collision wants the other side's velocity minus this side's, and the event holds A's
        // minus B's. If A moves at (3, 0, 0) into a resting B, A is told (-3, 0, 0) and B (3, 0,
        // 0). Contact normals are stored from A's view, so they are flipped for B.
        col.relativeVelocity = selfIsA ? -e.relativeVelocity : e.relativeVelocity;
        col.contacts = e.contacts;
        if (!selfIsA)
            for (ContactPoint& p : col.contacts)
                p.normal = -p.normal;
    }
    for (GameObject* go : targets) {
        if (!go || !me || !other)
            continue;
        // Handlers may add or remove components, which would upset a loop over the live list. The
        // copy holds references that are tested before each call, together with both colliders.
        std::vector<Ref<Component>> comps;
        comps.reserve(go->components().size());
        for (auto& c : go->components())
            comps.emplace_back(c.get());
        for (auto& ref : comps) {
            Component* c = ref.get();
            if (!c || !other || !me)
                continue;
            switch (e.type) {
            case PhysicsEventType::TriggerEnter:
                c->onTriggerEnter(*other);
                break;
            case PhysicsEventType::TriggerStay:
                c->onTriggerStay(*other);
                break;
            case PhysicsEventType::TriggerExit:
                c->onTriggerExit(*other);
                break;
            case PhysicsEventType::CollisionEnter:
                c->onCollisionEnter(col);
                break;
            case PhysicsEventType::CollisionStay:
                c->onCollisionStay(col);
                break;
            case PhysicsEventType::CollisionExit:
                c->onCollisionExit(col);
                break;
            }
        }
    }
}

} // namespace eng
