#pragma once
// Collider components. A collider belongs to the nearest Rigidbody above it
// (or on its own object); without one it is static.
#include "platform/core/Component.h"
#include "platform/geometry/Mesh.h"
#include "platform/physics/PhysicsTypes.h"

namespace eng {

class Rigidbody;
class PhysicsSystem;
template <class C> class TypeBuilder;

class Collider : public Component {
  public:
    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool on);
    Vec3 center() const { return center_; }
    void setCenter(const Vec3& c);
    float friction() const { return friction_; }
    float bounciness() const { return bounciness_; }
    void setMaterial(float friction, float bounciness);
    // Tyre grip factor for wheels driving on this collider.
    float wheelGrip() const { return wheelGrip_; }
    void setWheelGrip(float g);

    Rigidbody* attachedRigidbody() const;
    ColliderId colliderId() const { return id_; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // The shape part of the physics description (size, radius, mesh).
    virtual void describeShape(ColliderDesc& d) const = 0;
    // Re-sends the settings after a field changed.
    void refresh();

  protected:
    bool isTrigger_ = false;
    Vec3 center_;
    float friction_ = 0.6f;
    float bounciness_ = 0.0f;
    float wheelGrip_ = 1.0f;

  private:
    friend class PhysicsSystem;
    ColliderId id_ = kNoPhysicsId;
    BodyId body_ = kNoPhysicsId;
    PhysicsSystem* system_ = nullptr;
};

class BoxCollider : public Collider {
  public:
    static void reflect(TypeBuilder<BoxCollider>& b);
    Vec3 size() const { return size_; }
    void setSize(const Vec3& s);
    void describeShape(ColliderDesc& d) const override;

  private:
    Vec3 size_{1, 1, 1};
};

class SphereCollider : public Collider {
  public:
    static void reflect(TypeBuilder<SphereCollider>& b);
    float radius() const { return radius_; }
    void setRadius(float r);
    void describeShape(ColliderDesc& d) const override;

  private:
    float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
  public:
    static void reflect(TypeBuilder<CapsuleCollider>& b);
    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }
    void setHeight(float h);
    int direction() const { return direction_; } // 0 X, 1 Y, 2 Z
    void setDirection(int axis);
    void describeShape(ColliderDesc& d) const override;

  private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

// Takes its object's MeshFilter mesh unless one is set. Convex (a hull) on a
// moving body; ray hits on it report the triangle and texture coordinate.
class MeshCollider : public Collider {
  public:
    static void reflect(TypeBuilder<MeshCollider>& b);
    const MeshPtr& sharedMesh() const { return mesh_; }
    void setSharedMesh(MeshPtr m);
    bool convex() const { return convex_; }
    void setConvex(bool c);
    void awake() override;
    void describeShape(ColliderDesc& d) const override;

  private:
    MeshPtr mesh_;
    bool convex_ = false;
    mutable std::shared_ptr<PhysicsMesh> cache_;
    mutable const Mesh* cachedFrom_ = nullptr;
    mutable uint32_t cachedVersion_ = 0;
};

} // namespace eng
