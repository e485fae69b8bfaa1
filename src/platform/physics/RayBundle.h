#pragma once
// Short rays cast close together, such as a car's wheel rays: the broadphase
// is walked once for the box round all of them, and each ray then tests only
// the leaves found. The leaves are kept in the order the broadphase's own ray
// walk reaches them, and each is tested as that walk tests it, so a ray sees
// the same objects in the same order as a world ray test, and hits the same.
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <vector>

namespace eng {

class RayBundle {
  public:
    // Gathers the leaves of both broadphase trees that touch the box [lo, hi].
    void gather(const btDbvtBroadphase& broadphase, const btVector3& lo, const btVector3& hi);
    // Casts from -> to among the gathered leaves as btCollisionWorld::rayTest
    // would. False, with nothing done, when the ray is not inside the gathered
    // box or its direction is one the walk could not bound: ask the world then.
    // Drops the gathered leaves whose object drop(object) names, keeping the order.
    template <class Drop> void dropLeaves(Drop&& drop) {
        std::erase_if(leaves_, [&](const btDbvtNode* leaf) {
            auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
            return drop(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        });
    }
    bool cast(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb) const;
    // Whether cast would take the ray from -> to (rather than leave it to the world).
    bool covers(const btVector3& from, const btVector3& to) const {
        return gathered_ && inside(from) && inside(to);
    }
    size_t leafCount() const { return leaves_.size(); }
    // Every gathered leaf is a box shape (the usual ground under a car).
    bool boxesOnly() const;
    // For boxesOnly() bundles: the closest hit exactly as cast finds it with a
    // closest-hit callback whose needsCollision answers every box with
    // `test(object, from, to, fraction, normal)`, minus the callback. Null when
    // nothing is hit; false, with nothing done, where cast would return false.
    template <class BoxTest>
    bool castBoxes(const btVector3& from, const btVector3& to, BoxTest&& test, const btCollisionObject*& hit,
                   float& fraction, btVector3& normal) const {
        hit = nullptr;
        fraction = 1.0f;
        Slab slab;
        if (!covers(from, to) || !slab.make(from, to))
            return false;
        for (const btDbvtNode* leaf : leaves_) {
            if (fraction == 0.0f)
                break;
            if (!slab.reaches(from, leaf))
                continue;
            auto* o = static_cast<const btCollisionObject*>(
                static_cast<const btBroadphaseProxy*>(leaf->data)->m_clientObject);
            float f = 2.0f; // a miss, should the test leave it
            btVector3 n;
            test(o, from, to, f, n);
            if (f <= 1.0f && f < fraction) {
                fraction = f;
                hit = o;
                normal = n;
            }
        }
        return true;
    }

  private:
    bool inside(const btVector3& p) const {
        return p.x() >= lo_.x() && p.y() >= lo_.y() && p.z() >= lo_.z() && p.x() <= hi_.x() &&
               p.y() <= hi_.y() && p.z() <= hi_.z();
    }
    // The ray's slab test against a leaf's box, as the broadphase's ray walk does it.
    struct Slab {
        btVector3 inv;
        unsigned int signs[3];
        btScalar lambdaMax = 0;
        // Below this a direction component's inverse could overflow and the
        // slab test would compare NaNs; such rays go to the world.
        static constexpr btScalar kSmallestComponent = 1e-30f;
        // False for a ray the walk could not bound. The terms exactly as the
        // world's ray test works them out.
        bool make(const btVector3& from, const btVector3& to) {
            btVector3 dir = to - from;
            dir.normalize();
            for (int i = 0; i < 3; ++i) {
                if (!std::isfinite(dir[i]) ||
                    (dir[i] != btScalar(0) && std::fabs(dir[i]) < kSmallestComponent))
                    return false;
                inv[i] = dir[i] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[i];
            }
            for (int i = 0; i < 3; ++i)
                signs[i] = inv[i] < 0.0;
            lambdaMax = dir.dot(to - from);
            return true;
        }
        bool reaches(const btVector3& from, const btDbvtNode* leaf) const {
            btVector3 bounds[2] = {leaf->volume.Mins(), leaf->volume.Maxs()};
            btScalar tmin = 1.0f;
            return btRayAabb2(from, inv, signs, bounds, tmin, 0.0f, lambdaMax);
        }
    };
    btVector3 lo_{0, 0, 0}, hi_{0, 0, 0};
    bool gathered_ = false;
    std::vector<const btDbvtNode*> leaves_;
};

} // namespace eng
