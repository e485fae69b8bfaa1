// The wheel model: one ray per wheel, a spring-damper that never pulls, a hard
// stop, wheel spin with inertia, and tyre friction solved as clamped impulses
// on the body's velocity inside Bullet's step. The velocities the solve works
// on already include this step's gravity and forces (Bullet adds them in its
// own solve, after this), so a held car ends the step exactly still.
#include <cmath>
#include <vector>

#include "platform/physics/PhysicsWorldImpl.h"

namespace eng {

namespace {

constexpr int kIterations = 10;
constexpr float kStickySpeed = 0.2f;    // m/s: below it with no throttle the tyres hold
constexpr float kAnchorBeta = 0.2f;     // share of the anchor error removed per step
constexpr float kAnchorSlack = 0.05f;   // m: farther than this the anchor is dropped
constexpr float kSpinBlendSpeed = 5.0f; // m/s: below it the drawn spin follows the rolling speed
constexpr float kHardStopBeta = 0.2f;
constexpr float kHardStopMaxPush = 2.0f; // m/s

struct WheelRay : btCollisionWorld::ClosestRayResultCallback {
    const PhysicsWorldImpl* w;
    BodyId exclude;
    int part = -1, triangle = -1;
    WheelRay(const PhysicsWorldImpl* world, BodyId self, const btVector3& from, const btVector3& to)
        : ClosestRayResultCallback(from, to), w(world), exclude(self) {
        m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        auto* t = static_cast<const ObjectTag*>(o->getUserPointer());
        if (!t || t->kind == ObjectTag::Kind::Trigger || t->body == exclude)
            return false;
        if (w->layerOfTag(t) == kIgnoreRaycastLayer)
            return false;
        float fraction;
        btVector3 normal;
        if (PhysicsWorldImpl::rayBox(o, m_rayFromWorld, m_rayToWorld, fraction, normal)) {
            if (fraction <= 1.0f && fraction < m_closestHitFraction) {
                btCollisionWorld::LocalRayResult r(o, nullptr, normal, fraction);
                const_cast<WheelRay*>(this)->addSingleResult(r, true);
            }
            return false;
        }
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        part = r.m_localShapeInfo ? r.m_localShapeInfo->m_shapePart : -1;
        triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

// Per-wheel scratch of one solve. Impulses are accumulated over the iterations
// (the values the clamps apply to); inverse masses are effective masses at the
// contact along one direction.
struct Work {
    WheelRec* rec = nullptr;
    bool grounded = false;
    btVector3 point, normal, forward, side;
    btVector3 contactArm; // contact point relative to the body's centre of mass
    btRigidBody* ground = nullptr;
    btVector3 groundVelocity{0, 0, 0};
    float radius = 0, invWheelInertia = 0;
    float invMassForward = 0, invMassSide = 0, invMassNormal = 0;
    float springImpulse = 0;
    float gripForward = 0, gripSide = 0, gripCombined = 0; // friction coefficients, ground grip included
    float impulseForward = 0, impulseSide = 0, impulseNormal = 0;
    float brakeAngularImpulse = 0; // what the brake can take off the wheel's spin this step
    bool locked = false;
    float lockedTyreLimit = 0; // tyre impulse a locked wheel's brake still holds
    float penetration = 0;
    bool hardStop = false;
    // Velocities the anchor asks for, to pull a held wheel back to where it stopped.
    float sideVelocityTarget = 0, forwardSlipTarget = 0;
    bool sticky = false;
};

} // namespace

void PhysicsWorldImpl::solveWheels(BodyRec& b, float dt) {
    btRigidBody* rb = b.rb.get();
    size_t count = b.wheels.size();
    if (count == 0 || !(dt > 0.0f))
        return;
    static thread_local std::vector<Work> work;
    work.assign(count, Work{});

    bool anyMotor = false;
    for (WheelId wid : b.wheels)
        if (WheelRec* r = wheel(wid); r && std::fabs(r->state.motorTorque) > 1e-4f)
            anyMotor = true;
    bool kinematic = rb->isStaticOrKinematicObject();
    if (anyMotor && !kinematic && !b.belowFloor)
        rb->activate();
    bool simulate = !kinematic && rb->isActive() && !b.belowFloor;

    const btTransform& T = rb->getWorldTransform();
    const btMatrix3x3& basis = T.getBasis();
    btVector3 com = T.getOrigin();
    btVector3 up = basis.getColumn(1);
    float invMass = rb->getInvMass();
    const btMatrix3x3& invI = rb->getInvInertiaTensorWorld();
    btVector3 linF = rb->getLinearFactor(), angF = rb->getAngularFactor();
    btVector3 v0 = rb->getLinearVelocity(), w0 = rb->getAngularVelocity();
    if (simulate) {
        v0 += rb->getTotalForce() * (invMass * dt);
        w0 += invI * rb->getTotalTorque() * dt;
    }
    btVector3 v = v0, w = w0;
    auto impulse = [&](const btVector3& J, const btVector3& rel) {
        v += J * linF * invMass;
        w += angF * (invI * rel.cross(J));
    };
    auto invEffMass = [&](const btVector3& dir, const btVector3& rel) {
        btVector3 rc = rel.cross(dir);
        return invMass * (dir * linF).dot(dir) + (angF * (invI * rc)).cross(rel).dot(dir);
    };
    auto contactVel = [&](const Work& k) { return v + w.cross(k.contactArm) - k.groundVelocity; };
    float gUp = -rb->getGravity().dot(up);
    float weightShare = gUp > 0.0f ? b.desc.mass * gUp / float(count) : 0.0f;

    for (size_t i = 0; i < count; ++i) {
        Work& k = work[i];
        k.rec = wheel(b.wheels[i]);
        if (!k.rec)
            continue;
        WheelState& st = k.rec->state;
        const WheelSettings& ws = st.settings;
        if (substepIndex == 0) {
            st.prevSuspensionLength = st.suspensionLength;
            st.prevSpinAngle = st.spinAngle;
        }
        float r = std::max(ws.radius, 0.01f);
        float d = std::max(ws.suspensionDistance, 0.0f);
        k.radius = r;
        k.invWheelInertia = 1.0f / std::max(0.5f * ws.mass * r * r, 1e-3f);
        btVector3 mount = T * toBt(ws.center - b.com);
        btVector3 from = mount + up * r, to = mount - up * (d + r);
        WheelRay ray(this, b.id, from, to);
        world->rayTest(from, to, ray);
        float s = d;
        bool grounded = false;
        if (ray.hasHit()) {
            s = ray.m_closestHitFraction * (d + 2.0f * r) - 2.0f * r;
            grounded = s <= d;
        }
        st.grounded = grounded;
        if (!grounded) {
            st.suspensionLength = d;
            st.hit = WheelGroundHit{};
            st.anchored = false;
            continue;
        }
        k.grounded = true;
        k.penetration = std::max(0.0f, -s);
        k.hardStop = s <= 0.0f;
        st.suspensionLength = mathf::clamp(s, 0.0f, d);
        btVector3 n = ray.m_hitNormalWorld;
        if (n.fuzzyZero())
            n = up;
        n.normalize();
        if (n.dot(up) < 0.0f)
            n = -n;
        k.point = ray.m_hitPointWorld;
        k.normal = n;
        btVector3 steered =
            basis *
            quatRotate(btQuaternion(btVector3(0, 1, 0), st.steerAngle * mathf::Deg2Rad), btVector3(0, 0, 1));
        btVector3 fwd = steered - n * steered.dot(n);
        if (fwd.length2() < 1e-8f)
            fwd = basis.getColumn(0).cross(n);
        fwd.normalize();
        k.forward = fwd;
        k.side = n.cross(fwd).normalized();
        k.contactArm = k.point - com;

        const btCollisionObject* hitObj = ray.m_collisionObject;
        const ObjectTag* tag = static_cast<const ObjectTag*>(hitObj->getUserPointer());
        ColliderId hitCollider = kNoPhysicsId;
        if (tag->kind == ObjectTag::Kind::Body) {
            const BodyRec* other = body(tag->body);
            if (other) {
                if (ray.part < 0 && ray.triangle >= 0 && size_t(ray.triangle) < other->slots.size())
                    hitCollider = other->slots[size_t(ray.triangle)];
                else
                    hitCollider = childCollider(*other, 0, ray.part, k.point);
            }
        } else {
            hitCollider = tag->collider;
        }
        float grip = 1.0f;
        if (const ColliderRec* hc = collider(hitCollider))
            grip = std::max(0.0f, hc->desc.wheelGrip);
        if (btRigidBody* g = const_cast<btRigidBody*>(btRigidBody::upcast(hitObj))) {
            k.groundVelocity = g->getVelocityInLocalPoint(k.point - g->getCenterOfMassPosition());
            if (!g->isStaticOrKinematicObject())
                k.ground = g;
        }

        // Suspension: a preloaded spring so the car sits at the target position.
        float c = d - st.suspensionLength;
        btVector3 vp = contactVel(k);
        float compressionRate = -vp.dot(up);
        const SuspensionSpring& sp = ws.suspensionSpring;
        float force = weightShare + sp.spring * (c - sp.targetPosition * d) + sp.damper * compressionRate;
        force = std::max(0.0f, force); // never pulls
        k.springImpulse = simulate ? force * dt : 0.0f;
        if (simulate)
            impulse(up * k.springImpulse, k.contactArm + up * ws.forceAppPointDistance);
        k.invMassForward = invEffMass(k.forward, k.contactArm);
        k.invMassSide = invEffMass(k.side, k.contactArm);
        k.invMassNormal = invEffMass(k.normal, k.contactArm);

        WheelGroundHit& hit = st.hit;
        hit.point = fromBt(k.point);
        hit.normal = fromBt(n);
        hit.forwardDir = fromBt(k.forward);
        hit.sidewaysDir = fromBt(k.side);
        hit.collider = hitCollider;
        hit.body = tag->body;
        hit.force = force;

        // Tyre limits from this step's slip.
        float peakF = ws.forwardFriction.peak() * grip;
        float peakS = ws.sidewaysFriction.peak() * grip;
        vp = contactVel(k);
        float vf = vp.dot(k.forward), vl = vp.dot(k.side);
        float denom = std::max(std::fabs(vf), 1.0f);
        k.gripCombined = std::max(peakF, peakS);
        k.brakeAngularImpulse = std::max(0.0f, st.brakeTorque) * dt;
        // Motor first so the slip below sees the torque of this step.
        st.angularVelocity += st.motorTorque * dt * k.invWheelInertia;
        st.angularVelocity -=
            st.angularVelocity * std::min(1.0f, ws.wheelDampingRate * dt * k.invWheelInertia);
        // A brake that can stop the wheel within the step locks it; what it has left
        // bounds the tyre force the locked wheel can pass on.
        if (k.brakeAngularImpulse > 0.0f) {
            float spin = std::fabs(st.angularVelocity) / k.invWheelInertia;
            if (spin <= k.brakeAngularImpulse) {
                k.locked = true;
                k.lockedTyreLimit = (k.brakeAngularImpulse - spin) / r;
                st.angularVelocity = 0.0f;
            } else {
                st.angularVelocity -=
                    std::copysign(k.brakeAngularImpulse * k.invWheelInertia, st.angularVelocity);
            }
        }
        float forwardSlip = (st.angularVelocity * r - vf) / denom;
        float sidewaysSlip = std::atan(vl / denom);
        hit.forwardSlip = forwardSlip;
        hit.sidewaysSlip = sidewaysSlip;
        k.gripForward = ws.forwardFriction.evaluate(forwardSlip) * grip;
        k.gripSide = ws.sidewaysFriction.evaluate(sidewaysSlip) * grip;
        btVector3 planar = vp - n * vp.dot(n);
        k.sticky = simulate && !anyMotor && planar.length() < kStickySpeed;
        if (k.sticky) {
            k.gripForward = peakF;
            k.gripSide = peakS;
            btVector3 e = k.point - toBt(st.anchor);
            e -= n * e.dot(n);
            if (!st.anchored || e.length() > kAnchorSlack) {
                st.anchored = true;
                st.anchor = fromBt(k.point);
                e.setZero();
            }
            k.sideVelocityTarget = -e.dot(k.side) * kAnchorBeta / dt;
            k.forwardSlipTarget = k.locked ? e.dot(k.forward) * kAnchorBeta / dt : 0.0f;
        } else {
            st.anchored = false;
        }
    }

    // Wheels off the ground or on a body that does not move: spin, brake, roll along.
    for (size_t i = 0; i < count; ++i) {
        Work& k = work[i];
        if (!k.rec)
            continue;
        WheelState& st = k.rec->state;
        if (k.grounded && simulate)
            continue;
        if (!k.grounded) {
            float r = std::max(st.settings.radius, 0.01f);
            float invIw = 1.0f / std::max(0.5f * st.settings.mass * r * r, 1e-3f);
            st.angularVelocity += st.motorTorque * dt * invIw;
            st.angularVelocity -=
                st.angularVelocity * std::min(1.0f, st.settings.wheelDampingRate * dt * invIw);
            float cap = std::max(0.0f, st.brakeTorque) * dt;
            float l = std::fabs(st.angularVelocity) / invIw;
            st.angularVelocity =
                l <= cap ? 0.0f : st.angularVelocity - std::copysign(cap * invIw, st.angularVelocity);
        } else {
            st.angularVelocity = contactVel(k).dot(k.forward) / k.radius;
        }
    }

    // Sequential impulses (projected Gauss-Seidel on velocity constraints): every
    // pass solves each wheel's normal, forward and side rows against the current
    // velocities and clamps the accumulated impulse, not the increment, to the
    // friction limits, so a later pass can take back what an earlier one overshot.
    // Position errors (hard stop, anchor) enter as a bias velocity.
    if (simulate) {
        for (int it = 0; it < kIterations; ++it) {
            for (size_t i = 0; i < count; ++i) {
                Work& k = work[i];
                if (!k.grounded)
                    continue;
                WheelState& st = k.rec->state;
                if (k.hardStop && k.invMassNormal > 0.0f) {
                    // Fully compressed: the wheel acts as a rigid contact.
                    float vn = contactVel(k).dot(k.normal);
                    float bias = std::min(k.penetration * kHardStopBeta / dt, kHardStopMaxPush);
                    float newN = std::max(0.0f, k.impulseNormal + (bias - vn) / k.invMassNormal);
                    float dN = newN - k.impulseNormal;
                    k.impulseNormal = newN;
                    if (dN != 0.0f)
                        impulse(k.normal * dN, k.contactArm);
                }
                float load = k.springImpulse + k.impulseNormal;
                btVector3 vp = contactVel(k);
                float u = st.angularVelocity * k.radius - vp.dot(k.forward);
                // A locked wheel does not turn: only the body answers the tyre force.
                float mass = k.invMassForward + (k.locked ? 0.0f : k.radius * k.radius * k.invWheelInertia);
                float newF =
                    mass > 0.0f ? k.impulseForward + (u - k.forwardSlipTarget) / mass : k.impulseForward;
                float newS = k.invMassSide > 0.0f
                                 ? k.impulseSide + (k.sideVelocityTarget - vp.dot(k.side)) / k.invMassSide
                                 : k.impulseSide;
                float limF = k.gripForward * load, limS = k.gripSide * load, limC = k.gripCombined * load;
                if (k.locked)
                    limF = std::min(limF, k.lockedTyreLimit);
                newF = mathf::clamp(newF, -limF, limF);
                newS = mathf::clamp(newS, -limS, limS);
                float len = std::sqrt(newF * newF + newS * newS);
                if (len > limC && len > 0.0f) {
                    newF *= limC / len;
                    newS *= limC / len;
                }
                float dF = newF - k.impulseForward, dS = newS - k.impulseSide;
                k.impulseForward = newF;
                k.impulseSide = newS;
                if (dF != 0.0f || dS != 0.0f)
                    impulse(k.forward * dF + k.side * dS, k.contactArm);
                if (!k.locked)
                    st.angularVelocity -= dF * k.radius * k.invWheelInertia;
            }
        }
        rb->setLinearVelocity(rb->getLinearVelocity() + (v - v0));
        rb->setAngularVelocity(rb->getAngularVelocity() + (w - w0));
    }

    for (size_t i = 0; i < count; ++i) {
        Work& k = work[i];
        if (!k.rec)
            continue;
        WheelState& st = k.rec->state;
        float visual = st.angularVelocity;
        if (k.grounded) {
            if (simulate) {
                btVector3 J = up * k.springImpulse;
                J += k.normal * k.impulseNormal + k.forward * k.impulseForward + k.side * k.impulseSide;
                if (k.ground) {
                    k.ground->applyImpulse(-J, k.point - k.ground->getCenterOfMassPosition());
                    k.ground->activate();
                }
                st.hit.force = (k.springImpulse + k.impulseNormal) / dt;
                // A brake that slipped let the wheel roll: the anchor no longer holds along it.
                if (k.sticky && k.locked && std::fabs(k.impulseForward) >= k.lockedTyreLimit * 0.999f)
                    st.anchored = false;
            }
            float rolling = contactVel(k).dot(k.forward) / k.radius;
            float t = mathf::clamp01(std::fabs(rolling * k.radius) / kSpinBlendSpeed);
            visual = rolling + (st.angularVelocity - rolling) * t;
        }
        st.spinAngle += visual * dt * mathf::Rad2Deg;
        if (st.spinAngle >= 360.0f || st.spinAngle < 0.0f) {
            float wrap = std::floor(st.spinAngle / 360.0f) * 360.0f;
            st.spinAngle -= wrap;
            st.prevSpinAngle -= wrap;
        }
    }
}

} // namespace eng
