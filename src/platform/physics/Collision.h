#pragma once
#include <vector>

#include "platform/physics/PhysicsTypes.h"

namespace eng {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

// What a collision callback is told, from the receiving side: the other
// collider, its body and object, the impact's relative velocity and the points.
struct Collision {
    Collider* collider = nullptr;     // the other collider
    Collider* thisCollider = nullptr; // the receiving side's collider
    Rigidbody* rigidbody = nullptr;   // the other collider's body, if any
    GameObject* gameObject = nullptr; // the other collider's object
    Transform* transform = nullptr;
    Vec3 relativeVelocity;              // other side's velocity minus this side's, before the impact
    std::vector<ContactPoint> contacts; // normals point away from the other collider
};

} // namespace eng
