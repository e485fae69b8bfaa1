/*
 * Holds the settings of the collider components and passes changes on to the physics world. A
 * setter checks its value, stores it and calls refresh, which detaches and re-attaches the
 * collider so that PhysicsSystem builds a new description from the current fields. During
 * attachment PhysicsSystem calls describeShape for the shape part and fills in the shared part
 * itself. The reflect functions route property writes through the same setters, so loaded values
 * get the same checks.
 */
#include "platform/physics/Collider.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/geometry/MeshField.h"
#include "platform/geometry/MeshFilter.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

namespace eng {

namespace {

// Fields every collider shape shares.
template <class C> void colliderFields(TypeBuilder<C>& b) {
    // Friction and bounciness share one setter, so each property passes the other's current value
    // back in; otherwise writing one would reset the other.
    b.template property<bool>(
         "enabled", [](const C& c) { return c.enabled(); }, [](C& c, bool v) { c.setEnabled(v); })
        .template property<bool>(
            "isTrigger", [](const C& c) { return c.isTrigger(); }, [](C& c, bool v) { c.setTrigger(v); })
        .template property<Vec3>(
            "center", [](const C& c) { return c.center(); }, [](C& c, const Vec3& v) { c.setCenter(v); })
        .template property<float>(
            "friction", [](const C& c) { return c.friction(); },
            [](C& c, float v) { c.setMaterial(v, c.bounciness()); })
        .template property<float>(
            "bounciness", [](const C& c) { return c.bounciness(); },
            [](C& c, float v) { c.setMaterial(c.friction(), v); })
        .template property<float>(
            "wheelGrip", [](const C& c) { return c.wheelGrip(); }, [](C& c, float v) { c.setWheelGrip(v); });
}

} // namespace

void BoxCollider::reflect(TypeBuilder<BoxCollider>& b) {
    colliderFields(b);
    b.property<Vec3>(
         "size", [](const BoxCollider& c) { return c.size(); },
         [](BoxCollider& c, const Vec3& v) { c.setSize(v); })
        .nonNegative();
}

void SphereCollider::reflect(TypeBuilder<SphereCollider>& b) {
    colliderFields(b);
    b.property<float>(
         "radius", [](const SphereCollider& c) { return c.radius(); },
         [](SphereCollider& c, float v) { c.setRadius(v); })
        .nonNegative();
}

void CapsuleCollider::reflect(TypeBuilder<CapsuleCollider>& b) {
    colliderFields(b);
    b.property<float>(
         "radius", [](const CapsuleCollider& c) { return c.radius(); },
         [](CapsuleCollider& c, float v) { c.setRadius(v); })
        .nonNegative()
        .property<float>(
            "height", [](const CapsuleCollider& c) { return c.height(); },
            [](CapsuleCollider& c, float v) { c.setHeight(v); })
        .nonNegative()
        .property<int>(
            "direction", [](const CapsuleCollider& c) { return c.direction(); },
            [](CapsuleCollider& c, int v) { c.setDirection(v); });
}

void MeshCollider::reflect(TypeBuilder<MeshCollider>& b) {
    colliderFields(b);
    b.property<bool>(
         "convex", [](const MeshCollider& c) { return c.convex(); },
         [](MeshCollider& c, bool v) { c.setConvex(v); })
        .property<MeshPtr>(
            "sharedMesh", [](const MeshCollider& c) { return c.sharedMesh(); },
            [](MeshCollider& c, const MeshPtr& m) { c.setSharedMesh(m); });
}

void Collider::awake() {}
void Collider::onEnable() {
    PhysicsSystem::of(world()).attachCollider(*this);
}
void Collider::onDisable() {
    // detachCollider clears both system_ and id_, so when onDestroy follows onDisable its own call
    // is skipped.
    if (system_ && id_ != kNoPhysicsId)
        system_->detachCollider(*this);
}
void Collider::onDestroy() {
    if (system_ && id_ != kNoPhysicsId)
        system_->detachCollider(*this);
}

void Collider::refresh() {
    // Kept in a local because detachCollider sets system_ to null before the attach needs it. A
    // collider that is not attached returns early; its stored fields are read when onEnable
    // attaches it.
    PhysicsSystem* s = system_;
    if (!s || id_ == kNoPhysicsId)
        return;
    s->detachCollider(*this);
    s->attachCollider(*this);
}

void Collider::setTrigger(bool on) {
    if (isTrigger_ == on)
        return;
    isTrigger_ = on;
    refresh();
}
void Collider::setCenter(const Vec3& c) {
    // A NaN or infinity here would spread through transformPoint into the collider's pose, so the
    // old centre stays.
    if (!c.isFinite()) {
        LOG_WARN("physics: refused a non-finite collider centre on '%s'", gameObject()->path().c_str());
        return;
    }
    center_ = c;
    refresh();
}
void Collider::setMaterial(float friction, float bounciness) {
    // One bad argument rejects the pair: a NaN friction with a bounciness of 0.5 changes neither.
    // Finite values are limited instead, so a friction of -1 is stored as 0.
    if (!std::isfinite(friction) || !std::isfinite(bounciness))
        return;
    friction_ = std::fmax(0.0f, friction);
    bounciness_ = mathf::clamp01(bounciness);
    refresh();
}
void Collider::setWheelGrip(float g) {
    if (!std::isfinite(g))
        return;
    wheelGrip_ = std::fmax(0.0f, g);
    refresh();
}

Rigidbody* Collider::attachedRigidbody() const {
    // Null for a static collider as well as for one that is not attached. The body is looked up by
    // id on each call, so no Rigidbody pointer is kept here.
    if (!system_ || body_ == kNoPhysicsId)
        return nullptr;
    return system_->rigidbodyFor(body_);
}

void BoxCollider::setSize(const Vec3& s) {
    if (!s.isFinite())
        return;
    size_ = s;
    refresh();
}
// Sets only the shape fields; scale, layer, material and pose are added by
// PhysicsSystem::attachCollider.
void BoxCollider::describeShape(ColliderDesc& d) const {
    d.shape = ColliderShape::Box;
    d.size = size_;
}

void SphereCollider::setRadius(float r) {
    if (!std::isfinite(r))
        return;
    radius_ = r;
    refresh();
}
void SphereCollider::describeShape(ColliderDesc& d) const {
    d.shape = ColliderShape::Sphere;
    d.radius = radius_;
}

void CapsuleCollider::setRadius(float r) {
    if (!std::isfinite(r))
        return;
    radius_ = r;
    refresh();
}
void CapsuleCollider::setHeight(float h) {
    if (!std::isfinite(h))
        return;
    height_ = h;
    refresh();
}
void CapsuleCollider::setDirection(int axis) {
    // Out-of-range axes are pulled to the nearest valid one, so 5 becomes 2 (Z) and -1 becomes 0
    // (X).
    direction_ = mathf::clamp(axis, 0, 2);
    refresh();
}
void CapsuleCollider::describeShape(ColliderDesc& d) const {
    d.shape = ColliderShape::Capsule;
    d.radius = radius_;
    d.height = height_;
    d.direction = direction_;
}

void MeshCollider::awake() {
    Collider::awake();
    // A mesh set before awake wins over the MeshFilter's. The filter is read here once, so a mesh
    // it is given later has to come in through setSharedMesh.
    if (!mesh_)
        if (auto* mf = getComponent<MeshFilter>())
            mesh_ = mf->mesh;
}
void MeshCollider::setSharedMesh(MeshPtr m) {
    mesh_ = std::move(m);
    refresh();
}
void MeshCollider::setConvex(bool c) {
    if (convex_ == c)
        return;
    convex_ = c;
    refresh();
}
void MeshCollider::describeShape(ColliderDesc& d) const {
    d.shape = ColliderShape::Mesh;
    d.convex = convex_;
    // Without geometry the description keeps the Mesh shape but carries a null mesh.
    if (!mesh_ || mesh_->empty()) {
        d.mesh.reset();
        return;
    }
    // Copying geometry is costly and each refresh comes through here, so a change of centre or
    // friction reuses the cached copy. Another mesh or another version rebuilds it, but only when
    // the collider is next attached; a version change alone triggers nothing.
    if (!cache_ || cachedFrom_ != mesh_.get() || cachedVersion_ != mesh_->version()) {
        // A new object is made instead of refilling the old one, because earlier descriptions
        // share ownership of that one.
        auto m = std::make_shared<PhysicsMesh>();
        m->vertices = mesh_->vertices();
        m->indices = mesh_->indices();
        // Texture coordinates are taken only when there is exactly one per vertex, so a vertex
        // index is also valid in uvs; otherwise uvs stays empty.
        if (mesh_->uv().size() == m->vertices.size())
            m->uvs = mesh_->uv();
        cache_ = std::move(m);
        cachedFrom_ = mesh_.get();
        cachedVersion_ = mesh_->version();
    }
    d.mesh = cache_;
}

} // namespace eng
