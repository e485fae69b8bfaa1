/*
 * Registers the physics component types and the two wheel setting records with a Registry, so they
 * can be found by name. The once check lets several callers ask for this while the registration
 * itself runs a single time per registry.
 */
#include "platform/physics/PhysicsRegister.h"

#include "platform/core/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace eng {

void registerPhysics(Registry& r) {
    if (!r.once("physics"))
        return;
    // The records keep the names scene files have always used for them.
    reflectRecord<SuspensionSpring>(r, "JointSpring");
    reflectRecord<FrictionCurve>(r, "WheelFrictionCurve");
    ENG_REFLECT(r, Rigidbody);
    ENG_REFLECT(r, BoxCollider);
    ENG_REFLECT(r, SphereCollider);
    ENG_REFLECT(r, CapsuleCollider);
    ENG_REFLECT(r, MeshCollider);
    ENG_REFLECT(r, WheelCollider);
    ENG_REFLECT(r, ConfigurableJoint);
}

} // namespace eng
