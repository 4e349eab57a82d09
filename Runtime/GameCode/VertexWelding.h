#pragma once
// Merges vertices of exactly equal positions before a mesh becomes collision
// geometry, so that the collision mesh is connected and smaller.

#include <cstdint>

#include "Foundation/Math/Vector3.h"
#include "Foundation/Utilities/DynamicArray.h"

// 16-bit indices address at most this many vertices.
constexpr uint32_t kMaxWeldVertices = 65536;

// Keeps the first of every set of equal positions (in order), shrinks the
// positions to the kept ones and renumbers the indices; remap gets each input
// vertex's new index. Positions compare as floats, so +0 and −0 are one and a
// NaN never merges. Answers true when a vertex was merged; false when all
// positions are distinct (remap then maps every vertex to itself) and when the
// input is refused (more vertices than 16-bit indices reach, or an index past
// the vertices; reported, and nothing is changed).
bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<uint16_t>& indices,
                  dynamic_array<uint16_t>& remap);
