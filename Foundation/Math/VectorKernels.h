#pragma once
// Leaf kernels over 4-lane float columns: matrix copy, transpose and products,
// strided vertex transforms for batching, sprite vertex expansion and linear
// blend skinning. No allocation, no checks. Their arithmetic is exact: where a
// kernel fuses a multiply and an add (fma: one rounding) the fused form is
// used, elsewhere every operation rounds on its own. Two implementations give
// the same bits: fused SIMD (x86-64 with FMA, chosen at start-up when the
// processor has it) and scalar std::fmaf.
//
// Looping kernels process at least one element: an empty range is outside the
// contract. Pointers need no particular alignment.

#include <cstddef>
#include <cstdint>

struct Matrix4x4f;

// dst = src (16 floats).
void CopyMatrix4x4(const float* src, float* dst);
// dst = transpose(src); src may equal dst.
void TransposeMatrix4x4(const float* src, float* dst);

// out = a · b; out may be a or b. Column j of out is
// fma(a.col3, b(3,j), fma(a.col2, b(2,j), fma(a.col1, b(1,j), a.col0 · b(0,j)))).
void MultiplyMatrices4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out);
// out[i] = a[i] · b[i].
void MultiplyMatrixArray4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out,
                            size_t count);
// out[i] = (base · a[i]) · b[i]; count >= 1.
void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f* base, const Matrix4x4f* a,
                                    const Matrix4x4f* b, Matrix4x4f* out, size_t count);

// Batching: transforms the vertices from src up to srcEnd, stride bytes apart.
// The source has the position at 0 and the normal at 12; tangentSrc and
// extraSrc advance by the same stride. The output vertex is packed: position,
// normal (if any), the extra bytes copied unchanged, tangent (if any).
using TransformVerticesKernel = void (*)(const uint8_t* src, const uint8_t* srcEnd,
                                         const uint8_t* extraSrc, const Matrix4x4f& matrix,
                                         uint8_t* dst, int stride, const uint8_t* tangentSrc);

enum
{
    kTransformVerticesKernelCount = 18,
};
// channels: 0 position, 1 position and normal, 2 position, normal and tangent;
// extraBytes: 0, 4, 8, 12, 16 or 20.
constexpr int TransformVerticesKernelIndex(int channels, int extraBytes)
{
    return 6 * channels + extraBytes / 4;
}
extern TransformVerticesKernel TransformVerticesKernels[kTransformVerticesKernelCount];

// Sprites: source vertices of 20 bytes (position, texture coordinate); output
// position, normal (N, NT), colour, texture coordinate, tangent (NT).
void TransformSpriteVertices(const uint8_t* src, const uint8_t* srcEnd, const Matrix4x4f& matrix,
                             uint8_t* dst, uint32_t color);
void TransformSpriteVerticesN(const uint8_t* src, const uint8_t* srcEnd, const Matrix4x4f& matrix,
                              uint8_t* dst, uint32_t color);
void TransformSpriteVerticesNT(const uint8_t* src, const uint8_t* srcEnd, const Matrix4x4f& matrix,
                               uint8_t* dst, uint32_t color);

// Skinning: vertices of 12 (P), 24 (PN) or 40 (PNT) bytes, the output laid out
// as the input (src may equal dst). Influences: one bone an int32 index; two
// bones weights 0-1 then indices 0-1; four bones weights 0-3 then indices 0-3.
struct BoneInfluence2
{
    float weight[2];
    int32_t index[2];
};
struct BoneInfluence4
{
    float weight[4];
    int32_t index[4];
};
void SkinVertices1BoneP(const Matrix4x4f* bones, const uint8_t* src, const uint8_t* srcEnd,
                        const int32_t* influences, uint8_t* dst);
void SkinVertices1BonePN(const Matrix4x4f* bones, const uint8_t* src, const uint8_t* srcEnd,
                         const int32_t* influences, uint8_t* dst);
void SkinVertices1BonePNT(const Matrix4x4f* bones, const uint8_t* src, const uint8_t* srcEnd,
                          const int32_t* influences, uint8_t* dst);
void SkinVertices2BonesP(const Matrix4x4f* bones, const uint8_t* src, const uint8_t* srcEnd,
                         const BoneInfluence2* influences, uint8_t* dst);
void SkinVertices2BonesPN(const Matrix4x4f* bones, const uint8_t* src, const uint8_t* srcEnd,
                          const BoneInfluence2* influences, uint8_t* dst);
void SkinVertices2BonesPNT(const Matrix4x4f* bones, const uint8_t* src, const uint8_t* srcEnd,
                           const BoneInfluence2* influences, uint8_t* dst);
void SkinVertices4BonesP(const Matrix4x4f* bones, const uint8_t* src, const uint8_t* srcEnd,
                         const BoneInfluence4* influences, uint8_t* dst);
void SkinVertices4BonesPN(const Matrix4x4f* bones, const uint8_t* src, const uint8_t* srcEnd,
                          const BoneInfluence4* influences, uint8_t* dst);
void SkinVertices4BonesPNT(const Matrix4x4f* bones, const uint8_t* src, const uint8_t* srcEnd,
                           const BoneInfluence4* influences, uint8_t* dst);

// One implementation of every arithmetic kernel. The functions above call the
// active set; tests and benchmarks reach each set directly.
using SpriteVerticesKernel = void (*)(const uint8_t* src, const uint8_t* srcEnd,
                                      const Matrix4x4f& matrix, uint8_t* dst, uint32_t color);
using SkinVerticesKernel = void (*)(const Matrix4x4f* bones, const uint8_t* src,
                                    const uint8_t* srcEnd, const void* influences, uint8_t* dst);
struct VectorKernelSet
{
    const char* name;
    void (*multiplyMatrices4x4)(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out);
    void (*multiplyMatrixArray4x4)(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out,
                                   size_t count);
    void (*multiplyMatrixArrayWithBase4x4)(const Matrix4x4f* base, const Matrix4x4f* a,
                                           const Matrix4x4f* b, Matrix4x4f* out, size_t count);
    TransformVerticesKernel transformVertices[kTransformVerticesKernelCount];
    SpriteVerticesKernel transformSprite[3];  // P, N, NT
    SkinVerticesKernel skin[3][3];            // [1, 2, 4 bones][P, PN, PNT]
};

const VectorKernelSet& GetScalarVectorKernels();
// The fused SIMD set, or null when the processor (or the build) has none.
const VectorKernelSet* GetSIMDVectorKernels();
const VectorKernelSet& GetActiveVectorKernels();
