// Joints between two bodies, or between a body and the world.

#include <utility>

#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace eng {

JointId PhysicsWorld::createJoint(const JointDesc& desc) {
    auto& w = *impl_;
    BodyRec* a = w.body(desc.bodyA);
    BodyRec* b = desc.bodyB != kNoPhysicsId ? w.body(desc.bodyB) : nullptr;
    if (!a || (desc.bodyB != kNoPhysicsId && !b) || desc.bodyA == desc.bodyB) {
        LOG_WARN("physics: joint between bodies %u and %u refused", desc.bodyA.index(), desc.bodyB.index());
        return kNoPhysicsId;
    }
    if (!desc.anchorA.isFinite() || !desc.anchorB.isFinite() || !desc.angularLower.isFinite() ||
        !desc.angularUpper.isFinite()) {
        LOG_WARN("physics: joint with non-finite settings refused");
        return kNoPhysicsId;
    }
    auto rec = std::make_unique<JointRec>();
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
        // Pinned to the world. The single-body form makes the world its first
        // body and ours the second: the world frame goes first, the body's own
        // second. The other way round the pin sat at the anchor's local
        // coordinates and a body far from the origin was flung towards it.
        rec->constraint = std::make_unique<btGeneric6DofSpring2Constraint>(*a->rb, frameA, RO_ZXY);
        rec->constraint->setFrames(btTransform(toBt(poseA.rotation), toBt(anchorB)), frameA);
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
        if (!b && lo <= hi) {
            // Measured from the world to the body there, so about A's axes they turn round.
            std::swap(lo, hi);
            lo = -lo;
            hi = -hi;
        }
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
    JointRec& j = *rec;
    j.id = w.joints.insert(std::move(rec));
    return j.id;
}

void PhysicsWorld::destroyJoint(JointId id) {
    auto& w = *impl_;
    JointRec* j = w.joint(id);
    if (!j)
        return;
    w.world->removeConstraint(j->constraint.get());
    if (BodyRec* a = w.body(j->desc.bodyA))
        a->rb->activate(true);
    if (BodyRec* b = w.body(j->desc.bodyB))
        b->rb->activate(true);
    w.joints.erase(id);
}

bool PhysicsWorld::jointExists(JointId id) const {
    return impl_->joint(id) != nullptr;
}

void PhysicsWorld::setJointCollision(JointId id, bool enable) {
    auto& w = *impl_;
    JointRec* jp = w.liveJoint(id, __func__);
    if (!jp || jp->desc.enableCollision == enable)
        return;
    JointRec& j = *jp;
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
    JointRec* j = impl_->liveJoint(id, __func__);
    return j && j->desc.enableCollision;
}

} // namespace eng
