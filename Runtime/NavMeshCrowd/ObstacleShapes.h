#pragma once
// The geometry of box and capsule obstacles: world bounds, the horizontal
// outline of a box between two heights, how deep an agent's circle reaches
// into a box or a capsule, and the convex hull of planes that carving cuts out
// of the mesh. Outlines keep world (x, z) in Vector2f (y holds z) and wind so
// that turn(a, b, c) = (b.z - a.z)(c.x - a.x) - (b.x - a.x)(c.z - a.z) > 0.

#include "Foundation/Math/AABB.h"
#include "Foundation/Math/Plane.h"
#include "Foundation/Math/Vector2.h"
#include "Foundation/Math/Vector3.h"

// One obstacle as carving sees it. shape: 0 capsule, 1 box, anything else
// carves nothing. A capsule's radius is the larger of extents x and z, its half
// height from tip to tip extents y, its axis yAxis.
struct CarveShape
{
    int shape;
    Vector3f center;
    Vector3f extents;
    Vector3f xAxis, yAxis, zAxis;
    MinMaxAABB bounds;
};

enum
{
    // The most points a box slice can give: 8 corners and 2 crossings on each of 12 edges.
    kBoxSliceMaxPoints = 32,
    // A carve hull: at most 34 points, an offset outline of twice as many
    // vertices, one plane per edge and four more.
    kCarveHullMaxPlanes = 2 * 34 + 4
};

void CapsuleRadiusAndHalfHeight(const Vector3f& extents, float& radius, float& halfSegment);
Vector3f CapsuleWorldExtents(const Vector3f& extents, const Vector3f& upAxis);
Vector3f BoxWorldExtents(const Vector3f& extents, const Vector3f& xAxis, const Vector3f& yAxis,
                         const Vector3f& zAxis);

// The convex outline of n points into out (room for n); collinear points and a
// lone point give nothing. Returns the vertex count.
int ConvexHull2D(const Vector2f* points, int n, Vector2f* out);
// Drops vertices closer than tolerance to the segment of their neighbours, in place.
int SimplifyConvexOutline(Vector2f* outline, int n, float tolerance);
// The outline pushed out by distance into out (room for 2 n); returns its count.
int OffsetConvexOutline(const Vector2f* outline, int n, float distance, Vector2f* out);
// The (x, z) points of a box's eight corners (index bits select the signs
// along the axes) between two heights into out (room for kBoxSliceMaxPoints).
int CollectBoxSlicePoints(const float* corners, int cornerCount, float ymin, float ymax,
                          Vector2f* out);

// The box's slice outline (room for kBoxSliceMaxPoints vertices) and, per edge
// k (vertex k to k + 1), that edge moved out by offset as start x, z, end x, z;
// 0 when the slice has fewer than 3 vertices.
int BoxObstacleOutline(const float* corners, float ymin, float ymax, float offset, float* segments,
                       Vector2f* points);
int BoxObstaclePenetration(const float* corners, const float* position, float radius, float ymin,
                           float ymax, float& depth);
int ConvexOutlinePenetration(const Vector2f* outline, int n, const Vector2f& point, float radius,
                             float& depth);
// 0: the capsule misses the height range; 1: a circle at segment[0]; 2: a
// segment from segment[0] to segment[1]; radius around them.
int CapsuleSliceSegment(const Vector3f& centre, const Vector3f& extents, const Vector3f& up,
                        float ymin, float ymax, Vector2f* segment, float& radius);
int CapsuleObstaclePenetration(const Vector3f& centre, const Vector3f& extents, const Vector3f& up,
                               const float* position, float radius, float ymin, float ymax,
                               float& depth);

// The hull carving cuts, relative to the tile centre c, into planes (room for
// kCarveHullMaxPlanes); false when the shape gives none.
bool BuildBoxCarveHull(const CarveShape& shape, const Vector3f& c, float walkableHeight,
                       float walkableRadius, Plane* planes, int& planeCount);
bool BuildCapsuleCarveHull(const CarveShape& shape, const Vector3f& c, float walkableHeight,
                           float walkableRadius, Plane* planes, int& planeCount);
bool BuildCarveHull(const CarveShape& shape, const Vector3f& c, const Vector3f* points,
                    int pointCount, float walkableHeight, float walkableRadius, Plane* planes,
                    int& planeCount);
