/*
 * Implements angle helpers, quaternion rotations and 4×4 matrices for a left-handed space with y
 * up and z forward. Rotations are built and combined as quaternions, trs() turns them into
 * matrices, and a projection times a view carries world points to clip space. Products apply the
 * right operand first, and a matrix keeps its translation in m[3]. Rotating a vector and inverting
 * a quaternion both rely on unit length, which is why the functions that derive or blend
 * quaternions normalise their results.
 */
#include <algorithm>
#include <cmath>

#include "platform/math/Matrix4.h"

namespace rw {

// fmod keeps the sign of its input, so -90 stays -90 and is lifted to 270, while 725 gives 5.
float wrapDegrees360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0) r += 360.0f;
    // A tiny negative input such as -0.000001 rounds to exactly 360 when 360 is added, which would
    // break the half-open range.
    if (r >= 360.0f) r -= 360.0f;
    // Values a rounding step below 360 read as 0, so that -0.00001 does not show as 359.99999.
    if (360.0f - r < 1e-4f) r = 0.0f;
    return r;
}

// The shortest signed turn from a to b, in (-180, 180]. From 350 to 10 the raw difference is -340,
// which becomes 20. An exact half turn is reported as +180 whichever way it is asked.
float deltaAngle(float a, float b) {
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

// The half angle is needed because a quaternion acts on a vector twice, from the left and from the
// right. The axis may have any non-zero length.
Quaternion Quaternion::angleAxis(float degrees, const Vector3& axis) {
    Vector3 n = axis.normalized();
    float h = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::euler(float xDeg, float yDeg, float zDeg) {
    // Applied Z, then X, then Y: q = qy * qx * qz.
    return angleAxis(yDeg, Vector3::up()) * angleAxis(xDeg, Vector3::right()) *
           angleAxis(zDeg, Vector3::forward());
}

// Order matters: (a * b) * v equals a * (b * v), so b turns the vector first.
Quaternion Quaternion::operator*(const Quaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Gives q * v * inverse(q) with two cross products, valid only for unit length. For 90 degrees
// about y, forward (0, 0, 1) has t = (1.414, 0, 0), and the sum (0, 0, 1) + (1, 0, 0) + (0, 0, -1)
// is right (1, 0, 0).
Vector3 Quaternion::operator*(const Vector3& v) const {
    Vector3 u{x, y, z};
    Vector3 t = Vector3::cross(u, v) * 2.0f;
    return v + t * w + Vector3::cross(u, t);
}

Quaternion Quaternion::normalized() const {
    float n = std::sqrt(x * x + y * y + z * z + w * w);
    // A quaternion of almost no length holds no direction, so it becomes identity instead of being
    // divided by zero.
    if (n < 1e-9f) return identity();
    return {x / n, y / n, z / n, w / n};
}

Vector3 Quaternion::eulerAngles() const {
    Quaternion q = normalized();
    // Rotation matrix elements needed for the Y*X*Z decomposition.
    float m02 = 2 * (q.x * q.z + q.w * q.y);
    float m12 = 2 * (q.y * q.z - q.w * q.x);
    float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    float m10 = 2 * (q.x * q.y + q.w * q.z);
    float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    float m20 = 2 * (q.x * q.z - q.w * q.y);
    float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    // In this order m12 is minus the sine of the pitch. Rounding can push it slightly past 1,
    // where asin would return NaN.
    float sx = std::clamp(-m12, -1.0f, 1.0f);
    float ex = std::asin(sx);
    float ey, ez;
    // Close to straight up or down (beyond about 89.7 degrees) the cosine of the pitch nears zero,
    // and both atan2 calls would work on rounding noise.
    if (std::fabs(sx) < 0.99999f) {
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Yaw and roll now turn about the same line and can't be separated, so roll is set to 0
        // and yaw takes the whole turn.
        ey = std::atan2(-m20, m00);
        ez = 0;
    }
    // asin gives a pitch from -90 to 90, so looking up by 30 degrees is reported as 330.
    return {wrapDegrees360(ex * kRad2Deg), wrapDegrees360(ey * kRad2Deg), wrapDegrees360(ez * kRad2Deg)};
}

Quaternion Quaternion::lookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() < 1e-12f) return identity();
    Vector3 r = Vector3::cross(up, f);
    // Here `up` is parallel to the view direction and gives no right axis, so world forward stands
    // in. Looking straight up, r becomes (-1, 0, 0) and the top of the view points along +z.
    if (r.sqrMagnitude() < 1e-12f) r = Vector3::cross(Vector3::forward(), f);
    // Reached when the view direction lies along world forward as well, where the second cross
    // product is also zero.
    if (r.sqrMagnitude() < 1e-12f) r = Vector3::right();
    r = r.normalized();
    // f and r are perpendicular unit vectors, so u already has length 1.
    Vector3 u = Vector3::cross(f, r);
    // Columns r, u, f form the rotation matrix.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch takes a component that is well away from zero and divides by s, four times that
    // component. A half turn about y has trace -1 and m11 = 1, so it takes the y branch with s = 4
    // and y = 1. Dividing by 4w there would be a division by zero.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quaternion Quaternion::fromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = from.normalized(), b = to.normalized();
    float d = Vector3::dot(a, b);
    if (d > 0.999999f) return identity();
    // For opposite directions the cross product vanishes and any perpendicular axis will do. World
    // right is tried first, then world up if `a` lies along right.
    if (d < -0.999999f) {
        Vector3 axis = Vector3::cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::cross(Vector3::up(), a);
        return angleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::cross(a, b);
    // The cross product has length sin and w is 1 + cos, which after normalising are the sine and
    // cosine of the half angle. For 90 degrees both are 1 and become 0.707.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quaternion Quaternion::slerp(const Quaternion& a, const Quaternion& bIn, float t) {
    // Values of t outside 0 to 1 stop at the ends, so there is no extrapolation.
    t = clamp01(t);
    Quaternion b = bIn;
    float cosT = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation. Flipping one makes the blend take the shorter way round.
    if (cosT < 0) {
        cosT = -cosT;
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    float k0, k1;
    // For nearly equal rotations sin(th) approaches zero, so plain linear weights are used and the
    // final normalising restores unit length.
    if (cosT > 0.9995f) {
        k0 = 1 - t;
        k1 = t;
    } else {
        float th = std::acos(cosT);
        float s = std::sin(th);
        k0 = std::sin((1 - t) * th) / s;
        k1 = std::sin(t * th) / s;
    }
    return Quaternion{a.x * k0 + b.x * k1, a.y * k0 + b.y * k1, a.z * k0 + b.z * k1, a.w * k0 + b.w * k1}
        .normalized();
}

// The dot product is the cosine of half the angle. Its absolute value treats q and -q as equal, so
// the result lies in 0 to 180, and the min keeps rounding from giving acos a value above 1.
float Quaternion::angle(const Quaternion& a, const Quaternion& b) {
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2.0f * std::acos(std::min(d, 1.0f)) * kRad2Deg;
}

// Scales first, then rotates, then moves. The first three columns are the scaled axes after
// rotation.
Matrix4 Matrix4::trs(const Vector3& t, const Quaternion& r, const Vector3& s) {
    Matrix4 out;
    Vector3 cx = r * Vector3{s.x, 0, 0};
    Vector3 cy = r * Vector3{0, s.y, 0};
    Vector3 cz = r * Vector3{0, 0, s.z};
    out.m[0][0] = cx.x;
    out.m[0][1] = cx.y;
    out.m[0][2] = cx.z;
    out.m[0][3] = 0;
    out.m[1][0] = cy.x;
    out.m[1][1] = cy.y;
    out.m[1][2] = cy.z;
    out.m[1][3] = 0;
    out.m[2][0] = cz.x;
    out.m[2][1] = cz.y;
    out.m[2][2] = cz.z;
    out.m[2][3] = 0;
    out.m[3][0] = t.x;
    out.m[3][1] = t.y;
    out.m[3][2] = t.z;
    out.m[3][3] = 1;
    return out;
}

// The field of view is vertical, and near and far must differ. Depth runs from -1 at near to 1 at
// far: with n = 1 and f = 3 the terms are 2 and -3, so z = 1 gives -1 and z = 3 gives 3 / 3 = 1.
Matrix4 Matrix4::perspective(float fovYDeg, float aspect, float n, float f) {
    Matrix4 out;
    float t = 1.0f / std::tan(fovYDeg * kDeg2Rad * 0.5f);
    // A new matrix starts as identity, and a 1 left in m[3][3] would be added to clip w.
    for (auto& c : out.m)
        for (float& v : c) v = 0;
    out.m[0][0] = t / aspect;
    out.m[1][1] = t;
    // Looking along +Z: clip w = +z.
    out.m[2][2] = (f + n) / (f - n);
    out.m[2][3] = 1.0f;
    out.m[3][2] = -2.0f * f * n / (f - n);
    return out;
}

// Maps the box to -1..1 on each axis. The other entries keep their identity values, so w stays 1
// and depth is linear.
Matrix4 Matrix4::orthographic(float l, float r, float b, float t, float n, float f) {
    Matrix4 out;
    out.m[0][0] = 2 / (r - l);
    out.m[1][1] = 2 / (t - b);
    out.m[2][2] = 2 / (f - n);
    out.m[3][0] = -(r + l) / (r - l);
    out.m[3][1] = -(t + b) / (t - b);
    out.m[3][2] = -(f + n) / (f - n);
    return out;
}

// The inverse of the camera's own transform, which needs a unit rotation. For an unrotated camera
// at (0, 0, -10) the world origin ends up at z = 10, in front of it.
Matrix4 Matrix4::view(const Vector3& position, const Quaternion& rotation) {
    Quaternion inv = rotation.inverse();
    Vector3 t = inv * (-position);
    return trs(t, inv, Vector3::one());
}

Matrix4 Matrix4::operator*(const Matrix4& o) const {
    Matrix4 out;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += m[k][r] * o.m[c][k];
            out.m[c][r] = s;
        }
    return out;
}

Vector3 Matrix4::transformPoint(const Vector3& p) const {
    float x = m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0];
    float y = m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1];
    float z = m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2];
    float w = m[0][3] * p.x + m[1][3] * p.y + m[2][3] * p.z + m[3][3];
    // Transforms without projection give w = 1 and skip the division. A w near zero has no finite
    // point, so the undivided values are returned.
    if (std::fabs(w) > 1e-12f && w != 1.0f) return {x / w, y / w, z / w};
    return {x, y, z};
}

// Leaves out m[3], so directions and offsets are rotated and scaled but not moved.
Vector3 Matrix4::transformVector(const Vector3& v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

Matrix4 Matrix4::inverse() const {
    // General 4×4 inverse by cofactors.
    const float* a = data();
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
    // Expands the determinant using cofactors already computed above.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Matrix4 out;
    // A matrix that can't be inverted, such as one with a zero scale, gives identity, since `out`
    // has not been written yet.
    if (std::fabs(det) < 1e-20f) return out;
    float id = 1.0f / det;
    float* o = &out.m[0][0];
    for (int i = 0; i < 16; ++i) o[i] = inv[i] * id;
    return out;
}

}  // namespace rw
