#pragma once
// Points on 2D segments.

#include <cmath>

#include "Foundation/Math/Vector2.h"

// The point of the segment a-b nearest to p. A segment no longer than 1e-5
// keeps its direction unnormalised.
inline Vector2f ClosestPointOnSegment2D(const Vector2f& p, const Vector2f& a, const Vector2f& b)
{
    Vector2f d = b - a;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (length > 1e-5f)
        d = Vector2f(d.x / length, d.y / length);
    float t = (p.x - a.x) * d.x + (p.y - a.y) * d.y;
    t = t < 0.0f ? 0.0f : (t > length ? length : t);
    return a + d * t;
}
