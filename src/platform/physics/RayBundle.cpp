#include "platform/physics/RayBundle.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <cmath>

namespace eng {

namespace {

// A leaf the ray's slab test accepts lies within a few millionths of the
// ray's length of the ray (the test's rounding is relative to the distances
// it subtracts), so this much around the box keeps every such leaf.
constexpr btScalar kMargin = 0.01f;
constexpr btScalar kMarginPerMetre = 1e-5f;
} // namespace

void RayBundle::gather(const btDbvtBroadphase& broadphase, const btVector3& lo, const btVector3& hi) {
    leaves_.clear();
    gathered_ = false;
    if (!std::isfinite(lo.x() + lo.y() + lo.z() + hi.x() + hi.y() + hi.z()))
        return;
    btScalar m = kMargin + kMarginPerMetre * (hi - lo).length();
    btDbvtVolume box = btDbvtVolume::FromMM(lo - btVector3(m, m, m), hi + btVector3(m, m, m));
    // Depth first with the second child first, as the broadphase walks a ray:
    // the leaves come out in the order that walk would reach them.
    thread_local std::vector<const btDbvtNode*> stack;
    for (const btDbvt& tree : broadphase.m_sets) {
        if (!tree.m_root)
            continue;
        stack.clear();
        stack.push_back(tree.m_root);
        while (!stack.empty()) {
            const btDbvtNode* n = stack.back();
            stack.pop_back();
            if (!Intersect(n->volume, box))
                continue;
            if (n->isinternal()) {
                stack.push_back(n->childs[0]);
                stack.push_back(n->childs[1]);
            } else {
                leaves_.push_back(n);
            }
        }
    }
    lo_ = lo;
    hi_ = hi;
    gathered_ = true;
}

bool RayBundle::boxesOnly() const {
    for (const btDbvtNode* leaf : leaves_) {
        auto* o = static_cast<const btCollisionObject*>(
            static_cast<const btBroadphaseProxy*>(leaf->data)->m_clientObject);
        const btCollisionShape* shape = o->getCollisionShape();
        if (!shape || shape->getShapeType() != BOX_SHAPE_PROXYTYPE)
            return false;
    }
    return true;
}

bool RayBundle::cast(const btVector3& from, const btVector3& to,
                     btCollisionWorld::RayResultCallback& cb) const {
    Slab slab;
    if (!covers(from, to) || !slab.make(from, to))
        return false;
    btTransform fromT, toT;
    bool placed = false; // the ray's frames, made for the first shape it is cast against
    for (const btDbvtNode* leaf : leaves_) {
        if (!slab.reaches(from, leaf))
            continue;
        if (cb.m_closestHitFraction == btScalar(0.0f))
            continue;
        auto* proxy = static_cast<btBroadphaseProxy*>(leaf->data);
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!cb.needsCollision(object->getBroadphaseHandle()))
            continue;
        if (!placed) {
            fromT.setIdentity();
            fromT.setOrigin(from);
            toT.setIdentity();
            toT.setOrigin(to);
            placed = true;
        }
        btCollisionWorld::rayTestSingle(fromT, toT, object, object->getCollisionShape(),
                                        object->getWorldTransform(), cb);
    }
    return true;
}

} // namespace eng
