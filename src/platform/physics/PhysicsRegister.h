#pragma once

namespace eng {
class Registry;
// Rigidbody, the colliders, WheelCollider and ConfigurableJoint under their scene-file names.
void registerPhysics(Registry& r);
} // namespace eng
