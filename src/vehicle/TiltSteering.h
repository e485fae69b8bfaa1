#pragma once
#include "platform/input/Input.h"
#include "platform/math/Math.h"

namespace vehicle {

// Steering from the phone's tilt: the angle of gravity in the screen's plane,
// measured from a calibrated centre, so it works in either landscape turn.
struct TiltSteering {
    // Accelerometer axes as the input layer serves them (g, device frame).
    static constexpr const char* kAxisX = eng::AccelerometerAxis::X;
    static constexpr const char* kAxisY = eng::AccelerometerAxis::Y;

    float centre = 0;      // degrees: the angle that steers straight
    float fullLock = 30;   // degrees of tilt for full lock
    float deadZone = 2.5f; // degrees around the centre that steer straight

    // Gravity's angle in the screen plane, degrees in (-180, 180]; 0 when the
    // sensor gives nothing usable (flat on a table, no sensor).
    static float angleOf(eng::Vec2 accel);
    static float angleNow(const eng::Input& in);
    static bool hasReading(const eng::Input& in);
    // -1 (left) to 1 (right): turning the phone clockwise steers right.
    float steer(eng::Vec2 accel) const;
};

} // namespace vehicle
