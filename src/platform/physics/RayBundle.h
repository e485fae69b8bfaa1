#pragma once
// Short rays cast close together, such as a car's wheel rays: the broadphase
// is walked once for the box round all of them, and each ray then tests only
// the leaves found. The leaves are kept in the order the broadphase's own ray
// walk reaches them, and each is tested as that walk tests it, so a ray sees
// the same objects in the same order as a world ray test, and hits the same.
#include <btBulletCollisionCommon.h>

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
    bool covers(const btVector3& from, const btVector3& to) const;
    size_t leafCount() const { return leaves_.size(); }
    const btCollisionObject* leafObject(size_t i) const {
        return static_cast<const btCollisionObject*>(static_cast<const btBroadphaseProxy*>(leaves_[i]->data)->m_clientObject);
    }

  private:
    btVector3 lo_{0, 0, 0}, hi_{0, 0, 0};
    bool gathered_ = false;
    std::vector<const btDbvtNode*> leaves_;
};

} // namespace eng
