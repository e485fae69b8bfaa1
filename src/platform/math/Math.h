/*
 * Defines the small value types for vectors, rotations, matrices, colours and rectangles, with the
 * scalar helpers they build on. Short operations are inline here, while the longer ones are only
 * declared. Types are plain copyable data that start at a neutral value, and operations return new
 * values except for compound assignments and a few output parameters. Rotations are held as
 * quaternions, applied to vectors directly or turned into a matrix, and products of both kinds
 * apply their right-hand operand first.
 */
#pragma once
// Engine maths. Left-handed: +X right, +Y up, +Z forward; angles in degrees.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace eng {

namespace mathf {
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// Smallest normal float, not the rounding step near 1, so it is useful only as a floor very close
// to zero.
inline constexpr float Epsilon = 1.17549435e-38f;

// Requires lo <= hi. NaN fails both comparisons and passes through unchanged.
inline float clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline int clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float clamp01(float v) {
    return clamp(v, 0.0f, 1.0f);
}
// t is clamped, so the result stays between the ends; lerpUnclamped extrapolates instead.
inline float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
inline float lerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
// Inverse of lerp, and it works for falling ranges too: 7.5 between 10 and 0 gives 0.25. Equal
// ends return 0 to avoid dividing by zero.
inline float inverseLerp(float a, float b, float v) {
    return a != b ? clamp01((v - a) / (b - a)) : 0.0f;
}
// Zero counts as positive, so the result is never 0.
inline float sign(float v) {
    return v >= 0.0f ? 1.0f : -1.0f;
}
// Returns the target exactly once it is within reach, so callers can compare with == to detect
// arrival. A negative maxDelta moves away.
inline float moveTowards(float cur, float target, float maxDelta) {
    if (std::fabs(target - cur) <= maxDelta)
        return target;
    return cur + sign(target - cur) * maxDelta;
}
// Equal within a relative tolerance, as float comparisons in gameplay need.
inline bool approximately(float a, float b) {
    // The tolerance grows with the larger value: at 1000 it is about 0.001. Around zero it shrinks
    // to almost nothing, so 0 and 1e-7 count as different.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}
// Wraps t into [0, length).
inline float repeat(float t, float length) {
    // floor rather than truncation makes negatives wrap upwards: -30 with length 360 gives 330.
    // The clamp catches rounding that strays outside the range.
    return clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// Rises to length and falls back over a period of twice the length: with length 3, t = 4 gives 3 -
// |4 - 3| = 2.
inline float pingPong(float t, float length) {
    t = repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}
// Shortest signed difference between two angles, in (-180, 180].
inline float deltaAngle(float current, float target) {
    // From 350 to 10 the wrapped difference is 20; from 10 to 350 it is 340, which becomes -20.
    float d = repeat(target - current, 360.0f);
    if (d > 180.0f)
        d -= 360.0f;
    return d;
}
// Goes the short way round and does not wrap the result: halfway from 350 to 10 is 360.
inline float lerpAngle(float a, float b, float t) {
    return a + deltaAngle(a, b) * clamp01(t);
}
// Eases between two values with zero slope at both ends. Here t is the blend fraction, not a
// position between edges; 0.25 is eased to about 0.156.
inline float smoothStep(float from, float to, float t) {
    t = clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}
// velocity is both input and output: keep one variable per damped value, start it at 0 and pass it
// back each frame.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = INFINITY);
} // namespace mathf

// Two floats starting at zero. Equality is exact on each component, so computed values rarely suit
// ==.
struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator-() const { return {-x, -y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
    float magnitude() const { return length(); }
    float sqrMagnitude() const { return x * x + y * y; }
    Vec2 normalized() const {
        float l = length();
        // Vectors too short to have a reliable direction become zero instead of dividing by almost
        // nothing, so the result is either unit length or zero.
        return l > 1e-5f ? *this / l : Vec2{};
    }
    static float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float distance(Vec2 a, Vec2 b) { return (a - b).length(); }
    static Vec2 lerp(Vec2 a, Vec2 b, float t) {
        t = mathf::clamp01(t);
        return a + (b - a) * t;
    }
    static Vec2 scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
};
inline Vec2 operator*(float s, Vec2 v) {
    return v * s;
}

// Serves for points, directions and scales alike; whether a translation applies is chosen by the
// matrix method called.
struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(const Vec3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    Vec3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    bool operator==(const Vec3&) const = default;
    // An index other than 0 or 1 selects z; there is no range check.
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    float length() const { return magnitude(); }
    Vec3 normalized() const {
        float l = magnitude();
        // Callers that need a direction must allow for a zero result, as lookRotation does.
        return l > 1e-5f ? *this / l : Vec3{};
    }
    // False as soon as one component is NaN or infinite.
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 down() { return {0, -1, 0}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 left() { return {-1, 0, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 back() { return {0, 0, -1}; }
    static float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters: right x up is forward, and swapping the operands flips the sign. Parallel
    // vectors give zero.
    static Vec3 cross(const Vec3& a, const Vec3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float distance(const Vec3& a, const Vec3& b) { return (a - b).magnitude(); }
    static Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * mathf::clamp01(t); }
    static Vec3 lerpUnclamped(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
    // Component-wise product, unlike dot, which returns a single number.
    static Vec3 scale(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vec3 project(const Vec3& v, const Vec3& onNormal);
    static Vec3 projectOnPlane(const Vec3& v, const Vec3& planeNormal);
    static float angle(const Vec3& a, const Vec3& b); // degrees, [0, 180]
    // Positive when cross(from, to) points to the same side as axis.
    static float signedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);
    static Vec3 moveTowards(const Vec3& cur, const Vec3& target, float maxDelta);
    static Vec3 smoothDamp(const Vec3& cur, const Vec3& target, Vec3& velocity, float smoothTime, float dt);
    // Component-wise, so the result may mix parts of both inputs; together with max this grows a
    // bounding box.
    static Vec3 min(const Vec3& a, const Vec3& b) {
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
    }
    static Vec3 max(const Vec3& a, const Vec3& b) {
        return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
    }
};
inline Vec3 operator*(float s, const Vec3& v) {
    return v * s;
}

// Homogeneous vector: w = 1 makes a matrix treat it as a point, w = 0 as a direction that ignores
// translation.
struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vec4() = default;
    constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vec4(const Vec3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
    Vec3 xyz() const { return {x, y, z}; }
    Vec4 operator+(const Vec4& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    Vec4 operator-(const Vec4& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    Vec4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    bool operator==(const Vec4&) const = default;
    static Vec4 lerp(const Vec4& a, const Vec4& b, float t) { return a + (b - a) * mathf::clamp01(t); }
};

// Rotation with w as the real part, starting as no rotation. Turning a vector assumes unit length,
// so renormalise after long chains of products; q and -q stand for the same rotation.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quat identity() { return {0, 0, 0, 1}; }
    // yaw(y) · pitch(x) · roll(z): a vector is rolled, then pitched, then yawed.
    static Quat euler(float xDeg, float yDeg, float zDeg);
    static Quat euler(const Vec3& e) { return euler(e.x, e.y, e.z); }
    static Quat angleAxis(float deg, const Vec3& axis);
    // Rotation whose +Z is `forward` and whose +Y leans to `up`.
    static Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3::up());
    // Shortest rotation that carries one direction onto the other; the lengths of the inputs do
    // not matter.
    static Quat fromToRotation(const Vec3& from, const Vec3& to);
    static Quat slerp(const Quat& a, const Quat& b, float t);
    // Allows t outside [0, 1], which rotateTowards uses for negative steps.
    static Quat slerpUnclamped(const Quat& a, const Quat& b, float t);
    // Cheaper than slerp and takes the same arc, but the turning speed varies slightly along the
    // way.
    static Quat lerp(const Quat& a, const Quat& b, float t); // normalised
    static Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);
    static float angle(const Quat& a, const Quat& b); // degrees, [0, 180]
    static float dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static Quat inverse(const Quat& q) { return q.inverse(); }

    Quat inverse() const {
        // This is the squared length. Dividing the conjugate by it gives a true inverse even for a
        // quaternion that is not unit length; a near-zero one falls back to identity.
        float n = x * x + y * y + z * z + w * w;
        if (n < 1e-20f)
            return identity();
        return {-x / n, -y / n, -z / n, w / n};
    }
    Quat normalized() const {
        // Here n is the length itself, not its square as in inverse.
        float n = std::sqrt(x * x + y * y + z * z + w * w);
        if (n < 1e-20f)
            return identity();
        return {x / n, y / n, z / n, w / n};
    }
    Vec3 eulerAngles() const; // each in [0, 360)
    // Both arguments are outputs, with the angle in [0, 180].
    void toAngleAxis(float& deg, Vec3& axis) const;
    bool isFinite() const {
        return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w);
    }
    // Hamilton product, which does not commute: a * b applies b first, then a.
    Quat operator*(const Quat& o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
                w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    // Inline: the engine turns vectors everywhere, often a few at a time.
    Vec3 operator*(const Vec3& v) const {
        // Equivalent to q * v * inverse(q) for a unit quaternion, with only two cross products.
        // For 90 degrees about up applied to forward, t is (1.414, 0, 0), t * w adds (1, 0, 0) and
        // the last term removes the forward part, leaving right.
        Vec3 u{x, y, z};
        Vec3 t = Vec3::cross(u, v) * 2.0f;
        return v + t * w + Vec3::cross(u, t);
    }
    bool operator==(const Quat&) const = default;
};

// Column-major 4x4 (m[col * 4 + row]), as GL takes it.
struct Mat4 {
    // Starts as identity, and the builders depend on that: they write only the elements that
    // differ.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Use this instead of raw indices where row and column matter: at(0, 3) is m[12], the x
    // translation.
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
    static Mat4 identity() { return {}; }
    static Mat4 translate(const Vec3& t);
    static Mat4 rotate(const Quat& q);
    static Mat4 scale(const Vec3& s);
    // Applies scale first, then rotation, then translation.
    static Mat4 TRS(const Vec3& t, const Quat& r, const Vec3& s);
    // Left-handed perspective: the camera looks along +Z; GL clip space.
    static Mat4 perspective(float fovYDeg, float aspect, float zNear, float zFar);
    static Mat4 ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    static Mat4 lookAt(const Vec3& eye, const Vec3& target, const Vec3& up); // view matrix
    Mat4 operator*(const Mat4& o) const;
    Vec4 operator*(const Vec4& v) const;
    // Needed for projection matrices; for plain transforms, where w stays 1, multiplyPoint3x4
    // gives the same result without the divide.
    Vec3 multiplyPoint(const Vec3& p) const; // with perspective divide
    Vec3 multiplyPoint3x4(const Vec3& p) const;
    Vec3 multiplyVector(const Vec3& v) const;
    // A singular matrix yields identity.
    Mat4 inverse() const;
    Mat4 transpose() const;
};

// Channels are floats with 1 as full intensity, and alpha starts opaque. Arithmetic does not
// clamp, so sums may exceed 1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static Color lerp(const Color& a, const Color& b, float t) {
        t = mathf::clamp01(t);
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    static Color fromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        // Dividing by 255 rather than 256 makes byte 255 exactly 1.
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    // h, s, v in [0, 1].
    static Color HSVToRGB(float h, float s, float v);
    // Outputs go to h, s and v; alpha is not carried over, and HSVToRGB returns an opaque colour.
    static void RGBToHSV(const Color& c, float& h, float& s, float& v);
    // Scales alpha along with the colour channels, so dimming an opaque colour also makes it more
    // transparent.
    Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    bool operator==(const Color&) const = default;
};

// Anchored at its minimum corner. Sizes are stored as given, and a negative width or height makes
// contains false for every point.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vec2 size() const { return {width, height}; }
    // Minimum edges are inside and maximum edges outside, so a point on the border between two
    // adjoining rectangles belongs to just one: with x = 0 and width 10, 0 is in and 10 is out.
    bool contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool operator==(const Rect&) const = default;
};

// Shortest text that reads back the same float ("90", "37.5").
std::string formatFloat(float v);

} // namespace eng
