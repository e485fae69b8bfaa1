/*
 * Implements the heavier half of the maths: damped motion, vector angles, quaternion building and
 * blending, 4x4 matrices and colour conversion. Rotations pass between three forms: angles become
 * quaternions through the half-angle formula, quaternions become 3x3 matrices for Euler extraction
 * and transforms, and a basis built from directions goes back to a quaternion. Degenerate input
 * such as a zero axis, parallel directions or a singular matrix gets a fixed fallback instead of a
 * division by nearly zero. The functions keep no state; damping stores its velocity with the
 * caller.
 */
#include "platform/math/Math.h"

#include <charconv>

namespace eng {

// Critically damped spring step. From 0 towards 10 at rest, with smoothTime 1 and deltaTime 0.5,
// omega is 2, x is 1 and e about 0.368, giving a new value near 2.63 and a velocity near 7.37.
float mathf::smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                        float maxSpeed) {
    // The floor keeps omega finite when the caller passes zero or a negative time.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Rational approximation of exp(-x), which stays between 0 and 1 for x >= 0, so large time
    // steps do not blow up.
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    // Speed is limited by shortening the distance the spring sees; the target is then moved to
    // match. With the default infinite speed this changes nothing.
    change = clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True when the step has passed the real target from either side: rising and now above it, or
    // not rising and now at or below it. The value then snaps to the target and the velocity
    // becomes 0, so there is no oscillation.
    if ((originalTarget - current > 0.0f) == (out > originalTarget)) {
        out = originalTarget;
        velocity = deltaTime > 0 ? (out - originalTarget) / deltaTime : 0.0f;
    }
    return out;
}

// Dividing by dot(n, n) means n need not be unit length. A near-zero n gives the zero vector,
// which makes projectOnPlane return v unchanged.
Vec3 Vec3::project(const Vec3& v, const Vec3& n) {
    float d = dot(n, n);
    return d < 1e-12f ? Vec3{} : n * (dot(v, n) / d);
}
Vec3 Vec3::projectOnPlane(const Vec3& v, const Vec3& n) {
    return v - project(v, n);
}
float Vec3::angle(const Vec3& a, const Vec3& b) {
    float d = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    if (d < 1e-15f)
        return 0.0f;
    // Rounding can push the cosine of parallel vectors just past 1, where acos would return NaN,
    // hence the clamp.
    return std::acos(mathf::clamp(dot(a, b) / d, -1.0f, 1.0f)) * mathf::Rad2Deg;
}
// The axis only decides the sign. Forward to right about up is +90, because their cross product is
// up; a cross product perpendicular to the axis counts as positive.
float Vec3::signedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
    float a = angle(from, to);
    return dot(axis, cross(from, to)) < 0.0f ? -a : a;
}
Vec3 Vec3::moveTowards(const Vec3& cur, const Vec3& target, float maxDelta) {
    Vec3 d = target - cur;
    float len = d.magnitude();
    // The zero-length test matters for a negative maxDelta, which moves away from the target and
    // would otherwise divide by zero when already there.
    if (len <= maxDelta || len == 0.0f)
        return target;
    return cur + d / len * maxDelta;
}
// Each axis is damped on its own with no speed limit, and the caller must keep the velocity
// between frames.
Vec3 Vec3::smoothDamp(const Vec3& cur, const Vec3& target, Vec3& velocity, float smoothTime, float dt) {
    return {mathf::smoothDamp(cur.x, target.x, velocity.x, smoothTime, dt),
            mathf::smoothDamp(cur.y, target.y, velocity.y, smoothTime, dt),
            mathf::smoothDamp(cur.z, target.z, velocity.z, smoothTime, dt)};
}

Quat Quat::angleAxis(float deg, const Vec3& axis) {
    Vec3 n = axis.normalized();
    // Quaternions store half the angle: 90 degrees about up gives y and w of about 0.707. A zero
    // axis leaves only w, which normalises to no rotation.
    float h = deg * mathf::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::euler(float xDeg, float yDeg, float zDeg) {
    return angleAxis(yDeg, Vec3::up()) * angleAxis(xDeg, Vec3::right()) * angleAxis(zDeg, Vec3::forward());
}

namespace {
// Maps an angle to [0, 360), so -90 becomes 270. Values within 0.0001 of a full turn become 0, so
// rounding noise does not show up as 359.9999.
float wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0.0f)
        r += 360.0f;
    if (r >= 360.0f - 1e-4f)
        r = 0.0f;
    return r;
}
// Rotation matrix of a unit quaternion, row-major 3x3.
void toMatrix(const Quat& q, float r[3][3]) {
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    r[0][0] = 1 - 2 * (yy + zz);
    r[0][1] = 2 * (xy - wz);
    r[0][2] = 2 * (xz + wy);
    r[1][0] = 2 * (xy + wz);
    r[1][1] = 1 - 2 * (xx + zz);
    r[1][2] = 2 * (yz - wx);
    r[2][0] = 2 * (xz - wy);
    r[2][1] = 2 * (yz + wx);
    r[2][2] = 1 - 2 * (xx + yy);
}
// Inverse of toMatrix for a pure rotation. Each branch takes the square root for a component known
// to be large and divides by four times it, so the divisor stays well away from zero. A half turn
// about Y has diagonal (-1, 1, -1), reaches the third branch with s = 4 and yields y = 1.
Quat fromMatrix(const float m[3][3]) {
    float trace = m[0][0] + m[1][1] + m[2][2];
    Quat q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m[2][1] - m[1][2]) / s, (m[0][2] - m[2][0]) / s, (m[1][0] - m[0][1]) / s, 0.25f * s};
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        float s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2;
        q = {0.25f * s, (m[0][1] + m[1][0]) / s, (m[0][2] + m[2][0]) / s, (m[2][1] - m[1][2]) / s};
    } else if (m[1][1] > m[2][2]) {
        float s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2;
        q = {(m[0][1] + m[1][0]) / s, 0.25f * s, (m[1][2] + m[2][1]) / s, (m[0][2] - m[2][0]) / s};
    } else {
        float s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2;
        q = {(m[0][2] + m[2][0]) / s, (m[1][2] + m[2][1]) / s, 0.25f * s, (m[1][0] - m[0][1]) / s};
    }
    return q.normalized();
}
} // namespace

Vec3 Quat::eulerAngles() const {
    float m[3][3];
    toMatrix(normalized(), m);
    // M = Ry·Rx·Rz, so m[1][2] = -sin(x).
    float sx = mathf::clamp(-m[1][2], -1.0f, 1.0f);
    float ex, ey, ez;
    // Gimbal lock: within about a quarter degree of straight up or down, yaw and roll turn about
    // the same axis. Roll is fixed at 0 and yaw takes the whole turn, read from elements that do
    // not vanish there.
    if (std::fabs(sx) > 0.99999f) {
        ex = std::asin(sx);
        ey = std::atan2(-m[2][0], m[0][0]);
        ez = 0.0f;
    } else {
        ex = std::asin(sx);
        ey = std::atan2(m[0][2], m[2][2]);
        ez = std::atan2(m[1][0], m[1][1]);
    }
    return {wrap360(ex * mathf::Rad2Deg), wrap360(ey * mathf::Rad2Deg), wrap360(ez * mathf::Rad2Deg)};
}

void Quat::toAngleAxis(float& deg, Vec3& axis) const {
    Quat q = normalized();
    // q and -q are the same rotation; choosing w >= 0 keeps the angle in [0, 180]. A 270 degree
    // turn about up comes out as 90 about down.
    if (q.w < 0)
        q = {-q.x, -q.y, -q.z, -q.w};
    deg = 2.0f * std::acos(mathf::clamp(q.w, -1.0f, 1.0f)) * mathf::Rad2Deg;
    float s = std::sqrt(std::max(0.0f, 1.0f - q.w * q.w));
    // Without a rotation the axis is undefined, so +X is returned to keep it unit length.
    axis = s < 1e-6f ? Vec3::right() : Vec3{q.x / s, q.y / s, q.z / s};
}

Quat Quat::lookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 f = forward.normalized();
    // A zero direction normalises to zero and cannot define a basis.
    if (f.sqrMagnitude() < 1e-12f)
        return identity();
    Vec3 r = Vec3::cross(up, f);
    if (r.sqrMagnitude() < 1e-12f) {
        // Forward parallel to up: pick any perpendicular right.
        r = Vec3::cross(std::fabs(f.y) < 0.9f ? Vec3::up() : Vec3::forward(), f);
    }
    // Normalised because up is rarely perpendicular to f, which shortens the cross product. u is
    // then unit length without a further step, since f and r are perpendicular unit vectors.
    r = r.normalized();
    Vec3 u = Vec3::cross(f, r);
    float m[3][3] = {{r.x, u.x, f.x}, {r.y, u.y, f.y}, {r.z, u.z, f.z}};
    return fromMatrix(m);
}

Quat Quat::fromToRotation(const Vec3& from, const Vec3& to) {
    Vec3 a = from.normalized(), b = to.normalized();
    float d = Vec3::dot(a, b);
    if (d > 0.999999f)
        return identity();
    if (d < -0.999999f) {
        // Opposite vectors leave the axis open, so any perpendicular serves for the half turn.
        // Crossing with +X fails when a lies along X, and +Y is used then.
        Vec3 axis = Vec3::cross(Vec3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f)
            axis = Vec3::cross(Vec3::up(), a);
        return angleAxis(180.0f, axis);
    }
    Vec3 c = Vec3::cross(a, b);
    // The cross product has length sin(angle) and w is 1 + cos(angle), which is the half-angle
    // quaternion up to scale; normalising finishes it without trigonometry.
    return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

// Here t may lie outside [0, 1] to extrapolate; slerp is the clamped form. Both inputs should be
// unit length, since the dot product is used as a cosine.
Quat Quat::slerpUnclamped(const Quat& a, const Quat& b0, float t) {
    Quat b = b0;
    float d = dot(a, b);
    // Negating one end keeps the rotation but makes the blend take the shorter arc.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations sin(theta) approaches zero, so a normalised linear blend replaces
    // the division. It also keeps acos away from a dot product rounded above 1.
    if (d > 0.9995f) {
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
            .normalized();
    }
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}
Quat Quat::slerp(const Quat& a, const Quat& b, float t) {
    return slerpUnclamped(a, b, mathf::clamp01(t));
}
Quat Quat::lerp(const Quat& a, const Quat& b0, float t) {
    t = mathf::clamp01(t);
    Quat b = dot(a, b0) < 0 ? Quat{-b0.x, -b0.y, -b0.z, -b0.w} : b0;
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .normalized();
}
float Quat::angle(const Quat& a, const Quat& b) {
    float d = std::min(std::fabs(dot(a.normalized(), b.normalized())), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * mathf::Rad2Deg;
}
Quat Quat::rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float a = angle(from, to);
    if (a == 0.0f)
        return to;
    // With 90 degrees to go and a limit of 30, t is 1/3. The cap at 1 prevents overshoot, while a
    // negative limit turns away from the target.
    return slerpUnclamped(from, to, std::min(1.0f, maxDegrees / a));
}

Mat4 Mat4::translate(const Vec3& t) {
    Mat4 r;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}
Mat4 Mat4::rotate(const Quat& q) {
    float m3[3][3];
    toMatrix(q.normalized(), m3);
    Mat4 r;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            r.at(row, col) = m3[row][col];
    return r;
}
Mat4 Mat4::scale(const Vec3& s) {
    Mat4 r;
    r.m[0] = s.x;
    r.m[5] = s.y;
    r.m[10] = s.z;
    return r;
}
Mat4 Mat4::TRS(const Vec3& t, const Quat& q, const Vec3& s) {
    // Multiplying the rotation's columns by the scale equals rotate * scale, so a point is scaled
    // in its own axes, then rotated, then moved, without two full products.
    Mat4 r = rotate(q);
    for (int row = 0; row < 3; ++row) {
        r.at(row, 0) *= s.x;
        r.at(row, 1) *= s.y;
        r.at(row, 2) *= s.z;
    }
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}
Mat4 Mat4::perspective(float fovYDeg, float aspect, float n, float f) {
    Mat4 r;
    float t = 1.0f / std::tan(fovYDeg * mathf::Deg2Rad * 0.5f);
    r.m[0] = t / aspect;
    r.m[5] = t;
    // Maps near to -1 and far to +1 after the divide. With n = 1 and f = 3 the terms are 2 and -3,
    // so z = 1 gives -1/1 and z = 3 gives 3/3.
    r.m[10] = (f + n) / (f - n);
    // Copies view-space z into w, so the divide shrinks distant points; the identity's 1 in the
    // last element must be cleared for this.
    r.m[11] = 1.0f;
    r.m[14] = -2.0f * f * n / (f - n);
    r.m[15] = 0.0f;
    return r;
}
Mat4 Mat4::ortho(float l, float rr, float b, float t, float n, float f) {
    Mat4 r;
    r.m[0] = 2.0f / (rr - l);
    r.m[5] = 2.0f / (t - b);
    r.m[10] = 2.0f / (f - n);
    r.m[12] = -(rr + l) / (rr - l);
    r.m[13] = -(t + b) / (t - b);
    r.m[14] = -(f + n) / (f - n);
    return r;
}
Mat4 Mat4::lookAt(const Vec3& eye, const Vec3& target, const Vec3& up) {
    // Places the camera as an ordinary object at the eye, then inverts that to take world points
    // into camera space.
    return TRS(eye, Quat::lookRotation(target - eye, up), Vec3::one()).inverse();
}
// In the product the right-hand matrix acts on a vector first.
Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += at(row, k) * o.at(k, c);
            r.at(row, c) = s;
        }
    return r;
}
Vec4 Mat4::operator*(const Vec4& v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z + at(0, 3) * v.w,
            at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z + at(1, 3) * v.w,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z + at(2, 3) * v.w,
            at(3, 0) * v.x + at(3, 1) * v.y + at(3, 2) * v.z + at(3, 3) * v.w};
}
Vec3 Mat4::multiplyPoint(const Vec3& p) const {
    Vec4 r = *this * Vec4(p, 1.0f);
    // A point with w near zero has no finite image, so it is returned undivided.
    return std::fabs(r.w) > 1e-12f ? r.xyz() * (1.0f / r.w) : r.xyz();
}
Vec3 Mat4::multiplyPoint3x4(const Vec3& p) const {
    return (*this * Vec4(p, 1.0f)).xyz();
}
// With w = 0 the translation column drops out, as directions need.
Vec3 Mat4::multiplyVector(const Vec3& v) const {
    return (*this * Vec4(v, 0.0f)).xyz();
}
Mat4 Mat4::transpose() const {
    Mat4 r;
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c)
            r.at(row, c) = at(c, row);
    return r;
}
// Adjugate over determinant, valid for any invertible matrix, projections included. The first
// column of cofactors is reused for the determinant.
Mat4 Mat4::inverse() const {
    const float* a = m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    // A singular matrix, such as one with a zero scale axis, returns identity, so callers get no
    // error signal.
    if (std::fabs(det) < 1e-30f)
        return r;
    det = 1.0f / det;
    for (int i = 0; i < 16; ++i)
        r.m[i] = inv[i] * det;
    return r;
}

Color Color::HSVToRGB(float h, float s, float v) {
    h = mathf::repeat(h, 1.0f) * 6.0f;
    // The modulo folds a hue rounded up to 6 back into the red sector. Hue 0.25 with full s and v
    // gives sector 1 and f = 0.5, hence (0.5, 1, 0).
    int i = int(std::floor(h)) % 6;
    float f = h - std::floor(h);
    float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
    case 0:
        return {v, t, p};
    case 1:
        return {q, v, p};
    case 2:
        return {p, v, t};
    case 3:
        return {p, q, v};
    case 4:
        return {t, p, v};
    default:
        return {v, p, q};
    }
}
void Color::RGBToHSV(const Color& c, float& h, float& s, float& v) {
    float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    v = mx;
    float d = mx - mn;
    s = mx > 0 ? d / mx : 0;
    // Greys have no hue, so 0 is reported and the division by d is avoided.
    if (d <= 0) {
        h = 0;
        return;
    }
    // The largest channel picks the third of the colour wheel, and adding 6 keeps hues just below
    // red positive: (1, 0, 0.5) gives 5.5 / 6, about 0.917.
    if (mx == c.r)
        h = (c.g - c.b) / d + (c.g < c.b ? 6 : 0);
    else if (mx == c.g)
        h = (c.b - c.r) / d + 2;
    else
        h = (c.r - c.g) / d + 4;
    h /= 6.0f;
}

std::string formatFloat(float v) {
    char buf[64];
    // Unlike printf, to_chars ignores the locale and writes no terminator, so the string is built
    // from the end pointer it returns.
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

} // namespace eng
