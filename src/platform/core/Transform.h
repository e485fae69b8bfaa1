#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace eng {

enum class Space { Self, World };

class Transform : public Component {
  public:
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalPosition(const Vec3& p);
    void setLocalRotation(const Quat& q);
    void setLocalScale(const Vec3& s);
    void setLocalEulerAngles(const Vec3& e) { setLocalRotation(Quat::euler(e)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    void setEulerAngles(const Vec3& e) { setRotation(Quat::euler(e)); }
    void setPositionAndRotation(const Vec3& p, const Quat& q);
    // Placement relative to a transform above this one: its position and
    // rotation, its scale applied as to its children. Worked down the parents
    // rather than through the world, so a pose fixed on a moving body stays
    // fixed to the last bit. Go through the world when `frame` is not above.
    Vec3 pointIn(const Transform& frame, const Vec3& localPoint) const;
    void setPoseIn(const Transform& frame, const Vec3& p, const Quat& q);

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    void setForward(const Vec3& f) { setRotation(Quat::lookRotation(f, Vec3::up())); }

    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    Vec3 transformPoint(const Vec3& p) const;
    Vec3 inverseTransformPoint(const Vec3& p) const;
    Vec3 transformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 inverseTransformDirection(const Vec3& d) const { return rotation().inverse() * d; }
    Vec3 transformVector(const Vec3& v) const { return localToWorldMatrix().multiplyVector(v); }
    Vec3 inverseTransformVector(const Vec3& v) const { return worldToLocalMatrix().multiplyVector(v); }

    void translate(const Vec3& d, Space space = Space::Self);
    void rotate(const Vec3& eulerDeg, Space space = Space::Self);
    void rotate(const Vec3& axis, float deg, Space space = Space::Self);
    void rotateAround(const Vec3& point, const Vec3& axis, float deg);
    void lookAt(const Vec3& target, const Vec3& up = Vec3::up());
    void lookAt(const Transform& target, const Vec3& up = Vec3::up()) { lookAt(target.position(), up); }

    Transform* parent() const { return parent_; }
    // Keeps the world placement unless told not to.
    void setParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const { return int(children_.size()); }
    Transform* getChild(int i) const { return children_.at(size_t(i)); }
    const std::vector<Transform*>& children() const { return children_; }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsLastSibling();
    void setAsFirstSibling() { setSiblingIndex(0); }
    // Direct child by name, or a path "A/B" below this transform.
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform* other) const;
    // Depth-first walk: this transform, then each child's subtree in order.
    template <class F> void walk(F&& f) {
        f(*this);
        for (size_t i = 0; i < children_.size(); ++i)
            children_[i]->walk(f);
    }
    // Bumped whenever this transform's world placement may have changed.
    unsigned version() const { return version_; }

    static void reflect(TypeBuilder<Transform>& b);

  private:
    friend class World;
    void markDirty();
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable Mat4 world_;
    mutable bool dirty_ = true;
    unsigned version_ = 0;
};

} // namespace eng
