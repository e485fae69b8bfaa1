#include "platform/physics/PhysicsRegister.h"

#include "platform/core/Registry.h"
#include "platform/geometry/MeshField.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace eng {

namespace {

template <class C> void colliderFields(TypeBuilder<C>& b) {
    b.template property<bool>(
         "enabled", [](const C& c) { return c.enabled(); }, [](C& c, bool v) { c.setEnabled(v); })
        .template property<bool>(
            "isTrigger", [](const C& c) { return c.isTrigger(); }, [](C& c, bool v) { c.setTrigger(v); })
        .template property<Vec3>(
            "center", [](const C& c) { return c.center(); }, [](C& c, const Vec3& v) { c.setCenter(v); })
        .template property<float>(
            "friction", [](const C& c) { return c.friction(); },
            [](C& c, float v) { c.setMaterial(v, c.bounciness()); })
        .template property<float>(
            "bounciness", [](const C& c) { return c.bounciness(); },
            [](C& c, float v) { c.setMaterial(c.friction(), v); })
        .template property<float>(
            "wheelGrip", [](const C& c) { return c.wheelGrip(); }, [](C& c, float v) { c.setWheelGrip(v); });
}

template <class C, class T> auto readOnly(const char* name) {
    return [name](C&, const T&) { throw FieldError(std::string(name) + " is read-only"); };
}

} // namespace

void registerPhysics(Registry& r) {
    if (!r.once("physics"))
        return;
    r.record<SuspensionSpring>("JointSpring")
        .field("spring", &SuspensionSpring::spring)
        .field("damper", &SuspensionSpring::damper)
        .field("targetPosition", &SuspensionSpring::targetPosition);
    r.record<FrictionCurve>("WheelFrictionCurve")
        .field("extremumSlip", &FrictionCurve::extremumSlip)
        .field("extremumValue", &FrictionCurve::extremumValue)
        .field("asymptoteSlip", &FrictionCurve::asymptoteSlip)
        .field("asymptoteValue", &FrictionCurve::asymptoteValue)
        .field("stiffness", &FrictionCurve::stiffness);

    r.add<Rigidbody>("Rigidbody")
        .property<float>(
            "mass", [](const Rigidbody& b) { return b.mass(); }, [](Rigidbody& b, float v) { b.setMass(v); })
        .property<float>(
            "drag", [](const Rigidbody& b) { return b.drag(); }, [](Rigidbody& b, float v) { b.setDrag(v); })
        .property<float>(
            "angularDrag", [](const Rigidbody& b) { return b.angularDrag(); },
            [](Rigidbody& b, float v) { b.setAngularDrag(v); })
        .property<Vec3>(
            "velocity", [](const Rigidbody& b) { return b.velocity(); },
            [](Rigidbody& b, const Vec3& v) { b.setVelocity(v); })
        .property<Vec3>(
            "angularVelocity", [](const Rigidbody& b) { return b.angularVelocity(); },
            [](Rigidbody& b, const Vec3& v) { b.setAngularVelocity(v); })
        .property<Vec3>(
            "centerOfMass", [](const Rigidbody& b) { return b.centerOfMass(); },
            [](Rigidbody& b, const Vec3& v) { b.setCenterOfMass(v); })
        .property<bool>(
            "isKinematic", [](const Rigidbody& b) { return b.isKinematic(); },
            [](Rigidbody& b, bool v) { b.setKinematic(v); })
        .property<bool>(
            "useGravity", [](const Rigidbody& b) { return b.useGravity(); },
            [](Rigidbody& b, bool v) { b.setUseGravity(v); })
        .property<bool>(
            "interpolate", [](const Rigidbody& b) { return b.interpolate(); },
            [](Rigidbody& b, bool v) { b.setInterpolate(v); })
        .property<bool>(
            "freezeRotation", [](const Rigidbody& b) { return b.freezeRotation(); },
            [](Rigidbody& b, bool v) { b.setFreezeRotation(v); })
        .op("WakeUp", &Rigidbody::wakeUp)
        .op("Sleep", &Rigidbody::sleep);

    {
        auto b = r.add<BoxCollider>("BoxCollider");
        colliderFields(b);
        b.property<Vec3>(
            "size", [](const BoxCollider& c) { return c.size(); },
            [](BoxCollider& c, const Vec3& v) { c.setSize(v); });
    }
    {
        auto b = r.add<SphereCollider>("SphereCollider");
        colliderFields(b);
        b.property<float>(
            "radius", [](const SphereCollider& c) { return c.radius(); },
            [](SphereCollider& c, float v) { c.setRadius(v); });
    }
    {
        auto b = r.add<CapsuleCollider>("CapsuleCollider");
        colliderFields(b);
        b.property<float>(
             "radius", [](const CapsuleCollider& c) { return c.radius(); },
             [](CapsuleCollider& c, float v) { c.setRadius(v); })
            .property<float>(
                "height", [](const CapsuleCollider& c) { return c.height(); },
                [](CapsuleCollider& c, float v) { c.setHeight(v); })
            .property<int>(
                "direction", [](const CapsuleCollider& c) { return c.direction(); },
                [](CapsuleCollider& c, int v) { c.setDirection(v); });
    }
    {
        auto b = r.add<MeshCollider>("MeshCollider");
        colliderFields(b);
        b.property<bool>(
             "convex", [](const MeshCollider& c) { return c.convex(); },
             [](MeshCollider& c, bool v) { c.setConvex(v); })
            .property<MeshPtr>(
                "sharedMesh", [](const MeshCollider& c) { return c.sharedMesh(); },
                [](MeshCollider& c, const MeshPtr& m) { c.setSharedMesh(m); });
    }

    r.add<WheelCollider>("WheelCollider")
        .field("radius", &WheelCollider::radius)
        .field("mass", &WheelCollider::mass)
        .field("suspensionDistance", &WheelCollider::suspensionDistance)
        .field("forceAppPointDistance", &WheelCollider::forceAppPointDistance)
        .field("wheelDampingRate", &WheelCollider::wheelDampingRate)
        .field("center", &WheelCollider::center)
        .field("suspensionSpring", &WheelCollider::suspensionSpring)
        .field("forwardFriction", &WheelCollider::forwardFriction)
        .field("sidewaysFriction", &WheelCollider::sidewaysFriction)
        .field("motorTorque", &WheelCollider::motorTorque)
        .field("brakeTorque", &WheelCollider::brakeTorque)
        .field("steerAngle", &WheelCollider::steerAngle)
        .property<float>(
            "rpm", [](const WheelCollider& w) { return w.rpm(); }, readOnly<WheelCollider, float>("rpm"))
        .property<bool>(
            "isGrounded", [](const WheelCollider& w) { return w.isGrounded(); },
            readOnly<WheelCollider, bool>("isGrounded"));

    r.add<ConfigurableJoint>("ConfigurableJoint")
        .field("connectedBody", &ConfigurableJoint::connectedBody)
        .field("anchor", &ConfigurableJoint::anchor)
        .field("angularLimitLow", &ConfigurableJoint::angularLimitLow)
        .field("angularLimitHigh", &ConfigurableJoint::angularLimitHigh)
        .property<bool>(
            "enableCollision", [](const ConfigurableJoint& j) { return j.enableCollision(); },
            [](ConfigurableJoint& j, bool v) { j.setEnableCollision(v); });
}

} // namespace eng
