// Rigid bodies of the physics world: creation, mass properties, poses,
// velocities, forces and sleep.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/core/Assert.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace eng {

namespace {

// Sleep only when truly still: a slow parking manoeuvre must not freeze.
constexpr float kSleepLinear = 0.1f;
// Bullet counts a body as still when its linear and its angular speed are both below their
// thresholds, so slow spinning alone keeps it awake.
constexpr float kSleepAngular = 0.1f;

} // namespace

// Scales a velocity by bound / speed, which keeps its direction: at twice the bound the factor is
// 0.5. Linear and angular speed are judged apart, so a fast body that barely spins keeps its spin.
// Static and kinematic bodies are left as they are.
void PhysicsWorldImpl::clampSpeeds(BodyRec& b) {
    btRigidBody* rb = b.rb.get();
    if (rb->isStaticOrKinematicObject())
        return;
    const btScalar v = rb->getLinearVelocity().length();
    const btScalar av = rb->getAngularVelocity().length();
    const bool fast = v > PhysicsWorld::kMaxLinearSpeed, spinning = av > PhysicsWorld::kMaxAngularSpeed;
    if (!fast && !spinning)
        return;
    if (fast)
        rb->setLinearVelocity(rb->getLinearVelocity() * (PhysicsWorld::kMaxLinearSpeed / v));
    if (spinning)
        rb->setAngularVelocity(rb->getAngularVelocity() * (PhysicsWorld::kMaxAngularSpeed / av));
    // The flag sits on the body record, so a body pushed over the bound step after step logs once
    // but is still slowed each time.
    if (!b.speedClampLogged) {
        LOG_WARN("physics: body %u moved at %.3g m/s and %.3g rad/s, beyond %g m/s or %g rad/s; slowed to "
                 "the bound "
                 "(further ones on it are not logged)",
                 b.id.index(), double(v), double(av), double(PhysicsWorld::kMaxLinearSpeed),
                 double(PhysicsWorld::kMaxAngularSpeed));
        b.speedClampLogged = true;
    }
}

// The result is the reverse of ok: true tells the caller to drop the value and return. It needs a
// live record, so callers test the body for null first in the same condition.
bool PhysicsWorldImpl::refuse(BodyRec& b, const char* what, bool ok) {
    if (ok)
        return false;
    if (!b.refusedLogged) {
        LOG_WARN("physics: refused a non-finite %s on body %u (further ones on it are dropped silently)",
                 what, b.id.index());
        b.refusedLogged = true;
    }
    return true;
}

BodyId PhysicsWorld::createBody(const BodyDesc& descIn) {
    auto& w = *impl_;
    BodyDesc desc = descIn;
    if (!finite(desc.pose)) {
        LOG_WARN("physics: body created with a non-finite pose; placed at the origin");
        desc.pose = {};
    }
    // The pose is inverted and combined as a rigid transform later, which holds for unit
    // quaternions.
    desc.pose.rotation = desc.pose.rotation.normalized();
    // Written as a negated comparison so that NaN, which fails every comparison, is caught along
    // with zero and negative mass. Infinity passes the first test and needs the second.
    if (!(desc.mass > 0.0f) || !std::isfinite(desc.mass)) {
        LOG_WARN("physics: body mass %g is not positive; using 1", double(desc.mass));
        desc.mass = 1.0f;
    }
    auto rec = std::make_unique<BodyRec>();
    BodyRec& b = *rec;
    // The slot map takes over the pointer, not the object, so the reference b stays valid after
    // the move. The record goes in first because its tag and rebuildBody both need the id.
    b.id = w.bodies.insert(std::move(rec));
    b.desc = desc;
    b.tag = {ObjectTag::Kind::Body, b.id, kNoPhysicsId};
    b.compound = std::make_unique<btCompoundShape>(true, 0);
    b.com = desc.autoCenterOfMass ? Vec3{} : desc.centerOfMass;
    // The inertia of 1 is provisional: the compound is still empty, and rebuildBody below works
    // out the real value.
    btRigidBody::btRigidBodyConstructionInfo ci(desc.mass, nullptr, b.compound.get(), btVector3(1, 1, 1));
    ci.m_linearDamping = 0;
    ci.m_angularDamping = 0;
    // Bullet places a body by its centre of mass, while desc.pose is the pose of the object's
    // origin. Multiplying by a pure offset of com converts between them: an unrotated object at x
    // = 5 with com at x = 1 gives a Bullet transform at x = 6.
    ci.m_startWorldTransform = toBt(desc.pose * PhysicsPose{b.com, Quat::identity()});
    b.rb = std::make_unique<btRigidBody>(ci);
    // Bullet keeps this raw pointer, so the tag has to live as long as the body; both belong to
    // the same record.
    b.rb->setUserPointer(&b.tag);
    b.rb->setSleepingThresholds(kSleepLinear, kSleepAngular);
    // Equal poses at both ends mean that interpolation has nothing to sweep through before the
    // first step.
    b.curPose = b.prevPose = desc.pose;
    rebuildBody(b.id);
    return b.id;
}

// Rebuilds the compound, mass properties and flags, and (re)inserts the body.
void PhysicsWorld::rebuildBody(BodyId id) {
    auto& w = *impl_;
    BodyRec* bp = w.body(id);
    ENG_ASSERT(bp != nullptr, "rebuilding a body that is gone");
    if (!bp)
        return;
    BodyRec& b = *bp;
    btRigidBody* rb = b.rb.get();
    // Read before com changes below. The same object pose is applied again with the new offset
    // further down, so moving the centre of mass shifts Bullet's transform but not the object.
    PhysicsPose pose = w.objectPose(b);
    // Taken out before its shape and flags change: Bullet picks the collision filter from the
    // static and kinematic flags on insertion, and cached contacts refer to the old child shapes.
    if (b.inWorld) {
        w.world->removeRigidBody(rb);
        b.inWorld = false;
    }
    // The compound holds raw pointers to the children's shapes, so it is emptied before buildShape
    // below can free one. Going from the back avoids Bullet's swap of the last child into the gap.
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
            // A triangle mesh cannot serve as the shape of a dynamic body in Bullet, so meshes
            // become hulls there. A kinematic body may keep the triangles unless the settings ask
            // for convex. Switching kinematic to dynamic makes shapeIsHull false against a wanted
            // true, which forces a new build.
            bool wantHull = !kinematic;
            if (!c->shape || c->shapeIsHull != (wantHull || c->desc.convex))
                buildShape(*c, wantHull, &w.shelf);
        } else if (!c->shape) {
            buildShape(*c, false);
        }
        if (!c->shape)
            continue;
        btVector3 lo, hi;
        c->shape->getAabb(toBt(c->desc.local), lo, hi);
        btVector3 ext = hi - lo;
        // The volume of the bounding box stands for the collider's share of the mass: a sphere of
        // radius 1 counts as 8. The floor keeps flat shapes from weighing nothing and the
        // divisions by totalVolume below from dividing by zero.
        parts.push_back({c, lo, hi, std::max(1e-6f, ext.x() * ext.y() * ext.z())});
    }
    float totalVolume = 0;
    for (auto& p : parts)
        totalVolume += p.volume;
    if (b.desc.autoCenterOfMass) {
        // Average of the box centres weighted by volume: volume 1 at x = 0 and volume 3 at x = 4
        // give x = 12 / 4 = 3. With no parts the centre is the object's origin.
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
        // The compound's origin is the centre of mass, so children shift by -com and keep their
        // rotation.
        PhysicsPose childLocal{p.c->desc.local.position - b.com, p.c->desc.local.rotation};
        b.compound->addChildShape(toBt(childLocal), p.c->shape.get());
        // slots and the compound grow in step, so this index finds the shape in the compound and
        // slots leads from it back to the collider id.
        p.c->childIndex = int(b.slots.size());
        b.slots.push_back(p.c->id);
        // Each part is treated as a solid box with its share of the mass, plus m times the squared
        // distance from com to move its inertia there. One centred unit cube of mass 12 gives 12 /
        // 12 * (1 + 1) = 2 per axis. Off-diagonal terms are not kept.
        float m = mass * p.volume / totalVolume;
        btVector3 ext = p.hi - p.lo;
        btVector3 d = (p.lo + p.hi) * 0.5f - toBt(b.com);
        inertia += btVector3(
            m / 12.0f * (ext.y() * ext.y() + ext.z() * ext.z()) + m * (d.y() * d.y() + d.z() * d.z()),
            m / 12.0f * (ext.x() * ext.x() + ext.z() * ext.z()) + m * (d.x() * d.x() + d.z() * d.z()),
            m / 12.0f * (ext.x() * ext.x() + ext.y() * ext.y()) + m * (d.x() * d.x() + d.y() * d.y()));
    }
    // A body without usable colliders turns like a unit cube: m / 12 * (1 + 1) = m / 6.
    if (parts.empty())
        inertia = btVector3(mass / 6.0f, mass / 6.0f, mass / 6.0f);
    // Bullet reads a zero component as infinite inertia, which would lock that axis.
    inertia.setMax(btVector3(1e-6f, 1e-6f, 1e-6f));
    b.inertia = inertia;
    b.compound->recalculateLocalAabb();
    if (!parts.empty()) {
        // Bullet holds friction and restitution per body, not per child, so the first part in the
        // list decides for the whole compound. With no parts the previous values stay.
        ColliderRec* first = parts.front().c;
        rb->setFriction(first->desc.friction);
        rb->setRestitution(first->desc.bounciness);
    }
    rb->setWorldTransform(toBt(pose * PhysicsPose{b.com, Quat::identity()}));
    // Bullet derives a kinematic body's velocity from the gap between these two transforms, so a
    // stale one would show up as a sudden speed.
    rb->setInterpolationWorldTransform(rb->getWorldTransform());
    rb->setCollisionShape(b.compound.get());
    // Must come after the inertia is stored and before insertion, where Bullet reads the kinematic
    // and gravity flags.
    applyBodyFlags(b);
    w.world->addRigidBody(rb);
    b.inWorld = true;
    // applyBodyFlags has just made the body active, so one parked below the floor has to be parked
    // again.
    if (b.belowFloor)
        rb->forceActivationState(DISABLE_SIMULATION);
    // Fast small bodies would pass through thin walls in one step.
    if (!parts.empty() && !kinematic) {
        btVector3 lo, hi;
        b.compound->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 ext = hi - lo;
        float minExt = std::min({ext.x(), ext.y(), ext.z()});
        // Continuous detection starts once a step moves the body more than half its thinnest side,
        // and sweeps a sphere that fits inside it. With a thinnest side of 0.2 m that is 0.1 m per
        // step and a radius of 0.08 m.
        rb->setCcdMotionThreshold(0.5f * minExt);
        rb->setCcdSweptSphereRadius(0.4f * minExt);
    } else {
        // A threshold of zero turns continuous detection off, so the old sphere radius no longer
        // matters.
        rb->setCcdMotionThreshold(0);
    }
}

// Pushes the settings in desc to Bullet without touching shapes, so gravity and freeze changes can
// skip a full rebuild. It uses the inertia stored by the last rebuildBody, and it wakes a dynamic
// body.
void PhysicsWorld::applyBodyFlags(BodyRec& b) {
    btRigidBody* rb = b.rb.get();
    const BodyDesc& d = b.desc;
    int flags = rb->getCollisionFlags();
    if (d.isKinematic) {
        rb->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Zero mass gives infinite mass in Bullet: contacts and forces cannot move the body. The
        // real mass stays in desc for when it becomes dynamic again.
        rb->setMassProps(0, btVector3(0, 0, 0));
        rb->setLinearVelocity(btVector3(0, 0, 0));
        rb->setAngularVelocity(btVector3(0, 0, 0));
        rb->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        rb->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        rb->setMassProps(d.mass, b.inertia);
        // Forced, because the plain setter ignores a change away from DISABLE_DEACTIVATION or
        // DISABLE_SIMULATION.
        rb->forceActivationState(d.allowSleep ? ACTIVE_TAG : DISABLE_DEACTIVATION);
        rb->activate(true);
    }
    int f = rb->getFlags();
    // The flag stops Bullet from putting the world's gravity back on insertion. setGravity turns
    // the acceleration into a force using the current mass, so it has to follow setMassProps.
    if (d.useGravity && !d.isKinematic) {
        rb->setFlags(f & ~BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(toBt(impl_->gravity));
    } else {
        rb->setFlags(f | BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(btVector3(0, 0, 0));
    }
    // Bullet multiplies impulses and forces by these factors along world axes; 0 blocks an axis
    // and 1 leaves it free.
    rb->setLinearFactor(
        btVector3(d.freezePositionX ? 0 : 1, d.freezePositionY ? 0 : 1, d.freezePositionZ ? 0 : 1));
    rb->setAngularFactor(
        btVector3(d.freezeRotationX ? 0 : 1, d.freezeRotationY ? 0 : 1, d.freezeRotationZ ? 0 : 1));
    // setMassProps changes just the inertia in body axes; this brings the world-space tensor in
    // line with it.
    rb->updateInertiaTensor();
}

// Takes wheels and joints down first, while the body they refer to still exists. The colliders
// outlive the body: they are detached and go on as standalone objects where they stood.
void PhysicsWorld::destroyBody(BodyId id) {
    auto& w = *impl_;
    BodyRec* b = w.body(id);
    if (!b)
        return;
    // Loops over a copy, so the loop holds even if removeWheel edits the body's own list.
    for (WheelId wid : std::vector<WheelId>(b->wheels))
        removeWheel(wid);
    // Ids are gathered first and destroyed afterwards, so the joint container is not changed while
    // it is being walked.
    std::vector<JointId> doomed;
    w.joints.forEach([&](JointRec& j) {
        if (j.desc.bodyA == id || j.desc.bodyB == id)
            doomed.push_back(j.id);
    });
    for (JointId jid : doomed)
        destroyJoint(jid);
    // Both the pose and the collider lists are copied out here, because erasing the record below
    // destroys them.
    PhysicsPose pose = w.objectPose(*b);
    if (b->inWorld)
        w.world->removeRigidBody(b->rb.get());
    b->inWorld = false;
    std::vector<ColliderId> owned = b->children;
    owned.insert(owned.end(), b->triggers.begin(), b->triggers.end());
    w.bodies.erase(id);
    w.wheels.bodiesChanged();
    for (ColliderId cid : owned) {
        ColliderRec* c = w.collider(cid);
        if (!c)
            continue;
        if (c->object && c->object->getBroadphaseHandle())
            w.world->removeCollisionObject(c->object.get());
        c->object.reset();
        c->body = kNoPhysicsId;
        // With no body, local is read as a world pose. An unrotated body at x = 5 with a collider
        // at x = 1 leaves it at x = 6.
        c->desc.local = pose * c->desc.local;
        c->childIndex = -1;
        // Rebuilt with static margins; a mesh tree comes back from the shelf as it was.
        w.shelf.put(*c, std::move(c->shape));
        // put takes the shape by value, so c->shape is empty by now for primitives and meshes
        // alike, and an enabled collider gets a fresh or shelved one here.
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
    BodyRec* b = impl_->liveBody(id, __func__);
    return b ? impl_->objectPose(*b) : PhysicsPose{};
}

PhysicsPose PhysicsWorld::interpolatedPose(BodyId id, float alpha) const {
    BodyRec* b = impl_->liveBody(id, __func__);
    if (!b)
        return {};
    alpha = mathf::clamp01(alpha);
    // The last result is kept in the record, so repeated calls with the same alpha between steps
    // skip the slerp. The method is const but does write this cache.
    BodyRec::Drawn& d = b->drawn;
    static_assert(sizeof(PhysicsPose) == 7 * sizeof(float), "poses are compared bit for bit");
    // Comparing bytes lets NaN match itself and treats 0 and -0 as different, which costs no more
    // than a recomputation. The size check above rules out padding bytes.
    if (d.valid && std::memcmp(&d.alpha, &alpha, sizeof alpha) == 0 &&
        std::memcmp(&d.from, &b->prevPose, sizeof(PhysicsPose)) == 0 &&
        std::memcmp(&d.to, &b->curPose, sizeof(PhysicsPose)) == 0)
        return d.pose;
    // Linear for position, spherical for rotation: x going from 0 to 4 gives 1 at alpha 0.25.
    d.pose = {Vec3::lerp(b->prevPose.position, b->curPose.position, alpha),
              Quat::slerp(b->prevPose.rotation, b->curPose.rotation, alpha)};
    d.valid = true;
    d.alpha = alpha;
    d.from = b->prevPose;
    d.to = b->curPose;
    return d.pose;
}

void PhysicsWorld::setBodyPose(BodyId id, const PhysicsPose& poseIn, bool teleport) {
    auto& w = *impl_;
    BodyRec* b = w.liveBody(id, __func__);
    if (!b || w.refuse(*b, "pose", finite(poseIn)))
        return;
    PhysicsPose pose{poseIn.position, poseIn.rotation.normalized()};
    // A kinematic body is not moved here: the target is stored, as a centre-of-mass transform, and
    // curPose stays as it was.
    if (b->desc.isKinematic && !teleport) {
        b->kinematicTarget = pose * PhysicsPose{b->com, Quat::identity()};
        b->kinematicMove = true;
        return;
    }
    btTransform t = toBt(pose * PhysicsPose{b->com, Quat::identity()});
    // Both Bullet transforms and both stored poses jump together, so neither Bullet nor
    // interpolatedPose sees movement between the old and the new place.
    b->rb->setWorldTransform(t);
    b->rb->setInterpolationWorldTransform(t);
    b->kinematicMove = false;
    b->curPose = b->prevPose = pose;
    // A parked body comes back only if it lands at or above floorY. With floorY at -100, a move to
    // y = -50 revives it and one to y = -150 does not.
    if (b->belowFloor && pose.position.y >= w.floorY) {
        b->belowFloor = false;
        b->rb->forceActivationState(b->desc.allowSleep ? ACTIVE_TAG : DISABLE_DEACTIVATION);
    } else if (!b->belowFloor && !b->desc.isKinematic && b->rb->getActivationState() == DISABLE_SIMULATION) {
        // Bullet takes a body out of the simulation when its bounds overflow;
        // a teleport to a sane place brings it back.
        b->rb->forceActivationState(b->desc.allowSleep ? ACTIVE_TAG : DISABLE_DEACTIVATION);
    }
    // Refreshes the broadphase bounds at once, so queries before the next step find the body at
    // its new place. activate leaves DISABLE_SIMULATION alone, so a body still below the floor
    // stays parked.
    if (b->inWorld) {
        w.world->updateSingleAabb(b->rb.get());
        b->rb->activate(true);
    }
    // Triggers are separate collision objects outside the compound, so they have to be carried
    // along by hand.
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
    BodyRec* b = impl_->liveBody(id, __func__);
    return b ? fromBt(b->rb->getLinearVelocity()) : Vec3{};
}
void PhysicsWorld::setVelocity(BodyId id, const Vec3& v) {
    BodyRec* b = impl_->liveBody(id, __func__);
    if (!b || impl_->refuse(*b, "velocity", finite(v)) || b->desc.isKinematic)
        return;
    b->rb->setLinearVelocity(toBt(v));
    impl_->clampSpeeds(*b);
    // Setting zero does not wake the body, so a sleeping one can be told to stop without
    // disturbing its rest.
    if (v.sqrMagnitude() > 0)
        b->rb->activate();
}
Vec3 PhysicsWorld::angularVelocity(BodyId id) const {
    BodyRec* b = impl_->liveBody(id, __func__);
    return b ? fromBt(b->rb->getAngularVelocity()) : Vec3{};
}
void PhysicsWorld::setAngularVelocity(BodyId id, const Vec3& av) {
    BodyRec* b = impl_->liveBody(id, __func__);
    if (!b || impl_->refuse(*b, "angular velocity", finite(av)) || b->desc.isKinematic)
        return;
    // Bullet's setter stores the vector as given, so frozen axes are masked out here.
    b->rb->setAngularVelocity(toBt(av) * b->rb->getAngularFactor());
    impl_->clampSpeeds(*b);
    if (av.sqrMagnitude() > 0)
        b->rb->activate();
}
Vec3 PhysicsWorld::pointVelocity(BodyId id, const Vec3& p) const {
    BodyRec* b = impl_->liveBody(id, __func__);
    if (!b)
        return {};
    // Despite its name, the Bullet call takes an offset from the centre of mass in world axes and
    // returns v + w x r. Spin (0, 2, 0) at offset (3, 0, 0) adds (0, 0, -6).
    return fromBt(b->rb->getVelocityInLocalPoint(toBt(p) - b->rb->getCenterOfMassPosition()));
}
float PhysicsWorld::mass(BodyId id) const {
    BodyRec* b = impl_->liveBody(id, __func__);
    // Comes from the settings, so a kinematic body reports its configured mass although Bullet
    // holds zero.
    return b ? b->desc.mass : 0.0f;
}
void PhysicsWorld::setMass(BodyId id, float m) {
    BodyRec* b = impl_->liveBody(id, __func__);
    if (!b || impl_->refuse(*b, "mass", finite(m)))
        return;
    if (!(m > 0.0f)) {
        LOG_WARN("physics: body %u mass %g is not positive; ignored", id.index(), double(m));
        return;
    }
    b->desc.mass = m;
    // Inertia scales with mass, so it has to be worked out again.
    rebuildBody(id);
}
float PhysicsWorld::drag(BodyId id) const {
    BodyRec* b = impl_->liveBody(id, __func__);
    return b ? b->desc.drag : 0.0f;
}
void PhysicsWorld::setDrag(BodyId id, float d) {
    BodyRec* b = impl_->liveBody(id, __func__);
    if (!b || impl_->refuse(*b, "drag", finite(d)))
        return;
    // Kept in the record; Bullet's own damping was set to zero in createBody. Negative input
    // becomes 0.
    b->desc.drag = std::max(0.0f, d);
}
float PhysicsWorld::angularDrag(BodyId id) const {
    BodyRec* b = impl_->liveBody(id, __func__);
    return b ? b->desc.angularDrag : 0.0f;
}
void PhysicsWorld::setAngularDrag(BodyId id, float d) {
    BodyRec* b = impl_->liveBody(id, __func__);
    if (!b || impl_->refuse(*b, "angular drag", finite(d)))
        return;
    b->desc.angularDrag = std::max(0.0f, d);
}
bool PhysicsWorld::isKinematic(BodyId id) const {
    BodyRec* b = impl_->liveBody(id, __func__);
    return b && b->desc.isKinematic;
}
void PhysicsWorld::setKinematic(BodyId id, bool k) {
    BodyRec* b = impl_->liveBody(id, __func__);
    if (!b || b->desc.isKinematic == k)
        return;
    b->desc.isKinematic = k;
    // Drops a pending target, so it cannot move the body after the switch. The rebuild then picks
    // mesh or hull shapes to suit the new state.
    b->kinematicMove = false;
    rebuildBody(id);
}
bool PhysicsWorld::useGravity(BodyId id) const {
    BodyRec* b = impl_->liveBody(id, __func__);
    return b && b->desc.useGravity;
}
void PhysicsWorld::setUseGravity(BodyId id, bool use) {
    BodyRec* b = impl_->liveBody(id, __func__);
    if (!b || b->desc.useGravity == use)
        return;
    b->desc.useGravity = use;
    applyBodyFlags(*b);
}
Vec3 PhysicsWorld::centerOfMass(BodyId id) const {
    BodyRec* b = impl_->liveBody(id, __func__);
    return b ? b->com : Vec3{};
}
void PhysicsWorld::setCenterOfMass(BodyId id, const Vec3& local) {
    BodyRec* b = impl_->liveBody(id, __func__);
    if (!b || impl_->refuse(*b, "centre of mass", finite(local)))
        return;
    b->desc.autoCenterOfMass = false;
    b->desc.centerOfMass = local;
    rebuildBody(id);
}
void PhysicsWorld::resetCenterOfMass(BodyId id) {
    BodyRec* b = impl_->liveBody(id, __func__);
    if (!b)
        return;
    b->desc.autoCenterOfMass = true;
    rebuildBody(id);
}
Vec3 PhysicsWorld::worldCenterOfMass(BodyId id) const {
    BodyRec* b = impl_->liveBody(id, __func__);
    return b ? fromBt(b->rb->getCenterOfMassPosition()) : Vec3{};
}
void PhysicsWorld::setFreezeRotation(BodyId id, bool x, bool y, bool z) {
    BodyRec* b = impl_->liveBody(id, __func__);
    if (!b)
        return;
    b->desc.freezeRotationX = x;
    b->desc.freezeRotationY = y;
    b->desc.freezeRotationZ = z;
    applyBodyFlags(*b);
    // The factor limits later changes but leaves existing spin in place. Spin (1, 2, 3) with y
    // newly frozen becomes (1, 0, 3).
    b->rb->setAngularVelocity(b->rb->getAngularVelocity() * b->rb->getAngularFactor());
}
void PhysicsWorld::setFreezePosition(BodyId id, bool x, bool y, bool z) {
    BodyRec* b = impl_->liveBody(id, __func__);
    if (!b)
        return;
    b->desc.freezePositionX = x;
    b->desc.freezePositionY = y;
    b->desc.freezePositionZ = z;
    applyBodyFlags(*b);
    // Removes the speed already present along a frozen axis, which the factor alone would let
    // continue.
    b->rb->setLinearVelocity(b->rb->getLinearVelocity() * b->rb->getLinearFactor());
}

void PhysicsWorld::addForce(BodyId id, const Vec3& forceIn, ForceMode mode, Space space) {
    BodyRec* b = impl_->liveBody(id, __func__);
    if (!b || impl_->refuse(*b, "force", finite(forceIn)) || b->desc.isKinematic)
        return;
    btRigidBody* rb = b->rb.get();
    Vec3 force = space == Space::Self ? fromBt(rb->getWorldTransform().getBasis() * toBt(forceIn)) : forceIn;
    // Returns before activate, so a zero force does not wake a sleeping body.
    if (force.sqrMagnitude() == 0.0f)
        return;
    rb->activate();
    // Force and Acceleration add up in userForce, while the other two change the velocity at once.
    // An acceleration of 3 on a mass of 2 adds a force of 6.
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
        // The setter does not apply the linear factor, so frozen axes are masked by hand;
        // applyCentralImpulse does this itself.
        rb->setLinearVelocity(rb->getLinearVelocity() + toBt(force) * rb->getLinearFactor());
        break;
    }
}

void PhysicsWorld::addForceAtPosition(BodyId id, const Vec3& force, const Vec3& point, ForceMode mode) {
    BodyRec* b = impl_->liveBody(id, __func__);
    if (!b || impl_->refuse(*b, "force", finite(force) && finite(point)) || b->desc.isKinematic)
        return;
    // The lever arm starts at the centre of mass, not the object's origin, so a force through that
    // centre gives no torque.
    Vec3 r = point - fromBt(b->rb->getCenterOfMassPosition());
    Vec3 torque = Vec3::cross(r, force);
    addForce(id, force, mode, Space::World);
    // The torque of a mass-independent force scales with mass as the linear part does.
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange)
        torque *= b->desc.mass;
    // The torque already contains the mass, so it goes in as a plain Force or Impulse; the
    // mass-independent modes would multiply by inertia or skip it. Arm (1, 0, 0), acceleration (0,
    // 2, 0) and mass 3 give a torque of (0, 0, 6).
    ForceMode torqueMode =
        (mode == ForceMode::Force || mode == ForceMode::Acceleration) ? ForceMode::Force : ForceMode::Impulse;
    addTorque(id, torque, torqueMode, Space::World);
}

void PhysicsWorld::addTorque(BodyId id, const Vec3& torqueIn, ForceMode mode, Space space) {
    BodyRec* b = impl_->liveBody(id, __func__);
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
    // The stored inertia is a diagonal in body axes, so the vector is turned into those axes,
    // scaled and turned back. Unrotated, with inertia (1, 2, 3), an angular acceleration of (0, 0,
    // 4) needs a torque of (0, 0, 12).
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
    BodyRec* b = impl_->liveBody(id, __func__);
    if (!b || b->desc.isKinematic)
        return;
    // Velocities are cleared so that the body does not resume its old motion on waking. The state
    // is forced, so this also works on a body with allowSleep off.
    b->rb->setLinearVelocity(btVector3(0, 0, 0));
    b->rb->setAngularVelocity(btVector3(0, 0, 0));
    b->rb->forceActivationState(ISLAND_SLEEPING);
}
void PhysicsWorld::wakeUp(BodyId id) {
    BodyRec* b = impl_->liveBody(id, __func__);
    if (!b || b->desc.isKinematic || b->belowFloor)
        return;
    // The forced state undoes a sleep, and activate also resets Bullet's idle timer so the body
    // does not doze off again at once.
    b->rb->forceActivationState(b->desc.allowSleep ? ACTIVE_TAG : DISABLE_DEACTIVATION);
    b->rb->activate(true);
}
bool PhysicsWorld::isSleeping(BodyId id) const {
    BodyRec* b = impl_->liveBody(id, __func__);
    // A body parked below the floor is in another state and reports false.
    return b && b->rb->getActivationState() == ISLAND_SLEEPING;
}
void PhysicsWorld::setAllowSleep(BodyId id, bool allow) {
    BodyRec* b = impl_->liveBody(id, __func__);
    if (!b)
        return;
    b->desc.allowSleep = allow;
    // A kinematic body stays in DISABLE_DEACTIVATION; the stored setting takes effect once it
    // turns dynamic.
    if (!b->desc.isKinematic)
        b->rb->forceActivationState(allow ? ACTIVE_TAG : DISABLE_DEACTIVATION);
}

} // namespace eng
