#pragma once
// A plane: the points p with Dot (normal, p) + distance = 0.

#include <cmath>

#include "Foundation/Math/Vector3.h"

struct Plane
{
    Vector3f normal;
    float distance;
};

// The point where the segment from start to end meets the plane; false when
// the segment runs parallel to it (within 0.000001) or ends before reaching it.
inline bool IntersectSegmentPlane(const Vector3f& start, const Vector3f& end, const Plane& plane,
                                  Vector3f& out)
{
    const Vector3f direction = end - start;
    const float k = Dot(plane.normal, direction);
    if (std::fabs(k) <= 0.000001f)
        return false;
    const float t = (-Dot(plane.normal, start) - plane.distance) / k;
    if (t < 0.0f || t > 1.0f)
        return false;
    out = start + direction * t;
    return true;
}
