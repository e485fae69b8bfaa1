// Colliders of the physics world: shapes built from their settings, solid
// parts of a body's compound, and standalone statics and triggers.
#include <BulletCollision/CollisionShapes/btShapeHull.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace eng {

namespace {

Vec3 absVec(const Vec3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// Builds box, sphere and capsule shapes and returns null for a mesh, which buildShape handles
// itself. Signs of scale and size are dropped, since mirroring does not change these shapes, and
// tiny sizes are raised to a small minimum.
std::unique_ptr<btCollisionShape> buildPrimitive(const ColliderDesc& d) {
    Vec3 s = absVec(d.scale);
    switch (d.shape) {
    case ColliderShape::Box: {
        // size holds full edge lengths and Bullet wants half of them: size (2, 1, 1) with scale
        // (1, -3, 1) gives (1, 1.5, 0.5).
        Vec3 half = Vec3::scale(absVec(d.size), s) * 0.5f;
        half = Vec3::max(half, {1e-4f, 1e-4f, 1e-4f});
        float minHalf = std::min({half.x, half.y, half.z});
        auto box = std::make_unique<btBoxShape>(toBt(half));
        // The margin shrinks with thin boxes so that it does not swallow them: a smallest half
        // extent of 0.05 gives 0.01, and from 0.2 upwards it stays at 0.04.
        box->setMargin(std::min(0.04f, 0.2f * minHalf));
        return box;
    }
    case ColliderShape::Sphere: {
        // A sphere cannot be stretched, so the largest scale wins: radius 0.5 with scale (1, 2, 3)
        // gives 1.5.
        float r = std::max(1e-4f, std::fabs(d.radius) * std::max({s.x, s.y, s.z}));
        return std::make_unique<btSphereShape>(r);
    }
    case ColliderShape::Capsule: {
        int axis = std::clamp(d.direction, 0, 2);
        float axial = s[axis];
        // The radius follows the larger of the two scales across the axis, the height the one
        // along it.
        float radial = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
        float r = std::max(1e-4f, std::fabs(d.radius) * radial);
        // Bullet measures height between the cap centres, so both caps come off: height 2 with
        // radius 0.5 gives 1. A capsule shorter than its own diameter ends at 0, which is a
        // sphere.
        float h = std::max(0.0f, std::fabs(d.height) * axial - 2.0f * r);
        if (axis == 0)
            return std::make_unique<btCapsuleShapeX>(r, h);
        if (axis == 2)
            return std::make_unique<btCapsuleShapeZ>(r, h);
        return std::make_unique<btCapsuleShape>(r, h);
    }
    case ColliderShape::Mesh:
        break;
    }
    return nullptr;
}

// Fills the baked vertex and index arrays; false when nothing usable is left.
bool bakeMesh(ColliderRec& c) {
    c.bakedVertices.clear();
    c.bakedIndices.clear();
    const PhysicsMesh* m = c.desc.mesh.get();
    if (!m || m->vertices.empty() || m->indices.size() < 3)
        return false;
    // The sign of the scale is kept here, unlike for primitives, because a mirrored mesh is a
    // different shape.
    Vec3 s = c.desc.scale;
    c.bakedVertices.reserve(m->vertices.size());
    // Bad vertices are copied too, so that the indices still match their positions; the loop below
    // drops the triangles that use them.
    for (const Vec3& v : m->vertices)
        c.bakedVertices.push_back(toBt(Vec3::scale(v, s)));
    size_t dropped = 0;
    // One or two leftover indices at the end are ignored: 8 indices make two triangles.
    for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
        uint32_t a = m->indices[i], b = m->indices[i + 1], e = m->indices[i + 2];
        // The range checks must come first, as they guard the vertex reads that follow.
        if (a >= m->vertices.size() || b >= m->vertices.size() || e >= m->vertices.size() ||
            !m->vertices[a].isFinite() || !m->vertices[b].isFinite() || !m->vertices[e].isFinite()) {
            ++dropped;
            continue;
        }
        c.bakedIndices.push_back(int(a));
        c.bakedIndices.push_back(int(b));
        c.bakedIndices.push_back(int(e));
    }
    if (dropped)
        LOG_WARN("physics: mesh collider %u dropped %zu bad triangles", c.id.index(), dropped);
    return !c.bakedIndices.empty();
}

} // namespace

// Keeps a mesh shape that is no longer in use, so that the next build with the same mesh, scale
// and kind can skip the work. Primitives are not kept; the shape is freed when the parameter goes
// out of scope. The shape must be out of the compound or collision object before it comes here.
void ShapeShelf::put(ColliderRec& c, std::unique_ptr<btCollisionShape> shape) {
    if (!shape || c.desc.shape != ColliderShape::Mesh || !c.desc.mesh)
        return;
    // Entries are appended at the back, so the front one is the oldest and makes room.
    if (kept_.size() >= kMaxKept)
        kept_.erase(kept_.begin());
    ShelvedShape s;
    // Holding the mesh keeps its address from being reused, so the pointer comparison in take
    // cannot match a different mesh.
    s.mesh = c.desc.mesh;
    s.scale = c.desc.scale;
    s.hull = c.shapeIsHull;
    s.shape = std::move(shape);
    // Moved vectors keep their storage, which the mesh interface points into.
    s.meshInterface = std::move(c.meshInterface);
    s.bakedVertices = std::move(c.bakedVertices);
    s.bakedIndices = std::move(c.bakedIndices);
    kept_.push_back(std::move(s));
}

// Looks from the newest entry back and moves the match out, so a shelved shape serves one collider
// at a time. The scale has to match exactly because it is baked into the vertices.
bool ShapeShelf::take(ColliderRec& c, bool hull) {
    for (size_t i = kept_.size(); i-- > 0;) {
        ShelvedShape& s = kept_[i];
        if (s.mesh != c.desc.mesh || s.hull != hull || !(s.scale == c.desc.scale))
            continue;
        c.shape = std::move(s.shape);
        c.meshInterface = std::move(s.meshInterface);
        c.bakedVertices = std::move(s.bakedVertices);
        c.bakedIndices = std::move(s.bakedIndices);
        c.shapeIsHull = hull;
        kept_.erase(kept_.begin() + std::ptrdiff_t(i));
        return true;
    }
    return false;
}

void buildShape(ColliderRec& c, bool wantHull, ShapeShelf* shelf) {
    // The shape goes before the mesh interface it points to. The caller must have taken it out of
    // the compound or collision object already.
    c.shape.reset();
    c.meshInterface.reset();
    c.shapeIsHull = false;
    if (c.desc.shape != ColliderShape::Mesh) {
        c.shape = buildPrimitive(c.desc);
        return;
    }
    // The kind asked for is the one that would be built below, so a hull is not handed out where
    // triangles are needed.
    if (shelf && shelf->take(c, wantHull || c.desc.convex))
        return;
    // Counts the shelf misses, including those whose mesh turns out to be unusable.
    if (shelf)
        shelf->builds++;
    // The shape stays null on failure, and both rebuildBody and insertStandalone skip such a
    // collider.
    if (!bakeMesh(c)) {
        LOG_WARN("physics: mesh collider %u has no usable mesh; it collides with nothing", c.id.index());
        return;
    }
    if (wantHull || c.desc.convex) {
        // Points are added through the indices, so vertices without a usable triangle do not widen
        // the hull. Passing false delays the bounds update until the single recalculation after
        // the loop.
        auto hull = std::make_unique<btConvexHullShape>();
        for (int idx : c.bakedIndices)
            hull->addPoint(c.bakedVertices[size_t(idx)], false);
        hull->recalcLocalAabb();
        // The count includes repeats, since a vertex goes in once per triangle corner. A cube of
        // 12 triangles has 36 points and stays as it is; 22 triangles make 66 and are reduced.
        if (hull->getNumPoints() > 64) {
            btShapeHull reducer(hull.get());
            reducer.buildHull(hull->getMargin());
            auto reduced = std::make_unique<btConvexHullShape>();
            for (int i = 0; i < reducer.numVertices(); ++i)
                reduced->addPoint(reducer.getVertexPointer()[i], false);
            reduced->recalcLocalAabb();
            hull = std::move(reduced);
        }
        c.shape = std::move(hull);
        c.shapeIsHull = true;
        return;
    }
    // The interface stores raw pointers into the baked arrays, so they must not be resized or
    // freed while the shape lives. That is why the shelf moves arrays, interface and shape
    // together.
    c.meshInterface = std::make_unique<btTriangleIndexVertexArray>(
        int(c.bakedIndices.size() / 3), c.bakedIndices.data(), int(3 * sizeof(int)),
        int(c.bakedVertices.size()), const_cast<btScalar*>(&c.bakedVertices[0].x()), int(sizeof(btVector3)));
    c.shape = std::make_unique<btBvhTriangleMeshShape>(c.meshInterface.get(), true);
}

// Static colliders and triggers are collision objects of their own.
void PhysicsWorld::insertStandalone(ColliderRec& c) {
    auto& w = *impl_;
    // Removes an earlier object first, so the method can be called again for a collider that is
    // already in the world.
    if (c.object && c.object->getBroadphaseHandle())
        w.world->removeCollisionObject(c.object.get());
    c.object.reset();
    if (!c.enabled)
        return;
    // A hull left from a dynamic body is replaced by the triangle mesh, unless the settings ask
    // for convex.
    if (!c.shape || (c.desc.shape == ColliderShape::Mesh && c.shapeIsHull && !c.desc.convex))
        buildShape(c, false, &w.shelf);
    if (!c.shape)
        return;
    c.object = std::make_unique<btCollisionObject>();
    c.object->setCollisionShape(c.shape.get());
    c.tag = {c.desc.isTrigger ? ObjectTag::Kind::Trigger : ObjectTag::Kind::Static, c.body, c.id};
    c.object->setUserPointer(&c.tag);
    // A trigger owned by a body moves with it and is therefore kinematic; a collider without a
    // body is static.
    int flags =
        c.body != kNoPhysicsId ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    // Overlaps are still detected, but nothing is pushed away.
    if (c.desc.isTrigger)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    c.object->setCollisionFlags(flags);
    c.object->setFriction(c.desc.friction);
    c.object->setRestitution(c.desc.bounciness);
    // Solid statics sleep so resting bodies cost nothing; triggers stay awake so a
    // sleeping body inside one still reports its stay.
    bool awake = c.desc.isTrigger || c.body != kNoPhysicsId;
    c.object->forceActivationState(awake ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    PhysicsPose pose = c.desc.local;
    // local is relative to the body if there is one, and a world pose otherwise.
    if (BodyRec* b = w.body(c.body))
        pose = w.objectPose(*b) * c.desc.local;
    c.object->setWorldTransform(toBt(pose));
    c.object->setInterpolationWorldTransform(toBt(pose));
    w.world->addCollisionObject(c.object.get());
}

ColliderId PhysicsWorld::addCollider(BodyId owner, const ColliderDesc& descIn) {
    auto& w = *impl_;
    BodyRec* b = owner != kNoPhysicsId ? w.body(owner) : nullptr;
    if (owner != kNoPhysicsId && !b) {
        LOG_WARN("physics: collider added to unknown body %u; made static", owner.index());
        owner = kNoPhysicsId;
    }
    ColliderDesc desc = descIn;
    if (!finite(desc.local) || !desc.scale.isFinite() || !desc.size.isFinite() || !finite(desc.radius) ||
        !finite(desc.height)) {
        LOG_WARN("physics: collider with non-finite settings replaced by a unit box at the origin");
        // The whole description is replaced, so the trigger flag, mesh and user pointer given by
        // the caller are lost as well.
        desc = ColliderDesc{};
    }
    desc.local.rotation = desc.local.rotation.normalized();
    auto rec = std::make_unique<ColliderRec>();
    ColliderRec& c = *rec;
    c.id = w.colliders.insert(std::move(rec));
    c.serial = w.nextSerial++;
    c.desc = desc;
    c.body = owner;
    ColliderId id = c.id;
    // A solid collider changes the body's mass distribution and needs a rebuild. A trigger has no
    // part in it and gets its own object.
    if (b) {
        if (desc.isTrigger) {
            b->triggers.push_back(id);
            insertStandalone(c);
        } else {
            b->children.push_back(id);
            rebuildBody(owner);
        }
    } else {
        insertStandalone(c);
    }
    return id;
}

// Takes the collider out of the world and out of its body's lists but leaves c.body set, so that
// reattachCollider can find the owner again. Callers change the settings between the two calls.
void PhysicsWorld::detachCollider(ColliderRec& c) {
    auto& w = *impl_;
    if (c.object && c.object->getBroadphaseHandle())
        w.world->removeCollisionObject(c.object.get());
    c.object.reset();
    if (BodyRec* b = w.body(c.body)) {
        auto drop = [&](std::vector<ColliderId>& v) {
            v.erase(std::remove(v.begin(), v.end(), c.id), v.end());
        };
        bool wasChild = std::find(b->children.begin(), b->children.end(), c.id) != b->children.end();
        drop(b->children);
        drop(b->triggers);
        if (wasChild) {
            // Keep the shape alive until the compound no longer points at it.
            auto keep = std::move(c.shape);
            rebuildBody(b->id);
            // After this a solid child has no shape, and the next build makes one or takes it from
            // the shelf. Standalone colliders and triggers keep theirs through a detach.
            w.shelf.put(c, std::move(keep));
        }
    }
}

void PhysicsWorld::removeCollider(ColliderId id) {
    auto& w = *impl_;
    ColliderRec* c = w.collider(id);
    if (!c)
        return;
    detachCollider(*c);
    // Covers standalone colliders and triggers. For a solid child detachCollider has already
    // emptied c->shape, and put returns at once.
    w.shelf.put(*c, std::move(c->shape));
    w.colliders.erase(id);
}

bool PhysicsWorld::colliderExists(ColliderId id) const {
    return impl_->collider(id) != nullptr;
}
const ColliderDesc* PhysicsWorld::colliderDesc(ColliderId id) const {
    ColliderRec* c = impl_->collider(id);
    // Points into the live record, so it must not be used after the collider is removed.
    return c ? &c->desc : nullptr;
}
BodyId PhysicsWorld::colliderBody(ColliderId id) const {
    ColliderRec* c = impl_->liveCollider(id, __func__);
    return c ? c->body : kNoPhysicsId;
}
void* PhysicsWorld::colliderUser(ColliderId id) const {
    ColliderRec* c = impl_->collider(id);
    return c ? c->desc.user : nullptr;
}
bool PhysicsWorld::colliderEnabled(ColliderId id) const {
    ColliderRec* c = impl_->liveCollider(id, __func__);
    return c && c->enabled;
}

void PhysicsWorld::reattachCollider(ColliderRec& c) {
    auto& w = *impl_;
    if (BodyRec* b = w.body(c.body)) {
        if (c.desc.isTrigger) {
            b->triggers.push_back(c.id);
            insertStandalone(c);
        } else {
            // Goes to the end of the list, which can change the first part and with it the body's
            // friction and bounciness: children A, B become B, A after A is detached and attached
            // again.
            b->children.push_back(c.id);
            rebuildBody(b->id);
        }
    } else {
        insertStandalone(c);
    }
}

void PhysicsWorld::setColliderEnabled(ColliderId id, bool enabled) {
    ColliderRec* c = impl_->liveCollider(id, __func__);
    if (!c || c->enabled == enabled)
        return;
    detachCollider(*c);
    // A disabled collider still goes back into its body's list; rebuildBody and insertStandalone
    // are what skip it.
    c->enabled = enabled;
    reattachCollider(*c);
}

void PhysicsWorld::setColliderPose(ColliderId id, const PhysicsPose& local) {
    auto& w = *impl_;
    ColliderRec* c = w.liveCollider(id, __func__);
    if (!c)
        return;
    if (!finite(local)) {
        LOG_WARN("physics: refused a non-finite pose for collider %u", id.index());
        return;
    }
    c->desc.local = {local.position, local.rotation.normalized()};
    BodyRec* b = w.body(c->body);
    // Moving a solid child shifts the centre of mass and inertia, so the body is rebuilt; the
    // shape itself is reused.
    if (b && !c->desc.isTrigger) {
        rebuildBody(b->id);
        return;
    }
    // A disabled collider has no object. Its new pose stays in desc and is used when it is
    // enabled.
    if (c->object) {
        PhysicsPose pose = b ? w.objectPose(*b) * c->desc.local : c->desc.local;
        c->object->setWorldTransform(toBt(pose));
        c->object->setInterpolationWorldTransform(toBt(pose));
        if (c->object->getBroadphaseHandle())
            w.world->updateSingleAabb(c->object.get());
    }
}

void PhysicsWorld::setColliderDesc(ColliderId id, const ColliderDesc& desc) {
    auto& w = *impl_;
    ColliderRec* c = w.liveCollider(id, __func__);
    if (!c)
        return;
    // Checked before anything is detached, so refused settings leave the collider as it was.
    if (!finite(desc.local) || !desc.scale.isFinite() || !desc.size.isFinite() || !finite(desc.radius) ||
        !finite(desc.height)) {
        LOG_WARN("physics: refused non-finite settings for collider %u", id.index());
        return;
    }
    // Has to run with the old settings still in place, because the shelf files the shape under
    // c.desc's mesh and scale. The new isTrigger then decides which list reattachCollider uses.
    detachCollider(*c);
    c->desc = desc;
    c->desc.local.rotation = c->desc.local.rotation.normalized();
    // A standalone collider or trigger still holds a shape built from the old settings, which
    // insertStandalone would otherwise reuse.
    c->shape.reset();
    c->meshInterface.reset();
    reattachCollider(*c);
}

PhysicsPose PhysicsWorld::colliderWorldPose(ColliderId id) const {
    auto& w = *impl_;
    ColliderRec* c = w.liveCollider(id, __func__);
    if (!c)
        return {};
    // Worked out from the settings rather than the collision object, so it also holds for disabled
    // colliders and solid children, which have none.
    if (BodyRec* b = w.body(c->body))
        return w.objectPose(*b) * c->desc.local;
    return c->desc.local;
}

} // namespace eng
