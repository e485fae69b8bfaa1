#pragma once
// Plain data shared by the physics world, the wheel model and the physics components.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Transform.h" // Space
#include "platform/math/Math.h"

namespace eng {

// Slots are reused: a handle to a destroyed object is stale, and the world
// refuses it (with a log line) instead of acting on whatever took its slot.
using BodyId = Handle<struct BodyTag>;
using ColliderId = Handle<struct ColliderTag>;
using JointId = Handle<struct JointTag>;
using WheelId = Handle<struct WheelTag>;
inline constexpr NullHandle kNoPhysicsId{};

inline constexpr int kPhysicsLayerCount = 32;
inline constexpr uint32_t kAllLayers = 0xffffffffu;
// Layer 2 is skipped by ray casts unless a mask names it.
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };
enum class ColliderShape { Box, Sphere, Capsule, Mesh };

struct PhysicsPose {
    Vec3 position;
    Quat rotation;
    Vec3 transformPoint(const Vec3& p) const { return position + rotation * p; }
    Vec3 inverseTransformPoint(const Vec3& p) const { return rotation.inverse() * (p - position); }
    PhysicsPose operator*(const PhysicsPose& local) const {
        return {transformPoint(local.position), (rotation * local.rotation).normalized()};
    }
    PhysicsPose inverse() const {
        Quat inv = rotation.inverse();
        return {inv * -position, inv};
    }
};

// Triangle soup in the collider's own frame; uvs are optional (one per vertex).
struct PhysicsMesh {
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;
    std::vector<Vec2> uvs;
    size_t triangleCount() const { return indices.size() / 3; }
};

struct ColliderDesc {
    ColliderShape shape = ColliderShape::Box;
    // Pose of the shape in the owner's frame (a body's object frame, or the world for a static one).
    PhysicsPose local;
    Vec3 scale{1, 1, 1}; // baked into the shape
    Vec3 size{1, 1, 1};  // box
    float radius = 0.5f; // sphere, capsule
    float height = 2.0f; // capsule, caps included
    int direction = 1;   // capsule axis: 0 X, 1 Y, 2 Z
    std::shared_ptr<const PhysicsMesh> mesh;
    bool convex = false; // mesh as a convex hull (always so on a dynamic body)
    bool isTrigger = false;
    float friction = 0.6f;
    float bounciness = 0.0f;
    float wheelGrip = 1.0f; // scales tyre friction of wheels touching this collider
    int layer = 0;
    void* user = nullptr; // owner back pointer for the component layer
};

struct BodyDesc {
    PhysicsPose pose; // the owning object's pose
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool isKinematic = false;
    bool useGravity = true;
    bool autoCenterOfMass = true;
    Vec3 centerOfMass; // object frame; used when autoCenterOfMass is false
    bool freezeRotationX = false, freezeRotationY = false, freezeRotationZ = false;
    bool freezePositionX = false, freezePositionY = false, freezePositionZ = false;
    bool allowSleep = true;
    void* user = nullptr;
};

struct PhysicsRayHit {
    Vec3 point;
    Vec3 normal;
    float distance = 0.0f;
    ColliderId collider = kNoPhysicsId;
    BodyId body = kNoPhysicsId;
    int triangleIndex = -1;
    Vec2 textureCoord;
    bool hasTextureCoord = false;
    bool backFace = false;
};

struct ContactPoint {
    Vec3 point;
    Vec3 normal; // pushes collider `a` of the event away from `b`
    float separation = 0.0f;
};

enum class PhysicsEventType {
    TriggerEnter,
    TriggerStay,
    TriggerExit,
    CollisionEnter,
    CollisionStay,
    CollisionExit
};

struct PhysicsEvent {
    PhysicsEventType type = PhysicsEventType::TriggerEnter;
    ColliderId a = kNoPhysicsId, b = kNoPhysicsId;
    BodyId bodyA = kNoPhysicsId, bodyB = kNoPhysicsId;
    Vec3 relativeVelocity; // velocity of a minus velocity of b at the contact, before the step's solve
    std::vector<ContactPoint> contacts;
};

struct JointDesc {
    BodyId bodyA = kNoPhysicsId;
    BodyId bodyB = kNoPhysicsId; // none: pinned to the world
    Vec3 anchorA;                // in A's object frame
    Vec3 anchorB;                // in B's object frame (world position without B)
    bool autoAnchorB = true;     // take anchorB from where anchorA is at creation
    bool enableCollision = false;
    // Angular limits in degrees about A's axes; lower > upper leaves the axis free,
    // lower == upper locks it.
    Vec3 angularLower{-180, -180, -180};
    Vec3 angularUpper{180, 180, 180};
    bool lockLinear = true; // a ball joint
};

} // namespace eng
