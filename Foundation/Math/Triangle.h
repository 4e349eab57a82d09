#pragma once
// Points in triangles.

#include <cmath>

#include "Foundation/Math/Vector3.h"

// The barycentric weights of p in the triangle a-b-c (x of a, y of b, z of c),
// measured in the coordinate plane in which the triangle's normal is largest.
// Returns 1 / m, m being the triangle's doubled area in that plane (signed); a
// degenerate triangle (m = 0) gives infinite or NaN weights.
inline float TriangleBarycentric(const Vector3f& a, const Vector3f& b, const Vector3f& c,
                                 const Vector3f& p, Vector3f& weights)
{
    const Vector3f n = Cross(b - a, c - a);
    const float nx = std::fabs(n.x), ny = std::fabs(n.y), nz = std::fabs(n.z);
    int s = 0, t = 1;  // the plane's two axes
    if (nx >= ny && nx >= nz)
    {
        s = 1;
        t = 2;
    }
    else if (ny >= nx && ny >= nz)
    {
        s = 0;
        t = 2;
    }
    const float m = (b[s] - a[s]) * (c[t] - a[t]) - (b[t] - a[t]) * (c[s] - a[s]);
    const float u = ((p[s] - b[s]) * (b[t] - c[t]) - (p[t] - b[t]) * (b[s] - c[s])) / m;
    const float v = ((p[s] - c[s]) * (c[t] - a[t]) - (p[t] - c[t]) * (c[s] - a[s])) / m;
    weights = Vector3f(u, v, 1.0f - u - v);
    return 1.0f / m;
}
