#include "Foundation/Math/VectorKernels.h"

#include <cmath>
#include <cstring>

#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/VectorKernelSetBuilder.h"

// The scalar set: the same per-lane arithmetic as the SIMD set, each fused
// step through std::fmaf.

namespace
{
struct Lanes
{
    float v[4];
};

inline float LoadFloat(const uint8_t* p)
{
    float value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

inline void StoreFloats(uint8_t* p, const Lanes& lanes, int count)
{
    std::memcpy(p, lanes.v, sizeof(float) * count);
}

inline Lanes Column(const Matrix4x4f& m, int column)
{
    Lanes c;
    std::memcpy(c.v, m.m_Data + column * 4, sizeof(c.v));
    return c;
}

inline Lanes Mul(const Lanes& a, float s)
{
    return Lanes{{a.v[0] * s, a.v[1] * s, a.v[2] * s, a.v[3] * s}};
}

inline Lanes Add(const Lanes& a, const Lanes& b)
{
    return Lanes{{a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2], a.v[3] + b.v[3]}};
}

// a · s + c, one rounding per lane.
inline Lanes Fma(const Lanes& a, float s, const Lanes& c)
{
    return Lanes{{std::fmaf(a.v[0], s, c.v[0]), std::fmaf(a.v[1], s, c.v[1]),
                  std::fmaf(a.v[2], s, c.v[2]), std::fmaf(a.v[3], s, c.v[3])}};
}

void MultiplyColumns(const Lanes a[4], const Matrix4x4f& b, Matrix4x4f& out)
{
    Matrix4x4f result;
    for (int j = 0; j < 4; ++j)
    {
        const float* bj = b.m_Data + j * 4;
        Lanes c = Fma(a[3], bj[3], Fma(a[2], bj[2], Fma(a[1], bj[1], Mul(a[0], bj[0]))));
        std::memcpy(result.m_Data + j * 4, c.v, sizeof(c.v));
    }
    out = result;
}

void MultiplyMatrices4x4Scalar(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out)
{
    Lanes columns[4] = {Column(*a, 0), Column(*a, 1), Column(*a, 2), Column(*a, 3)};
    MultiplyColumns(columns, *b, *out);
}

void MultiplyMatrixArray4x4Scalar(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out,
                                  size_t count)
{
    for (size_t i = 0; i < count; ++i)
        MultiplyMatrices4x4Scalar(a + i, b + i, out + i);
}

void MultiplyMatrixArrayWithBase4x4Scalar(const Matrix4x4f* base, const Matrix4x4f* a,
                                          const Matrix4x4f* b, Matrix4x4f* out, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        Matrix4x4f t;
        MultiplyMatrices4x4Scalar(base, a + i, &t);
        MultiplyMatrices4x4Scalar(&t, b + i, out + i);
    }
}

// Linear part of M applied to (x, y, z): fma(c2, z, fma(c1, y, c0 · x)).
inline Lanes TransformDirection(const Lanes c[4], float x, float y, float z)
{
    return Fma(c[2], z, Fma(c[1], y, Mul(c[0], x)));
}

template <int Channels, int ExtraBytes>
void TransformVerticesScalar(const uint8_t* src, const uint8_t* srcEnd, const uint8_t* extraSrc,
                             const Matrix4x4f& matrix, uint8_t* dst, int stride,
                             const uint8_t* tangentSrc)
{
    const Lanes c[4] = {Column(matrix, 0), Column(matrix, 1), Column(matrix, 2), Column(matrix, 3)};
    do
    {
        float x = LoadFloat(src), y = LoadFloat(src + 4), z = LoadFloat(src + 8);
        if constexpr (Channels == 0)
        {
            Lanes p = Add(Add(Fma(c[0], x, c[3]), Mul(c[1], y)), Mul(c[2], z));
            StoreFloats(dst, p, 3);
            dst += 12;
        }
        else
        {
            Lanes p = Fma(c[2], z, Fma(c[1], y, Fma(c[0], x, c[3])));
            Lanes n = TransformDirection(c, LoadFloat(src + 12), LoadFloat(src + 16),
                                         LoadFloat(src + 20));
            StoreFloats(dst, p, 3);
            StoreFloats(dst + 12, n, 3);
            dst += 24;
        }
        if constexpr (ExtraBytes > 0)
        {
            std::memcpy(dst, extraSrc, ExtraBytes);
            dst += ExtraBytes;
            extraSrc += stride;
        }
        if constexpr (Channels == 2)
        {
            Lanes t = TransformDirection(c, LoadFloat(tangentSrc), LoadFloat(tangentSrc + 4),
                                         LoadFloat(tangentSrc + 8));
            t.v[3] = LoadFloat(tangentSrc + 12);
            StoreFloats(dst, t, 4);
            dst += 16;
            tangentSrc += stride;
        }
        src += stride;
    } while (src < srcEnd);
}

// Variant: 0 position, 1 with normal, 2 with normal and tangent.
template <int Variant>
void TransformSpriteScalar(const uint8_t* src, const uint8_t* srcEnd, const Matrix4x4f& matrix,
                           uint8_t* dst, uint32_t color)
{
    const Lanes c[4] = {Column(matrix, 0), Column(matrix, 1), Column(matrix, 2), Column(matrix, 3)};
    const Lanes normal = {{-c[2].v[0], -c[2].v[1], -c[2].v[2], 0.0f}};
    const Lanes tangent = {{c[0].v[0], c[0].v[1], c[0].v[2], -1.0f}};
    do
    {
        float x = LoadFloat(src), y = LoadFloat(src + 4), z = LoadFloat(src + 8);
        Lanes p = Add(Add(Fma(c[0], x, c[3]), Mul(c[1], y)), Mul(c[2], z));
        StoreFloats(dst, p, 3);
        dst += 12;
        if constexpr (Variant >= 1)
        {
            StoreFloats(dst, normal, 3);
            dst += 12;
        }
        std::memcpy(dst, &color, 4);
        std::memcpy(dst + 4, src + 12, 8);
        dst += 12;
        if constexpr (Variant == 2)
        {
            StoreFloats(dst, tangent, 4);
            dst += 16;
        }
        src += 20;
    } while (src < srcEnd);
}

template <int Bones>
void BlendBones(const Matrix4x4f* bones, const uint8_t* influence, Lanes s[4])
{
    if constexpr (Bones == 1)
    {
        int32_t index;
        std::memcpy(&index, influence, sizeof(index));
        for (int k = 0; k < 4; ++k)
            s[k] = Column(bones[index], k);
    }
    else
    {
        float weight[Bones];
        int32_t index[Bones];
        std::memcpy(weight, influence, sizeof(weight));
        std::memcpy(index, influence + sizeof(weight), sizeof(index));
        for (int k = 0; k < 4; ++k)
        {
            Lanes sum = Mul(Column(bones[index[0]], k), weight[0]);
            for (int b = 1; b < Bones; ++b)
                sum = Fma(Column(bones[index[b]], k), weight[b], sum);
            s[k] = sum;
        }
    }
}

// Channels: 0 position, 1 with normal, 2 with normal and tangent.
template <int Bones, int Channels>
void SkinScalar(const Matrix4x4f* bones, const uint8_t* src, const uint8_t* srcEnd,
                const void* influences, uint8_t* dst)
{
    const int vertexSize = Channels == 0 ? 12 : Channels == 1 ? 24 : 40;
    const int influenceSize = Bones == 1 ? 4 : Bones * 8;
    const uint8_t* influence = static_cast<const uint8_t*>(influences);
    do
    {
        float in[10];
        std::memcpy(in, src, vertexSize);  // all of the vertex before any store
        Lanes s[4];
        BlendBones<Bones>(bones, influence, s);
        Lanes p = Add(TransformDirection(s, in[0], in[1], in[2]), s[3]);
        StoreFloats(dst, p, 3);
        if constexpr (Channels >= 1)
            StoreFloats(dst + 12, TransformDirection(s, in[3], in[4], in[5]), 3);
        if constexpr (Channels == 2)
        {
            Lanes t = TransformDirection(s, in[6], in[7], in[8]);
            t.v[3] = in[9];
            StoreFloats(dst + 24, t, 4);
        }
        src += vertexSize;
        dst += vertexSize;
        influence += influenceSize;
    } while (src < srcEnd);
}

struct ScalarKernels
{
    static constexpr auto MultiplyMatrices4x4 = &MultiplyMatrices4x4Scalar;
    static constexpr auto MultiplyMatrixArray4x4 = &MultiplyMatrixArray4x4Scalar;
    static constexpr auto MultiplyMatrixArrayWithBase4x4 = &MultiplyMatrixArrayWithBase4x4Scalar;
    template <int Channels, int ExtraBytes>
    static constexpr TransformVerticesKernel TransformVertices =
        &TransformVerticesScalar<Channels, ExtraBytes>;
    template <int Variant>
    static constexpr SpriteVerticesKernel TransformSprite = &TransformSpriteScalar<Variant>;
    template <int Bones, int Channels>
    static constexpr SkinVerticesKernel Skin = &SkinScalar<Bones, Channels>;
};

constexpr VectorKernelSet kScalarSet = MakeVectorKernelSet<ScalarKernels>("scalar");

// Both sets give the same bits, so which one a call meets never matters; the
// choice is made while static constructors run, before any thread starts.
const VectorKernelSet* s_Active = &kScalarSet;

struct ChooseKernels
{
    ChooseKernels()
    {
        if (const VectorKernelSet* simd = GetSIMDVectorKernels())
            s_Active = simd;
        std::memcpy(TransformVerticesKernels, s_Active->transformVertices,
                    sizeof(TransformVerticesKernels));
    }
} s_ChooseKernels;
}  // namespace

TransformVerticesKernel TransformVerticesKernels[kTransformVerticesKernelCount] = {
    kScalarSet.transformVertices[0],  kScalarSet.transformVertices[1],
    kScalarSet.transformVertices[2],  kScalarSet.transformVertices[3],
    kScalarSet.transformVertices[4],  kScalarSet.transformVertices[5],
    kScalarSet.transformVertices[6],  kScalarSet.transformVertices[7],
    kScalarSet.transformVertices[8],  kScalarSet.transformVertices[9],
    kScalarSet.transformVertices[10], kScalarSet.transformVertices[11],
    kScalarSet.transformVertices[12], kScalarSet.transformVertices[13],
    kScalarSet.transformVertices[14], kScalarSet.transformVertices[15],
    kScalarSet.transformVertices[16], kScalarSet.transformVertices[17],
};

const VectorKernelSet& GetScalarVectorKernels()
{
    return kScalarSet;
}

const VectorKernelSet& GetActiveVectorKernels()
{
    return *s_Active;
}

void CopyMatrix4x4(const float* src, float* dst)
{
    std::memmove(dst, src, 16 * sizeof(float));
}

void TransposeMatrix4x4(const float* src, float* dst)
{
    float t[16];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            t[row * 4 + column] = src[column * 4 + row];
    std::memcpy(dst, t, sizeof(t));
}

void MultiplyMatrices4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out)
{
    s_Active->multiplyMatrices4x4(a, b, out);
}

void MultiplyMatrixArray4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count)
{
    s_Active->multiplyMatrixArray4x4(a, b, out, count);
}

void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f* base, const Matrix4x4f* a,
                                    const Matrix4x4f* b, Matrix4x4f* out, size_t count)
{
    s_Active->multiplyMatrixArrayWithBase4x4(base, a, b, out, count);
}

void TransformSpriteVertices(const uint8_t* src, const uint8_t* srcEnd, const Matrix4x4f& matrix,
                             uint8_t* dst, uint32_t color)
{
    s_Active->transformSprite[0](src, srcEnd, matrix, dst, color);
}

void TransformSpriteVerticesN(const uint8_t* src, const uint8_t* srcEnd, const Matrix4x4f& matrix,
                              uint8_t* dst, uint32_t color)
{
    s_Active->transformSprite[1](src, srcEnd, matrix, dst, color);
}

void TransformSpriteVerticesNT(const uint8_t* src, const uint8_t* srcEnd, const Matrix4x4f& matrix,
                               uint8_t* dst, uint32_t color)
{
    s_Active->transformSprite[2](src, srcEnd, matrix, dst, color);
}

#define TAVIX_SKIN_ENTRY(name, bones, channels, Influence)                                         \
    void name(const Matrix4x4f* boneMatrices, const uint8_t* src, const uint8_t* srcEnd,           \
              const Influence* influences, uint8_t* dst)                                           \
    {                                                                                              \
        s_Active->skin[bones][channels](boneMatrices, src, srcEnd, influences, dst);               \
    }
TAVIX_SKIN_ENTRY(SkinVertices1BoneP, 0, 0, int32_t)
TAVIX_SKIN_ENTRY(SkinVertices1BonePN, 0, 1, int32_t)
TAVIX_SKIN_ENTRY(SkinVertices1BonePNT, 0, 2, int32_t)
TAVIX_SKIN_ENTRY(SkinVertices2BonesP, 1, 0, BoneInfluence2)
TAVIX_SKIN_ENTRY(SkinVertices2BonesPN, 1, 1, BoneInfluence2)
TAVIX_SKIN_ENTRY(SkinVertices2BonesPNT, 1, 2, BoneInfluence2)
TAVIX_SKIN_ENTRY(SkinVertices4BonesP, 2, 0, BoneInfluence4)
TAVIX_SKIN_ENTRY(SkinVertices4BonesPN, 2, 1, BoneInfluence4)
TAVIX_SKIN_ENTRY(SkinVertices4BonesPNT, 2, 2, BoneInfluence4)
#undef TAVIX_SKIN_ENTRY
