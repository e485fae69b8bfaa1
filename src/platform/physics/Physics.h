#pragma once
// Scene queries and settings for game code, on the current world's physics.
#include <cmath>
#include <vector>

#include "platform/math/Ray.h"
#include "platform/physics/PhysicsTypes.h"

namespace eng {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vec3 point;
    Vec3 normal;
    float distance = 0.0f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
    int triangleIndex = -1; // mesh colliders only
    Vec2 textureCoord;      // mesh colliders with texture coordinates
    bool hasTextureCoord = false;
    // Mesh colliders: the ray met the triangle from behind (through an
    // opening, onto the inside of the far wall).
    bool backFace = false;
};

class Physics {
  public:
    static bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit = nullptr,
                        float maxDistance = INFINITY, uint32_t layerMask = kDefaultRaycastLayers,
                        bool queryTriggers = false);
    static bool raycast(const Ray& ray, RaycastHit* hit = nullptr, float maxDistance = INFINITY,
                        uint32_t layerMask = kDefaultRaycastLayers, bool queryTriggers = false);
    // Every hit along the ray, nearest first.
    static std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction,
                                              float maxDistance = INFINITY,
                                              uint32_t layerMask = kDefaultRaycastLayers,
                                              bool queryTriggers = false);
    static bool linecast(const Vec3& from, const Vec3& to, RaycastHit* hit = nullptr,
                         uint32_t layerMask = kDefaultRaycastLayers, bool queryTriggers = false);
    static Vec3 gravity();
    static void setGravity(const Vec3& g);
    static void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
};

} // namespace eng
