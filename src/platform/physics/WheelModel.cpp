/*
 * Turns tyre slip into a friction coefficient with a curve in two parts, and registers the curve
 * and spring fields for reflection.
 */
#include "platform/physics/WheelModel.h"

#include <cmath>

#include "platform/core/Registry.h"

namespace eng {

void FrictionCurve::reflect(RecordBuilder<FrictionCurve>& b) {
    ENG_FIELD(b, extremumSlip);
    ENG_FIELD(b, extremumValue);
    ENG_FIELD(b, asymptoteSlip);
    ENG_FIELD(b, asymptoteValue);
    ENG_FIELD(b, stiffness);
}

void SuspensionSpring::reflect(RecordBuilder<SuspensionSpring>& b) {
    ENG_FIELD(b, spring);
    ENG_FIELD(b, damper);
    ENG_FIELD(b, targetPosition);
}

float FrictionCurve::evaluate(float slip) const {
    float s = std::fabs(slip);
    float value;
    if (extremumSlip <= 0.0f) {
        // With no rising part, the slightest slip gives the full extremum.
        value = s > 0.0f ? extremumValue : 0.0f;
    } else if (s <= extremumSlip) {
        // Steepest at zero slip, flat at the extremum.
        float t = s / extremumSlip;
        // With the default curve, slip 0.2 gives t = 0.5 and a value of 0.75.
        value = extremumValue * t * (2.0f - t);
    } else if (s < asymptoteSlip) {
        float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
        // Eases in and out, so the fall is level at both ends.
        t = t * t * (3.0f - 2.0f * t);
        value = extremumValue + (asymptoteValue - extremumValue) * t;
    } else {
        value = asymptoteValue;
    }
    return std::fmax(0.0f, value * stiffness);
}

// The solver uses this for a held wheel, whatever its slip.
float FrictionCurve::peak() const {
    return std::fmax(0.0f, std::fmax(extremumValue, asymptoteValue) * stiffness);
}

} // namespace eng
