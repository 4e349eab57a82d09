#pragma once
// CPU vertex transformation on the way into a dynamic vertex buffer: meshes
// merged into one batched draw and sprite vertices. The output is packed:
// position, normal (if any), the extra words copied unchanged, tangent (if
// any).

#include <cstddef>
#include <cstdint>

#include "Foundation/Math/VectorKernels.h"

struct Matrix4x4f;

enum
{
    // Bytes of a sprite vertex: position (3 floats), texture coordinate (2 floats).
    kSpriteVertexSize = 20,
    // Transform normals by the inverse transpose of the matrix (not renormalised).
    kTransformVerticesInverseTransposeNormals = 0x10,
};

// Source vertices stride bytes apart, position (3 floats) at 0, normal (3
// floats) and tangent (4 floats) at their offsets, each offset negative when
// the vertex has no such channel. extra is null exactly when extraBytes (a
// multiple of 4) is 0; it advances by extraStride per vertex. Writes
// vertexCount packed vertices to output.
void TransformVerticesStrided(uint8_t* output, const Matrix4x4f& matrix, size_t vertexCount,
                              const uint8_t* source, int normalOffset, int tangentOffset,
                              int stride, const uint8_t* extra, int extraBytes, int extraStride,
                              uint32_t flags);
// The general routine behind it, for every layout and flag.
void TransformVerticesByChannels(uint8_t* output, const Matrix4x4f& matrix, size_t vertexCount,
                                 const uint8_t* source, int normalOffset, int tangentOffset,
                                 int stride, const uint8_t* extra, int extraBytes, int extraStride,
                                 uint32_t flags);

// Sprite vertices (position 3 floats, texture coordinate 2 floats: 20 bytes)
// from source up to source + byteLength, written as position, [normal: the
// negated third matrix column], the colour word, texture coordinate,
// [tangent: the first matrix column with w = -1]: 24, 36 or 52 bytes. A
// tangent is written only with normals.
// Inline: sprites come a quad at a time, and a call level costs as much as
// the four vertices.
inline void TransformPointsWithOptionalNormals(uint8_t* output, const Matrix4x4f& matrix,
                                               size_t byteLength, const uint8_t* source,
                                               uint32_t color, bool hasNormals, bool hasTangents)
{
    if (byteLength == 0)
        return;
    const uint8_t* end = source + byteLength;
    if (hasNormals && hasTangents)
        TransformSpriteVerticesNT(source, end, matrix, output, color);
    else if (hasNormals)
        TransformSpriteVerticesN(source, end, matrix, output, color);
    else
        TransformSpriteVertices(source, end, matrix, output, color);
}
