#pragma once
// A curved path: a chain of cubic Bézier segments through control points given in the object's
// local space. It answers the point and direction at a path parameter (whole part: the segment,
// fraction: the place within it) and at a distance along the path, both clamped to the ends,
// and the path's length. Points and directions are in world space; distances and the length are
// measured in the object's local units (the same as world units for an unscaled path).
//
// Distances go through an arc-length table built on the first query after the control points
// change: each segment is cut into pieces no longer than half a metre of control polygon, each
// piece's length is integrated exactly enough (5-point Gauss–Legendre), and a query refines the
// parameter inside its piece by Newton steps, so that a point at a distance is within a few
// millimetres of the true one even on a path a kilometre long.

#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Vector.h"

namespace rw {

class CurvePath : public Component {
public:
    /// The start point, then for each segment its two handles and its end point: 3n + 1 points
    /// make n segments (extra points at the end are ignored with an error line). Local space.
    std::vector<Vector3> controlPoints;

    int segmentCount() const;
    /// The world point at path parameter `t`, clamped to [0, segmentCount()].
    Vector3 pointAt(float t) const;
    /// The unit world direction of travel at path parameter `t`.
    Vector3 tangentAt(float t) const;
    /// The world point at distance `d` along the path from its start, clamped to [0, length()].
    Vector3 pointAtDistance(float d) const;
    Vector3 tangentAtDistance(float d) const;
    /// The path parameter at distance `d` (clamped).
    float parameterAtDistance(float d) const;
    /// The length of the whole path.
    float length() const;

    /// The same in the object's local space.
    Vector3 localPointAt(float t) const;
    Vector3 localTangentAt(float t) const;

private:
    void ensureTable() const;
    double parameterAtDistanceExact(double d) const;
    Vector3 localPointAtExact(double t) const;
    Vector3 localTangentAtExact(double t) const;
    Vector3 worldTangent(double t) const;
    /// The segment of parameter `t` (clamped) and the place within it.
    int locate(double t, double& u) const;
    double arcLength(int segment, double u0, double u1) const;
    Vector3 segmentPoint(int segment, double u) const;
    Vector3 segmentDerivative(int segment, double u) const;

    struct Sample {
        double t;         // path parameter
        double distance;  // from the start of the path
    };
    mutable std::vector<Vector3> m_tableFor;  // the control points the table was built from
    mutable std::vector<Sample> m_table;
    mutable bool m_tableBuilt = false;
};

}  // namespace rw
