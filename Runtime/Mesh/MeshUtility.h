#pragma once
// Triangle lists and strips, and vertex normals from triangles. In a strip the
// indices s[i], s[i + 1], s[i + 2] make triangle i, every odd one with reversed
// winding; a triangle that repeats an index is degenerate and draws nothing.
// Triangles read back from a strip all share the winding of the first.

#include <cstdint>

#include "Foundation/Math/Vector3.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/Mesh/StrideIterator.h"

// The triangle list (count / 3 triangles) as one strip; false, with the output
// empty, for no triangles or when the triangles do not make a single strip.
bool Stripify(const uint32_t* indices, uint32_t count, dynamic_array<uint32_t>& strip);

// The strip's non-degenerate triangles.
uint32_t CountTrianglesInStrip(const uint16_t* strip, uint32_t count);
// Writes 3 × CountTrianglesInStrip indices; returns how many.
uint32_t Destripify(const uint16_t* strip, uint32_t count, uint16_t* triangles);
uint32_t Destripify(const uint16_t* strip, uint32_t count, uint32_t* triangles);
// Appends the strip's triangles, growing the list once.
void AppendDestripified(const uint16_t* strip, uint32_t count, dynamic_array<uint16_t>& triangles);
void AppendDestripified(const uint16_t* strip, uint32_t count, dynamic_array<uint32_t>& triangles);

// Each vertex normal: the normalised sum of the unnormalised face normals of
// its triangles (larger triangles weigh more); a vertex in no triangle, or
// whose sum is zero, gets (0, 0, 0).
void CalculateNormalsFromTriangles(StrideIterator<Vector3f> positions, const uint32_t* indices,
                                   uint32_t vertexCount, uint32_t triangleCount,
                                   StrideIterator<Vector3f> normals);
