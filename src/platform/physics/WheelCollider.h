#pragma once
// A wheel of the wheel model on the nearest Rigidbody above it. Fields are
// read at every physics step, so they can be changed at any time.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/physics/WheelModel.h"

namespace eng {

class Collider;
class Rigidbody;
class PhysicsSystem;
template <class C> class TypeBuilder;

struct WheelHit {
    Collider* collider = nullptr;
    Vec3 point;
    Vec3 normal;
    Vec3 forwardDir;
    Vec3 sidewaysDir;
    float force = 0.0f;
    float forwardSlip = 0.0f;
    float sidewaysSlip = 0.0f;
};

class WheelCollider : public Component {
  public:
    static void reflect(TypeBuilder<WheelCollider>& b);

    float radius = 0.5f;
    float mass = 20.0f;
    float suspensionDistance = 0.3f;
    float forceAppPointDistance = 0.0f;
    float wheelDampingRate = 0.25f;
    Vec3 center;
    SuspensionSpring suspensionSpring;
    FrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    FrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    float motorTorque = 0.0f;
    float brakeTorque = 0.0f;
    float steerAngle = 0.0f;

    float rpm() const;
    bool isGrounded() const;
    // Wheel centre and rotation (steer and spin), interpolated like its body.
    void getWorldPose(Vec3& pos, Quat& rot) const;
    // Puts a wheel mesh at that pose, worked out in the body's frame: no round
    // trip through the world, and a mesh at rest on its car stays put.
    void placeMesh(Transform& mesh) const;
    bool getGroundHit(WheelHit& hit) const;
    Rigidbody* attachedRigidbody() const;
    WheelId wheelId() const { return id_; }

    void onEnable() override;
    void onDisable() override;

  private:
    friend class PhysicsSystem;
    WheelId id_ = kNoPhysicsId;
    BodyId body_ = kNoPhysicsId;
    PhysicsSystem* system_ = nullptr;
    // The body above as last bound, while it still is that body: drawing and
    // syncing reach it without a lookup.
    Ref<Rigidbody> rb_;
    Rigidbody* boundBody() const;
    // The collider last stood on: a wheel stays on one for many steps.
    mutable ColliderId groundId_ = kNoPhysicsId;
    mutable Ref<Collider> ground_;
    // When the body above was last looked for: the world's lookup version and
    // the system's body count of changes.
    unsigned long long boundLookup_ = 0, boundBodies_ = ~0ull;
    // What the wheel mesh was last placed from, and the mesh's version after:
    // a standing car's wheels are not placed again. The version moves when the
    // mesh or anything above it moves, so no other change can leave it stale.
    struct Placed {
        const Transform* mesh = nullptr;
        const Transform* frame = nullptr; // the body's, which need not be above the mesh
        unsigned version = 0, frameVersion = 0;
        struct Inputs {
            float alpha = 0, steer = 0, length = 0, prevLength = 0, spin = 0, prevSpin = 0;
            Vec3 center;
            bool operator==(const Inputs&) const = default;
            static Inputs of(const WheelState& s, float alpha) {
                return {alpha,       s.steerAngle,    s.suspensionLength, s.prevSuspensionLength,
                        s.spinAngle, s.prevSpinAngle, s.settings.center};
            }
        } inputs;
    };
    mutable Placed placed_;
};

} // namespace eng
