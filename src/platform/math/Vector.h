/*
 * Provides plain float vectors and a colour with componentwise arithmetic, along with the
 * distance, direction and blending helpers built on them. Binary operators return new values,
 * while the compound assignments and the mutable index work on the object itself. Vector3 lengths
 * run through one chain: distance calls magnitude, which takes the root of sqrMagnitude, and
 * normalized divides by that result. The lerp functions leave t unclamped, so a caller who must
 * stay between the two ends passes it through clamp01 first.
 */
#pragma once
// Small value types shared by every subsystem: vectors and colours.
// Y is up, Z is forward, the coordinate system is left-handed.

#include <cmath>

namespace rw {

constexpr float kPi = 3.14159265358979323846f;
// The standard trigonometric functions take radians, so degrees are multiplied by this first: 90
// gives about 1.5708.
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Compares exactly, with no tolerance, so values that differ by rounding are unequal and a NaN
    // component makes a vector unequal even to itself.
    constexpr bool operator==(const Vector2&) const = default;
    float magnitude() const { return std::sqrt(x * x + y * y); }
    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3& operator+=(const Vector3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3& operator-=(const Vector3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr bool operator==(const Vector3&) const = default;
    // Index 0 is x and 1 is y, while every other value falls through to z, so callers must keep i
    // within 0 to 2.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Vectors of length 1e-6 or less come back as zero instead of being divided by almost nothing,
    // so the result is not always a unit vector. (3, 0, 4) gives (0.6, 0, 0.8).
    Vector3 normalized() const {
        float m = magnitude();
        return m > 1e-6f ? *this / m : Vector3{};
    }
    static constexpr float dot(const Vector3& a, const Vector3& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    // The order of the arguments sets the sign: right() crossed with up() gives forward(), and
    // swapping them gives back().
    static constexpr Vector3 cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 scale(const Vector3& a, const Vector3& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static float distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
    static constexpr Vector3 lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
    static Vector3 moveTowards(const Vector3& from, const Vector3& to, float maxStep);

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
};
constexpr Vector3 operator*(float s, const Vector3& v) {
    return v * s;
}

// Steps maxStep along the line to the target and lands exactly on it once it is within reach, so
// repeated calls do not overshoot. From (0, 0, 0) to (10, 0, 0) with maxStep 3 the result is (3,
// 0, 0).
inline Vector3 Vector3::moveTowards(const Vector3& from, const Vector3& to, float maxStep) {
    Vector3 d = to - from;
    float m = d.magnitude();
    // The second test covers a negative maxStep with equal points, where dividing by a zero length
    // would give NaN.
    if (m <= maxStep || m < 1e-9f) return to;
    return from + d / m * maxStep;
}

/// A colour with components 0–1 and alpha (1 = opaque).
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    // Alpha is scaled with the other components and nothing is clamped, so half of opaque white is
    // (0.5, 0.5, 0.5, 0.5).
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    static constexpr Color lerp(const Color& x, const Color& y, float t) { return x + (y - x) * t; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

// A NaN fails both comparisons and is returned unchanged.
inline float clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
inline float lerpf(float a, float b, float t) {
    return a + (b - a) * t;
}
/// An angle in degrees wrapped into [0, 360).
float wrapDegrees360(float degrees);
/// The shortest signed difference b - a of two angles in degrees, in (-180, 180].
float deltaAngle(float a, float b);

}  // namespace rw
