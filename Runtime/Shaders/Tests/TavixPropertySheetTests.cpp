/*
 * Exercises the saved form of material properties, TavixPropertySheet, against the runtime
 * PropertySheet and against its serialized bytes. The first half follows values between the two
 * sheets: shader defaults fill gaps in the saved sheet, and saved values are then applied back
 * onto a runtime sheet, with gamma conversion on the way. The second half pins the stored layout
 * by building bytes by hand and reading them directly or through a type tree. FillDefaults
 * supplies the runtime side, while BuildGolden and GoldenSheet describe the same content as bytes
 * and as an object, so a change to one needs the matching change in the other.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Foundation/Math/ColorSpace.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/TavixPropertySheet.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"

namespace
{
using Shadron::PropertySheet;

using SavedProperties = ColorSpaceTest;

// Compares channels exactly, with no tolerance, so it suits values that were copied or stored but
// not values that went through a colour space conversion.
bool SameColor(const ColorRGBA& a, const ColorRGBA& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Two sheets match when their three maps hold the same names with bit-for-bit comparable values.
// Textures count as equal by instance ID, not by content.
bool SameSheet(const TavixPropertySheet& a, const TavixPropertySheet& b)
{
    // The size checks must come before the loops, because those advance both iterators but test
    // only the first one for its end.
    if (a.m_Floats != b.m_Floats || a.m_Colors.size() != b.m_Colors.size() ||
        a.m_TexEnvs.size() != b.m_TexEnvs.size())
        return false;
    for (auto i = a.m_Colors.begin(), j = b.m_Colors.begin(); i != a.m_Colors.end(); ++i, ++j)
        if (i->first != j->first || !SameColor(i->second, j->second))
            return false;
    for (auto i = a.m_TexEnvs.begin(), j = b.m_TexEnvs.begin(); i != a.m_TexEnvs.end(); ++i, ++j)
        if (i->first != j->first || i->second.m_Scale.x != j->second.m_Scale.x ||
            i->second.m_Scale.y != j->second.m_Scale.y ||
            i->second.m_Offset.x != j->second.m_Offset.x ||
            i->second.m_Offset.y != j->second.m_Offset.y ||
            i->second.m_Texture.GetInstanceID() != j->second.m_Texture.GetInstanceID())
            return false;
    return true;
}

// Pins which formula each input range uses, so exact equality is intended wherever the expected
// value repeats the same arithmetic.
TEST(ColorSpaceConversion, ChannelsTakeTheBranchesWithTheEngineConstants)
{
    EXPECT_EQ(GammaToLinearSpace(1.0f), 1.0f);
    // The threshold itself still belongs to the linear segment, as do negative inputs: -0.5 is
    // divided by 12.92 and is not clamped.
    EXPECT_EQ(GammaToLinearSpace(0.04045f), 0.04045f / 12.92f);
    EXPECT_EQ(GammaToLinearSpace(-0.5f), -0.5f / 12.92f);
    // Above 1 the curve is a plain power of 2.2, not the offset formula that turns 0.5 into about
    // 0.214.
    EXPECT_EQ(GammaToLinearSpace(2.0f), std::pow(2.0f, 2.2f));
    EXPECT_NEAR(GammaToLinearSpace(0.5f), 0.214041f, 1e-6f);
    // In this direction negative input clamps to zero, unlike in GammaToLinearSpace.
    EXPECT_EQ(LinearToGammaSpace(-1.0f), 0.0f);
    EXPECT_EQ(LinearToGammaSpace(0.003f), 12.92f * 0.003f);
    EXPECT_EQ(LinearToGammaSpace(0.5f), 1.055f * std::pow(0.5f, 0.41666f) - 0.055f);
    EXPECT_EQ(LinearToGammaSpace(4.0f), std::pow(4.0f, 0.45454547f));
    // The round trip is only approximate, since the two directions use separately rounded
    // constants.
    EXPECT_NEAR(LinearToGammaSpace(GammaToLinearSpace(0.5f)), 0.5f, 1e-4f);
}

TEST_F(SavedProperties, ADefaultSlotIsInsertedWhenAbsentAndKeptWhenPresent)
{
    TavixPropertySheet sheet;
    TavixTexEnv& slot = sheet.GetOrInsertTexEnv(PropertyID("_MainTex"));
    EXPECT_EQ(slot.m_Scale.x, 1.0f);
    EXPECT_EQ(slot.m_Scale.y, 1.0f);
    EXPECT_EQ(slot.m_Offset.x, 0.0f);
    EXPECT_EQ(slot.m_Offset.y, 0.0f);
    EXPECT_EQ(slot.m_Texture.GetInstanceID(), 0);
    // Writing through the returned reference shows that it points into the map: the second lookup
    // sees 3 instead of a fresh default of 1, and the size stays at one.
    slot.m_Scale.x = 3.0f;
    EXPECT_EQ(sheet.GetOrInsertTexEnv(PropertyID("_MainTex")).m_Scale.x, 3.0f);
    EXPECT_EQ(sheet.m_TexEnvs.size(), 1u);
}

// A default sheet as a shader with a float, a gamma colour, a plain vector and
// a texture (scale 2, 3; offset 0.5, 0.25) builds it.
void FillDefaults(PropertySheet& defaults)
{
    defaults.SetFloat(PropertyID("_Glossiness"), 0.5f);
    defaults.SetVector(PropertyID("_Color"), Vector4f(1, 1, 1, 1));
    // Only _Color is marked as gamma. _Wind is stored the same way but stays unmarked, which lets
    // the tests tell a colour from a plain vector.
    defaults.AddGammaProperty(PropertyID("_Color"));
    defaults.SetVector(PropertyID("_Wind"), Vector4f(1, 2, 3, 4));
    defaults.SetTextureWithScaleOffset(PropertyID("_MainTex"), nullptr, 2, 3, 0.5f, 0.25f);
}

TEST_F(SavedProperties, ShaderDefaultsFillOnlyWhatIsMissingAndNeverTheTextureCompanions)
{
    PropertySheet defaults;
    FillDefaults(defaults);
    TavixPropertySheet sheet;
    // Set before the merge and different from the default of 0.5, so an overwrite would show.
    sheet.m_Floats[PropertyID("_Glossiness")] = 0.9f;

    EXPECT_TRUE(sheet.AddShaderDefaults(defaults));
    EXPECT_EQ(sheet.m_Floats.at(PropertyID("_Glossiness")), 0.9f) << "an existing value is kept";
    EXPECT_TRUE(SameColor(sheet.m_Colors.at(PropertyID("_Wind")), ColorRGBA(1, 2, 3, 4)));
    EXPECT_EQ(sheet.m_Colors.size(), 2u) << "_Color and _Wind only";
    // The runtime sheet keeps values such as _MainTex_ST as ordinary vectors beside the texture.
    // Saving them as colours would duplicate the scale and offset that the slot already holds.
    for (const char* companion : {"_MainTex_ST", "_MainTex_TexelSize", "_MainTex_HDR"})
        EXPECT_EQ(sheet.m_Colors.count(PropertyID(companion)), 0u) << companion;
    const TavixTexEnv& slot = sheet.m_TexEnvs.at(PropertyID("_MainTex"));
    EXPECT_EQ(slot.m_Scale.x, 2.0f);
    EXPECT_EQ(slot.m_Scale.y, 3.0f);
    EXPECT_EQ(slot.m_Offset.x, 0.5f);
    EXPECT_EQ(slot.m_Offset.y, 0.25f);

    // Moves _Color away from its default of (1, 1, 1, 1), so the second merge would be caught if
    // it reset a present entry. The copy taken next also catches additions.
    sheet.m_Colors[PropertyID("_Color")] = ColorRGBA(0.1f, 0.2f, 0.3f, 0.4f);
    TavixPropertySheet before = sheet;
    EXPECT_FALSE(sheet.AddShaderDefaults(defaults)) << "a complete sheet adds nothing";
    EXPECT_TRUE(SameSheet(sheet, before));
}

TEST_F(SavedProperties, AppliedValuesConvertGammaPropertiesOnlyInLinearSpace)
{
    struct Case
    {
        int32_t colorSpace;
        float colorChannel;
    };
    const Case cases[] = {
        {kGammaColorSpace, 0.5f},
        {kUninitializedColorSpace, 0.5f},
        {kLinearColorSpace, 0.21404114f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.colorSpace);
        UseColorSpace(c.colorSpace);
        PropertySheet runtime;
        FillDefaults(runtime);
        TavixPropertySheet sheet;
        // The defaults go in first to create the entries; the lines below then replace their
        // values with ones that differ from the runtime sheet's.
        sheet.AddShaderDefaults(runtime);
        sheet.m_Colors[PropertyID("_Color")] = ColorRGBA(0.5f, 0.5f, 0.5f, 0.5f);
        sheet.m_Colors[PropertyID("_Wind")] = ColorRGBA(0.5f, 0.5f, 0.5f, 0.5f);
        // Has no counterpart in the runtime sheet. Applying must skip it, not add it, which the
        // null FindFloat result below confirms.
        sheet.m_Floats[PropertyID("_Undeclared")] = 7.0f;
        TavixTexEnv& slot = sheet.GetOrInsertTexEnv(PropertyID("_MainTex"));
        slot.m_Scale = Vector2f(4, 5);
        slot.m_Offset = Vector2f(0.1f, 0.2f);

        sheet.ApplyToRuntimeSheet(runtime);
        const Vector4f& color = *runtime.FindVector(PropertyID("_Color"));
        EXPECT_NEAR(color.x, c.colorChannel, 1e-6f);
        EXPECT_NEAR(color.z, c.colorChannel, 1e-6f);
        EXPECT_EQ(color.w, 0.5f) << "alpha is never converted";
        EXPECT_EQ(runtime.FindVector(PropertyID("_Wind"))->x, 0.5f) << "not a gamma property";
        EXPECT_EQ(runtime.FindFloat(PropertyID("_Undeclared")), nullptr);
        // The companion vector packs scale into x and y and offset into z and w, so applying the
        // slot has to refresh this vector as well.
        const Vector4f& st = *runtime.FindVector(PropertyID("_MainTex_ST"));
        EXPECT_EQ(st.x, 4.0f);
        EXPECT_EQ(st.y, 5.0f);
        EXPECT_EQ(st.z, 0.1f);
        EXPECT_EQ(st.w, 0.2f);
        // Conversion must happen on the way out only. Were the saved colour converted in place, a
        // second apply would darken it again.
        EXPECT_TRUE(
            SameColor(sheet.m_Colors.at(PropertyID("_Color")), ColorRGBA(0.5f, 0.5f, 0.5f, 0.5f)))
            << "the saved value is unchanged";
    }
}

// Merging works per entry, not per field: _T exists on both sides, so its whole slot stays at
// scale 9, while _B, _C and the untouched default slot _U are taken over.
TEST_F(SavedProperties, MissingEntriesAreCopiedAndPresentOnesKept)
{
    TavixPropertySheet mine, other;
    mine.m_Floats[PropertyID("_A")] = 1.0f;
    mine.GetOrInsertTexEnv(PropertyID("_T")).m_Scale = Vector2f(9, 9);
    other.m_Floats[PropertyID("_A")] = 2.0f;
    other.m_Floats[PropertyID("_B")] = 3.0f;
    other.m_Colors[PropertyID("_C")] = ColorRGBA(1, 0, 0, 1);
    other.GetOrInsertTexEnv(PropertyID("_T")).m_Scale = Vector2f(2, 2);
    other.GetOrInsertTexEnv(PropertyID("_U"));

    mine.AddMissingFrom(other);
    EXPECT_EQ(mine.m_Floats.at(PropertyID("_A")), 1.0f);
    EXPECT_EQ(mine.m_Floats.at(PropertyID("_B")), 3.0f);
    EXPECT_EQ(mine.m_Colors.count(PropertyID("_C")), 1u);
    EXPECT_EQ(mine.m_TexEnvs.at(PropertyID("_T")).m_Scale.x, 9.0f);
    EXPECT_EQ(mine.m_TexEnvs.count(PropertyID("_U")), 1u);

    // With nothing present to keep, the merge amounts to a full copy.
    TavixPropertySheet empty;
    empty.AddMissingFrom(other);
    EXPECT_TRUE(SameSheet(empty, other));
}

// The stored form: maps in the order slots, floats, colours; entries sorted
// by name text whatever their IDs.
void BuildGolden(ByteBuilder& b)
{
    // Each map starts with its entry count. A slot is its name, the texture reference, scale x and
    // y, then offset x and y; no texture is written as a reference of (0, 0).
    b.U32(2);
    b.String("_BumpMap").Reference(0, 0).F32(1).F32(1).F32(0).F32(0);
    b.String("_MainTex").Reference(0, 0).F32(2).F32(3).F32(0.5f).F32(0.25f);
    b.U32(2).String("_Alpha").F32(0.25f).String("_Zeta").F32(4);
    b.U32(1).String("_Color").F32(0.1f).F32(0.2f).F32(0.3f).F32(0.4f);
}

TavixPropertySheet GoldenSheet()
{
    TavixPropertySheet sheet;
    // Interned in the opposite order of their text.
    TavixTexEnv& main = sheet.GetOrInsertTexEnv(PropertyID("_MainTex"));
    main.m_Scale = Vector2f(2, 3);
    main.m_Offset = Vector2f(0.5f, 0.25f);
    // Left at its defaults, which gives the 1, 1, 0, 0 written for _BumpMap in BuildGolden.
    sheet.GetOrInsertTexEnv(PropertyID("_BumpMap"));
    sheet.m_Floats[PropertyID("_Zeta")] = 4.0f;
    sheet.m_Floats[PropertyID("_Alpha")] = 0.25f;
    sheet.m_Colors[PropertyID("_Color")] = ColorRGBA(0.1f, 0.2f, 0.3f, 0.4f);
    return sheet;
}
}  // namespace

// Forwards to SameSheet from the global namespace, where argument-dependent lookup can find it
// from a template. A function in the unnamed namespace would not be found that way.
bool Same(const TavixPropertySheet& a, const TavixPropertySheet& b)
{
    return SameSheet(a, b);
}

namespace
{
TEST_F(SavedProperties, StoredFormIsSortedByNameTextAndReadsBackInEveryBackend)
{
    TavixPropertySheet sheet = GoldenSheet();
    // Guards the premise of the test: if the IDs happened to follow the text order, a writer that
    // sorted by ID would pass unnoticed.
    ASSERT_LT(PropertyID("_MainTex"), PropertyID("_BumpMap"));
    CheckForm("golden", sheet, BuildGolden);

    ByteBuilder little(false), big(true);
    BuildGolden(little);
    BuildGolden(big);
    TypeTree tree;
    TavixPropertySheet layout;
    // The tree comes from a default sheet, since it describes the layout and not the entries.
    Generate(layout, 0, tree);
    for (bool swapped : {false, true})
    {
        TavixPropertySheet read;
        EXPECT_TRUE(ReadMatched(tree, swapped ? big.Get() : little.Get(), read,
                                swapped ? kSwapEndianess : kNoTransferOptions));
        EXPECT_TRUE(SameSheet(read, sheet)) << swapped;
    }
}

// The bytes hold no slots, two floats under one name and no colours. The value 1 comes first and
// is kept over the later 2.
TEST_F(SavedProperties, TheFirstOfTwoEqualNamesWinsAndReadingReplacesEachMap)
{
    ByteBuilder b;
    b.U32(0);
    b.U32(2).String("_Twice").F32(1).String("_Twice").F32(2);
    b.U32(0);
    TavixPropertySheet sheet;
    sheet.m_Floats[PropertyID("_Stale")] = 5.0f;
    sheet.m_Colors[PropertyID("_StaleColor")] = ColorRGBA(1, 1, 1, 1);
    ReadResult result = ReadValue<BinaryReadTransfer>(b.Get(), sheet);
    // The losing duplicate still has to be consumed in full, otherwise the colour map's count
    // would be read from the wrong position.
    EXPECT_EQ(result.position, b.Get().size());
    EXPECT_EQ(sheet.m_Floats.size(), 1u);
    EXPECT_EQ(sheet.m_Floats.at(PropertyID("_Twice")), 1.0f);
    // A stored count of zero empties the map; it does not mean "leave alone".
    EXPECT_TRUE(sheet.m_Colors.empty());
}

// The sheet is empty, yet its tree still has the nodes below each map, because a map's element
// type is described once, whatever the number of entries.
TEST_F(SavedProperties, TheTypeTreeNamesMapsOfNamedPairsWithFlaggedVectors)
{
    TypeTree tree;
    TavixPropertySheet sheet;
    std::vector<Row> rows = Generate(sheet, 0, tree);
    // Has to be an ASSERT, as rows[0] is read straight after.
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].type, "TavixPropertySheet");
    EXPECT_EQ(rows[0].version, 2);
    int vectorNodes = 0;
    for (const Row& row : rows)
    {
        if (row.type == "Vector2f" || row.type == "ColorRGBA")
        {
            EXPECT_NE(row.flags & kFieldVectorOrColor, 0u) << row.name;
            ++vectorNodes;
        }
        if (row.name == "first")
        {
            EXPECT_EQ(row.type, "FastPropertyName");
        }
        if (row.name == "m_TexEnvs" || row.name == "m_Floats" || row.name == "m_Colors")
        {
            EXPECT_EQ(row.type, "map");
        }
    }
    EXPECT_EQ(vectorNodes, 3) << "scale, offset, colour";
}
}  // namespace

namespace
{
// Separates an absent field from an empty one. m_Floats is missing from the tree and keeps its
// golden values, m_TexEnvs is present with a count of zero and is cleared, and m_Colors is
// replaced by the one stored colour.
TEST_F(SavedProperties, ATypeTreeReadLeavesAMapWhoseFieldIsAbsentAsItWas)
{
    TypeTree tree;
    TavixPropertySheet layout;
    Generate(layout, 0, tree);
    const TypeTree withoutFloats =
        EditedTree(tree, [](const std::string& name) { return name != "m_Floats"; });
    // These bytes must follow the edited tree: the slot count, then directly the colours, with no
    // float count between them.
    ByteBuilder b;
    b.U32(0);
    b.U32(1).String("_Color").F32(1).F32(0).F32(0).F32(1);

    TavixPropertySheet sheet = GoldenSheet();
    EXPECT_TRUE(ReadMatched(withoutFloats, b.Get(), sheet));
    EXPECT_EQ(sheet.m_Floats, GoldenSheet().m_Floats);
    EXPECT_TRUE(sheet.m_TexEnvs.empty());
    ASSERT_EQ(sheet.m_Colors.size(), 1u);
    EXPECT_TRUE(SameColor(sheet.m_Colors.at(PropertyID("_Color")), ColorRGBA(1, 0, 0, 1)));
}
}  // namespace
