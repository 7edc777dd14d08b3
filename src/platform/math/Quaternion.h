#pragma once
// Rotations. Euler angles are in degrees and applied Z first, then X, then Y
// (roll, pitch, yaw); a positive pitch turns the forward axis downwards.

#include "platform/math/Vector.h"

namespace rw {

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const Quaternion&) const = default;

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    static Quaternion euler(float xDeg, float yDeg, float zDeg);
    static Quaternion euler(const Vector3& deg) { return euler(deg.x, deg.y, deg.z); }
    static Quaternion angleAxis(float degrees, const Vector3& axis);
    /// The rotation whose forward axis points along `forward` with its up axis as close to `up` as possible.
    static Quaternion lookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
    static Quaternion fromToRotation(const Vector3& from, const Vector3& to);
    static Quaternion slerp(const Quaternion& a, const Quaternion& b, float t);
    static float angle(const Quaternion& a, const Quaternion& b);

    /// Euler angles in degrees, each reported in [0, 360).
    Vector3 eulerAngles() const;
    Quaternion inverse() const { return {-x, -y, -z, w}; }
    Quaternion normalized() const;
    Quaternion operator*(const Quaternion& o) const;
    Vector3 operator*(const Vector3& v) const;
};

}  // namespace rw
