#pragma once
// A pose on the ground plane for planning: x and y in metres in a right-handed
// frame seen from above, yaw in radians counter-clockwise from +x.
#include <cmath>

namespace eng::plan {

inline constexpr double kPi = 3.14159265358979323846;

struct Pose2 {
    double x = 0, y = 0, yaw = 0;
};

// Wraps an angle into (-pi, pi].
inline double wrapAngle(double a) {
    a = std::fmod(a, 2 * kPi);
    if (a <= -kPi)
        a += 2 * kPi;
    else if (a > kPi)
        a -= 2 * kPi;
    return a;
}

inline double distance(const Pose2& a, const Pose2& b) {
    const double dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// One point of a planned path: the reference point's pose and which way the
// car moves to get there.
struct PathPoint {
    Pose2 pose;
    bool reverse = false;
};

} // namespace eng::plan
