#pragma once
// Convex pieces of a set of closed contours under the odd winding rule: the
// GLU tessellator cuts the area into triangles (crossing edges split where
// they meet), and neighbouring triangles are merged across their shared edges
// while the piece stays convex and within the vertex limit. The same contours
// always give the same pieces, in the same order.

#include <box2d/b2_math.h>

#include "Foundation/Utilities/DynamicArray.h"

// In temporary memory: the pieces are read once, into Box2D shapes.
struct ConvexPieces2D
{
    dynamic_array<b2Vec2> vertices{kMemTempAlloc};  // every piece's corners, counter-clockwise
    dynamic_array<int> sizes{kMemTempAlloc};        // the number of corners of each piece
};

// contourSizes[i] points of points make contour i (an empty contour adds
// nothing). The pieces are replaced.
void DecomposeOddRule(const b2Vec2* points, const int* contourSizes, int contourCount,
                      int maxVertices, ConvexPieces2D& pieces);
