/*
 * Transforms vertices on the CPU into a packed stream, with a vector kernel where the layout
 * allows it and a scalar loop for the rest. TransformVerticesStrided makes that choice.
 * TransformVerticesByChannels copies the matrix into plain columns once and picks one of four loop
 * instantiations, so the channel tests inside the loop are settled at compile time. No state is
 * kept between calls, and the caller provides room for every output vertex.
 */
#include "Runtime/GfxDevice/TransformVertices.h"

#include <cmath>
#include <cstring>

#include "Foundation/Math/Matrix3x3.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/VectorKernels.h"

namespace
{
// Rounding as the vector kernels round, so that both paths give the same bits.
struct Columns
{
    // Indexed as c[column][row], with the translation in c[3]. The matrix's bottom row is left
    // out, so no divide by w takes place.
    float c[4][3];
};

inline float Load(const uint8_t* p)
{
    float value;
    // Vertex bytes carry no alignment promise, so the float is copied out rather than read through
    // a cast pointer.
    std::memcpy(&value, p, sizeof(value));
    return value;
}

// fma(c2, z, fma(c1, y, c0 · x)) per lane.
inline void TransformDirection(const float (&c)[4][3], const uint8_t* in, float* out)
{
    float x = Load(in), y = Load(in + 4), z = Load(in + 8);
    // The translation c[3] plays no part, as a direction must not move with the object. Each fma
    // rounds once, so writing it as a plain product and sum could change the last bit.
    for (int i = 0; i < 3; ++i)
        out[i] = std::fmaf(c[2][i], z, std::fmaf(c[1][i], y, c[0][i] * x));
}

// With normals or tangents: fma(c2, z, fma(c1, y, fma(c0, x, c3))).
inline void TransformPointFused(const float (&c)[4][3], const uint8_t* in, float* out)
{
    float x = Load(in), y = Load(in + 4), z = Load(in + 8);
    for (int i = 0; i < 3; ++i)
        out[i] = std::fmaf(c[2][i], z, std::fmaf(c[1][i], y, std::fmaf(c[0][i], x, c[3][i])));
}

// Positions alone: (fma(c0, x, c3) + c1 · y) + c2 · z.
inline void TransformPointSummed(const float (&c)[4][3], const uint8_t* in, float* out)
{
    float x = Load(in), y = Load(in + 4), z = Load(in + 8);
    // Here c1 · y and c2 · z are rounded before they are added, unlike in the fused form, so the
    // two point routines are not interchangeable bit for bit.
    for (int i = 0; i < 3; ++i)
        out[i] = (std::fmaf(c[0][i], x, c[3][i]) + c[1][i] * y) + c[2][i] * z;
}

// Writes one packed vertex per pass. With a normal, 8 extra bytes and a tangent, that is 12 + 12 +
// 8 + 16 = 48 bytes.
template <bool kNormal, bool kTangent>
void TransformLoop(uint8_t* output, const Columns& m, const Columns& n, size_t vertexCount,
                   const uint8_t* source, int normalOffset, int tangentOffset, int stride,
                   const uint8_t* extra, int extraBytes, int extraStride)
{
    for (size_t v = 0; v < vertexCount; ++v)
    {
        if constexpr (kNormal || kTangent)
            TransformPointFused(m.c, source, reinterpret_cast<float*>(output));
        else
            TransformPointSummed(m.c, source, reinterpret_cast<float*>(output));
        output += 12;
        if constexpr (kNormal)
        {
            TransformDirection(n.c, source + normalOffset, reinterpret_cast<float*>(output));
            output += 12;
        }
        // With no extra bytes the pointer is neither read nor advanced, so it may be null.
        if (extraBytes > 0)
        {
            std::memcpy(output, extra, size_t(extraBytes));
            output += extraBytes;
            extra += extraStride;
        }
        if constexpr (kTangent)
        {
            // Tangents go through m even when normals use the inverse transpose, because they
            // follow the surface itself. The fourth float, w, is copied bit for bit.
            TransformDirection(m.c, source + tangentOffset, reinterpret_cast<float*>(output));
            std::memcpy(output + 12, source + tangentOffset + 12, 4);
            output += 16;
        }
        source += stride;
    }
}

Columns ColumnsOf(const Matrix4x4f& matrix)
{
    Columns columns;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r)
            columns.c[c][r] = matrix.Get(r, c);
    return columns;
}
}  // namespace

void TransformVerticesByChannels(uint8_t* output, const Matrix4x4f& matrix, size_t vertexCount,
                                 const uint8_t* source, int normalOffset, int tangentOffset,
                                 int stride, const uint8_t* extra, int extraBytes, int extraStride,
                                 uint32_t flags)
{
    Columns m = ColumnsOf(matrix);
    // Without the flag, normals use the same matrix as positions. With it, only the first three
    // columns are replaced; n.c[3] keeps the translation, which TransformDirection never reads.
    Columns n = m;
    if ((flags & kTransformVerticesInverseTransposeNormals) != 0)
    {
        Matrix3x3f normalMatrix(matrix);
        // A scale of (2, 1, 1) becomes (0.5, 1, 1) for normals, which keeps them perpendicular to
        // the stretched surface.
        normalMatrix.InvertTranspose();
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                n.c[c][r] = normalMatrix.Get(r, c);
    }
    // An offset of 0 counts as present; only negative offsets mean the channel is missing.
    bool normal = normalOffset >= 0;
    bool tangent = tangentOffset >= 0;
    if (normal && tangent)
        TransformLoop<true, true>(output, m, n, vertexCount, source, normalOffset, tangentOffset,
                                  stride, extra, extraBytes, extraStride);
    else if (normal)
        TransformLoop<true, false>(output, m, n, vertexCount, source, normalOffset, tangentOffset,
                                   stride, extra, extraBytes, extraStride);
    else if (tangent)
        TransformLoop<false, true>(output, m, n, vertexCount, source, normalOffset, tangentOffset,
                                   stride, extra, extraBytes, extraStride);
    else
        TransformLoop<false, false>(output, m, n, vertexCount, source, normalOffset, tangentOffset,
                                    stride, extra, extraBytes, extraStride);
}

void TransformVerticesStrided(uint8_t* output, const Matrix4x4f& matrix, size_t vertexCount,
                              const uint8_t* source, int normalOffset, int tangentOffset,
                              int stride, const uint8_t* extra, int extraBytes, int extraStride,
                              uint32_t flags)
{
    if (vertexCount == 0)
        return;
    bool normal = normalOffset >= 0;
    bool tangent = tangentOffset >= 0;
    // The kernels read the normal right after the position.
    bool fast = extraBytes <= 23 && (extra == nullptr || extraStride == stride) && flags == 0 &&
                (!tangent || normal) && (!normal || normalOffset == 12);
    // The scalar route takes, for example, a tangent without a normal, a normal at byte 16, 24
    // extra bytes, or extra data with a stride of its own, since the kernel is given a single
    // stride for both streams.
    if (!fast)
    {
        TransformVerticesByChannels(output, matrix, vertexCount, source, normalOffset,
                                    tangentOffset, stride, extra, extraBytes, extraStride, flags);
        return;
    }
    // A tangent implies a normal here, because the test above turned away tangents on their own.
    int channels = tangent ? 2 : normal ? 1 : 0;
    TransformVerticesKernel kernel =
        TransformVerticesKernels[TransformVerticesKernelIndex(channels, extraBytes)];
    kernel(source, source + vertexCount * size_t(stride), extra, matrix, output, stride,
           tangent ? source + tangentOffset : nullptr);
}
