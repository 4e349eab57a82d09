#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Foundation/Math/AnimationCurve.h"
#include "Foundation/Math/Gradient.h"
#include "Runtime/Serialize/StreamedResource.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

// Found by argument lookup from CheckForm: the keys bit for bit, and the wrap codes.
template <class T>
static bool Same(const AnimationCurveTpl<T>& a, const AnimationCurveTpl<T>& b)
{
    const size_t count = size_t(a.GetKeyCount());
    return a.GetKeyCount() == b.GetKeyCount() && a.GetPreInfinity() == b.GetPreInfinity() &&
           a.GetPostInfinity() == b.GetPostInfinity() &&
           (count == 0 || std::memcmp(a.GetKeys().data(), b.GetKeys().data(),
                                      count * sizeof(KeyframeTpl<T>)) == 0);
}
static bool Same(const Gradient& a, const Gradient& b)
{
    return std::memcmp(&a, &b, sizeof(Gradient)) == 0;
}

namespace
{
const float kInfinity = std::numeric_limits<float>::infinity();

// Two keys with every field distinct, a stepped second segment end, and
// different wrap codes before and after.
AnimationCurve TwoKeyCurve()
{
    Keyframe keys[2] = {Keyframe(0.5f, 2.0f), Keyframe(1.5f, -4.0f)};
    keys[0].inSlope = -1.0f;
    keys[0].outSlope = 3.0f;
    keys[1].inSlope = 0.25f;
    keys[1].outSlope = kInfinity;
    AnimationCurve curve;
    curve.Assign(keys, keys + 2);
    curve.SetPreInfinity(kCurveWrapPingPong);
    curve.SetPostInfinity(kCurveWrapRepeat);
    return curve;
}

// Every key word, time and count distinct.
Gradient DistinctGradient(uint8_t colorKeys, uint8_t alphaKeys)
{
    Gradient gradient;
    for (int i = 0; i < Gradient::kMaxKeys; ++i)
    {
        gradient.keys[i] =
            ColorRGBA32(uint8_t(0x10 + i), uint8_t(0x20 + i), uint8_t(0x30 + i), uint8_t(0x40 + i));
        gradient.colorTimes[i] = uint16_t(1000 * i + 1);
        gradient.alphaTimes[i] = uint16_t(0x0100 * i + 7);
    }
    gradient.m_NumColorKeys = colorKeys;
    gradient.m_NumAlphaKeys = alphaKeys;
    return gradient;
}

// The gradient's stored form with any two count bytes.
void BuildGradient(ByteBuilder& b, const Gradient& gradient, uint8_t colorKeys, uint8_t alphaKeys)
{
    for (const ColorRGBA32& key : gradient.keys)
        b.U32(key.AsUInt32());
    for (uint16_t time : gradient.colorTimes)
        b.U16(time);
    for (uint16_t time : gradient.alphaTimes)
        b.U16(time);
    b.U8(colorKeys).U8(alphaKeys).U8(0).U8(0);
}

enum Reader
{
    kNative,
    kSwapped,
    kMatched,         // by the value's own type tree, native byte order
    kMatchedSwapped,  // by the value's own type tree, other byte order
};

// Reads all of bytes into value with one of the read backends.
template <class T>
void ReadWith(Reader reader, const Bytes& bytes, T& value)
{
    if (reader == kNative)
        ReadValue<BinaryReadTransfer>(bytes, value);
    else if (reader == kSwapped)
        ReadValue<SwappedBinaryReadTransfer>(bytes, value);
    else
    {
        T layout;
        TypeTree tree;
        Generate(layout, 0, tree);
        EXPECT_TRUE(ReadMatched(tree, bytes, value,
                                reader == kMatchedSwapped ? kSwapEndianess : kNoTransferOptions));
    }
}

TEST(CurveGradientResourceTransfer, StoredFormsByteForByteInBothByteOrders)
{
    CheckForm("empty curve", AnimationCurve(), [](ByteBuilder& b) { b.U32(0).I32(2).I32(2); });
    CheckForm("float curve", TwoKeyCurve(),
              [](ByteBuilder& b)
              {
                  b.U32(2).F32(0.5f).F32(2.0f).F32(-1.0f).F32(3.0f);
                  b.F32(1.5f).F32(-4.0f).F32(0.25f).F32(kInfinity);
                  b.I32(kCurveWrapPingPong).I32(kCurveWrapRepeat);
              });

    KeyframeTpl<Vector3f> vectorKey(2.0f, Vector3f(1, 2, 3));
    vectorKey.inSlope = Vector3f(4, 5, 6);
    vectorKey.outSlope = Vector3f(7, 8, 9);
    AnimationCurveVec3 vectors;
    vectors.Assign(&vectorKey, &vectorKey + 1);
    vectors.SetPostInfinity(kCurveWrapPingPong);
    CheckForm("vector curve", vectors,
              [](ByteBuilder& b)
              {
                  b.U32(1).F32(2.0f);
                  for (int i = 1; i <= 9; ++i)
                      b.F32(float(i));
                  b.I32(kCurveWrapClamp).I32(kCurveWrapPingPong);
              });

    KeyframeTpl<Quaternionf> rotationKey(0.25f, Quaternionf(0, 0, 0.5f, 1));
    rotationKey.inSlope = Quaternionf(1, 2, 3, 4);
    rotationKey.outSlope = Quaternionf(5, 6, 7, 8);
    AnimationCurveQuat rotations;
    rotations.Assign(&rotationKey, &rotationKey + 1);
    rotations.SetPreInfinity(kCurveWrapRepeat);
    CheckForm("rotation curve", rotations,
              [](ByteBuilder& b)
              {
                  b.U32(1).F32(0.25f).F32(0).F32(0).F32(0.5f).F32(1);
                  for (int i = 1; i <= 8; ++i)
                      b.F32(float(i));
                  b.I32(kCurveWrapRepeat).I32(kCurveWrapClamp);
              });

    // Keys as 32-bit words (r lowest), colour times, alpha times, counts, 2 bytes of padding.
    const Gradient gradient = DistinctGradient(3, 5);
    CheckForm("gradient", gradient, [&](ByteBuilder& b) { BuildGradient(b, gradient, 3, 5); });
    CheckForm("default gradient", Gradient(),
              [](ByteBuilder& b)
              {
                  b.U32(0xFFFFFFFF).U32(0xFFFFFFFF);
                  for (int i = 0; i < 6; ++i)
                      b.U32(0);
                  for (int list = 0; list < 2; ++list)
                  {
                      b.U16(0).U16(65535);
                      for (int i = 0; i < 6; ++i)
                          b.U16(0);
                  }
                  b.U8(2).U8(2).U8(0).U8(0);
              });

    // The path padded to 4 after its characters, then the two 64-bit values reversed whole.
    CheckForm(
        "resource without a path", StreamedResource{"", 0x0102030405060708, 0xF1F2F3F4F5F6F7F8},
        [](ByteBuilder& b) { b.U32(0).I64(0x0102030405060708).I64(int64_t(0xF1F2F3F4F5F6F7F8)); });
    CheckForm("resource with a 5-character path",
              StreamedResource{"a.res", 4096, uint64_t(1) << 33},
              [](ByteBuilder& b)
              {
                  b.U32(5).Text("a.res").U8(0).U8(0).U8(0);
                  b.I64(4096).I64(int64_t(1) << 33);
              });
}

TEST(CurveGradientResourceTransfer, TypeTrees)
{
    AnimationCurve curve;
    TypeTree curveTree;
    std::vector<Row> expected = {
        {0, "AnimationCurve", "Base", -1, 0, 0, 2}, {1, "vector", "m_Curve", -1, 1, 0x1},
        {2, "Array", "Array", -1, 2, 0x1, 1, 1},    {3, "int", "size", 4, 3, 0x1},
        {3, "Keyframe", "data", 16, 4, 0x1},        {4, "float", "time", 4, 5, 0x1},
        {4, "float", "value", 4, 6, 0x1},           {4, "float", "inSlope", 4, 7, 0x1},
        {4, "float", "outSlope", 4, 8, 0x1},        {1, "int", "m_PreInfinity", 4, 9, 0x1},
        {1, "int", "m_PostInfinity", 4, 10, 0x1},
    };
    EXPECT_EQ(Generate(curve, 0, curveTree), expected);

    // Vector and rotation keys: each of value, inSlope, outSlope a structure of components.
    AnimationCurveQuat rotations;
    TypeTree rotationTree;
    std::vector<Row> rows = Generate(rotations, 0, rotationTree);
    ASSERT_EQ(rows.size(), 11u + 3 * 4);
    EXPECT_EQ(rows[4], (Row{3, "Keyframe", "data", 52, 4, 0x1}));
    const char* const kFields[3] = {"value", "inSlope", "outSlope"};
    const char* const kComponents[4] = {"x", "y", "z", "w"};
    for (int field = 0; field < 3; ++field)
    {
        int node = 6 + field * 5;
        EXPECT_EQ(rows[size_t(node)], (Row{4, "Quaternionf", kFields[field], 16, node, 0x1}));
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(rows[size_t(node + 1 + c)],
                      (Row{5, "float", kComponents[c], 4, node + 1 + c, 0x1}));
    }

    // Gradient: 16 key nodes (with their "rgba" words), 16 times, the counts,
    // and the padding marked on the last count.
    Gradient gradient;
    TypeTree gradientTree;
    expected = {{0, "GradientNEW", "Base", 66, 0, 0x8000}};
    int index = 1;
    for (int i = 0; i < 8; ++i)
    {
        expected.push_back({1, "ColorRGBA", "key" + std::to_string(i), 4, index++, 0x1, 2});
        expected.push_back({2, "unsigned int", "rgba", 4, index++, 0x1});
    }
    for (const char* prefix : {"ctime", "atime"})
        for (int i = 0; i < 8; ++i)
            expected.push_back({1, "UInt16", prefix + std::to_string(i), 2, index++, 0x1});
    expected.push_back({1, "UInt8", "m_NumColorKeys", 1, index++, 0x1});
    expected.push_back({1, "UInt8", "m_NumAlphaKeys", 1, index++, 0x4001});
    EXPECT_EQ(Generate(gradient, 0, gradientTree), expected);

    StreamedResource resource;
    TypeTree resourceTree;
    expected = {
        {0, "StreamedResource", "Base", -1, 0, 0x8000},
        {1, "string", "m_Source", -1, 1, 0x8001},
        {2, "Array", "Array", -1, 2, 0x4001, 1, 1},
        {3, "int", "size", 4, 3, 0x1},
        {3, "char", "data", 1, 4, 0x1},
        {1, "UInt64", "m_Offset", 8, 5, 0x1},
        {1, "UInt64", "m_Size", 8, 6, 0x1},
    };
    EXPECT_EQ(Generate(resource, 0, resourceTree), expected);
}

// Counts below 2 become two keys of slot 0's value at the start and end;
// counts above 8 are cut to 8, so that no table build reads past the slots.
TEST(CurveGradientResourceTransfer, GradientReadsRepairTheKeyCounts)
{
    const Gradient stored = DistinctGradient(2, 2);
    struct Case
    {
        uint8_t colorKeys, alphaKeys;
        uint8_t expectColor, expectAlpha;
    } cases[] = {
        {1, 5, 2, 5}, {0, 0, 2, 2}, {4, 1, 4, 2}, {9, 200, 8, 8}, {255, 8, 8, 8}, {2, 8, 2, 8},
    };
    for (const Case& c : cases)
    {
        for (Reader reader : {kNative, kSwapped, kMatched, kMatchedSwapped})
        {
            SCOPED_TRACE(testing::Message()
                         << int(c.colorKeys) << " colour keys, " << int(c.alphaKeys)
                         << " alpha keys, reader " << reader);
            ByteBuilder bytes(reader == kSwapped || reader == kMatchedSwapped);
            BuildGradient(bytes, stored, c.colorKeys, c.alphaKeys);
            Gradient read;
            ReadWith(reader, bytes.Get(), read);
            EXPECT_EQ(read.m_NumColorKeys, c.expectColor);
            EXPECT_EQ(read.m_NumAlphaKeys, c.expectAlpha);

            Gradient expected = stored;
            if (c.colorKeys < 2)
            {
                expected.keys[1].r = stored.keys[0].r;
                expected.keys[1].g = stored.keys[0].g;
                expected.keys[1].b = stored.keys[0].b;
                expected.colorTimes[0] = 0;
                expected.colorTimes[1] = 65535;
            }
            if (c.alphaKeys < 2)
            {
                expected.keys[1].a = stored.keys[0].a;
                expected.alphaTimes[0] = 0;
                expected.alphaTimes[1] = 65535;
            }
            expected.m_NumColorKeys = c.expectColor;
            expected.m_NumAlphaKeys = c.expectAlpha;
            EXPECT_TRUE(Same(read, expected));

            // The repaired gradient builds a table within its 16 entries.
            OptimizedGradient table;
            read.BuildOptimized(table);
            EXPECT_LE(table.count, uint32_t(OptimizedGradient::kMaxTimes));
        }
    }
}

// A gradient and a script Color32 are stored alike, but in data of the other
// byte order a gradient key is reversed as one 32-bit value while the script
// colour keeps its bytes r, g, b, a: in the streamed and the matched reader alike.
struct KeysAndColour
{
    Gradient gradient;
    ColorRGBA32 colour = ColorRGBA32::FromUInt32(0);
    static const char* GetTypeString() { return "KeysAndColour"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(gradient, "m_Gradient");
        TransferColor32(transfer, colour, "m_Colour", Color32Field::kScriptColor32);
    }
};

TEST(CurveGradientResourceTransfer, GradientKeysAndScriptColoursEachKeepTheirOwnByteOrder)
{
    const Gradient stored = DistinctGradient(3, 4);
    const ColorRGBA32 colour(1, 2, 3, 4);
    for (Reader reader : {kNative, kSwapped, kMatched, kMatchedSwapped})
    {
        SCOPED_TRACE(testing::Message() << "reader " << reader);
        ByteBuilder bytes(reader == kSwapped || reader == kMatchedSwapped);
        BuildGradient(bytes, stored, 3, 4);
        bytes.U8(colour.r).U8(colour.g).U8(colour.b).U8(colour.a);
        KeysAndColour read;
        ReadWith(reader, bytes.Get(), read);
        EXPECT_TRUE(Same(read.gradient, stored));
        EXPECT_EQ(read.gradient.keys[2], stored.keys[2]);
        EXPECT_EQ(read.colour, colour);
    }
}

// A read replaces the keys under a curve whose caches hold a segment of the old
// ones: both caches must be dropped, or evaluation keeps answering old values.
TEST(CurveGradientResourceTransfer, EveryReadBackendResetsTheCurveCaches)
{
    // New keys: 10 at 0 and 20 at 2, slopes 5 (a straight line); 15 at 1.
    auto build = [](ByteBuilder& b)
    { b.U32(2).F32(0).F32(10).F32(5).F32(5).F32(2).F32(20).F32(5).F32(5).I32(2).I32(2); };
    for (Reader reader : {kNative, kSwapped, kMatched, kMatchedSwapped})
    {
        SCOPED_TRACE(reader);
        AnimationCurve curve = TwoKeyCurve();
        curve.Evaluate(1.0f);
        curve.EvaluateClamped(1.0f);
        ASSERT_TRUE(curve.GetCache().Contains(1.0f));
        ASSERT_TRUE(curve.GetClampCache().Contains(1.0f));
        ByteBuilder bytes(reader == kSwapped || reader == kMatchedSwapped);
        build(bytes);
        ReadWith(reader, bytes.Get(), curve);
        ASSERT_EQ(curve.GetKeyCount(), 2);
        EXPECT_EQ(curve.GetPreInfinity(), kCurveWrapClamp);
        EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 15.0f);
        EXPECT_FLOAT_EQ(curve.EvaluateClamped(1.0f), 15.0f);
    }
}

// Data written before a field existed leaves that field as it was.
struct ResourceWithoutSize
{
    EngineString m_Source;
    uint64_t m_Offset = 0;
    static const char* GetTypeString() { return "StreamedResource"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Source, "m_Source", kFieldHidden);
        transfer.Transfer(m_Offset, "m_Offset", kFieldHidden);
    }
};

TEST(CurveGradientResourceTransfer, ResourceReadByAnOlderTypeTreeKeepsItsSize)
{
    ResourceWithoutSize layout;
    TypeTree tree;
    Generate(layout, 0, tree);
    for (bool swapped : {false, true})
    {
        ByteBuilder bytes(swapped);
        bytes.String("a.res").I64(0x0102030405060708);
        StreamedResource resource{"old", 1, 77};
        EXPECT_TRUE(ReadMatched(tree, bytes.Get(), resource,
                                swapped ? kSwapEndianess : kNoTransferOptions));
        EXPECT_EQ(resource, (StreamedResource{"a.res", 0x0102030405060708, 77})) << swapped;
    }
}
}  // namespace
