/*
 * Covers the packed description of a fixed-function state: how a combiner word unpacks into
 * operation, sources, operands and scale, and how three orders compare whole keys for the program,
 * vertex and fragment caches. Each order must ignore what its cache does not depend on, or equal
 * programs would be built twice, and must see what it does depend on, or a wrong one would be
 * reused.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/GfxDevice/FixedFunctionKey.h"

namespace
{
struct DecodeCase
{
    uint32_t word;
    int operation;
    int sources[3];
    int operands[3];
    int scale;
};

TEST(TextureCombinerDecode, UnpacksEveryField)
{
    // The top byte is the scale, the next the first source and operand, then the operation, then
    // the second pair; a pair has its source in the low two bits. So 0x0402040C reads as scale 4,
    // source 2 with operand 0, operation 4, and source 0 with operand 3. Bit 15 brings in a third
    // source from bits 8 and 9.
    const DecodeCase cases[] = {
        // The texture alone, and its alpha alone.
        {0x01010000, 0, {1, 0, 0}, {0, 0, 0}, 1},
        {0x01050004, 0, {1, 0, 0}, {1, 1, 0}, 1},
        // Texture times previous, doubled; constant minus one-minus-previous-alpha.
        {0x02010100, 1, {1, 0, 0}, {0, 0, 0}, 2},
        {0x0402040C, 4, {2, 0, 0}, {0, 3, 0}, 4},
        // Bit 15 with bits 13-14 clear: interpolate by the constant's alpha.
        {0x01018200, 5, {1, 0, 2}, {0, 0, 1}, 1},
        // Bits 10-12 give the third operand; one-minus-alpha here.
        {0x01018A00, 5, {1, 0, 2}, {0, 0, 3}, 1},
        // Bit 13 set: multiply-add with the vertex colour.
        {0x0101A303, 8, {1, 3, 3}, {0, 0, 1}, 1},
        // Operations the generators do not know pass through.
        {0x01010300, 3, {1, 0, 0}, {0, 0, 0}, 1},
        {0xFFFF7FFF, 0x7F, {3, 3, 0}, {0x3F, 0x3F, 0}, 255},
    };
    for (const DecodeCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.word);
        const TextureCombiner::Decoded d = TextureCombiner::Decode(c.word);
        EXPECT_EQ(d.operation, c.operation);
        EXPECT_EQ(d.scale, c.scale);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(d.sources[i], c.sources[i]) << i;
            EXPECT_EQ(d.operands[i], c.operands[i]) << i;
        }
    }
}

FixedFunctionKey BaseKey()
{
    // Fields not set below stay all ones, among them the light types and the combiners of units
    // from 1 upwards.
    FixedFunctionKey key = FixedFunctionKey::AllOnes();
    key.textureUnitCount = 1;
    key.lightCount = 0;
    key.fogMode = 0;
    key.alphaTest = 0;
    key.flags = 0;
    key.colorCombiners[0] = 0x01010100;
    key.alphaCombiners[0] = 0x01050104;
    return key;
}

// Equal under an order: neither comes first.
template <typename Order>
bool Same(const FixedFunctionKey& a, const FixedFunctionKey& b)
{
    // Ordered containers use this same test, so keys that pass it share one entry.
    return !Order()(a, b) && !Order()(b, a);
}

struct OrderCase
{
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*change)(FixedFunctionKey&);
    bool sameProgram, sameVertex, sameFragment;
};

TEST(FixedFunctionKeyOrder, EachCacheTellsKeysApartByItsOwnFields)
{
    // Whenever the vertex or the fragment order tells two keys apart, the program order does too,
    // as a program joins both halves. Lighting concerns the vertex half alone, the alpha test the
    // fragment half alone, and fog both.
    const OrderCase cases[] = {
        {"combiner of a unit beyond the count",
         [](FixedFunctionKey& k) { k.colorCombiners[1] = 0x01010000; }, true, true, true},
        {"alpha word of a unit beyond the count",
         [](FixedFunctionKey& k) { k.alphaCombiners[3] = 0; }, true, true, true},
        {"lighting",
         [](FixedFunctionKey& k)
         {
             k.flags |= kFFLighting | kFFAllLightsDirectional;
             k.lightCount = 1;
             // Changes only the lowest four bits; the rest keep the all ones of the base key.
             k.lightTypes = 0xFFFFFFF1;
         },
         false, false, true},
        {"alpha test", [](FixedFunctionKey& k) { k.alphaTest = 5; }, false, true, false},
        {"fog", [](FixedFunctionKey& k) { k.fogMode = 2; }, false, false, false},
        {"vertex colour flag", [](FixedFunctionKey& k) { k.flags |= kFFNoVertexColor; }, false,
         false, true},
        {"colour word of a unit in use",
         [](FixedFunctionKey& k) { k.colorCombiners[0] = 0x01010000; }, false, false, false},
        {"alpha word of a unit in use", [](FixedFunctionKey& k) { k.alphaCombiners[0] = 0; }, false,
         false, false},
        {"cube map unit", [](FixedFunctionKey& k) { k.cubeMapUnits = 1; }, false, false, false},
    };
    for (const OrderCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const FixedFunctionKey a = BaseKey();
        FixedFunctionKey b = a;
        c.change(b);
        EXPECT_EQ(Same<FixedFunctionProgramOrder>(a, b), c.sameProgram);
        EXPECT_EQ(Same<FixedFunctionVertexOrder>(a, b), c.sameVertex);
        EXPECT_EQ(Same<FixedFunctionFragmentOrder>(a, b), c.sameFragment);
    }
}

TEST(FixedFunctionKeyOrder, FogAndAlphaTestCompareSigned)
{
    FixedFunctionKey a = BaseKey();
    FixedFunctionKey b = BaseKey();
    // Compared unsigned, -1 would be the largest value and come after 1.
    a.fogMode = -1;
    b.fogMode = 1;
    EXPECT_TRUE(FixedFunctionProgramOrder()(a, b));
    EXPECT_TRUE(FixedFunctionFragmentOrder()(a, b));
    a = BaseKey();
    a.alphaTest = -1;
    b = BaseKey();
    b.alphaTest = 1;
    EXPECT_TRUE(FixedFunctionProgramOrder()(a, b));
    // Light types compare unsigned: all ones comes last.
    a = BaseKey();
    b = BaseKey();
    // The other key keeps its all ones, which a signed comparison would read as -1 and put first.
    a.lightTypes = 0x1;
    EXPECT_TRUE(FixedFunctionVertexOrder()(a, b));
}
}  // namespace
