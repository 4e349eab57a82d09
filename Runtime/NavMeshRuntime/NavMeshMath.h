#pragma once
// Vector helpers and the shared geometry tests of the navigation runtime.
// Points are three floats (x, y, z), y up; "2D" means the xz plane.

#include <cmath>

template <class T>
inline T dtMin(T a, T b)
{
    return a < b ? a : b;
}

template <class T>
inline T dtMax(T a, T b)
{
    return a > b ? a : b;
}

template <class T>
inline T dtSqr(T a)
{
    return a * a;
}

template <class T>
inline T dtClamp(T v, T lo, T hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

inline void dtVcopy(float* dest, const float* a)
{
    dest[0] = a[0];
    dest[1] = a[1];
    dest[2] = a[2];
}

inline void dtVset(float* dest, float x, float y, float z)
{
    dest[0] = x;
    dest[1] = y;
    dest[2] = z;
}

inline void dtVadd(float* dest, const float* a, const float* b)
{
    dest[0] = a[0] + b[0];
    dest[1] = a[1] + b[1];
    dest[2] = a[2] + b[2];
}

inline void dtVsub(float* dest, const float* a, const float* b)
{
    dest[0] = a[0] - b[0];
    dest[1] = a[1] - b[1];
    dest[2] = a[2] - b[2];
}

// dest = a + b * s
inline void dtVmad(float* dest, const float* a, const float* b, float s)
{
    dest[0] = a[0] + b[0] * s;
    dest[1] = a[1] + b[1] * s;
    dest[2] = a[2] + b[2] * s;
}

inline void dtVlerp(float* dest, const float* a, const float* b, float t)
{
    dest[0] = a[0] + (b[0] - a[0]) * t;
    dest[1] = a[1] + (b[1] - a[1]) * t;
    dest[2] = a[2] + (b[2] - a[2]) * t;
}

inline void dtVmin(float* mn, const float* v)
{
    mn[0] = dtMin(mn[0], v[0]);
    mn[1] = dtMin(mn[1], v[1]);
    mn[2] = dtMin(mn[2], v[2]);
}

inline void dtVmax(float* mx, const float* v)
{
    mx[0] = dtMax(mx[0], v[0]);
    mx[1] = dtMax(mx[1], v[1]);
    mx[2] = dtMax(mx[2], v[2]);
}

inline float dtVdot(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

inline float dtVdistSqr(const float* a, const float* b)
{
    const float dx = b[0] - a[0];
    const float dy = b[1] - a[1];
    const float dz = b[2] - a[2];
    return dx * dx + dy * dy + dz * dz;
}

inline float dtVdist(const float* a, const float* b)
{
    return std::sqrt(dtVdistSqr(a, b));
}

inline float dtVdist2DSqr(const float* a, const float* b)
{
    const float dx = b[0] - a[0];
    const float dz = b[2] - a[2];
    return dx * dx + dz * dz;
}

inline float dtVdist2D(const float* a, const float* b)
{
    return std::sqrt(dtVdist2DSqr(a, b));
}

// Equal when closer than 1/16384 in 3D.
inline bool dtVequal(const float* a, const float* b)
{
    static const float thr = dtSqr(1.0f / 16384.0f);
    return dtVdistSqr(a, b) < thr;
}

// Twice the signed xz area of the triangle abc.
inline float dtTriArea2D(const float* a, const float* b, const float* c)
{
    const float abx = b[0] - a[0];
    const float abz = b[2] - a[2];
    const float acx = c[0] - a[0];
    const float acz = c[2] - a[2];
    return acx * abz - abx * acz;
}

// The triangle nearest point of p in 3D.
void dtClosestPtPointTriangle(float* closest, const float* p, const float* a, const float* b,
                              const float* c);

// Clips the segment p0-p1 against a convex polygon in xz: the entering and
// leaving parameters and edges (-1 when the segment starts or ends inside).
bool dtIntersectSegmentPoly2D(const float* p0, const float* p1, const float* verts, int nverts,
                              float& tmin, float& tmax, int& segMin, int& segMax);

float dtDistancePtSegSqr2D(const float* pt, const float* p, const float* q, float& t);
float dtDistancePtSegSqr(const float* pt, const float* p, const float* q, float& t);

// The height of the triangle abc under or over p, when p lies over it in xz.
bool dtClosestHeightPointTriangle(const float* p, const float* a, const float* b, const float* c,
                                  float& h);

bool dtPointInPolygon(const float* pt, const float* verts, int nverts);

// Squared xz distances of pt to every edge (index of the edge's first vertex)
// with their parameters; returns whether pt is inside.
bool dtDistancePtPolyEdgesSqr(const float* pt, const float* verts, int nverts, float* ed,
                              float* et);

bool dtOverlapPolyPoly2D(const float* polya, int npolya, const float* polyb, int npolyb);

void dtCalcBoxCorners(float* corners, const float* centre, const float* halfExtents,
                      const float* axis0, const float* axis1, const float* axis2);
