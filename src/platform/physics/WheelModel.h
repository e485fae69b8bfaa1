#pragma once
// Settings, inputs and results of one wheel of the wheel model. The world owns
// these; the wheel solver reads the settings and inputs and writes the results.
#include <cmath>

#include "platform/physics/PhysicsTypes.h"

namespace eng {

template <class R> class RecordBuilder;

// Tyre friction against slip: rises to the extremum, falls to the asymptote and stays.
struct FrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;
    // Friction coefficient for |slip|, stiffness included.
    float evaluate(float slip) const {
        float s = std::fabs(slip);
        float value;
        if (extremumSlip <= 0.0f) {
            value = s > 0.0f ? extremumValue : 0.0f;
        } else if (s <= extremumSlip) {
            // Steepest at zero slip, flat at the extremum.
            float t = s / extremumSlip;
            value = extremumValue * t * (2.0f - t);
        } else if (s < asymptoteSlip) {
            float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
            t = t * t * (3.0f - 2.0f * t);
            value = extremumValue + (asymptoteValue - extremumValue) * t;
        } else {
            value = asymptoteValue;
        }
        return std::fmax(0.0f, value * stiffness);
    }
    float peak() const { return std::fmax(0.0f, std::fmax(extremumValue, asymptoteValue) * stiffness); }
    static void reflect(RecordBuilder<FrictionCurve>& b);
};

struct SuspensionSpring {
    float spring = 35000.0f;     // N/m
    float damper = 4500.0f;      // N·s/m
    float targetPosition = 0.5f; // 0 fully extended, 1 fully compressed
    static void reflect(RecordBuilder<SuspensionSpring>& b);
};

struct WheelSettings {
    Vec3 center; // mounting point in the body object's frame
    float radius = 0.5f;
    float mass = 20.0f;
    float suspensionDistance = 0.3f;
    float forceAppPointDistance = 0.0f;
    float wheelDampingRate = 0.25f; // N·m per rad/s
    SuspensionSpring suspensionSpring;
    FrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    FrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
};

struct WheelGroundHit {
    Vec3 point;
    Vec3 normal;
    Vec3 forwardDir;
    Vec3 sidewaysDir;
    float force = 0.0f;        // suspension load, N
    float forwardSlip = 0.0f;  // (rim speed − ground speed) / max(|ground speed|, 1 m/s)
    float sidewaysSlip = 0.0f; // atan(lateral / max(|forward|, 1 m/s)), radians
    ColliderId collider = kNoPhysicsId;
    BodyId body = kNoPhysicsId;
};

struct WheelState {
    WheelSettings settings;
    // Inputs.
    float motorTorque = 0.0f; // N·m, signed
    float brakeTorque = 0.0f; // N·m, magnitude
    float steerAngle = 0.0f;  // degrees about the body's up axis
    // Results of the last step.
    bool grounded = false;
    WheelGroundHit hit;
    float angularVelocity = 0.0f;  // rad/s about the axle, positive rolls forwards
    float suspensionLength = 0.0f; // mount point to wheel centre
    float prevSuspensionLength = 0.0f;
    float spinAngle = 0.0f; // degrees, what a wheel mesh shows
    float prevSpinAngle = 0.0f;
    float rpm() const { return angularVelocity * 60.0f / (2.0f * mathf::PI); }
    // Sticky anchor on the ground while the car is held still.
    bool anchored = false;
    Vec3 anchor;
};

} // namespace eng
