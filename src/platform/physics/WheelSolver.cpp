// The wheel model: one ray per wheel, a spring-damper that never pulls, a hard
// stop, wheel spin with inertia, and tyre friction solved as clamped impulses
// on the body's velocity inside Bullet's step. The velocities the solve works
// on already include this step's gravity and forces (Bullet adds them in its
// own solve, after this), so a held car ends the step exactly still.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/RayBundle.h"

namespace eng {

namespace {

constexpr int kIterations = 10;
constexpr float kStickySpeed = 0.2f;    // m/s: below it with no throttle the tyres hold
constexpr float kAnchorBeta = 0.2f;     // share of the anchor error removed per step
constexpr float kAnchorSlack = 0.05f;   // m: farther than this the anchor is dropped
constexpr float kSpinBlendSpeed = 5.0f; // m/s: below it the drawn spin follows the rolling speed
constexpr float kHardStopBeta = 0.2f;
constexpr float kHardStopMaxPush = 2.0f; // m/s
// m/s: a pass that changes no contact's speed by more than this has converged;
// further passes would move a contact less than a micrometre a step.
constexpr float kSettledSpeed = 1e-5f;

bool sameBits(float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

// What a wheel's ray never stands on: triggers, its own body, ignored layers.
bool wheelIgnores(const PhysicsWorldImpl& w, BodyId self, const btCollisionObject* o) {
    auto* t = static_cast<const ObjectTag*>(o->getUserPointer());
    return !t || t->kind == ObjectTag::Kind::Trigger || t->body == self ||
           w.layerOfTag(t) == kIgnoreRaycastLayer;
}

struct WheelRay : btCollisionWorld::ClosestRayResultCallback {
    const PhysicsWorldImpl* w;
    BodyId exclude;
    int part = -1, triangle = -1;
    bool prefiltered = false; // the objects offered have passed wheelIgnores already
    WheelRay(const PhysicsWorldImpl* world, BodyId self, const btVector3& from, const btVector3& to)
        : ClosestRayResultCallback(from, to), w(world), exclude(self) {
        m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!prefiltered && wheelIgnores(*w, exclude, o))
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

// What a wheel's ray found: the nearest object and where, as a closest-hit ray
// test reports it.
struct RayHit {
    const btCollisionObject* object = nullptr;
    float fraction = 1.0f;
    btVector3 point{0, 0, 0}, normal{0, 0, 0};
    int part = -1, triangle = -1;
};

// Casts one wheel's ray: straight to the box test when the ground round the
// car is all boxes (the lot's floor, kerbs, ramps), else among the bundle's
// leaves, else through the world.
RayHit castWheelRay(const PhysicsWorldImpl& world, BodyId self, const RayBundle& rays, bool groundIsBoxes,
                    const btVector3& from, const btVector3& to) {
    RayHit hit;
    if (groundIsBoxes &&
        rays.castBoxes(from, to, PhysicsWorldImpl::rayBox, hit.object, hit.fraction, hit.normal)) {
        if (hit.object)
            hit.point.setInterpolate3(from, to, hit.fraction);
        return hit;
    }
    WheelRay ray(&world, self, from, to);
    ray.prefiltered = true;
    if (!rays.cast(from, to, ray)) {
        ray.prefiltered = false;
        world.world->rayTest(from, to, ray);
    }
    if (ray.hasHit()) {
        hit.object = ray.m_collisionObject;
        hit.fraction = ray.m_closestHitFraction;
        hit.point = ray.m_hitPointWorld;
        hit.normal = ray.m_hitNormalWorld;
        hit.part = ray.part;
        hit.triangle = ray.triangle;
    }
    return hit;
}

// The tyre passes' vector maths, four floats at a time: GCC's and Clang's
// vector types where Bullet's own vectors are plain floats, Bullet's where they
// are SIMD themselves.
#if !defined(BT_USE_SSE_IN_API) && !defined(BT_USE_NEON) && (defined(__clang__) || __GNUC__ >= 12)
using Lanes = float __attribute__((vector_size(16)));
Lanes lanes(const btVector3& v) {
    return Lanes{v.x(), v.y(), v.z(), 0.0f};
}
btVector3 vec(Lanes l) {
    return btVector3(l[0], l[1], l[2]);
}
Lanes splat(float f) {
    return Lanes{f, f, f, f};
}
Lanes cross(Lanes a, Lanes b) {
    Lanes ayzx = __builtin_shufflevector(a, a, 1, 2, 0, 3), azxy = __builtin_shufflevector(a, a, 2, 0, 1, 3);
    Lanes byzx = __builtin_shufflevector(b, b, 1, 2, 0, 3), bzxy = __builtin_shufflevector(b, b, 2, 0, 1, 3);
    return ayzx * bzxy - azxy * byzx;
}
float sum(Lanes a) {
    return a[0] + a[1] + a[2];
}
float dot(Lanes a, Lanes b) {
    return sum(a * b);
}
// A 3x3 matrix by its columns.
struct Columns {
    Lanes c0, c1, c2;
    explicit Columns(const btMatrix3x3& m)
        : c0{m[0][0], m[1][0], m[2][0], 0.0f}, c1{m[0][1], m[1][1], m[2][1], 0.0f}, c2{m[0][2], m[1][2],
                                                                                       m[2][2], 0.0f} {}
    Lanes operator*(Lanes v) const { return c0 * splat(v[0]) + c1 * splat(v[1]) + c2 * splat(v[2]); }
};
#else
using Lanes = btVector3;
Lanes lanes(const btVector3& v) {
    return v;
}
btVector3 vec(const Lanes& l) {
    return l;
}
Lanes splat(float f) {
    return btVector3(f, f, f);
}
Lanes cross(const Lanes& a, const Lanes& b) {
    return a.cross(b);
}
float sum(const Lanes& a) {
    return a.x() + a.y() + a.z();
}
float dot(const Lanes& a, const Lanes& b) {
    return a.dot(b);
}
struct Columns {
    btMatrix3x3 m;
    explicit Columns(const btMatrix3x3& matrix) : m(matrix) {}
    Lanes operator*(const Lanes& v) const { return m * v; }
};
#endif

// One velocity row of a wheel's contact: a direction at the contact point,
// worked out once a step so a pass costs a few dot products. The contact's
// speed along it is v·dir + w·arm - ground, and a unit impulse along it moves
// the body's velocities by dv and dw.
struct Row {
    Lanes dir, arm, dv, dw;
    float ground = 0;
    float invMass = 0; // contact speed change for a unit impulse
};

// Per-wheel scratch of one solve. Impulses are accumulated over the iterations
// (the values the clamps apply to).
struct Work {
    Row forwardRow, sideRow, normalRow; // the normal row is set for a hard stop only
    WheelRec* rec = nullptr;
    btRigidBody* ground = nullptr;
    btVector3 point, normal, forward, side;
    btVector3 contactArm; // contact point relative to the body's centre of mass
    btVector3 rayFrom, rayTo;
    btVector3 groundVelocity{0, 0, 0};
    float radius = 0, invWheelInertia = 0;
    float massForward = 0;  // what the forward row divides by, the wheel's spin included
    float hardStopBias = 0; // push-out speed of a fully compressed wheel
    float springImpulse = 0;
    float gripForward = 0, gripSide = 0, gripCombined = 0; // friction coefficients, ground grip included
    float impulseForward = 0, impulseSide = 0, impulseNormal = 0;
    float brakeAngularImpulse = 0; // what the brake can take off the wheel's spin this step
    float lockedTyreLimit = 0;     // tyre impulse a locked wheel's brake still holds
    float penetration = 0;
    // Velocities the anchor asks for, to pull a held wheel back to where it stopped.
    float sideVelocityTarget = 0, forwardSlipTarget = 0;
    float spin = 0; // the wheel's spin as the passes move it
    bool grounded = false;
    bool locked = false;
    bool hardStop = false;
    bool sticky = false;
};

// One body's solve: its frame, and its velocities as the wheels' impulses move
// them (starting from what Bullet will integrate this step).
struct BodySolve {
    btRigidBody* rb = nullptr;
    float dt = 0;
    bool anyMotor = false;
    bool simulate = false;
    btTransform frame;
    btVector3 com, up;
    float invMass = 0;
    btMatrix3x3 invInertia;
    btVector3 linearFactor, angularFactor;
    btVector3 v0, w0; // before the wheels
    btVector3 v, w;
    float weightShare = 0; // each wheel's share of the body's weight along its up axis

    void impulse(const btVector3& J, const btVector3& arm) {
        v += J * linearFactor * invMass;
        w += angularFactor * (invInertia * arm.cross(J));
    }
    btVector3 contactVelocity(const Work& k) const { return v + w.cross(k.contactArm) - k.groundVelocity; }
};

BodySolve beginSolve(BodyRec& b, const WheelRec* recs, size_t count, float dt) {
    BodySolve s;
    btRigidBody* rb = b.rb.get();
    s.rb = rb;
    s.dt = dt;
    for (const WheelRec* r = recs; r != recs + count; ++r)
        if (std::fabs(r->state.motorTorque) > 1e-4f)
            s.anyMotor = true;
    bool kinematic = rb->isStaticOrKinematicObject();
    if (s.anyMotor && !kinematic && !b.belowFloor)
        rb->activate();
    s.simulate = !kinematic && rb->isActive() && !b.belowFloor;

    s.frame = rb->getWorldTransform();
    s.com = s.frame.getOrigin();
    s.up = s.frame.getBasis().getColumn(1);
    s.invMass = rb->getInvMass();
    s.invInertia = rb->getInvInertiaTensorWorld();
    s.linearFactor = rb->getLinearFactor();
    s.angularFactor = rb->getAngularFactor();
    s.v0 = rb->getLinearVelocity();
    s.w0 = rb->getAngularVelocity();
    if (s.simulate) {
        s.v0 += rb->getTotalForce() * (s.invMass * dt);
        s.w0 += s.invInertia * rb->getTotalTorque() * dt;
    }
    s.v = s.v0;
    s.w = s.w0;
    float gUp = -rb->getGravity().dot(s.up);
    s.weightShare = gUp > 0.0f ? b.desc.mass * gUp / float(count) : 0.0f;
    return s;
}

// Where the wheel's ray runs: from a radius above the mount to a radius below full extension.
void placeRay(const BodyRec& b, const BodySolve& s, Work& k) {
    const WheelSettings& ws = k.rec->state.settings;
    float r = std::max(ws.radius, 0.01f);
    float d = std::max(ws.suspensionDistance, 0.0f);
    k.radius = r;
    k.invWheelInertia = 1.0f / std::max(0.5f * ws.mass * r * r, 1e-3f);
    btVector3 mount = s.frame * toBt(ws.center - b.com);
    k.rayFrom = mount + s.up * r;
    k.rayTo = mount - s.up * (d + r);
}

// Casts the wheel's ray and, on ground, sets up its contact frame. Returns the
// collider hit and the ground's grip, or false when the wheel hangs free.
bool findGround(const PhysicsWorldImpl& world, const BodyRec& b, const BodySolve& s, const RayBundle& rays,
                bool groundIsBoxes, Work& k, ColliderId& hitCollider, BodyId& hitBody, float& grip) {
    WheelState& st = k.rec->state;
    const WheelSettings& ws = st.settings;
    const btMatrix3x3& basis = s.frame.getBasis();
    const btVector3& up = s.up;
    float r = k.radius;
    float d = std::max(ws.suspensionDistance, 0.0f);
    RayHit ray = castWheelRay(world, b.id, rays, groundIsBoxes, k.rayFrom, k.rayTo);
    float dist = d;
    bool grounded = false;
    if (ray.object) {
        dist = ray.fraction * (d + 2.0f * r) - 2.0f * r;
        grounded = dist <= d;
    }
    st.grounded = grounded;
    if (!grounded) {
        st.suspensionLength = d;
        st.hit = WheelGroundHit{};
        st.anchored = false;
        return false;
    }
    k.grounded = true;
    k.penetration = std::max(0.0f, -dist);
    k.hardStop = dist <= 0.0f;
    st.suspensionLength = mathf::clamp(dist, 0.0f, d);
    btVector3 n = ray.normal;
    if (n.fuzzyZero())
        n = up;
    n.normalize();
    if (n.dot(up) < 0.0f)
        n = -n;
    k.point = ray.point;
    k.normal = n;
    WheelRec& rec = *k.rec;
    if (!rec.headingValid || !sameBits(rec.headingFor, st.steerAngle)) {
        rec.heading =
            quatRotate(btQuaternion(btVector3(0, 1, 0), st.steerAngle * mathf::Deg2Rad), btVector3(0, 0, 1));
        rec.headingFor = st.steerAngle;
        rec.headingValid = true;
    }
    btVector3 steered = basis * rec.heading;
    btVector3 fwd = steered - n * steered.dot(n);
    if (fwd.length2() < 1e-8f)
        fwd = basis.getColumn(0).cross(n);
    fwd.normalize();
    k.forward = fwd;
    k.side = n.cross(fwd).normalized();
    k.contactArm = k.point - s.com;

    const btCollisionObject* hitObj = ray.object;
    const ObjectTag* tag = static_cast<const ObjectTag*>(hitObj->getUserPointer());
    hitCollider = kNoPhysicsId;
    if (tag->kind == ObjectTag::Kind::Body) {
        const BodyRec* other = world.body(tag->body);
        if (other) {
            if (ray.part < 0 && ray.triangle >= 0 && size_t(ray.triangle) < other->slots.size())
                hitCollider = other->slots[size_t(ray.triangle)];
            else
                hitCollider = world.childCollider(*other, 0, ray.part, k.point);
        }
    } else {
        hitCollider = tag->collider;
    }
    hitBody = tag->body;
    grip = 1.0f;
    if (const ColliderRec* hc = world.collider(hitCollider))
        grip = std::max(0.0f, hc->desc.wheelGrip);
    if (btRigidBody* g = const_cast<btRigidBody*>(btRigidBody::upcast(hitObj))) {
        k.groundVelocity = g->getVelocityInLocalPoint(k.point - g->getCenterOfMassPosition());
        if (!g->isStaticOrKinematicObject())
            k.ground = g;
    }
    return true;
}

// The row along dir at the wheel's contact, for the body's masses and frame.
void makeRow(Row& row, const btVector3& dir, const Work& k, const BodySolve& s, const Columns& invInertia) {
    row.dir = lanes(dir);
    row.arm = cross(lanes(k.contactArm), row.dir);
    row.dv = row.dir * lanes(s.linearFactor) * splat(s.invMass);
    row.dw = lanes(s.angularFactor) * (invInertia * row.arm);
    row.ground = dot(lanes(k.groundVelocity), row.dir);
    row.invMass = dot(row.dv, row.dir) + dot(row.dw, row.arm);
}

// A grounded wheel: the suspension's impulse, then the tyre's limits from this
// step's slip, the motor and brake on the wheel's spin, and the anchor of a held car.
void loadWheel(BodySolve& s, const Columns& invInertia, Work& k, ColliderId hitCollider, BodyId hitBody,
               float grip) {
    WheelState& st = k.rec->state;
    const WheelSettings& ws = st.settings;
    const float dt = s.dt;
    const btVector3& up = s.up;
    const btVector3& n = k.normal;
    float r = k.radius;
    float d = std::max(ws.suspensionDistance, 0.0f);

    // Suspension: a preloaded spring so the car sits at the target position.
    float c = d - st.suspensionLength;
    btVector3 vp = s.contactVelocity(k);
    float compressionRate = -vp.dot(up);
    const SuspensionSpring& sp = ws.suspensionSpring;
    float force = s.weightShare + sp.spring * (c - sp.targetPosition * d) + sp.damper * compressionRate;
    force = std::max(0.0f, force); // never pulls
    k.springImpulse = s.simulate ? force * dt : 0.0f;
    if (s.simulate)
        s.impulse(up * k.springImpulse, k.contactArm + up * ws.forceAppPointDistance);
    makeRow(k.forwardRow, k.forward, k, s, invInertia);
    makeRow(k.sideRow, k.side, k, s, invInertia);
    // Only a fully compressed wheel pushes along the normal.
    if (k.hardStop)
        makeRow(k.normalRow, k.normal, k, s, invInertia);

    WheelGroundHit& hit = st.hit;
    hit.point = fromBt(k.point);
    hit.normal = fromBt(n);
    hit.forwardDir = fromBt(k.forward);
    hit.sidewaysDir = fromBt(k.side);
    hit.collider = hitCollider;
    hit.body = hitBody;
    hit.force = force;

    // Tyre limits from this step's slip.
    float peakF = ws.forwardFriction.peak() * grip;
    float peakS = ws.sidewaysFriction.peak() * grip;
    vp = s.contactVelocity(k);
    float vf = vp.dot(k.forward), vl = vp.dot(k.side);
    float denom = std::max(std::fabs(vf), 1.0f);
    k.gripCombined = std::max(peakF, peakS);
    k.brakeAngularImpulse = std::max(0.0f, st.brakeTorque) * dt;
    // Motor first so the slip below sees the torque of this step.
    st.angularVelocity += st.motorTorque * dt * k.invWheelInertia;
    st.angularVelocity -= st.angularVelocity * std::min(1.0f, ws.wheelDampingRate * dt * k.invWheelInertia);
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
    k.sticky = s.simulate && !s.anyMotor && planar.length2() < kStickySpeed * kStickySpeed;
    if (k.sticky) {
        k.gripForward = peakF;
        k.gripSide = peakS;
        btVector3 e = k.point - toBt(st.anchor);
        e -= n * e.dot(n);
        if (!st.anchored || e.length2() > kAnchorSlack * kAnchorSlack) {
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
void spinUnloadedWheels(const BodySolve& s, Work* work, size_t count) {
    const float dt = s.dt;
    for (Work* k = work; k != work + count; ++k) {
        if (!k->rec)
            continue;
        WheelState& st = k->rec->state;
        if (k->grounded && s.simulate)
            continue;
        if (!k->grounded) {
            float invIw = k->invWheelInertia;
            st.angularVelocity += st.motorTorque * dt * invIw;
            st.angularVelocity -=
                st.angularVelocity * std::min(1.0f, st.settings.wheelDampingRate * dt * invIw);
            float cap = std::max(0.0f, st.brakeTorque) * dt;
            float l = std::fabs(st.angularVelocity) / invIw;
            st.angularVelocity =
                l <= cap ? 0.0f : st.angularVelocity - std::copysign(cap * invIw, st.angularVelocity);
        } else {
            st.angularVelocity = s.contactVelocity(*k).dot(k->forward) / k->radius;
        }
    }
}

// Sequential impulses (projected Gauss-Seidel on velocity constraints): every
// pass solves each wheel's normal, forward and side rows against the current
// velocities and clamps the accumulated impulse, not the increment, to the
// friction limits, so a later pass can take back what an earlier one overshot.
// Position errors (hard stop, anchor) enter as a bias velocity.
void solveTyres(BodySolve& s, Work* work, size_t count) {
    const float dt = s.dt;
    Lanes v = lanes(s.v), w = lanes(s.w);
    Work* const end = work + count;
    for (Work* k = work; k != end; ++k) {
        if (!k->grounded)
            continue;
        // A locked wheel does not turn: only the body answers the tyre force.
        k->massForward =
            k->forwardRow.invMass + (k->locked ? 0.0f : k->radius * k->radius * k->invWheelInertia);
        k->hardStopBias = std::min(k->penetration * kHardStopBeta / dt, kHardStopMaxPush);
        k->spin = k->rec->state.angularVelocity;
        // Start from the tyre forces of the last step, within this step's
        // limits: a car that keeps doing what it did settles in a pass or two.
        float load = k->springImpulse;
        float limF = k->gripForward * load, limS = k->gripSide * load, limC = k->gripCombined * load;
        if (k->locked)
            limF = std::min(limF, k->lockedTyreLimit);
        float f0 = k->massForward > 0.0f ? mathf::clamp(k->rec->warmForward * dt, -limF, limF) : 0.0f;
        float s0 = k->sideRow.invMass > 0.0f ? mathf::clamp(k->rec->warmSide * dt, -limS, limS) : 0.0f;
        float len2 = f0 * f0 + s0 * s0;
        if (len2 > limC * limC && len2 > 0.0f) {
            float scale = limC / std::sqrt(len2);
            f0 *= scale;
            s0 *= scale;
        }
        k->impulseForward = f0;
        k->impulseSide = s0;
        v += k->forwardRow.dv * splat(f0) + k->sideRow.dv * splat(s0);
        w += k->forwardRow.dw * splat(f0) + k->sideRow.dw * splat(s0);
        if (!k->locked)
            k->spin -= f0 * k->radius * k->invWheelInertia;
    }
    auto speed = [&](const Row& r) { return sum(v * r.dir + w * r.arm) - r.ground; };
    for (int it = 0; it < kIterations; ++it) {
        bool moved = false;
        for (Work* kp = work; kp != end; ++kp) {
            Work& k = *kp;
            if (!k.grounded)
                continue;
            if (k.hardStop && k.normalRow.invMass > 0.0f) {
                // Fully compressed: the wheel acts as a rigid contact.
                const Row& nr = k.normalRow;
                float newN = std::max(0.0f, k.impulseNormal + (k.hardStopBias - speed(nr)) / nr.invMass);
                float dN = newN - k.impulseNormal;
                moved |= std::fabs(dN) * nr.invMass > kSettledSpeed;
                k.impulseNormal = newN;
                v += nr.dv * splat(dN);
                w += nr.dw * splat(dN);
            }
            const Row& fr = k.forwardRow;
            const Row& sr = k.sideRow;
            float load = k.springImpulse + k.impulseNormal;
            float u = k.spin * k.radius - speed(fr);
            const float mass = k.massForward;
            float newF = mass > 0.0f ? k.impulseForward + (u - k.forwardSlipTarget) / mass : k.impulseForward;
            float newS = sr.invMass > 0.0f ? k.impulseSide + (k.sideVelocityTarget - speed(sr)) / sr.invMass
                                           : k.impulseSide;
            float limF = k.gripForward * load, limS = k.gripSide * load, limC = k.gripCombined * load;
            if (k.locked)
                limF = std::min(limF, k.lockedTyreLimit);
            newF = mathf::clamp(newF, -limF, limF);
            newS = mathf::clamp(newS, -limS, limS);
            float len2 = newF * newF + newS * newS;
            if (len2 > limC * limC && len2 > 0.0f) {
                float scale = limC / std::sqrt(len2);
                newF *= scale;
                newS *= scale;
            }
            float dF = newF - k.impulseForward, dS = newS - k.impulseSide;
            moved |= std::fabs(dF) * mass > kSettledSpeed || std::fabs(dS) * sr.invMass > kSettledSpeed;
            k.impulseForward = newF;
            k.impulseSide = newS;
            v += fr.dv * splat(dF) + sr.dv * splat(dS);
            w += fr.dw * splat(dF) + sr.dw * splat(dS);
            if (!k.locked)
                k.spin -= dF * k.radius * k.invWheelInertia;
        }
        if (!moved)
            break;
    }
    for (Work* k = work; k != end; ++k)
        if (k->grounded)
            k->rec->state.angularVelocity = k->spin;
    s.v = vec(v);
    s.w = vec(w);
    s.rb->setLinearVelocity(s.rb->getLinearVelocity() + (s.v - s.v0));
    s.rb->setAngularVelocity(s.rb->getAngularVelocity() + (s.w - s.w0));
}

// The ground takes the opposite impulses; results and the drawn spin are written.
void finishWheels(const BodySolve& s, Work* work, size_t count) {
    const float dt = s.dt;
    for (Work* kp = work; kp != work + count; ++kp) {
        Work& k = *kp;
        if (!k.rec)
            continue;
        WheelState& st = k.rec->state;
        float visual = st.angularVelocity;
        bool pushed = k.grounded && s.simulate;
        k.rec->warmForward = pushed ? k.impulseForward / dt : 0.0f;
        k.rec->warmSide = pushed ? k.impulseSide / dt : 0.0f;
        if (k.grounded) {
            if (s.simulate) {
                if (k.ground) {
                    btVector3 J = s.up * k.springImpulse;
                    J += k.normal * k.impulseNormal + k.forward * k.impulseForward + k.side * k.impulseSide;
                    k.ground->applyImpulse(-J, k.point - k.ground->getCenterOfMassPosition());
                    k.ground->activate();
                }
                st.hit.force = (k.springImpulse + k.impulseNormal) / dt;
                // A brake that slipped let the wheel roll: the anchor no longer holds along it.
                if (k.sticky && k.locked && std::fabs(k.impulseForward) >= k.lockedTyreLimit * 0.999f)
                    st.anchored = false;
            }
            float rolling = s.contactVelocity(k).dot(k.forward) / k.radius;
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

} // namespace

void PhysicsWorldImpl::solveWheels(BodyRec& b, WheelRec* recs, size_t count, float dt) {
    if (count == 0 || !(dt > 0.0f))
        return;
    static thread_local std::vector<Work> scratch;
    if (scratch.size() < count)
        scratch.resize(count);
    Work* work = scratch.data();
    std::fill(work, work + count, Work{});
    BodySolve s = beginSolve(b, recs, count, dt);
    Columns invInertia(s.invInertia);
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    for (size_t i = 0; i < count; ++i) {
        Work& k = work[i];
        k.rec = recs + i;
        WheelState& st = k.rec->state;
        if (substepIndex == 0) {
            st.prevSuspensionLength = st.suspensionLength;
            st.prevSpinAngle = st.spinAngle;
        }
        placeRay(b, s, k);
        lo.setMin(k.rayFrom);
        lo.setMin(k.rayTo);
        hi.setMax(k.rayFrom);
        hi.setMax(k.rayTo);
    }
    // One walk of the broadphase for all of the body's wheel rays, and what
    // no wheel of it stands on dropped once for all of them.
    static thread_local RayBundle rays;
    rays.gather(*broadphase, lo, hi);
    rays.dropLeaves([&](const btCollisionObject* o) { return wheelIgnores(*this, b.id, o); });
    const bool groundIsBoxes = rays.boxesOnly();
    for (size_t i = 0; i < count; ++i) {
        Work& k = work[i];
        ColliderId hitCollider;
        BodyId hitBody;
        float grip = 1.0f;
        if (findGround(*this, b, s, rays, groundIsBoxes, k, hitCollider, hitBody, grip))
            loadWheel(s, invInertia, k, hitCollider, hitBody, grip);
    }
    spinUnloadedWheels(s, work, count);
    if (s.simulate)
        solveTyres(s, work, count);
    finishWheels(s, work, count);
}

} // namespace eng
