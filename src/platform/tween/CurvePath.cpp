/*
 * Evaluates a chain of cubic Bézier segments in double precision and converts between distance
 * along the chain and path parameter. A distance query first refreshes a cached arc-length table,
 * finds the piece holding the distance, refines the parameter there, then evaluates the local
 * point or tangent and transforms it to world space. Parameter queries skip the table. The table
 * is mutable state that const queries may rebuild, and it is compared with the control points each
 * time, so callers can edit those without notifying anyone.
 */
#include "platform/tween/CurvePath.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"

namespace rw {

RW_COMPONENT(CurvePath) {
    r.field("controlPoints", &CurvePath::controlPoints);  // local space; 3n + 1 points
}

namespace {

// Longest piece of control polygon one arc-length sample covers, and the bounds on samples per segment.
constexpr double kPieceLength = 0.5;
constexpr int kMinPieces = 8;
constexpr int kMaxPieces = 20000;

// 5-point Gauss–Legendre nodes and weights on [-1, 1].
constexpr double kGaussX[5] = {0.0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640,
                               0.9061798459386640};
// The weights sum to 2, the width of [-1, 1], which is why arcLength multiplies its sum by half
// the interval's width.
constexpr double kGaussW[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665, 0.2369268850561891,
                               0.2369268850561891};

struct D3 {
    double x, y, z;
};
D3 d3(const Vector3& v) {
    return {v.x, v.y, v.z};
}
double norm(const D3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

}  // namespace

// Neighbouring segments share an end point: 7 points make 2 segments, and so do 9. The size test
// also keeps the unsigned subtraction from wrapping on an empty list.
int CurvePath::segmentCount() const {
    return controlPoints.size() >= 4 ? static_cast<int>((controlPoints.size() - 1) / 3) : 0;
}

// Needs at least one segment, since with none the index would be -1; callers check first. A whole
// t belongs to the start of the next segment, except at the path's end: with 3 segments, t = 1
// gives segment 1, u = 0, but t = 3 gives segment 2, u = 1.
int CurvePath::locate(double t, double& u) const {
    int n = segmentCount();
    if (!(t > 0.0)) t = 0.0;  // also NaN
    if (t > n) t = n;
    int i = std::min(static_cast<int>(std::floor(t)), n - 1);
    u = t - i;
    return i;
}

Vector3 CurvePath::segmentPoint(int segment, double u) const {
    const Vector3* p = &controlPoints[static_cast<size_t>(segment) * 3];
    double v = 1.0 - u;
    double b0 = v * v * v, b1 = 3.0 * v * v * u, b2 = 3.0 * v * u * u, b3 = u * u * u;
    D3 a = d3(p[0]), b = d3(p[1]), c = d3(p[2]), d = d3(p[3]);
    return {static_cast<float>(b0 * a.x + b1 * b.x + b2 * c.x + b3 * d.x),
            static_cast<float>(b0 * a.y + b1 * b.y + b2 * c.y + b3 * d.y),
            static_cast<float>(b0 * a.z + b1 * b.z + b2 * c.z + b3 * d.z)};
}

// The rate of change per unit of u, not a unit vector; its magnitude is the speed the Newton steps
// divide by.
Vector3 CurvePath::segmentDerivative(int segment, double u) const {
    const Vector3* p = &controlPoints[static_cast<size_t>(segment) * 3];
    double v = 1.0 - u;
    double k0 = 3.0 * v * v, k1 = 6.0 * v * u, k2 = 3.0 * u * u;
    D3 a = d3(p[0]), b = d3(p[1]), c = d3(p[2]), d = d3(p[3]);
    return {static_cast<float>(k0 * (b.x - a.x) + k1 * (c.x - b.x) + k2 * (d.x - c.x)),
            static_cast<float>(k0 * (b.y - a.y) + k1 * (c.y - b.y) + k2 * (d.y - c.y)),
            static_cast<float>(k0 * (b.z - a.z) + k1 * (c.z - b.z) + k2 * (d.z - c.z))};
}

// Integrates the speed over [u0, u1]. The derivative is written out again here because
// segmentDerivative rounds to float, which would add error to the summed lengths.
double CurvePath::arcLength(int segment, double u0, double u1) const {
    const Vector3* p = &controlPoints[static_cast<size_t>(segment) * 3];
    D3 a = d3(p[0]), b = d3(p[1]), c = d3(p[2]), d = d3(p[3]);
    double half = (u1 - u0) / 2.0, mid = (u0 + u1) / 2.0, sum = 0.0;
    for (int k = 0; k < 5; ++k) {
        double u = mid + half * kGaussX[k], v = 1.0 - u;
        double k0 = 3.0 * v * v, k1 = 6.0 * v * u, k2 = 3.0 * u * u;
        D3 dv{k0 * (b.x - a.x) + k1 * (c.x - b.x) + k2 * (d.x - c.x),
              k0 * (b.y - a.y) + k1 * (c.y - b.y) + k2 * (d.y - c.y),
              k0 * (b.z - a.z) + k1 * (c.z - b.z) + k2 * (d.z - c.z)};
        sum += kGaussW[k] * norm(dv);
    }
    return sum * half;
}

void CurvePath::ensureTable() const {
    if (m_tableBuilt && m_tableFor == controlPoints) return;
    // Recorded before the checks below, so surplus points are logged once per change of the list,
    // not on every query.
    m_tableFor = controlPoints;
    m_tableBuilt = true;
    m_table.clear();
    int n = segmentCount();
    size_t used = n > 0 ? static_cast<size_t>(n) * 3 + 1 : controlPoints.size();
    if (controlPoints.size() > used)
        logError("CurvePath: " + std::to_string(controlPoints.size()) + " control points make " +
                 std::to_string(n) + " segments; the last " + std::to_string(controlPoints.size() - used) +
                 " are ignored");
    if (n == 0) return;
    m_table.push_back({0.0, 0.0});
    double distance = 0.0;
    for (int i = 0; i < n; ++i) {
        const Vector3* p = &controlPoints[static_cast<size_t>(i) * 3];
        double polygon =
            Vector3::distance(p[0], p[1]) + Vector3::distance(p[1], p[2]) + Vector3::distance(p[2], p[3]);
        // The control polygon is never shorter than its curve, so it gives a cautious estimate: a
        // polygon of 10 units gets 20 pieces, one of 1 unit is raised from 2 to 8. Pieces are
        // equal in u, not in length.
        int pieces = static_cast<int>(
            std::clamp(std::ceil(polygon / kPieceLength), double(kMinPieces), double(kMaxPieces)));
        for (int k = 1; k <= pieces; ++k) {
            double u0 = double(k - 1) / pieces, u1 = double(k) / pieces;
            distance += arcLength(i, u0, u1);
            m_table.push_back({i + u1, distance});
        }
    }
}

double CurvePath::parameterAtDistanceExact(double d) const {
    ensureTable();
    if (m_table.size() < 2 || !(d > 0.0)) return 0.0;
    if (d >= m_table.back().distance) return m_table.back().t;
    // The early returns leave 0 < d < total, and the first sample has distance 0, so the search
    // can return neither begin nor end and the sample before it exists.
    auto it = std::lower_bound(m_table.begin(), m_table.end(), d,
                               [](const Sample& s, double v) { return s.distance < v; });
    const Sample& b = *it;
    const Sample& a = *(it - 1);
    double piece = b.distance - a.distance;
    if (piece <= 0.0) return a.t;
    double u;
    int seg = locate(a.t, u);  // a piece never straddles two segments
    double ua = a.t - seg, ub = b.t - seg, target = d - a.distance;
    // First guess by proportion: for d = 2.1 between samples at 2.0 and 2.4, a quarter of the way
    // through the piece.
    u = ua + (ub - ua) * target / piece;
    // Newton steps on  length(ua → u) = target.
    for (int iter = 0; iter < 8; ++iter) {
        double f = arcLength(seg, ua, u) - target;
        double speed = segmentDerivative(seg, u).magnitude();
        if (speed < 1e-12) break;
        double step = f / speed;
        // Clamping keeps an overshooting step inside the piece known to contain the distance.
        u = std::clamp(u - step, ua, ub);
        if (std::abs(step) < 1e-12) break;
    }
    return seg + u;
}

Vector3 CurvePath::localPointAtExact(double t) const {
    if (segmentCount() == 0) return controlPoints.empty() ? Vector3::zero() : controlPoints.front();
    double u;
    int i = locate(t, u);
    return segmentPoint(i, u);
}

Vector3 CurvePath::localTangentAtExact(double t) const {
    if (segmentCount() == 0) return Vector3::forward();
    double u;
    int i = locate(t, u);
    Vector3 d = segmentDerivative(i, u);
    if (d.magnitude() < 1e-6f) {
        // A handle on its end point: the direction is the limit just inside the segment.
        d = segmentDerivative(i, u < 0.5 ? u + 1e-3 : u - 1e-3);
        // Still no direction, so use the chord from the segment's start to its end.
        if (d.magnitude() < 1e-6f)
            d = controlPoints[static_cast<size_t>(i) * 3 + 3] - controlPoints[static_cast<size_t>(i) * 3];
    }
    Vector3 n = d.normalized();
    return n == Vector3::zero() ? Vector3::forward() : n;
}

Vector3 CurvePath::localPointAt(float t) const {
    return localPointAtExact(t);
}
Vector3 CurvePath::localTangentAt(float t) const {
    return localTangentAtExact(t);
}

Vector3 CurvePath::pointAt(float t) const {
    return transform().transformPoint(localPointAtExact(t));
}

Vector3 CurvePath::tangentAt(float t) const {
    return worldTangent(t);
}

Vector3 CurvePath::worldTangent(double t) const {
    // The linear part of the object's matrix applied to the local direction (scale included).
    Vector3 p = localPointAtExact(t);
    // Subtracting two transformed points cancels the translation. Normalizing comes last because
    // scale changes the length.
    Vector3 d =
        (transform().transformPoint(p + localTangentAtExact(t)) - transform().transformPoint(p)).normalized();
    return d == Vector3::zero() ? transform().forward() : d;
}

// The distance is measured before the transform: under a uniform scale of 2, d = 3 lies 6 world
// units along the path.
Vector3 CurvePath::pointAtDistance(float d) const {
    return transform().transformPoint(localPointAtExact(parameterAtDistanceExact(d)));
}

Vector3 CurvePath::tangentAtDistance(float d) const {
    return worldTangent(parameterAtDistanceExact(d));
}

// Narrowing to float loses precision on long chains: near parameter 500, neighbouring floats are
// about 0.00003 apart. The distance queries above pass the double on instead.
float CurvePath::parameterAtDistance(float d) const {
    return static_cast<float>(parameterAtDistanceExact(d));
}

float CurvePath::length() const {
    ensureTable();
    return m_table.empty() ? 0.0f : static_cast<float>(m_table.back().distance);
}

}  // namespace rw
