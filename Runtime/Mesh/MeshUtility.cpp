/*
 * Turns triangle lists into single strips and back, and rebuilds vertex normals from triangles.
 * Counting and writing a strip's triangles both go through ForEachStripTriangle, so they skip the
 * same degenerate ones. The append path relies on that: it sizes the list from the count and then
 * writes through a raw pointer.
 */
#include "Runtime/Mesh/MeshUtility.h"

#include <algorithm>
#include <cmath>

#include "Foundation/Utilities/TriangleStripper.h"

bool Stripify(const uint32_t* indices, uint32_t count, dynamic_array<uint32_t>& strip)
{
    strip.clear();
    if (count == 0)
        return false;
    TriangleStripper stripper;
    StripResult result;
    // Anything but exactly one strip counts as failure, and the caller then sees the empty array
    // left by the clear above.
    if (!stripper.Init(count / 3, indices, nullptr) || !stripper.Compute(result) ||
        result.stripCount != 1)
        return false;
    uint32_t length = result.stripLengths[0];
    strip.clear_dealloc();
    strip.reserve(length);
    strip.assign(result.stripIndices, result.stripIndices + length);
    return true;
}

namespace
{
// Calls emit(a, b, c) for every non-degenerate triangle, odd ones with their
// first two indices swapped.
template <class Emit>
void ForEachStripTriangle(const uint16_t* strip, uint32_t count, Emit emit)
{
    // The 2 is added to i because count - 2 would wrap around for a count of 0 or 1.
    for (uint32_t i = 0; i + 2 < count; ++i)
    {
        uint16_t a = strip[i], b = strip[i + 1], c = strip[i + 2];
        if (a == b || a == c || b == c)
            continue;
        // Parity follows the position in the strip, not the number of triangles emitted, so a
        // skipped triangle still flips the winding. The strip 0 1 2 3 gives (0, 1, 2) and then (2,
        // 1, 3).
        if ((i & 1) != 0)
            emit(b, a, c);
        else
            emit(a, b, c);
    }
}

template <class Index>
uint32_t DestripifyInto(const uint16_t* strip, uint32_t count, Index* triangles)
{
    uint32_t written = 0;
    ForEachStripTriangle(strip, count,
                         [&](uint16_t a, uint16_t b, uint16_t c)
                         {
                             triangles[written++] = a;
                             triangles[written++] = b;
                             triangles[written++] = c;
                         });
    return written;
}

template <class Index>
void AppendDestripifiedInto(const uint16_t* strip, uint32_t count, dynamic_array<Index>& triangles)
{
    uint32_t added = 3 * CountTrianglesInStrip(strip, count);
    if (added == 0)
        return;
    size_t start = triangles.size();
    triangles.resize_uninitialized(start + added);
    // data() is read after the resize, which may have moved the elements; the write fills exactly
    // the uninitialized tail.
    DestripifyInto(strip, count, triangles.data() + start);
}
}  // namespace

uint32_t CountTrianglesInStrip(const uint16_t* strip, uint32_t count)
{
    uint32_t triangles = 0;
    ForEachStripTriangle(strip, count, [&](uint16_t, uint16_t, uint16_t) { ++triangles; });
    return triangles;
}

uint32_t Destripify(const uint16_t* strip, uint32_t count, uint16_t* triangles)
{
    return DestripifyInto(strip, count, triangles);
}

uint32_t Destripify(const uint16_t* strip, uint32_t count, uint32_t* triangles)
{
    return DestripifyInto(strip, count, triangles);
}

void AppendDestripified(const uint16_t* strip, uint32_t count, dynamic_array<uint16_t>& triangles)
{
    AppendDestripifiedInto(strip, count, triangles);
}

void AppendDestripified(const uint16_t* strip, uint32_t count, dynamic_array<uint32_t>& triangles)
{
    AppendDestripifiedInto(strip, count, triangles);
}

void CalculateNormalsFromTriangles(StrideIterator<Vector3f> positions, const uint32_t* indices,
                                   uint32_t vertexCount, uint32_t triangleCount,
                                   StrideIterator<Vector3f> normals)
{
    for (uint32_t v = 0; v < vertexCount; ++v)
        normals[v] = Vector3f(0.0f, 0.0f, 0.0f);
    for (uint32_t t = 0; t < triangleCount; ++t)
    {
        uint32_t i0 = indices[3 * t], i1 = indices[3 * t + 1], i2 = indices[3 * t + 2];
        const Vector3f p0 = positions[i0];
        // The operand order sets the side the normal points to: corners (0, 0, 0), (1, 0, 0), (0,
        // 1, 0) give (0, 0, 1).
        Vector3f face = Cross(positions[i1] - p0, positions[i2] - p0);
        normals[i0] += face;
        normals[i1] += face;
        normals[i2] += face;
    }
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        Vector3f& normal = normals[v];
        float squared = SqrMagnitude(normal);
        // A zero sum is left as it is, since scaling it would divide by zero.
        if (squared != 0.0f)
            normal *= 1.0f / std::sqrt(squared);
    }
}
