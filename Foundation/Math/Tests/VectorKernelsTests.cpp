/*
 * Runs the scalar and, where available, the SIMD kernels on the same inputs and requires the same
 * bits as slow reference functions. Each reference spells out which additions are fused and in
 * which order, because that decides the last bit of the result. A typical test fills a source from
 * a seeded generator, computes the expected bytes, then runs each kernel set into a guarded buffer
 * and compares with memcmp. Sources start at an odd address, so the kernels must cope with
 * unaligned data. Smaller tests at the end pin down output layouts, signed zeros and rounding with
 * values that can be followed by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/VectorKernels.h"

// Every kernel set is checked bit for bit against a reference written straight
// from the kernels' formulas with std::fmaf, on a million random inputs per
// kernel family.

namespace
{
const int kInputsPerFamily = 1000000;

class RandomFloats
{
public:
    explicit RandomFloats(uint32_t seed) : m_Engine(seed) {}

    // Finite values of every kind (zeros, denormals, wide exponents) that
    // cannot overflow in the kernels, so no NaN arises.
    float Next()
    {
        // Of 32 kinds, one is zero, one negative zero, one very small and five have exponents from
        // -30 to 29. The other 24 lie between 2^-4 and 2^4, where sums of products lose bits and
        // so reveal a different rounding order.
        uint32_t kind = m_Engine() % 32;
        if (kind == 0)
            return 0.0f;
        if (kind == 1)
            return -0.0f;
        float mantissa = std::uniform_real_distribution<float>(1.0f, 2.0f)(m_Engine);
        // Exponents from -140 to -121 straddle 2^-126, the smallest normal float, so this kind
        // gives mostly denormals and some tiny normal values.
        int exponent = kind == 2  ? -140 + int(m_Engine() % 20)
                       : kind < 8 ? int(m_Engine() % 60) - 30
                                  : int(m_Engine() % 8) - 4;
        float value = std::ldexp(mantissa, exponent);
        return (m_Engine() & 1) ? -value : value;
    }

    void Fill(float* values, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            values[i] = Next();
    }

    Matrix4x4f NextMatrix()
    {
        Matrix4x4f m;
        Fill(m.m_Data, 16);
        return m;
    }

    // The result lies below bound, which must not be 0.
    uint32_t NextInt(uint32_t bound) { return m_Engine() % bound; }

private:
    std::mt19937 m_Engine;
};

// Copies the bytes because p may be unaligned. Reading through a float pointer would be undefined
// there.
float ReadFloat(const uint8_t* p)
{
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

void WriteFloat(uint8_t* p, float v)
{
    std::memcpy(p, &v, 4);
}

// Column k, lane l of a matrix.
float C(const Matrix4x4f& m, int k, int l)
{
    return m.m_Data[k * 4 + l];
}

// The reference kernels.

void RefMultiply(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    // Built in a local matrix so that out may be the same object as a or b.
    Matrix4x4f r;
    // Column j of the result is the sum of a's columns weighted by column j of b. The first
    // product is rounded alone, and each further column is added with a single rounding.
    for (int j = 0; j < 4; ++j)
        for (int l = 0; l < 4; ++l)
            r.m_Data[j * 4 + l] =
                std::fmaf(C(a, 3, l), C(b, j, 3),
                          std::fmaf(C(a, 2, l), C(b, j, 2),
                                    std::fmaf(C(a, 1, l), C(b, j, 1), C(a, 0, l) * C(b, j, 0))));
    out = r;
}

// Only the x product is fused with the translation. The y and z products are rounded first and
// then added, which makes five roundings in all. Vertices without normals and sprites use this
// form.
float RefPointOneFused(const Matrix4x4f& m, int l, const float* v)
{
    return (std::fmaf(C(m, 0, l), v[0], C(m, 3, l)) + C(m, 1, l) * v[1]) + C(m, 2, l) * v[2];
}

// Adds the products to the translation one inside the other, with one rounding each. Vertices with
// normals use this form, so the same position can differ in its last bit from the one above.
float RefPointAllFused(const Matrix4x4f& m, int l, const float* v)
{
    return std::fmaf(C(m, 2, l), v[2],
                     std::fmaf(C(m, 1, l), v[1], std::fmaf(C(m, 0, l), v[0], C(m, 3, l))));
}

// Leaves out the translation, as directions do not move. The x product is rounded alone because
// there is nothing to fuse it with.
float RefDirection(const Matrix4x4f& m, int l, const float* v)
{
    return std::fmaf(C(m, 2, l), v[2], std::fmaf(C(m, 1, l), v[1], C(m, 0, l) * v[0]));
}

// Position 12, normal 12, extra bytes, tangent 16: two channels with 20 extra bytes make 60.
int BatchOutputSize(int channels, int extraBytes)
{
    return 12 + (channels >= 1 ? 12 : 0) + extraBytes + (channels == 2 ? 16 : 0);
}

// Writes packed vertices in the order position, normal, extra bytes, tangent. With channels 0
// there is only a position, 1 adds the normal and 2 the tangent as well. The three source pointers
// advance by the same stride, so they can point into one interleaved vertex.
void RefTransformVertices(int channels, int extraBytes, const uint8_t* src, int count,
                          const uint8_t* extraSrc, const Matrix4x4f& m, uint8_t* dst, int stride,
                          const uint8_t* tangentSrc)
{
    for (int i = 0; i < count; ++i)
    {
        const uint8_t* v = src + i * stride;
        float position[3], normal[3];
        std::memcpy(position, v, 12);
        // Read even if channels is 0, so src must hold 24 readable bytes for each vertex.
        std::memcpy(normal, v + 12, 12);
        // The rounding of the position depends on whether normals are written along with it.
        for (int l = 0; l < 3; ++l)
            WriteFloat(dst + 4 * l, channels == 0 ? RefPointOneFused(m, l, position)
                                                  : RefPointAllFused(m, l, position));
        dst += 12;
        if (channels >= 1)
        {
            for (int l = 0; l < 3; ++l)
                WriteFloat(dst + 4 * l, RefDirection(m, l, normal));
            dst += 12;
        }
        // Copied as raw bytes, so values that are not floats pass through unchanged.
        std::memcpy(dst, extraSrc + i * stride, extraBytes);
        dst += extraBytes;
        if (channels == 2)
        {
            float tangent[4];
            std::memcpy(tangent, tangentSrc + i * stride, 16);
            for (int l = 0; l < 3; ++l)
                WriteFloat(dst + 4 * l, RefDirection(m, l, tangent));
            // The fourth tangent component is not a direction, so the matrix leaves it alone.
            WriteFloat(dst + 12, tangent[3]);
            dst += 16;
        }
    }
}

// Position 12, normal 12, colour 4, the 8 carried bytes and tangent 16, which gives 24, 36 and 52
// bytes for variants 0, 1 and 2.
int SpriteOutputSize(int variant)
{
    return 12 + (variant >= 1 ? 12 : 0) + 4 + 8 + (variant == 2 ? 16 : 0);
}

// A source vertex has 20 bytes: a position and 8 bytes that are copied. The normal, colour and
// tangent are the same for the whole sprite and come from the matrix and the argument.
void RefTransformSprite(int variant, const uint8_t* src, int count, const Matrix4x4f& m,
                        uint8_t* dst, uint32_t color)
{
    for (int i = 0; i < count; ++i, src += 20)
    {
        float position[3];
        std::memcpy(position, src, 12);
        for (int l = 0; l < 3; ++l)
            WriteFloat(dst + 4 * l, RefPointOneFused(m, l, position));
        dst += 12;
        if (variant >= 1)
        {
            // The negated third column as it stands: it is not normalized, so a scaled matrix
            // gives a normal of another length.
            for (int l = 0; l < 3; ++l)
                WriteFloat(dst + 4 * l, -C(m, 2, l));
            dst += 12;
        }
        std::memcpy(dst, &color, 4);
        std::memcpy(dst + 4, src + 12, 8);
        dst += 12;
        if (variant == 2)
        {
            for (int l = 0; l < 3; ++l)
                WriteFloat(dst + 4 * l, C(m, 0, l));
            WriteFloat(dst + 12, -1.0f);
            dst += 16;
        }
    }
}

// Blends the bone matrices first and then transforms the vertex once. Input and output vertices
// have the same size, which is what makes skinning in place possible.
void RefSkin(int bones, int channels, const Matrix4x4f* palette, const uint8_t* src, int count,
             const uint8_t* influences, uint8_t* dst)
{
    const int vertexSize = channels == 0 ? 12 : channels == 1 ? 24 : 40;
    // One bone is a bare index. Otherwise the weights come first and the indices after them: 16
    // bytes for two bones and 32 for four.
    const int influenceSize = bones == 1 ? 4 : bones * 8;
    for (int i = 0; i < count; ++i)
    {
        const uint8_t* influence = influences + i * influenceSize;
        Matrix4x4f s;
        if (bones == 1)
        {
            int32_t index;
            std::memcpy(&index, influence, 4);
            s = palette[index];
        }
        else
        {
            float w[4];
            int32_t index[4];
            std::memcpy(w, influence, 4 * bones);
            std::memcpy(index, influence + 4 * bones, 4 * bones);
            // The first bone's product is rounded alone and the others are fused onto it in order.
            // The weights are used as given, without scaling their sum to 1.
            for (int e = 0; e < 16; ++e)
            {
                float sum = palette[index[0]].m_Data[e] * w[0];
                for (int b = 1; b < bones; ++b)
                    sum = std::fmaf(palette[index[b]].m_Data[e], w[b], sum);
                s.m_Data[e] = sum;
            }
        }
        // Ten floats hold the largest vertex: position, normal and a tangent of four components.
        float in[10];
        std::memcpy(in, src + i * vertexSize, vertexSize);
        uint8_t* out = dst + i * vertexSize;
        // The translation is added last with its own rounding, unlike in the two point functions
        // above, which start from it.
        for (int l = 0; l < 3; ++l)
            WriteFloat(out + 4 * l, RefDirection(s, l, in) + C(s, 3, l));
        if (channels >= 1)
            for (int l = 0; l < 3; ++l)
                WriteFloat(out + 12 + 4 * l, RefDirection(s, l, in + 3));
        if (channels == 2)
        {
            for (int l = 0; l < 3; ++l)
                WriteFloat(out + 24 + 4 * l, RefDirection(s, l, in + 6));
            WriteFloat(out + 36, in[9]);
        }
    }
}

// The sets under test: scalar always, SIMD when the processor has it.
std::vector<const VectorKernelSet*> KernelSets()
{
    std::vector<const VectorKernelSet*> sets = {&GetScalarVectorKernels()};
    if (const VectorKernelSet* simd = GetSIMDVectorKernels())
        sets.push_back(simd);
    return sets;
}

const uint8_t kGuard = 0xCD;

// An output buffer with guard bytes after the data.
struct Output
{
    // Within the initializers size means the parameter, so bytes does not depend on the member
    // declared after it. The data part starts with the guard value as well.
    explicit Output(size_t size) : bytes(size + 64, kGuard), size(size) {}
    uint8_t* data() { return bytes.data(); }
    // Checks the 64 bytes behind the data, where a kernel that stores a full SIMD register past
    // its last vertex would leave a trace.
    bool GuardIntact() const
    {
        for (size_t i = size; i < bytes.size(); ++i)
            if (bytes[i] != kGuard)
                return false;
        return true;
    }
    std::vector<uint8_t> bytes;
    size_t size;
};

TEST(VectorKernels, ActiveSetIsSIMDWhenTheProcessorHasIt)
{
    const VectorKernelSet* simd = GetSIMDVectorKernels();
    // Compares addresses, so the active set must be the very same object and not an equal copy.
    EXPECT_EQ(&GetActiveVectorKernels(), simd != nullptr ? simd : &GetScalarVectorKernels());
    for (int k = 0; k < kTransformVerticesKernelCount; ++k)
        EXPECT_EQ(TransformVerticesKernels[k], GetActiveVectorKernels().transformVertices[k]);
}

TEST(VectorKernels, MatrixProductsMatchFusedReference)
{
    RandomFloats random(1);
    const int kCount = kInputsPerFamily / 32;  // 32 random floats per product
    std::vector<Matrix4x4f> a(kCount), b(kCount), expected(kCount);
    for (int i = 0; i < kCount; ++i)
    {
        a[i] = random.NextMatrix();
        b[i] = random.NextMatrix();
        RefMultiply(a[i], b[i], expected[i]);
    }
    Matrix4x4f base = random.NextMatrix();
    std::vector<Matrix4x4f> expectedWithBase(kCount);
    for (int i = 0; i < kCount; ++i)
    {
        RefMultiply(base, a[i], expectedWithBase[i]);
        // Multiplies in the order (base · a) · b. Rounding makes base · (a · b) differ in the last
        // bits. The call writes over its own left input, which RefMultiply allows.
        RefMultiply(expectedWithBase[i], b[i], expectedWithBase[i]);
    }

    for (const VectorKernelSet* set : KernelSets())
    {
        SCOPED_TRACE(set->name);
        std::vector<Matrix4x4f> out(kCount);
        for (int i = 0; i < kCount; ++i)
            set->multiplyMatrices4x4(&a[i], &b[i], &out[i]);
        // Compares bits and not values, so a zero with the wrong sign fails too.
        EXPECT_EQ(0, std::memcmp(out.data(), expected.data(), kCount * sizeof(Matrix4x4f)));

        set->multiplyMatrixArray4x4(a.data(), b.data(), out.data(), kCount);
        EXPECT_EQ(0, std::memcmp(out.data(), expected.data(), kCount * sizeof(Matrix4x4f)));

        set->multiplyMatrixArrayWithBase4x4(&base, a.data(), b.data(), out.data(), kCount);
        EXPECT_EQ(0, std::memcmp(out.data(), expectedWithBase.data(), kCount * sizeof(Matrix4x4f)));
    }
}

TEST(VectorKernels, MatrixProductMayWriteOverEitherInput)
{
    RandomFloats random(2);
    Matrix4x4f a = random.NextMatrix(), b = random.NextMatrix(), expected;
    RefMultiply(a, b, expected);
    for (const VectorKernelSet* set : KernelSets())
    {
        SCOPED_TRACE(set->name);
        Matrix4x4f left = a, right = b;
        set->multiplyMatrices4x4(&left, &right, &left);
        EXPECT_EQ(0, std::memcmp(&left, &expected, sizeof(expected)));
        // The call before wrote its product into left, so a has to be put back. The right matrix
        // is still unchanged at this point.
        left = a;
        set->multiplyMatrices4x4(&left, &right, &right);
        EXPECT_EQ(0, std::memcmp(&right, &expected, sizeof(expected)));
    }
}

TEST(VectorKernels, CopyAndTransposeInPlace)
{
    float m[16], copy[16];
    for (int i = 0; i < 16; ++i)
        m[i] = float(i);
    CopyMatrix4x4(m, copy);
    EXPECT_EQ(0, std::memcmp(m, copy, sizeof(m)));
    // Source and destination are the same array, so each pair must be swapped without losing one
    // half: element 1 becomes 4 and element 4 becomes 1.
    TransposeMatrix4x4(m, m);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(m[column * 4 + row], copy[row * 4 + column]);
}

// Source vertices of every batching kernel: position 0, normal 12, tangent 24,
// extra bytes 40-59; stride 64 or 68, at an odd address.
TEST(VectorKernels, BatchingKernelsMatchFusedReference)
{
    RandomFloats random(3);
    const int kCount = kInputsPerFamily / kTransformVerticesKernelCount;
    // A stride of 68 leaves four bytes after the last field that no output uses, so a kernel that
    // assumed 64 would drift off by four bytes per vertex.
    for (int stride : {64, 68})
    {
        // One byte longer than the vertices need, because they start at the second byte.
        std::vector<uint8_t> source(kCount * stride + 1);
        uint8_t* src = source.data() + 1;
        for (int i = 0; i < kCount; ++i)
            for (int offset = 0; offset + 4 <= stride; offset += 4)
                WriteFloat(src + i * stride + offset, random.Next());
        Matrix4x4f m = random.NextMatrix();

        for (int channels = 0; channels < 3; ++channels)
        {
            for (int extraBytes = 0; extraBytes <= 20; extraBytes += 4)
            {
                const int outSize = BatchOutputSize(channels, extraBytes);
                Output expected(kCount * outSize);
                RefTransformVertices(channels, extraBytes, src, kCount, src + 40, m,
                                     expected.data(), stride, src + 24);
                // Maps the two loop values to the kernel's place in the table, and the number
                // appears in the trace when a comparison fails.
                const int index = TransformVerticesKernelIndex(channels, extraBytes);
                for (const VectorKernelSet* set : KernelSets())
                {
                    SCOPED_TRACE(testing::Message()
                                 << set->name << " stride " << stride << " kernel " << index);
                    Output out(kCount * outSize);
                    // The second argument points just past the last source vertex, and the kernel
                    // gets no separate count.
                    set->transformVertices[index](src, src + kCount * stride, src + 40, m,
                                                  out.data(), stride, src + 24);
                    // Uses the size without the guard, which has its own check.
                    EXPECT_EQ(0, std::memcmp(out.data(), expected.data(), out.size));
                    EXPECT_TRUE(out.GuardIntact());
                }
            }
        }
    }
}

TEST(VectorKernels, SpriteKernelsMatchFusedReference)
{
    RandomFloats random(4);
    const int kCount = kInputsPerFamily / 3;
    std::vector<uint8_t> source(kCount * 20 + 1);
    uint8_t* src = source.data() + 1;
    // Five floats make up one 20-byte vertex, so the 8 copied bytes are random as well.
    for (int i = 0; i < kCount * 5; ++i)
        WriteFloat(src + 4 * i, random.Next());
    Matrix4x4f m = random.NextMatrix();
    const uint32_t color = 0x80FF4020;
    for (int variant = 0; variant < 3; ++variant)
    {
        Output expected(kCount * SpriteOutputSize(variant));
        RefTransformSprite(variant, src, kCount, m, expected.data(), color);
        for (const VectorKernelSet* set : KernelSets())
        {
            SCOPED_TRACE(testing::Message() << set->name << " variant " << variant);
            Output out(expected.size);
            set->transformSprite[variant](src, src + kCount * 20, m, out.data(), color);
            EXPECT_EQ(0, std::memcmp(out.data(), expected.data(), out.size));
            EXPECT_TRUE(out.GuardIntact());
        }
    }
}

TEST(VectorKernels, SkinningKernelsMatchFusedReference)
{
    RandomFloats random(5);
    // Shared by nine kernels: three bone counts times three vertex layouts.
    const int kCount = kInputsPerFamily / 9;
    const int kBones = 32;
    std::vector<Matrix4x4f> palette(kBones);
    for (Matrix4x4f& bone : palette)
        bone = random.NextMatrix();

    const int boneCounts[3] = {1, 2, 4};
    // The skin table is indexed by b and not by the number of bones, so entry 2 is the kernel for
    // four bones.
    for (int b = 0; b < 3; ++b)
    {
        const int bones = boneCounts[b];
        const int influenceSize = bones == 1 ? 4 : bones * 8;
        std::vector<uint8_t> influences(kCount * influenceSize + 1);
        uint8_t* influence = influences.data() + 1;
        for (int i = 0; i < kCount; ++i)
        {
            uint8_t* record = influence + i * influenceSize;
            // The random weights may be negative and need not add up to 1. Only the arithmetic is
            // compared, so this does no harm.
            if (bones > 1)
                for (int w = 0; w < bones; ++w)
                    WriteFloat(record + 4 * w, random.Next());
            for (int k = 0; k < bones; ++k)
            {
                int32_t index = int32_t(random.NextInt(kBones));
                // The indices follow the weights: with two bones they start at byte 8, with one
                // bone at byte 0. The same bone may be drawn twice for a vertex.
                std::memcpy(record + (bones == 1 ? 0 : 4 * bones) + 4 * k, &index, 4);
            }
        }
        for (int channels = 0; channels < 3; ++channels)
        {
            const int vertexSize = channels == 0 ? 12 : channels == 1 ? 24 : 40;
            std::vector<uint8_t> source(kCount * vertexSize + 1);
            uint8_t* src = source.data() + 1;
            for (int i = 0; i < kCount * vertexSize / 4; ++i)
                WriteFloat(src + 4 * i, random.Next());
            Output expected(kCount * vertexSize);
            RefSkin(bones, channels, palette.data(), src, kCount, influence, expected.data());
            for (const VectorKernelSet* set : KernelSets())
            {
                SCOPED_TRACE(testing::Message()
                             << set->name << " bones " << bones << " channels " << channels);
                Output out(expected.size);
                set->skin[b][channels](palette.data(), src, src + kCount * vertexSize, influence,
                                       out.data());
                EXPECT_EQ(0, std::memcmp(out.data(), expected.data(), out.size));
                EXPECT_TRUE(out.GuardIntact());

                // In place: the output overwrites the source as it goes.
                std::vector<uint8_t> inPlace(source);
                set->skin[b][channels](palette.data(), inPlace.data() + 1,
                                       inPlace.data() + 1 + kCount * vertexSize, influence,
                                       inPlace.data() + 1);
                EXPECT_EQ(0, std::memcmp(inPlace.data() + 1, expected.data(), out.size));
            }
        }
    }
}

TEST(VectorKernels, IdentityBatchingGivesThePositionsWithNegativeZeroCleared)
{
    Matrix4x4f identity;
    identity.SetIdentity();
    // The translation of 0 takes part in each sum, and -0 + 0 is +0 in the default rounding mode.
    // A kernel that skipped the addition would keep the minus sign.
    const float positions[2][3] = {{-0.0f, 1.5f, -3.25f}, {7.0f, -0.0f, 0.1f}};
    for (const VectorKernelSet* set : KernelSets())
    {
        SCOPED_TRACE(set->name);
        float out[6];
        // Kernel 0 takes positions alone, so the stride is 12 and the pointers for extra bytes and
        // tangents can be null.
        set->transformVertices[0](reinterpret_cast<const uint8_t*>(positions),
                                  reinterpret_cast<const uint8_t*>(positions + 2), nullptr,
                                  identity, reinterpret_cast<uint8_t*>(out), 12, nullptr);
        const float expected[6] = {0.0f, 1.5f, -3.25f, 7.0f, 0.0f, 0.1f};
        // Comparing with == would accept -0 for 0, so the bits are compared.
        EXPECT_EQ(0, std::memcmp(out, expected, sizeof(out)));
    }
}

TEST(VectorKernels, TranslationIsAddedWithOneRoundingPerComponent)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    const float position[3] = {0.1f, 0.2f, 0.3f};
    for (const VectorKernelSet* set : KernelSets())
    {
        SCOPED_TRACE(set->name);
        float out[3];
        set->transformVertices[0](reinterpret_cast<const uint8_t*>(position),
                                  reinterpret_cast<const uint8_t*>(position) + 12, nullptr, m,
                                  reinterpret_cast<uint8_t*>(out), 12, nullptr);
        // The diagonal is 1 and the other products are 0, so just one addition rounds in each
        // component, whichever of them is fused. The plain sum on the right rounds the same way.
        EXPECT_EQ(out[0], 0.1f + 1.0f);
        EXPECT_EQ(out[1], 0.2f + 2.0f);
        EXPECT_EQ(out[2], 0.3f + 3.0f);
    }
}

// One fused step (position only) and three fused steps (with normals) round
// differently. Row 0 with a = 1 + 2^-12: (a·x + translation) is 2^-24 exactly;
// a·z = 1 + 2^-11 + 2^-24 rounds to 1 + 2^-11 on its own, so the position-only
// sum is 1 + 2^-11, while the fully fused sum keeps 1 + 2^-11 + 2^-23.
TEST(VectorKernels, PositionOnlyAndWithNormalsRoundDifferently)
{
    const float a = 1.0f + std::ldexp(1.0f, -12);
    Matrix4x4f m;
    m.SetIdentity();
    m.m_Data[0] = a;
    m.m_Data[8] = a;
    m.m_Data[12] = -(1.0f + std::ldexp(1.0f, -11));
    // With y at 0 the middle product does not disturb the sum. The normal fills the stride of 24
    // and is not checked.
    const float vertex[6] = {a, 0.0f, a, 0.0f, 0.0f, 1.0f};
    const uint8_t* src = reinterpret_cast<const uint8_t*>(vertex);
    for (const VectorKernelSet* set : KernelSets())
    {
        SCOPED_TRACE(set->name);
        float positionOnly[3], withNormal[6];
        set->transformVertices[TransformVerticesKernelIndex(0, 0)](
            src, src + 24, nullptr, m, reinterpret_cast<uint8_t*>(positionOnly), 24, nullptr);
        set->transformVertices[TransformVerticesKernelIndex(1, 0)](
            src, src + 24, nullptr, m, reinterpret_cast<uint8_t*>(withNormal), 24, nullptr);
        EXPECT_EQ(positionOnly[0], 1.0f + std::ldexp(1.0f, -11));
        EXPECT_EQ(withNormal[0], 1.0f + std::ldexp(1.0f, -11) + std::ldexp(1.0f, -23));
    }
}

TEST(VectorKernels, BatchingOutputLayoutWithTwentyExtraBytesAndTangents)
{
    // Two source vertices: position, normal, tangent, 20 extra bytes.
    uint8_t source[2][64] = {};
    for (int v = 0; v < 2; ++v)
    {
        const float values[10] = {1, 2, 3, 0, 0, 1, 1, 0, 0, -1};
        std::memcpy(source[v], values, sizeof(values));
        // The first vertex gets 0 to 19 and the second 100 to 119, so bytes taken from a wrong
        // vertex or offset would show.
        for (int e = 0; e < 20; ++e)
            source[v][40 + e] = uint8_t(100 * v + e);
    }
    Matrix4x4f identity;
    identity.SetIdentity();
    for (const VectorKernelSet* set : KernelSets())
    {
        SCOPED_TRACE(set->name);
        // Each vertex takes 12 + 12 + 20 + 16 = 60 bytes: the normal starts at 12, the extra bytes
        // at 24 and the tangent at 44.
        Output out(2 * 60);
        const uint8_t* begin = &source[0][0];
        set->transformVertices[TransformVerticesKernelIndex(2, 20)](
            begin, begin + sizeof(source), begin + 40, identity, out.data(), 64, begin + 24);
        EXPECT_TRUE(out.GuardIntact());
        for (int v = 0; v < 2; ++v)
        {
            const uint8_t* vertex = out.data() + 60 * v;
            EXPECT_EQ(ReadFloat(vertex + 8), 3.0f);
            EXPECT_EQ(ReadFloat(vertex + 20), 1.0f);  // normal z
            EXPECT_EQ(0, std::memcmp(vertex + 24, source[v] + 40, 20));
            EXPECT_EQ(ReadFloat(vertex + 44), 1.0f);   // tangent x at offset 44
            EXPECT_EQ(ReadFloat(vertex + 56), -1.0f);  // tangent w copied
        }
    }
}

TEST(VectorKernels, TwoBonesWithWeightsOneAndZeroEqualOneBone)
{
    RandomFloats random(6);
    Matrix4x4f palette[2] = {random.NextMatrix(), random.NextMatrix()};
    float vertices[4 * 10];
    random.Fill(vertices, 40);
    const int32_t one[4] = {1, 1, 1, 1};
    // Weight 1 leaves bone 1 unrounded, and adding another matrix times 0 does not change a
    // nonzero element, so the blend equals the single bone. The second vertex names bone 1 twice.
    const BoneInfluence2 two[4] = {{{1.0f, 0.0f}, {1, 0}},
                                   {{1.0f, 0.0f}, {1, 1}},
                                   {{1.0f, 0.0f}, {1, 0}},
                                   {{1.0f, 0.0f}, {1, 0}}};
    const uint8_t* src = reinterpret_cast<const uint8_t*>(vertices);
    for (const VectorKernelSet* set : KernelSets())
    {
        SCOPED_TRACE(set->name);
        float a[40], b[40];
        set->skin[0][2](palette, src, src + sizeof(vertices), one, reinterpret_cast<uint8_t*>(a));
        set->skin[1][2](palette, src, src + sizeof(vertices), two, reinterpret_cast<uint8_t*>(b));
        EXPECT_EQ(0, std::memcmp(a, b, sizeof(a)));
    }
}

TEST(VectorKernels, SpriteNormalIsTheNegatedThirdColumnEvenUnderScale)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(2.0f, 3.0f, 4.0f));
    const float source[5] = {1.0f, 1.0f, 0.0f, 0.25f, 0.75f};
    const uint32_t color = 0x11223344;
    for (const VectorKernelSet* set : KernelSets())
    {
        SCOPED_TRACE(set->name);
        // Holds one vertex of 52 bytes: position at 0, normal at 12, colour at 24, the copied
        // bytes at 28 and the tangent at 36.
        Output out(SpriteOutputSize(2));
        const uint8_t* src = reinterpret_cast<const uint8_t*>(source);
        set->transformSprite[2](src, src + 20, m, out.data(), color);
        const uint8_t* v = out.data();
        EXPECT_EQ(ReadFloat(v + 0), 2.0f);
        EXPECT_EQ(ReadFloat(v + 4), 3.0f);
        // The third column is (0, 0, 4), so the normal's z is -4 and not -1.
        EXPECT_EQ(ReadFloat(v + 20), -4.0f);
        uint32_t written;
        std::memcpy(&written, v + 24, 4);
        EXPECT_EQ(written, color);
        EXPECT_EQ(ReadFloat(v + 28), 0.25f);
        EXPECT_EQ(ReadFloat(v + 32), 0.75f);
        EXPECT_EQ(ReadFloat(v + 36), 2.0f);  // tangent = (column 0, -1)
        EXPECT_EQ(ReadFloat(v + 48), -1.0f);
        EXPECT_TRUE(out.GuardIntact());
    }
}

TEST(VectorKernels, PublicEntriesUseTheActiveSet)
{
    RandomFloats random(7);
    Matrix4x4f a = random.NextMatrix(), b = random.NextMatrix(), expected, out;
    RefMultiply(a, b, expected);
    MultiplyMatrices4x4(&a, &b, &out);
    EXPECT_EQ(0, std::memcmp(&out, &expected, sizeof(out)));
    // The product is a · b, with a as both left input and output.
    a *= b;
    EXPECT_EQ(0, std::memcmp(&a, &expected, sizeof(a)));
}
}  // namespace
