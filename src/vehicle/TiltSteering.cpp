#include "vehicle/TiltSteering.h"

#include <cmath>

#include "platform/input/Input.h"

using namespace eng;

namespace vehicle {

namespace {
// Below this (in g) the phone lies nearly flat and the in-plane angle is noise.
constexpr float kMinInPlane = 0.2f;

float wrap(float deg) {
    while (deg > 180.0f)
        deg -= 360.0f;
    while (deg <= -180.0f)
        deg += 360.0f;
    return deg;
}
} // namespace

float TiltSteering::angleOf(Vec2 a) {
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || std::sqrt(a.x * a.x + a.y * a.y) < kMinInPlane)
        return 0.0f;
    return std::atan2(a.y, a.x) * mathf::Rad2Deg;
}

bool TiltSteering::hasReading(const Input& in) {
    float x = in.getAxis(kAxisX), y = in.getAxis(kAxisY);
    return std::isfinite(x) && std::isfinite(y) && std::sqrt(x * x + y * y) >= kMinInPlane;
}

float TiltSteering::angleNow(const Input& in) {
    return angleOf({in.getAxis(kAxisX), in.getAxis(kAxisY)});
}

float TiltSteering::steer(Vec2 accel) const {
    if (!std::isfinite(accel.x) || !std::isfinite(accel.y) ||
        std::sqrt(accel.x * accel.x + accel.y * accel.y) < kMinInPlane)
        return 0.0f;
    // Turning the phone clockwise turns gravity anticlockwise in its own frame.
    float d = wrap(angleOf(accel) - centre);
    float mag = std::fabs(d);
    if (mag <= deadZone || fullLock <= deadZone)
        return 0.0f;
    float v = mathf::clamp((mag - deadZone) / (fullLock - deadZone), 0.0f, 1.0f);
    return d > 0.0f ? v : -v;
}

} // namespace vehicle
