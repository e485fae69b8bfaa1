/*
 * Lists the fields of the friction curve and the suspension spring for reflection; WheelCollider
 * registers members of both types among its own fields.
 */
#include "platform/physics/WheelModel.h"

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

} // namespace eng
