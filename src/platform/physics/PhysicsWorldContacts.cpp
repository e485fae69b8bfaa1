// Contacts of a step: touching pairs collected after every internal tick,
// then turned into enter, stay and exit events once the step is done.
#include <utility>

#include "platform/core/Assert.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace eng {

namespace {

// Contacts farther apart than this do not count as touching.
constexpr float kTouchDistance = 0.01f;
// Counted per collider pair and not per manifold, since several manifolds can feed the same pair.
// Points past the eighth are dropped in arrival order, whatever their depth.
constexpr size_t kMaxPointsPerPair = 8;

} // namespace

// Turns the indices Bullet reports for a hit on a body into the collider that was hit. A negative
// partId means the index is a compound child slot; otherwise it is a triangle number, which
// doesn't say which mesh child it belongs to. This relies on slots keeping the same order as the
// compound's children.
ColliderId PhysicsWorldImpl::childCollider(const BodyRec& b, int index, int partId,
                                           const btVector3& point) const {
    if (b.slots.empty())
        return kNoPhysicsId;
    if (partId < 0) {
        // An index outside the slots still credits the hit to the first collider, so the contact
        // isn't lost.
        if (index >= 0 && size_t(index) < b.slots.size())
            return b.slots[size_t(index)];
        return b.slots.front();
    }
    // A triangle mesh child: the index is a triangle, so find the mesh child by its bounds.
    ColliderId fallback = kNoPhysicsId;
    btTransform bodyT = b.rb->getWorldTransform();
    for (size_t i = 0; i < b.slots.size(); ++i) {
        const ColliderRec* c = collider(b.slots[i]);
        if (!c || c->desc.shape != ColliderShape::Mesh || c->shapeIsHull)
            continue;
        // The first mesh child is kept as the answer in case no bounds contain the point.
        if (fallback == kNoPhysicsId)
            fallback = c->id;
        btVector3 lo, hi;
        c->shape->getAabb(bodyT * b.compound->getChildTransform(int(i)), lo, hi);
        // Contact points can lie slightly off the surface, so bounds of 0 to 1 on an axis accept
        // -0.05 to 1.05. Where padded bounds overlap, the lowest slot wins.
        btVector3 pad(0.05f, 0.05f, 0.05f);
        lo -= pad;
        hi += pad;
        if (point.x() >= lo.x() && point.y() >= lo.y() && point.z() >= lo.z() && point.x() <= hi.x() &&
            point.y() <= hi.y() && point.z() <= hi.z())
            return c->id;
    }
    return fallback != kNoPhysicsId ? fallback : b.slots.front();
}

// Merges the manifolds of one substep into currentPairs, which keeps growing until buildEvents
// empties it. A pair that touched in just one substep therefore still counts for the step.
void PhysicsWorldImpl::collectContacts() {
    int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        int np = m->getNumContacts();
        if (np == 0)
            continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        const ObjectTag* t0 = tagOf(o0);
        const ObjectTag* t1 = tagOf(o1);
        if (!t0 || !t1)
            continue;
        // childCollider below dereferences this lookup without a check of its own.
        ENG_ASSERT(t0->kind != ObjectTag::Kind::Body || body(t0->body),
                   "a body's collision object outlived it");
        ENG_ASSERT(t1->kind != ObjectTag::Kind::Body || body(t1->body),
                   "a body's collision object outlived it");
        // Pairs switched off by a joint keep a stale manifold around.
        if (!o0->checkCollideWith(o1) || !o1->checkCollideWith(o0))
            continue;
        // One trigger makes the whole pair a trigger pair, which needs real contact: a gap of
        // 0.005 counts between two solids but not here.
        bool trigger = t0->kind == ObjectTag::Kind::Trigger || t1->kind == ObjectTag::Kind::Trigger;
        float limit = trigger ? 0.0f : kTouchDistance;
        for (int j = 0; j < np; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > limit)
                continue;
            ColliderId c0 =
                t0->kind == ObjectTag::Kind::Body
                    ? childCollider(*body(t0->body), pt.m_index0, pt.m_partId0, pt.getPositionWorldOnA())
                    : t0->collider;
            ColliderId c1 =
                t1->kind == ObjectTag::Kind::Body
                    ? childCollider(*body(t1->body), pt.m_index1, pt.m_partId1, pt.getPositionWorldOnB())
                    : t1->collider;
            const ColliderRec* r0 = collider(c0);
            const ColliderRec* r1 = collider(c1);
            if (!r0 || !r1)
                continue;
            // Bullet may list the two objects in either order, so the older collider goes first.
            // Serials 7 and 3 give the key 3, 7 with swap set, and the bodies and the normal have
            // to follow the same swap.
            bool swap = r1->serial < r0->serial;
            PairKey key{swap ? r1->serial : r0->serial, swap ? r0->serial : r1->serial, swap ? c1 : c0,
                        swap ? c0 : c1};
            auto [it, fresh] = currentPairs.try_emplace(key);
            PairContact& pc = it->second;
            BodyId bA = swap ? t1->body : t0->body;
            BodyId bB = swap ? t0->body : t1->body;
            btVector3 at = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
            // The approach speed is taken once, at the pair's first point, from the step-start
            // values, because the live velocities may already hold the solver's response. Each
            // side is v + w x r, and a side without a body counts as still.
            if (fresh) {
                pc.trigger = trigger;
                pc.bodyA = bA;
                pc.bodyB = bB;
                auto velAt = [&](BodyId id) -> Vec3 {
                    const BodyRec* b = body(id);
                    if (!b)
                        return {};
                    Vec3 r = fromBt(at) - b->stepStartCom;
                    return b->stepStartVelocity + Vec3::cross(b->stepStartAngular, r);
                };
                pc.relativeVelocity = velAt(bA) - velAt(bB);
                pc.substep = substepIndex;
            } else if (pc.substep != substepIndex) {
                pc.contacts.clear();
                pc.substep = substepIndex;
            }
            if (pc.contacts.size() < kMaxPointsPerPair) {
                // Bullet's normal points from object 1 to object 0.
                Vec3 normal = fromBt(pt.m_normalWorldOnB);
                // After the flip the normal points from the key's b to its a, whichever order
                // Bullet used.
                pc.contacts.push_back({fromBt(at), swap ? -normal : normal, pt.getDistance()});
            }
        }
    }
}

// Compares this step's pairs with the last step's. It has to run once per step, after the last
// collectContacts, because it ends by replacing the old set.
void PhysicsWorldImpl::buildEvents() {
    auto make = [&](PhysicsEventType type, const PairKey& key, const PairContact& pc) {
        PhysicsEvent e;
        e.type = type;
        e.a = key.a;
        e.b = key.b;
        e.bodyA = pc.bodyA;
        e.bodyB = pc.bodyB;
        e.relativeVelocity = pc.relativeVelocity;
        e.contacts = pc.contacts;
        events.push_back(std::move(e));
    };
    for (auto& [key, pc] : currentPairs) {
        auto prev = previousPairs.find(key);
        bool stay = prev != previousPairs.end();
        if (stay && prev->second.trigger != pc.trigger) {
            // A collider flipped between trigger and solid: close the old kind first.
            make(prev->second.trigger ? PhysicsEventType::TriggerExit : PhysicsEventType::CollisionExit, key,
                 prev->second);
            // The pair now counts as new, so an enter of the new kind follows the exit.
            stay = false;
        }
        // A lasting solid contact keeps the velocity of its enter event, handed on from step to
        // step through the stored pair.
        if (stay && !pc.trigger)
            pc.relativeVelocity = prev->second.relativeVelocity;
        if (pc.trigger)
            make(stay ? PhysicsEventType::TriggerStay : PhysicsEventType::TriggerEnter, key, pc);
        else
            make(stay ? PhysicsEventType::CollisionStay : PhysicsEventType::CollisionEnter, key, pc);
    }
    for (auto& [key, pc] : previousPairs) {
        // Pairs that flipped kind are in currentPairs too, so their exit isn't sent twice.
        if (currentPairs.count(key))
            continue;
        // A destroyed collider leaves without an exit: nothing is left to tell.
        const ColliderRec* ca = collider(key.a);
        const ColliderRec* cb = collider(key.b);
        if (!ca || !cb)
            continue;
        // The exit carries no points, and its bodies are read afresh from the colliders in case
        // ownership changed since the last touch.
        PairContact gone = pc;
        gone.contacts.clear();
        gone.bodyA = ca->body;
        gone.bodyB = cb->body;
        make(pc.trigger ? PhysicsEventType::TriggerExit : PhysicsEventType::CollisionExit, key, gone);
    }
    // Swap first, then clear: this step's pairs become the reference and the older ones are
    // dropped.
    previousPairs.swap(currentPairs);
    currentPairs.clear();
}

} // namespace eng
