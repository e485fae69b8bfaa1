// Ray queries against the physics world.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/core/Assert.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace eng {

// Bullet's convex ray test rounds box corners by the collision margin and loses
// precision on very large boxes; a box of its own is intersected exactly here.
bool PhysicsWorldImpl::rayBox(const btCollisionObject* o, const btVector3& from, const btVector3& to,
                              float& fraction, btVector3& normal) {
    const btCollisionShape* shape = o->getCollisionShape();
    // False means the shape isn't a plain box and Bullet must test it. True means the answer is
    // settled here, with a fraction above 1 standing for a miss.
    if (!shape || shape->getShapeType() != BOX_SHAPE_PROXYTYPE)
        return false;
    const auto* box = static_cast<const btBoxShape*>(shape);
    btVector3 half = box->getHalfExtentsWithMargin();
    const btTransform& t = o->getWorldTransform();
    // In the box's own frame the faces lie at plus and minus half on each axis. The direction
    // keeps its full length, so the values computed below are fractions of the ray.
    btVector3 a = t.invXform(from), b = t.invXform(to);
    btVector3 d = b - a;
    float t0 = -1e30f, t1 = 1e30f;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces can't be divided by d. It either runs outside them
        // and misses, or the axis sets no limit.
        if (std::fabs(d[i]) < 1e-12f) {
            if (a[i] < -half[i] || a[i] > half[i]) {
                fraction = 2.0f;
                return true;
            }
            continue;
        }
        float inv = 1.0f / d[i];
        // Entry and exit for one axis: with half 1, a -3 and d 8, n is 0.25 and f is 0.5. A
        // negative d gives them in reverse, so they are swapped and the ray enters through the
        // positive face.
        float n = (-half[i] - a[i]) * inv, f = (half[i] - a[i]) * inv;
        float s = -1.0f;
        if (n > f) {
            std::swap(n, f);
            s = 1.0f;
        }
        // The latest entry decides the face that is hit. On an exact tie, as at an edge, the
        // earlier axis keeps it.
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

namespace {

// Gathers hits along two paths: plain boxes are settled inside needsCollision, and other shapes
// reach addSingleResult through Bullet's own test. The ray ends and w must be set before rayTest,
// since the box path reads them.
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
        // The mask of 31 keeps the shift within 32 bits. Layer 3 passes when bit 3, value 8, is
        // set.
        if (!((mask >> (unsigned(w->layerOfTag(t)) & 31u)) & 1u))
            return false;
        float fraction;
        btVector3 normal;
        if (PhysicsWorldImpl::rayBox(o, from, to, fraction, normal)) {
            // In closest mode a box at 0.6 is ignored once something was hit at 0.4. In all mode
            // the limit isn't lowered, so farther boxes still count.
            if (fraction <= 1.0f && fraction < m_closestHitFraction) {
                btCollisionWorld::LocalRayResult r(o, nullptr, normal, fraction);
                // Bullet declares this hook const, but the collector has to record the hit. The
                // normal from rayBox is already in world space.
                const_cast<RayCollector*>(this)->addSingleResult(r, true);
            }
            // The box is settled either way, so Bullet must not test it again.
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
            // Returning the unchanged limit keeps Bullet from shortening the ray, so hits behind
            // this one are still reported.
            return m_closestHitFraction;
        }
        if (raws.empty() || r.m_hitFraction < raws.front().fraction) {
            raws.assign(1, {r.m_collisionObject, r.m_hitFraction, n, part, tri});
        }
        // Lowering the limit lets Bullet and the box test skip whatever lies farther away.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        return r.m_hitFraction;
    }
};

} // namespace

// Appends to out, then sorts and judges the whole vector, so callers hand in an empty one.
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
        // A zero normal can't be normalized, so straight up takes its place.
        h.normal = fromBt(raw.normal.fuzzyZero() ? btVector3(0, 1, 0) : raw.normal.normalized());
        h.distance = raw.fraction * length;
        h.body = t->body;
        const ColliderRec* c = nullptr;
        btTransform shapeT = raw.object->getWorldTransform();
        if (t->kind == ObjectTag::Kind::Body) {
            const BodyRec* b = body(t->body);
            ENG_ASSERT(b != nullptr, "a body's collision object outlived it");
            ColliderId cid = kNoPhysicsId;
            // Without a mesh part, the triangle field carries the compound child slot. A number
            // outside the slots gives the null id, and the hit is dropped below.
            if (raw.part < 0)
                cid = (raw.triangle >= 0 && size_t(raw.triangle) < b->slots.size())
                          ? b->slots[size_t(raw.triangle)]
                          : kNoPhysicsId;
            else
                cid = childCollider(*b, 0, raw.part, p);
            c = collider(cid);
            // The texture lookup needs the mesh's own frame, so the child's offset is added to the
            // body's transform.
            if (c && c->childIndex >= 0)
                shapeT = shapeT * b->compound->getChildTransform(c->childIndex);
            h.triangleIndex = raw.part >= 0 ? raw.triangle : -1;
        } else {
            c = collider(t->collider);
            h.triangleIndex = raw.triangle;
        }
        // Hits whose collider can't be found are left out, so out may end up empty even though
        // Bullet reported something.
        if (!c)
            continue;
        h.collider = c->id;
        if (c->desc.shape != ColliderShape::Mesh || c->shapeIsHull)
            h.triangleIndex = -1;
        // Triangle t uses indices 3t to 3t + 2, so 12 baked indices allow triangles 0 to 3.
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
                // The transpose undoes the rotation. A direction needs no translation.
                btVector3 localDir = shapeT.getBasis().transpose() * (to - from);
                // The winding normal pointing along the ray means the triangle is seen from
                // behind: edges along x and y give a normal of +z, so a ray towards +z hits the
                // back.
                h.backFace = e0.cross(e1).dot(localDir) > 0;
                float d00 = e0.dot(e0), d01 = e0.dot(e1), d11 = e1.dot(e1), d20 = ep.dot(e0),
                      d21 = ep.dot(e1);
                float den = d00 * d11 - d01 * d01;
                // A triangle with almost no area would divide by nearly zero, so it gets no
                // texture coordinate.
                if (std::fabs(den) > 1e-20f) {
                    // Barycentric weights: with edges (2,0,0) and (0,2,0) and the point at
                    // (0.5,1,0), den is 16, v is 0.25, wgt is 0.5 and u is 0.25. They add up to 1
                    // and blend the three corners' coordinates.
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
    // Hits arrive in no useful order, and raycast takes the front one as the nearest.
    std::sort(out.begin(), out.end(),
              [](const PhysicsRayHit& a, const PhysicsRayHit& b) { return a.distance < b.distance; });
    return !out.empty();
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, PhysicsRayHit* hit,
                           uint32_t layerMask, bool hitTriggers) const {
    // An infinite distance is refused here and not cut to the cap below. Bad distances fail
    // quietly; only bad vectors are logged.
    if (!origin.isFinite() || !direction.isFinite() || !std::isfinite(maxDistance) || maxDistance <= 0.0f) {
        if (!origin.isFinite() || !direction.isFinite())
            LOG_WARN("physics: refused a ray cast with non-finite input");
        return false;
    }
    // The direction's length doesn't matter, since maxDistance alone sets the reach.
    Vec3 dir = direction.normalized();
    if (dir.sqrMagnitude() == 0.0f)
        return false;
    maxDistance = std::min(maxDistance, 1e5f);
    std::vector<PhysicsRayHit> hits;
    if (!impl_->rayQuery(toBt(origin), toBt(origin + dir * maxDistance), layerMask, hitTriggers, false,
                         kNoPhysicsId, hits))
        return false;
    // The caller's hit is written only on success and may be null.
    if (hit)
        *hit = hits.front();
    return true;
}

// Returns the hits nearest first, or an empty list when the input is refused. A mesh can appear
// more than once, as its triangles are reported separately.
std::vector<PhysicsRayHit> PhysicsWorld::raycastAll(const Vec3& origin, const Vec3& direction,
                                                    float maxDistance, uint32_t layerMask, bool hitTriggers,
                                                    BodyId ignoreBody) const {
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
    impl_->rayQuery(toBt(origin), toBt(origin + dir * maxDistance), layerMask, hitTriggers, true, ignoreBody,
                    hits);
    return hits;
}

bool PhysicsWorld::linecast(const Vec3& from, const Vec3& to, PhysicsRayHit* hit, uint32_t layerMask,
                            bool hitTriggers) const {
    Vec3 d = to - from;
    float len = d.magnitude();
    // Written as a negation so that a NaN length is turned away along with a zero one, before the
    // division.
    if (!(len > 0.0f))
        return false;
    // The cap in raycast applies here too, so a longer segment is tested only over its first
    // 100000 units.
    return raycast(from, d / len, len, hit, layerMask, hitTriggers);
}

} // namespace eng
