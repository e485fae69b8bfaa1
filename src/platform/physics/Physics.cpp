/*
 * Answers scene queries and changes global physics settings through static calls on the current
 * world. Each call looks up that world's PhysicsSystem, forwards to its physics world and, for
 * queries, turns the id-based hits into component pointers. With no current world, queries report
 * no hit, gravity reads as a default and setters do nothing.
 */
#include "platform/physics/Physics.h"

#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"

namespace eng {

namespace {

// Looked up on every call rather than kept, so a change of current world takes effect at once.
// PhysicsSystem::of creates the system if the world has none yet.
PhysicsSystem* currentSystem() {
    World* w = World::current();
    return w ? &PhysicsSystem::of(*w) : nullptr;
}

// Ids become pointers through the system's tables, and an id that is not found gives null. The
// transform is the collider's own, not that of its rigidbody, and is null when the collider is.
RaycastHit convert(const PhysicsSystem& s, const PhysicsRayHit& h) {
    RaycastHit out;
    out.point = h.point;
    out.normal = h.normal;
    out.distance = h.distance;
    out.collider = s.colliderFor(h.collider);
    out.rigidbody = s.rigidbodyFor(h.body);
    out.transform = out.collider ? out.collider->transform() : nullptr;
    out.triangleIndex = h.triangleIndex;
    out.textureCoord = h.textureCoord;
    out.hasTextureCoord = h.hasTextureCoord;
    out.backFace = h.backFace;
    return out;
}

// The world does not take an unbounded ray; a long one is plenty for any scene.
constexpr float kLongestRay = 1e5f;

} // namespace

bool Physics::raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance,
                      uint32_t layerMask, bool queryTriggers) {
    PhysicsSystem* s = currentSystem();
    if (!s)
        return false;
    PhysicsRayHit h;
    // The default maxDistance is infinity, which fmin cuts to 1e5; a shorter limit such as 50
    // passes unchanged.
    if (!s->physics().raycast(origin, direction, std::fmin(maxDistance, kLongestRay), &h, layerMask,
                              queryTriggers))
        return false;
    // The caller may pass null to ask only whether something was hit. On a miss the function has
    // already returned, so *hit keeps its former contents.
    if (hit)
        *hit = convert(*s, h);
    return true;
}

bool Physics::raycast(const Ray& ray, RaycastHit* hit, float maxDistance, uint32_t layerMask,
                      bool queryTriggers) {
    return raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, queryTriggers);
}

std::vector<RaycastHit> Physics::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            uint32_t layerMask, bool queryTriggers) {
    std::vector<RaycastHit> out;
    PhysicsSystem* s = currentSystem();
    if (!s)
        return out;
    for (const PhysicsRayHit& h : s->physics().raycastAll(
             origin, direction, std::fmin(maxDistance, kLongestRay), layerMask, queryTriggers))
        out.push_back(convert(*s, h));
    return out;
}

bool Physics::linecast(const Vec3& from, const Vec3& to, RaycastHit* hit, uint32_t layerMask,
                       bool queryTriggers) {
    PhysicsSystem* s = currentSystem();
    if (!s)
        return false;
    PhysicsRayHit h;
    if (!s->physics().linecast(from, to, &h, layerMask, queryTriggers))
        return false;
    if (hit)
        *hit = convert(*s, h);
    return true;
}

Vec3 Physics::gravity() {
    PhysicsSystem* s = currentSystem();
    return s ? s->physics().gravity() : Vec3{0, -9.81f, 0};
}

void Physics::setGravity(const Vec3& g) {
    if (PhysicsSystem* s = currentSystem())
        s->physics().setGravity(g);
}

void Physics::ignoreLayerCollision(int a, int b, bool ignore) {
    // The meaning is turned round here: the physics world is told whether two layers collide, the
    // caller says whether to ignore them.
    if (PhysicsSystem* s = currentSystem())
        s->physics().setLayerCollision(a, b, !ignore);
}

} // namespace eng
