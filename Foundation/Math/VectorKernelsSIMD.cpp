// The fused SIMD set of the vector kernels for x86-64 processors with FMA. The
// baseline instruction set has no FMA, so these functions carry their own
// target and are chosen at start-up only when the processor has it.

#include "Foundation/Math/VectorKernels.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <cstring>

#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/VectorKernelSetBuilder.h"

// Functions marked with this may contain AVX and FMA instructions while the rest of the program
// stays on the baseline set, so calling one on a processor without them faults. They should be
// reached only through the set that GetSIMDVectorKernels returns.
#define TAVIX_SIMD_TARGET __attribute__((target("avx,fma")))
// Forced inlining keeps the helpers' vector arguments in registers. A helper can only be inlined
// into a function whose target also has these features, so callers need TAVIX_SIMD_TARGET too.
#define TAVIX_SIMD_INLINE TAVIX_SIMD_TARGET inline __attribute__((always_inline))

namespace
{
TAVIX_SIMD_INLINE __m128 Broadcast(const uint8_t* p)
{
    // Going through memcpy allows any address, since vertex data need not be aligned to a float.
    float value;
    std::memcpy(&value, p, sizeof(value));
    return _mm_set1_ps(value);
}

TAVIX_SIMD_INLINE void LoadColumns(const Matrix4x4f& m, __m128 c[4])
{
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k)
        c[k] = _mm_loadu_ps(m.m_Data + k * 4);
}

// A 3-float value whose spare lane nothing will overwrite: exactly 12 bytes.
TAVIX_SIMD_INLINE void Store3(uint8_t* p, __m128 v)
{
    // Writes lanes 0 and 1 (8 bytes), then lane 2 on its own, so the 4 bytes after the value keep
    // their contents.
    _mm_storel_pi(reinterpret_cast<__m64*>(p), v);
    float z = _mm_cvtss_f32(_mm_movehl_ps(v, v));
    std::memcpy(p + 8, &z, sizeof(z));
}

// A 3-float value followed by a store that overwrites the spare lane.
TAVIX_SIMD_INLINE void Store4(uint8_t* p, __m128 v)
{
    // Touches 16 bytes for a 12-byte value, so the caller must still have at least 4 bytes of the
    // same vertex to write at p + 12, and must write them afterwards.
    _mm_storeu_ps(reinterpret_cast<float*>(p), v);
}

TAVIX_SIMD_INLINE __m128 WithW(__m128 v, __m128 w)
{
    // Mask 8 has only bit 3 set: lane 3 comes from w, lanes 0 to 2 from v.
    return _mm_blend_ps(v, w, 8);
}

// fma(c2, z, fma(c1, y, c0 · x))
TAVIX_SIMD_INLINE __m128 TransformDirection(const __m128 c[4], __m128 x, __m128 y, __m128 z)
{
    // c[3] is left out, so translation does not affect the result. Nothing is normalised: a matrix
    // that scales by 2 doubles the length.
    return _mm_fmadd_ps(c[2], z, _mm_fmadd_ps(c[1], y, _mm_mul_ps(c[0], x)));
}

// (fma(c0, x, c3) + c1 · y) + c2 · z
TAVIX_SIMD_INLINE __m128 TransformPointOneFused(const __m128 c[4], __m128 x, __m128 y, __m128 z)
{
    // Only the first product is fused. Fusing the others as well would change the last bits and
    // break the match with the scalar set.
    return _mm_add_ps(_mm_add_ps(_mm_fmadd_ps(c[0], x, c[3]), _mm_mul_ps(c[1], y)),
                      _mm_mul_ps(c[2], z));
}

TAVIX_SIMD_INLINE __m128 ProductColumn(const __m128 a[4], __m128 b)
{
    // Each permute constant repeats one lane of b four times: 0x00 lane 0, 0x55 lane 1, 0xAA lane
    // 2, 0xFF lane 3. With b = (2, 0, 0, 1) the result is twice a's first column plus its fourth.
    __m128 r = _mm_mul_ps(a[0], _mm_permute_ps(b, 0x00));
    r = _mm_fmadd_ps(a[1], _mm_permute_ps(b, 0x55), r);
    r = _mm_fmadd_ps(a[2], _mm_permute_ps(b, 0xAA), r);
    return _mm_fmadd_ps(a[3], _mm_permute_ps(b, 0xFF), r);
}

TAVIX_SIMD_INLINE void Multiply(const __m128 a[4], const Matrix4x4f& b, __m128 out[4])
{
    // b is read completely and the result goes to a local array, which lets callers store over
    // either input.
    __m128 bc[4];
    LoadColumns(b, bc);
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j)
        out[j] = ProductColumn(a, bc[j]);
}

TAVIX_SIMD_INLINE void StoreColumns(const __m128 c[4], Matrix4x4f& m)
{
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k)
        _mm_storeu_ps(m.m_Data + k * 4, c[k]);
}

TAVIX_SIMD_TARGET void MultiplyMatrices4x4SIMD(const Matrix4x4f* a, const Matrix4x4f* b,
                                               Matrix4x4f* out)
{
    // Both inputs are in registers before StoreColumns runs, so out may be a or b.
    __m128 ac[4], r[4];
    LoadColumns(*a, ac);
    Multiply(ac, *b, r);
    StoreColumns(r, *out);
}

TAVIX_SIMD_TARGET void MultiplyMatrixArray4x4SIMD(const Matrix4x4f* a, const Matrix4x4f* b,
                                                  Matrix4x4f* out, size_t count)
{
    // Each element is loaded in full before it is stored, so out may be the same array as a or b.
    // An out shifted against an input would feed finished products back in as operands.
    for (size_t i = 0; i < count; ++i)
    {
        __m128 ac[4], r[4];
        LoadColumns(a[i], ac);
        Multiply(ac, b[i], r);
        StoreColumns(r, out[i]);
    }
}

TAVIX_SIMD_TARGET void MultiplyMatrixArrayWithBase4x4SIMD(const Matrix4x4f* base,
                                                          const Matrix4x4f* a, const Matrix4x4f* b,
                                                          Matrix4x4f* out, size_t count)
{
    __m128 basec[4];
    // The base is loaded once, before any store, so every element uses its original value.
    LoadColumns(*base, basec);
    for (size_t i = 0; i < count; ++i)
    {
        __m128 t[4], r[4];
        // The grouping (base · a) · b is part of the contract: base · (a · b) rounds differently.
        Multiply(basec, a[i], t);
        Multiply(t, b[i], r);
        StoreColumns(r, out[i]);
    }
}

// Channels and ExtraBytes are fixed at compile time, so each instance has a loop without layout
// branches. The output vertex is the sum of its parts: Channels 2 with 12 extra bytes gives 12 +
// 12 + 12 + 16 = 52 bytes.
template <int Channels, int ExtraBytes>
TAVIX_SIMD_TARGET void TransformVerticesSIMD(const uint8_t* src, const uint8_t* srcEnd,
                                             const uint8_t* extraSrc, const Matrix4x4f& matrix,
                                             uint8_t* dst, int stride, const uint8_t* tangentSrc)
{
    __m128 c[4];
    LoadColumns(matrix, c);
    // The test comes after the body, so one vertex is processed even for an empty range. With
    // stride 32 and srcEnd = src + 64 the body runs twice. The stride must be positive for src to
    // reach srcEnd.
    do
    {
        __m128 x = Broadcast(src), y = Broadcast(src + 4), z = Broadcast(src + 8);
        if constexpr (Channels == 0)
        {
            // Positions without a normal use the one-fused formula and those with a normal the
            // fully fused one below, so the same point can differ in its last bits between
            // layouts.
            __m128 p = TransformPointOneFused(c, x, y, z);
            if constexpr (ExtraBytes > 0)
                Store4(dst, p);
            else
                Store3(dst, p);
            dst += 12;
        }
        else
        {
            __m128 p = _mm_fmadd_ps(c[2], z, _mm_fmadd_ps(c[1], y, _mm_fmadd_ps(c[0], x, c[3])));
            __m128 n = TransformDirection(c, Broadcast(src + 12), Broadcast(src + 16),
                                          Broadcast(src + 20));
            // The spare lane lands on dst + 12, where the normal goes next, so the position must
            // be stored first.
            Store4(dst, p);
            // The normal may spill 4 bytes only if extra bytes or a tangent follow. Otherwise the
            // spill would pass the end of the vertex, and for the last one the end of the output.
            if constexpr (ExtraBytes > 0 || Channels == 2)
                Store4(dst + 12, n);
            else
                Store3(dst + 12, n);
            dst += 24;
        }
        if constexpr (ExtraBytes > 0)
        {
            // Must follow the stores above, whose spare lane covers the first 4 of these bytes.
            std::memcpy(dst, extraSrc, ExtraBytes);
            dst += ExtraBytes;
            extraSrc += stride;
        }
        if constexpr (Channels == 2)
        {
            __m128 t = TransformDirection(c, Broadcast(tangentSrc), Broadcast(tangentSrc + 4),
                                          Broadcast(tangentSrc + 8));
            // The tangent turns as a direction, while its fourth component is carried over
            // unchanged.
            Store4(dst, WithW(t, Broadcast(tangentSrc + 12)));
            dst += 16;
            tangentSrc += stride;
        }
        src += stride;
    } while (src < srcEnd);
}

// Variant 0 writes 24 bytes per vertex, variant 1 adds a normal for 36, variant 2 also a tangent
// for 52.
template <int Variant>
TAVIX_SIMD_TARGET void TransformSpriteSIMD(const uint8_t* src, const uint8_t* srcEnd,
                                           const Matrix4x4f& matrix, uint8_t* dst, uint32_t color)
{
    __m128 c[4];
    LoadColumns(matrix, c);
    // The normal is the matrix's third column with its sign bits flipped. Like the tangent it is
    // the same for the whole batch, so both are computed once, and both keep the matrix's scale.
    const __m128 normal = _mm_xor_ps(c[2], _mm_set1_ps(-0.0f));
    const __m128 tangent = WithW(c[0], _mm_set1_ps(-1.0f));
    do
    {
        __m128 p =
            TransformPointOneFused(c, Broadcast(src), Broadcast(src + 4), Broadcast(src + 8));
        Store4(dst, p);
        dst += 12;
        if constexpr (Variant >= 1)
        {
            Store4(dst, normal);
            dst += 12;
        }
        // Colour and texture coordinate are copied as raw bytes. They also replace the spare lane
        // of the preceding store, so they have to come after it.
        std::memcpy(dst, &color, 4);
        std::memcpy(dst + 4, src + 12, 8);
        dst += 12;
        if constexpr (Variant == 2)
        {
            Store4(dst, tangent);
            dst += 16;
        }
        src += 20;
    } while (src < srcEnd);
}

// Builds the matrix for one vertex. Indices are not range checked and weights are used as given,
// so weights that do not add up to 1 scale the result.
template <int Bones>
TAVIX_SIMD_INLINE void BlendBones(const Matrix4x4f* bones, const uint8_t* influence, __m128 s[4])
{
    if constexpr (Bones == 1)
    {
        int32_t index;
        std::memcpy(&index, influence, sizeof(index));
        LoadColumns(bones[index], s);
    }
    else
    {
        float weight[Bones];
        int32_t index[Bones];
        std::memcpy(weight, influence, sizeof(weight));
        std::memcpy(index, influence + sizeof(weight), sizeof(index));
        const __m128 w0 = _mm_set1_ps(weight[0]);
        const __m128 w1 = _mm_set1_ps(weight[1]);
        const float* b0 = bones[index[0]].m_Data;
        const float* b1 = bones[index[1]].m_Data;
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k)
        {
            // Bone 0 is a plain product and the later bones are fused onto it in order; another
            // order would round differently. Weights 0.75 and 0.25 with x translations 4 and 8
            // give 3 + 2 = 5.
            __m128 sum = _mm_fmadd_ps(_mm_loadu_ps(b1 + k * 4), w1,
                                      _mm_mul_ps(_mm_loadu_ps(b0 + k * 4), w0));
            if constexpr (Bones == 4)
            {
                sum = _mm_fmadd_ps(_mm_loadu_ps(bones[index[2]].m_Data + k * 4),
                                   _mm_set1_ps(weight[2]), sum);
                sum = _mm_fmadd_ps(_mm_loadu_ps(bones[index[3]].m_Data + k * 4),
                                   _mm_set1_ps(weight[3]), sum);
            }
            s[k] = sum;
        }
    }
}

template <int Bones, int Channels>
TAVIX_SIMD_TARGET void SkinSIMD(const Matrix4x4f* bones, const uint8_t* src, const uint8_t* srcEnd,
                                const void* influences, uint8_t* dst)
{
    const int vertexSize = Channels == 0 ? 12 : Channels == 1 ? 24 : 40;
    // One bone is a lone 4-byte index; otherwise each bone takes a 4-byte weight and a 4-byte
    // index, so 16 or 32 bytes per vertex.
    const int influenceSize = Bones == 1 ? 4 : Bones * 8;
    const uint8_t* influence = static_cast<const uint8_t*>(influences);
    do
    {
        // All of the vertex is read before the first store: src may equal dst.
        __m128 x = Broadcast(src), y = Broadcast(src + 4), z = Broadcast(src + 8);
        __m128 nx, ny, nz, tx, ty, tz, tw;
        if constexpr (Channels >= 1)
            nx = Broadcast(src + 12), ny = Broadcast(src + 16), nz = Broadcast(src + 20);
        if constexpr (Channels == 2)
        {
            tx = Broadcast(src + 24), ty = Broadcast(src + 28), tz = Broadcast(src + 32);
            tw = Broadcast(src + 36);
        }
        __m128 s[4];
        BlendBones<Bones>(bones, influence, s);
        // Translation is added last with a rounding of its own, unlike the batching kernels, which
        // fuse it into the first step.
        __m128 p = _mm_add_ps(TransformDirection(s, x, y, z), s[3]);
        // When skinning in place, dst + 12 is the x of the next vertex, not yet read, so a 16-byte
        // store would destroy it.
        if constexpr (Channels == 0)
            Store3(dst, p);
        if constexpr (Channels == 1)
        {
            Store4(dst, p);
            Store3(dst + 12, TransformDirection(s, nx, ny, nz));
        }
        if constexpr (Channels == 2)
        {
            Store4(dst, p);
            Store4(dst + 12, TransformDirection(s, nx, ny, nz));
            // The 16-byte store ends exactly at byte 40, so it needs no narrower form.
            Store4(dst + 24, WithW(TransformDirection(s, tx, ty, tz), tw));
        }
        src += vertexSize;
        dst += vertexSize;
        influence += influenceSize;
    } while (src < srcEnd);
}

// Gives MakeVectorKernelSet the kernels as compile-time constants, with the layout choices as
// template arguments.
struct SIMDKernels
{
    static constexpr auto MultiplyMatrices4x4 = &MultiplyMatrices4x4SIMD;
    static constexpr auto MultiplyMatrixArray4x4 = &MultiplyMatrixArray4x4SIMD;
    static constexpr auto MultiplyMatrixArrayWithBase4x4 = &MultiplyMatrixArrayWithBase4x4SIMD;
    template <int Channels, int ExtraBytes>
    static constexpr TransformVerticesKernel TransformVertices =
        &TransformVerticesSIMD<Channels, ExtraBytes>;
    template <int Variant>
    static constexpr SpriteVerticesKernel TransformSprite = &TransformSpriteSIMD<Variant>;
    template <int Bones, int Channels>
    static constexpr SkinVerticesKernel Skin = &SkinSIMD<Bones, Channels>;
};

// Holds only constants, so it needs no start-up code and may exist on a processor that cannot run
// its functions.
constexpr VectorKernelSet kSIMDSet = MakeVectorKernelSet<SIMDKernels>("sse-fma");
}  // namespace

const VectorKernelSet* GetSIMDVectorKernels()
{
    // Tested on the first call and remembered; initialisation of a local static is thread-safe.
    static const bool s_Supported = []
    {
        // Needed before __builtin_cpu_supports when the first call comes from a static
        // initialiser, which may run before the compiler's own detection.
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx") && __builtin_cpu_supports("fma");
    }();
    return s_Supported ? &kSIMDSet : nullptr;
}

#else

// Other architectures have no fused set here, so callers must handle null.
const VectorKernelSet* GetSIMDVectorKernels()
{
    return nullptr;
}

#endif
