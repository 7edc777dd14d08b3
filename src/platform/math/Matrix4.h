#pragma once
// A column-major 4×4 matrix (m[column][row]) for transforms and cameras.

#include "platform/math/Quaternion.h"

namespace rw {

struct Matrix4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix4 identity() { return {}; }
    static Matrix4 trs(const Vector3& t, const Quaternion& r, const Vector3& s);
    /// A left-handed perspective projection (camera looks along +Z) to OpenGL clip space.
    static Matrix4 perspective(float fovYDeg, float aspect, float nearZ, float farZ);
    static Matrix4 orthographic(float left, float right, float bottom, float top, float nearZ, float farZ);
    /// The view matrix of a camera at `position` with rotation `rotation`.
    static Matrix4 view(const Vector3& position, const Quaternion& rotation);

    Matrix4 operator*(const Matrix4& o) const;
    Vector3 transformPoint(const Vector3& p) const;
    Vector3 transformVector(const Vector3& v) const;
    Matrix4 inverse() const;
    const float* data() const { return &m[0][0]; }
};

}  // namespace rw
