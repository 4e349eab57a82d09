/*
 * Answers closest-point, containment, clipping and overlap questions on points, segments,
 * triangles and polygons, and builds box corners. Vertices are packed x, y, z triples, and the
 * planar tests read x and z only. Nothing is kept between calls, so order does not matter. Edge
 * loops pair vertex j with its successor i, so an edge is named by the index of its first vertex.
 * Distances come back squared.
 */
#include "Runtime/NavMeshRuntime/NavMeshMath.h"

// Sorts p into the region of a corner, an edge or the face, and returns as soon as one matches.
// The order matters: the edge and face steps reuse the dot products of the corner tests before
// them.
void dtClosestPtPointTriangle(float* closest, const float* p, const float* a, const float* b,
                              const float* c)
{
    float ab[3], ac[3], ap[3];
    dtVsub(ab, b, a);
    dtVsub(ac, c, a);
    dtVsub(ap, p, a);
    const float d1 = dtVdot(ab, ap);
    const float d2 = dtVdot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f)
    {
        dtVcopy(closest, a);
        return;
    }

    float bp[3];
    dtVsub(bp, p, b);
    const float d3 = dtVdot(ab, bp);
    const float d4 = dtVdot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3)
    {
        dtVcopy(closest, b);
        return;
    }

    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f)
    {
        // d1 - d3 equals the squared length of ab, so v is the fraction of the way from a to b.
        // With a at the origin, b = (4,0,0), c = (0,0,4) and p = (1,0,-2), d1 = 4 and d3 = -12
        // give v = 0.25 and the point (1,0,0).
        const float v = d1 / (d1 - d3);
        dtVmad(closest, a, ab, v);
        return;
    }

    float cp[3];
    dtVsub(cp, p, c);
    const float d5 = dtVdot(ab, cp);
    const float d6 = dtVdot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6)
    {
        dtVcopy(closest, c);
        return;
    }

    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f)
    {
        const float w = d2 / (d2 - d6);
        dtVmad(closest, a, ac, w);
        return;
    }

    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
    {
        const float w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        float bc[3];
        dtVsub(bc, c, b);
        dtVmad(closest, b, bc, w);
        return;
    }

    // Here p projects inside the face. va, vb and vc are proportional to the weights of a, b and
    // c; dividing by their sum makes them add up to 1, so a's weight is implied.
    const float denom = 1.0f / (va + vb + vc);
    const float v = vb * denom;
    const float w = vc * denom;
    closest[0] = a[0] + ab[0] * v + ac[0] * w;
    closest[1] = a[1] + ab[1] * v + ac[1] * w;
    closest[2] = a[2] + ab[2] * v + ac[2] * w;
}

// Clips the segment against each edge's half-plane, narrowing [tmin, tmax]. The polygon must be
// convex and wound so that n is not negative inside. A segMin or segMax of -1 means that end was
// not clipped. After a false return the outputs are only partly updated.
bool dtIntersectSegmentPoly2D(const float* p0, const float* p1, const float* verts, int nverts,
                              float& tmin, float& tmax, int& segMin, int& segMax)
{
    static const float kEps = 0.00000001f;
    tmin = 0;
    tmax = 1;
    segMin = -1;
    segMax = -1;

    const float dirX = p1[0] - p0[0];
    const float dirZ = p1[2] - p0[2];
    for (int i = 0, j = nverts - 1; i < nverts; j = i++)
    {
        const float* vi = &verts[i * 3];
        const float* vj = &verts[j * 3];
        const float ex = vi[0] - vj[0];
        const float ez = vi[2] - vj[2];
        const float wx = p0[0] - vj[0];
        const float wz = p0[2] - vj[2];
        const float n = ez * wx - ex * wz;
        const float d = dirZ * ex - dirX * ez;
        if (std::fabs(d) < kEps)
        {
            // Parallel to this edge: outside it, or no limit from it.
            if (n < 0)
                return false;
            continue;
        }
        // The side value along the segment is n - t * d, so a negative d means entering and a
        // positive one leaving. For the x, z square (0,0), (0,2), (2,2), (2,0) and a segment from
        // (-1,1) to (3,1), edge 0 gives -2 / -8 = 0.25 as tmin and edge 2 gives 6 / 8 = 0.75 as
        // tmax.
        const float t = n / d;
        if (d < 0)
        {
            if (t > tmin)
            {
                tmin = t;
                segMin = j;
                if (tmin > tmax)
                    return false;
            }
        }
        else
        {
            if (t < tmax)
            {
                tmax = t;
                segMax = j;
                if (tmax < tmin)
                    return false;
            }
        }
    }
    return true;
}

float dtDistancePtSegSqr2D(const float* pt, const float* p, const float* q, float& t)
{
    const float pqx = q[0] - p[0];
    const float pqz = q[2] - p[2];
    float dx = pt[0] - p[0];
    float dz = pt[2] - p[2];
    const float d = pqx * pqx + pqz * pqz;
    t = pqx * dx + pqz * dz;
    if (d > 0)
        t /= d;
    // For a zero-length segment the dot product is already 0, so t stays 0 and the distance is
    // taken to p.
    t = dtClamp(t, 0.0f, 1.0f);
    dx = p[0] + t * pqx - pt[0];
    dz = p[2] + t * pqz - pt[2];
    return dx * dx + dz * dz;
}

float dtDistancePtSegSqr(const float* pt, const float* p, const float* q, float& t)
{
    float pq[3], d[3];
    dtVsub(pq, q, p);
    dtVsub(d, pt, p);
    const float len = dtVdot(pq, pq);
    t = dtVdot(pq, d);
    if (len > 0)
        t /= len;
    else
        t = 0;
    t = dtClamp(t, 0.0f, 1.0f);
    float nearest[3];
    dtVmad(nearest, p, pq, t);
    return dtVdistSqr(nearest, pt);
}

// Solves for p's weights in the xz plane, u for c and w for b, then blends the corner heights.
// Either winding works. On false, h is left untouched.
bool dtClosestHeightPointTriangle(const float* p, const float* a, const float* b, const float* c,
                                  float& h)
{
    static const float kEps = 1e-4f;
    float v0[3], v1[3], v2[3];
    dtVsub(v0, c, a);
    dtVsub(v1, b, a);
    dtVsub(v2, p, a);

    const float dot00 = v0[0] * v0[0] + v0[2] * v0[2];
    const float dot01 = v0[0] * v1[0] + v0[2] * v1[2];
    const float dot02 = v0[0] * v2[0] + v0[2] * v2[2];
    const float dot11 = v1[0] * v1[0] + v1[2] * v1[2];
    const float dot12 = v1[0] * v2[0] + v1[2] * v2[2];

    const float denom = dot00 * dot11 - dot01 * dot01;
    // The triangle has no area seen from above, so it has no single height at p.
    if (denom == 0.0f)
        return false;
    const float u = (dot11 * dot02 - dot01 * dot12) / denom;
    const float w = (dot00 * dot12 - dot01 * dot02) / denom;
    // The slack lets a point on an edge shared by two triangles pass despite rounding. It is a
    // fraction of the triangle's sides, not a distance.
    if (w >= -kEps && u >= -kEps && (u + w) <= 1 + kEps)
    {
        h = a[1] + v0[1] * u + v1[1] * w;
        return true;
    }
    return false;
}

// Convex polygons only, with the same winding as dtIntersectSegmentPoly2D. A point exactly on an
// edge counts as inside.
bool dtPointInPolygon(const float* pt, const float* verts, int nverts)
{
    for (int i = 0, j = nverts - 1; i < nverts; j = i++)
    {
        const float* vi = &verts[i * 3];
        const float* vj = &verts[j * 3];
        if ((vi[2] - vj[2]) * (pt[0] - vj[0]) < (vi[0] - vj[0]) * (pt[2] - vj[2]))
            return false;
    }
    return true;
}

bool dtDistancePtPolyEdgesSqr(const float* pt, const float* verts, int nverts, float* ed, float* et)
{
    bool inside = false;
    for (int i = 0, j = nverts - 1; i < nverts; j = i++)
    {
        const float* vi = &verts[i * 3];
        const float* vj = &verts[j * 3];
        // Flips on each edge crossed by a ray towards +x, so neither winding nor convexity
        // matters. The differing z comparisons also rule out a zero divisor.
        if (((vi[2] > pt[2]) != (vj[2] > pt[2])) &&
            (pt[0] < (vj[0] - vi[0]) * (pt[2] - vi[2]) / (vj[2] - vi[2]) + vi[0]))
            inside = !inside;
        ed[j] = dtDistancePtSegSqr2D(pt, vj, vi, et[j]);
    }
    return inside;
}

namespace
{
void ProjectPoly(const float* axis, const float* poly, int npoly, float& rmin, float& rmax)
{
    rmin = rmax = axis[0] * poly[0] + axis[2] * poly[2];
    for (int i = 1; i < npoly; ++i)
    {
        const float d = axis[0] * poly[i * 3] + axis[2] * poly[i * 3 + 2];
        rmin = dtMin(rmin, d);
        rmax = dtMax(rmax, d);
    }
}

bool SeparatedByEdges(const float* polya, int npolya, const float* polyb, int npolyb)
{
    static const float kEps = 1e-4f;
    for (int i = 0, j = npolya - 1; i < npolya; j = i++)
    {
        const float* va = &polya[j * 3];
        const float* vb = &polya[i * 3];
        // The normal is not normalized, so projections and kEps scale with edge length: for an
        // edge 2 long, an overlap below 0.00005 counts as separated. Polygons that merely touch
        // therefore do not overlap.
        const float n[3] = {vb[2] - va[2], 0, -(vb[0] - va[0])};
        float amin, amax, bmin, bmax;
        ProjectPoly(n, polya, npolya, amin, amax);
        ProjectPoly(n, polyb, npolyb, bmin, bmax);
        if (bmax < amin + kEps || amax - kEps < bmin)
            return true;
    }
    return false;
}
}  // namespace

bool dtOverlapPolyPoly2D(const float* polya, int npolya, const float* polyb, int npolyb)
{
    // Both edge sets are needed, because the separating line may run along an edge of just one
    // polygon. This holds for convex input only.
    return !SeparatedByEdges(polya, npolya, polyb, npolyb) &&
           !SeparatedByEdges(polyb, npolyb, polya, npolya);
}

void dtCalcBoxCorners(float* corners, const float* centre, const float* halfExtents,
                      const float* axis0, const float* axis1, const float* axis2)
{
    for (int k = 0; k < 8; ++k)
    {
        // Bits 0, 1 and 2 of k choose the sign along each axis, so corner 5 is +, -, +.
        const float sx = (k & 1) ? halfExtents[0] : -halfExtents[0];
        const float sy = (k & 2) ? halfExtents[1] : -halfExtents[1];
        const float sz = (k & 4) ? halfExtents[2] : -halfExtents[2];
        for (int a = 0; a < 3; ++a)
            corners[k * 3 + a] = centre[a] + sx * axis0[a] + sy * axis1[a] + sz * axis2[a];
    }
}
