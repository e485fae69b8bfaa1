/*
 * Keeps an object's placement as position, rotation and scale relative to its parent, and derives
 * world values on demand. Setters write the local values and mark the subtree dirty; the world
 * matrix is rebuilt at the next read, parents first. World setters convert into the parent's space
 * before storing. Reparenting and sibling order edit the parent's child list, which must stay in
 * step with the parent pointer.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace eng {

// "position" and "rotation" are world values, the "local" names are relative to the parent. Writes
// go through the setters so that the subtree is marked dirty.
void Transform::reflect(TypeBuilder<Transform>& b) {
    b.property<Vec3>(
        "position", [](const Transform& t) { return t.position(); },
        [](Transform& t, const Vec3& v) { t.setPosition(v); });
    b.property<Vec3>(
        "rotation", [](const Transform& t) { return t.eulerAngles(); },
        [](Transform& t, const Vec3& v) { t.setEulerAngles(v); });
    b.property<Vec3>(
        "localPosition", [](const Transform& t) { return t.localPosition(); },
        [](Transform& t, const Vec3& v) { t.setLocalPosition(v); });
    b.property<Vec3>(
        "localEulerAngles", [](const Transform& t) { return t.localEulerAngles(); },
        [](Transform& t, const Vec3& v) { t.setLocalEulerAngles(v); });
    b.property<Vec3>(
        "localScale", [](const Transform& t) { return t.localScale(); },
        [](Transform& t, const Vec3& v) { t.setLocalScale(v); });
}

// The walk stops at a child that is already dirty, raising only its version: reading a matrix
// cleans the parents first, so nothing below a dirty transform is left clean.
void Transform::markDirty() {
    dirty_ = true;
    ++version_;
    for (Transform* c : children_)
        if (!c->dirty_)
            c->markDirty();
        else
            ++c->version_;
}

void Transform::setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    markDirty();
}
void Transform::setLocalRotation(const Quat& q) {
    // Normalized on every write so that repeated small turns do not let rounding errors build up
    // into a scaling.
    localRotation_ = q.normalized();
    markDirty();
}
void Transform::setLocalScale(const Vec3& s) {
    localScale_ = s;
    markDirty();
}

const Mat4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        dirty_ = false;
    }
    return world_;
}

Vec3 Transform::position() const {
    // A root's matrix holds its position as it is: no need to build it.
    if (!parent_)
        return localPosition_;
    const Mat4& m = localToWorldMatrix();
    // Elements 12 to 14 hold the translation of the matrix.
    return {m.m[12], m.m[13], m.m[14]};
}
// Multiplies the local rotations up the parents instead of taking them from the matrix, where
// scale is mixed in.
Quat Transform::rotation() const {
    Quat q = localRotation_;
    for (Transform* p = parent_; p; p = p->parent_)
        q = p->localRotation_ * q;
    return q;
}
// Multiplies the scales axis by axis and ignores rotation, so it is only approximate under a
// rotated child of an unevenly scaled parent.
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (Transform* p = parent_; p; p = p->parent_)
        s = Vec3::scale(p->localScale_, s);
    return s;
}

void Transform::setPosition(const Vec3& p) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}
void Transform::setRotation(const Quat& q) {
    setLocalRotation(parent_ ? parent_->rotation().inverse() * q : q);
}
// Both values are written before a single markDirty, which saves a second walk over the subtree.
void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
    if (parent_) {
        localPosition_ = parent_->inverseTransformPoint(p);
        localRotation_ = (parent_->rotation().inverse() * q).normalized();
    } else {
        localPosition_ = p;
        localRotation_ = q.normalized();
    }
    markDirty();
}

// Climbs from this transform to the frame, applying each local placement, and at the frame applies
// only its scale. With a frame of scale 2 and this transform unrotated at (1,0,0) in it, the point
// (1,0,0) becomes (2,0,0) and then (4,0,0). If the climb never meets the frame, the world
// placement is used.
Vec3 Transform::pointIn(const Transform& frame, const Vec3& localPoint) const {
    Vec3 v = localPoint;
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &frame)
            return Vec3::scale(t->localScale_, v);
        v = t->localPosition_ + t->localRotation_ * Vec3::scale(t->localScale_, v);
    }
    return frame.rotation().inverse() * (transformPoint(localPoint) - frame.position());
}

void Transform::setPoseIn(const Transform& frame, const Vec3& p, const Quat& q) {
    // The parent's pose in the frame; scaled parents go through the world.
    const Vec3 one{1, 1, 1};
    Vec3 at{};
    Quat turn = Quat::identity();
    const Transform* t = parent_;
    // Collects the parent's position and turn within the frame, stopping early at a scale other
    // than exactly one.
    for (; t && t != &frame && t->localScale_ == one; t = t->parent_) {
        at = t->localPosition_ + t->localRotation_ * at;
        turn = t->localRotation_ * turn;
    }
    if (t != &frame || !(frame.localScale_ == one)) {
        Quat r = frame.rotation();
        setPositionAndRotation(frame.position() + r * p, r * q);
        return;
    }
    Quat back = turn.inverse();
    // Undoes the parent's pose: with an unrotated parent at (1,0,0) in the frame, a wanted
    // position of (3,0,0) is stored as (2,0,0).
    localPosition_ = back * (p - at);
    localRotation_ = (back * q).normalized();
    markDirty();
}

Vec3 Transform::transformPoint(const Vec3& p) const {
    return localToWorldMatrix().multiplyPoint3x4(p);
}
namespace {
// A car's wheels and parts are placed one after another under the same
// parent: its inverse is worked out once for the run of them. Keyed by the
// matrix itself, so no change of placement can leave it stale.
const Mat4& inverseOf(const Mat4& m) {
    // The result refers to this thread's single cached inverse, which the next call with a
    // different matrix overwrites; use or copy it at once.
    thread_local Mat4 of, inverse;
    thread_local bool valid = false;
    if (!valid || std::memcmp(of.m, m.m, sizeof m.m) != 0) {
        of = m;
        inverse = m.inverse();
        valid = true;
    }
    return inverse;
}
} // namespace

Mat4 Transform::worldToLocalMatrix() const {
    return inverseOf(localToWorldMatrix());
}
Vec3 Transform::inverseTransformPoint(const Vec3& p) const {
    return inverseOf(localToWorldMatrix()).multiplyPoint3x4(p);
}

void Transform::translate(const Vec3& d, Space space) {
    if (space == Space::Self)
        setPosition(position() + transformDirection(d));
    else
        setPosition(position() + d);
}
// Multiplying on the right turns about the transform's own axes, on the left about the world's.
void Transform::rotate(const Vec3& e, Space space) {
    Quat q = Quat::euler(e);
    if (space == Space::Self)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}
void Transform::rotate(const Vec3& axis, float deg, Space space) {
    if (space == Space::Self)
        setLocalRotation(localRotation_ * Quat::angleAxis(deg, axis));
    else
        setRotation(Quat::angleAxis(deg, axis) * rotation());
}
void Transform::rotateAround(const Vec3& point, const Vec3& axis, float deg) {
    Quat q = Quat::angleAxis(deg, axis);
    // Turns the offset from the point: at (1,0,0), half a turn about the up axis through the
    // origin leads to (-1,0,0).
    Vec3 pos = point + q * (position() - point);
    setPositionAndRotation(pos, q * rotation());
}
void Transform::lookAt(const Vec3& target, const Vec3& up) {
    Vec3 dir = target - position();
    // A target closer than about a millionth of a unit gives no usable direction, so the rotation
    // is left alone.
    if (dir.sqrMagnitude() < 1e-12f)
        return;
    setRotation(Quat::lookRotation(dir, up));
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    // Refuses a parent from this transform's own subtree: that would close a loop and the walks up
    // the parents would never end.
    if (parent == parent_ || parent == this || (parent && parent->isChildOf(this)))
        return;
    world().lookupsChanged();
    // The world placement and active state must be read before the parent pointer changes, as they
    // depend on the old parents.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    bool wasActive = gameObject()->activeInHierarchy();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_)
        parent_->children_.push_back(this);
    if (worldPositionStays) {
        if (parent_) {
            localPosition_ = parent_->inverseTransformPoint(wp);
            localRotation_ = (parent_->rotation().inverse() * wr).normalized();
            Vec3 ps = parent_->lossyScale();
            // A world scale of 6 under a parent scale of 2 is stored as 3. Where the parent's
            // scale is zero the world scale is stored as it is, avoiding a division by zero.
            localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                           ps.z != 0 ? ws.z / ps.z : ws.z};
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    // Needed even when the local values were kept, because the new parent changes the world
    // placement.
    markDirty();
    bool nowActive = gameObject()->activeInHierarchy();
    if (wasActive != nowActive)
        world().activeChanged(*gameObject(), nowActive);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return const_cast<Transform*>(t);
}

// A root reports 0, so the index does not tell roots apart.
int Transform::siblingIndex() const {
    if (!parent_)
        return 0;
    auto& s = parent_->children_;
    return int(std::find(s.begin(), s.end(), this) - s.begin());
}
void Transform::setSiblingIndex(int index) {
    if (!parent_)
        return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // The index counts places in the list without this transform: moving A to 1 in A, B, C gives
    // B, A, C. Clamping turns negative or too large values into the first or last place.
    index = std::clamp(index, 0, int(s.size()));
    s.insert(s.begin() + index, this);
}
void Transform::setAsLastSibling() {
    // The child count is one past the last place once this transform is taken out, and the clamp
    // brings it back: 3 becomes 2 among three children.
    setSiblingIndex(parent_ ? int(parent_->children_.size()) : 0);
}

// Follows the path one name at a time, taking the first child with that name that is not
// destroyed. It does not go back to try a second child of the same name if the rest of the path
// fails. An empty path gives this transform, and "A/" gives the same as "A".
Transform* Transform::find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject()->name() == part && !c->gameObject()->destroyed()) {
                next = c;
                break;
            }
        if (!next)
            return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

// A transform counts as a child of itself, since the walk starts here.
bool Transform::isChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other)
            return true;
    return false;
}

} // namespace eng
