/*
 * Checks the packed vertex writers against exact bytes. Small cases with known results fix the
 * expected output. Random vertices then require the general routine, the strided entry point and
 * the kernels to agree, and a counting stub shows which layouts reach a kernel. The sprite writer
 * is held to the same comparison of bytes. Because memcmp or vector equality decides, even the
 * sign of a zero counts. The stub test swaps the entries of the global kernel table and puts them
 * back before it ends.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/VectorKernels.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/TransformVertices.h"

namespace
{
// Takes whole 4-byte words and drops a remainder of up to three bytes. Copying with memcpy keeps
// every bit pattern and asks no float alignment of the byte buffer.
std::vector<float> Floats(const std::vector<uint8_t>& bytes)
{
    std::vector<float> floats(bytes.size() / 4);
    std::memcpy(floats.data(), bytes.data(), floats.size() * 4);
    return floats;
}

template <class T>
void Put(std::vector<uint8_t>& bytes, size_t at, const T& value)
{
    std::memcpy(bytes.data() + at, &value, sizeof(value));
}

// One vertex of position (1, 2, 3), normal (0, 1, 0) at 12, an extra word
// 0xA5A5A5A5 at 24 and tangent (1, 0, 0, -1) at 28: 44 bytes.
std::vector<uint8_t> OneVertex()
{
    std::vector<uint8_t> v(44);
    const float position[3] = {1, 2, 3}, normal[3] = {0, 1, 0}, tangent[4] = {1, 0, 0, -1};
    Put(v, 0, position);
    Put(v, 12, normal);
    Put(v, 24, 0xA5A5A5A5u);
    Put(v, 28, tangent);
    return v;
}

// An offset of -1 means the vertex has no such channel. The length of expected also sets the size
// of the output, so a case must list the whole packed vertex: position, then normal, extra bytes
// and tangent as far as they are present.
struct TransformCase
{
    const char* name;
    Matrix4x4f matrix;
    int normalOffset, tangentOffset, extraBytes;
    uint32_t flags;
    std::vector<float> expected;  // the extra word as its float bits
};

float ExtraWord()
{
    uint32_t bits = 0xA5A5A5A5u;
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

TEST(TransformVertices, WritesPackedTransformedVertices)
{
    Matrix4x4f translate, scale, rotate;
    translate.SetTranslate(Vector3f(10, 0, 0));
    scale.SetScale(Vector3f(2, 2, 2));
    rotate.SetIdentity();  // a quarter turn about z: x to y, y to -x
    // With these elements (1, 2, 3) gives x = 0 * 1 - 1 * 2 = -2 and y = 1 * 1 + 0 * 2 = 1, while
    // z stays 3.
    rotate.Get(0, 0) = 0;
    rotate.Get(1, 0) = 1;
    rotate.Get(0, 1) = -1;
    rotate.Get(1, 1) = 0;
    float extra = ExtraWord();
    // The normal (0, 1, 0) under the scale by 2 becomes (0, 2, 0) with flags 0 but (0, 0.5, 0)
    // with flags 0x10, since the inverse transpose of a scale by 2 is a scale by one half.
    const TransformCase cases[] = {
        {"translation leaves the normal", translate, 12, -1, 0, 0, {11, 2, 3, 0, 1, 0}},
        {"scale scales the normal", scale, 12, -1, 0, 0, {2, 4, 6, 0, 2, 0}},
        {"inverse transpose halves it", scale, 12, -1, 0, 0x10, {2, 4, 6, 0, 0.5f, 0}},
        {"rotation keeps the tangent's w", rotate, 12, 28, 0, 0, {-2, 1, 3, -1, 0, 0, 0, 1, 0, -1}},
        {"one extra word between normal and tangent",
         translate,
         12,
         28,
         4,
         0,
         {11, 2, 3, 0, 1, 0, extra, 1, 0, 0, -1}},
        {"tangent without a normal", translate, -1, 28, 4, 0, {11, 2, 3, extra, 1, 0, 0, -1}},
        {"positions only", rotate, -1, -1, 0, 0, {-2, 1, 3}},
    };
    std::vector<uint8_t> source = OneVertex();
    for (const TransformCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Four bytes of 0xEE follow the vertex as a guard: a case with positions only has 3
        // floats, so its output is 12 + 4 = 16 bytes.
        std::vector<uint8_t> output(c.expected.size() * 4 + 4, 0xEE);
        TransformVerticesStrided(output.data(), c.matrix, 1, source.data(), c.normalOffset,
                                 c.tangentOffset, 44, c.extraBytes ? source.data() + 24 : nullptr,
                                 c.extraBytes, 44, c.flags);
        std::vector<float> written = Floats(output);
        written.pop_back();
        ASSERT_EQ(written.size(), c.expected.size());
        EXPECT_EQ(std::memcmp(written.data(), c.expected.data(), written.size() * 4), 0);
        EXPECT_EQ(output.back(), 0xEE);  // nothing past the packed vertex
    }
}

// Fills n vertices of the given stride with random floats in [-100, 100].
std::vector<uint8_t> RandomVertices(std::mt19937& random, size_t n, int stride)
{
    std::uniform_real_distribution<float> value(-100.0f, 100.0f);
    std::vector<uint8_t> bytes(n * size_t(stride));
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
        Put(bytes, i, value(random));
    return bytes;
}

TEST(TransformVertices, FastKernelsEqualTheGeneralRoutine)
{
    std::mt19937 random(62);
    std::uniform_real_distribution<float> element(-3.0f, 3.0f);
    Matrix4x4f matrix;
    for (float& e : matrix.m_Data)
        e = element(random);
    // A source vertex has its position at 0, its normal at 12, up to 20 extra bytes at 24 and its
    // tangent at 44, so the largest extra block ends where the tangent begins.
    const int stride = 64;
    // An odd count leaves one vertex over for a kernel that works in pairs or fours: 37 = 9 * 4 +
    // 1.
    const size_t count = 37;
    std::vector<uint8_t> source = RandomVertices(random, count, stride);
    const VectorKernelSet* sets[] = {&GetScalarVectorKernels(), GetSIMDVectorKernels()};
    for (int channels = 0; channels < 3; ++channels)
    {
        for (int extraBytes = 0; extraBytes <= 20; extraBytes += 4)
        {
            SCOPED_TRACE(testing::Message() << "channels " << channels << ", extra " << extraBytes);
            int normalOffset = channels >= 1 ? 12 : -1;
            int tangentOffset = channels == 2 ? 44 : -1;
            const uint8_t* extra = extraBytes != 0 ? source.data() + 24 : nullptr;
            size_t vertexBytes =
                12 + (channels >= 1 ? 12 : 0) + size_t(extraBytes) + (channels == 2 ? 16 : 0);
            std::vector<uint8_t> general(count * vertexBytes);
            TransformVerticesByChannels(general.data(), matrix, count, source.data(), normalOffset,
                                        tangentOffset, stride, extra, extraBytes, stride, 0);
            std::vector<uint8_t> strided(count * vertexBytes);
            TransformVerticesStrided(strided.data(), matrix, count, source.data(), normalOffset,
                                     tangentOffset, stride, extra, extraBytes, stride, 0);
            EXPECT_EQ(strided, general);
            for (const VectorKernelSet* set : sets)
            {
                if (set == nullptr)
                    continue;
                std::vector<uint8_t> fast(count * vertexBytes);
                int index = TransformVerticesKernelIndex(channels, extraBytes);
                set->transformVertices[index](source.data(), source.data() + count * stride, extra,
                                              matrix, fast.data(), stride,
                                              channels == 2 ? source.data() + 44 : nullptr);
                EXPECT_EQ(fast, general) << set->name;
            }
        }
    }
}

// A kernel table entry that records that it ran.
int s_KernelCalls = 0;
// Writes no output, so s_KernelCalls is the one sign that the fast path was taken.
void CountingKernel(const uint8_t*, const uint8_t*, const uint8_t*, const Matrix4x4f&, uint8_t*,
                    int, const uint8_t*)
{
    ++s_KernelCalls;
}

TEST(TransformVertices, OnlyCommonLayoutsTakeTheFastPath)
{
    struct PathCase
    {
        const char* name;
        int normalOffset, tangentOffset, extraBytes, extraStride;
        uint32_t flags;
        bool fast;
    };
    // The first row meets the conditions of the fast path; each later row departs from them in a
    // single respect, which its name gives.
    const PathCase cases[] = {
        {"normal and tangent, 20 extra bytes", 12, 44, 20, 64, 0, true},
        {"24 extra bytes", 12, -1, 24, 64, 0, false},
        {"extra data of another stride", 12, -1, 4, 8, 0, false},
        {"flags", 12, -1, 0, 0, 0x10, false},
        {"tangent without a normal", -1, 44, 0, 0, 0, false},
        {"normal away from the position", 16, -1, 0, 0, 0, false},
    };
    // The table is global, so its entries are saved here and copied back after the loop. The
    // checks in between are EXPECT, not ASSERT: a failure does not leave the function, and the
    // copy back is still reached.
    TransformVerticesKernel saved[kTransformVerticesKernelCount];
    std::memcpy(saved, TransformVerticesKernels, sizeof(saved));
    for (TransformVerticesKernel& kernel : TransformVerticesKernels)
        kernel = &CountingKernel;
    std::vector<uint8_t> source(2 * 64 + 32);
    std::vector<uint8_t> output(2 * 64);
    Matrix4x4f identity;
    identity.SetIdentity();
    for (const PathCase& c : cases)
    {
        s_KernelCalls = 0;
        TransformVerticesStrided(output.data(), identity, 2, source.data(), c.normalOffset,
                                 c.tangentOffset, 64, c.extraBytes ? source.data() + 28 : nullptr,
                                 c.extraBytes, c.extraStride, c.flags);
        // One kernel call takes both vertices, hence 1 and not 2.
        EXPECT_EQ(s_KernelCalls, c.fast ? 1 : 0) << c.name;
    }
    std::memcpy(TransformVerticesKernels, saved, sizeof(saved));
}

TEST(WriteSpriteVertices, WritesTheLayoutOfTheChannelMask)
{
    struct SpriteCase
    {
        uint32_t channelMask;
        std::vector<float> expected;  // the colour word as its float bits
    };
    uint32_t color = 0x80402010u;
    float colorWord;
    std::memcpy(&colorWord, &color, 4);
    // Bit 1 of the mask adds the normal (0x0F against 0x0D) and bit 7 the tangent (0x8F against
    // 0x0F). The negative zeros matter, because memcmp tells -0.0f from 0.0f.
    const SpriteCase cases[] = {
        {0x0D, {1, 2, 0, colorWord, 0.5f, 0.5f}},
        {0x0F, {1, 2, 0, -0.0f, -0.0f, -1, colorWord, 0.5f, 0.5f}},
        {0x8F, {1, 2, 0, -0.0f, -0.0f, -1, colorWord, 0.5f, 0.5f, 1, 0, 0, -1}},
        {0x8D, {1, 2, 0, colorWord, 0.5f, 0.5f}},  // no tangent without a normal
    };
    const float sprite[5] = {1, 2, 0, 0.5f, 0.5f};
    // With a base of 1 the last index becomes 65535, the largest 16-bit value, so the base is
    // tried at the top of the range without wrapping.
    const uint16_t indices[3] = {0, 1, 65534};
    Matrix4x4f identity;
    identity.SetIdentity();
    NullGfxDevice device;
    for (const SpriteCase& c : cases)
    {
        SCOPED_TRACE(c.channelMask);
        std::vector<uint8_t> vertices(c.expected.size() * 4 + 4, 0xEE);
        uint16_t written[4] = {7, 7, 7, 7};
        device.WriteSpriteVertices(vertices.data(), written, c.channelMask, identity, sprite, 1,
                                   indices, 3, color, c.channelMask == 0x0D ? 0 : 1);
        EXPECT_EQ(std::memcmp(vertices.data(), c.expected.data(), c.expected.size() * 4), 0);
        EXPECT_EQ(vertices.back(), 0xEE);
        uint16_t base = c.channelMask == 0x0D ? 0 : 1;
        EXPECT_EQ(written[0], base);
        EXPECT_EQ(written[2], uint16_t(65534 + base));
        EXPECT_EQ(written[3], 7);
    }
}
}  // namespace
