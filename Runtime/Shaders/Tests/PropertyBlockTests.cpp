/*
 * Exercises a property block as an ordered run of records whose offsets point into one flat array
 * of float-sized words. The tests fill a block with Add and Set calls, then compare the raw words,
 * the records and the finders' answers, so layout and lookup are checked against each other. Add
 * appends, while Set first looks for the name and overwrites in place when the stored shape
 * matches. A mismatch is expected to log an error and leave the block untouched. The hash is
 * separate state that ComputeHash refreshes, and colours are converted on the way in and out
 * according to the active colour space.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "Foundation/Math/ColorSpace.h"
#include "Runtime/Shaders/PropertyBlock.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// The refusal test passes this text to TestLog::ExpectError before each bad call.
const char* const kShapeError = "The material property is different from already stored property.";

using PropertyBlocks = ColorSpaceTest;

// Returns a copy, so a snapshot taken before a call still holds the old words after the block
// changes or moves its array.
std::vector<float> Words(const PropertyBlock& block)
{
    // Two pointers cannot become floats, so the braces pick the iterator-range constructor and not
    // a two-element list.
    return {block.GetWords(), block.GetWords() + block.GetWordCount()};
}

// A texture ID fills two float words. Copying the bytes avoids reading a 64-bit value through a
// pointer that is aligned and typed for floats.
TextureID StoredTexture(const float* words)
{
    TextureID texture;
    std::memcpy(&texture, words, sizeof(texture));
    return texture;
}

TEST_F(PropertyBlocks, HashCoversTheWordsOnly)
{
    // A new block already carries the empty hash, and hashing zero words must give that same
    // value.
    PropertyBlock block;
    EXPECT_EQ(PropertyBlock::EmptyHash(), 0xe37c4f59u);
    EXPECT_EQ(block.GetHash(), 0xe37c4f59u);
    block.ComputeHash();
    EXPECT_EQ(block.GetHash(), 0xe37c4f59u);

    block.AddFloat(PropertyID("_Glossiness"), 1.0f);
    EXPECT_EQ(block.GetHash(), 0xe37c4f59u) << "the hash follows ComputeHash only";
    block.ComputeHash();
    EXPECT_EQ(block.GetHash(), 0xfe035597u);

    // Equal words in equal order hash alike, whatever their names and shapes.
    PropertyBlock vector;
    vector.AddVector(PropertyID("_Color"), Vector4f(1, 2, 3, 4));
    PropertyBlock floats;
    floats.AddFloat(PropertyID("_A"), 1);
    floats.AddFloat(PropertyID("_B"), 2);
    floats.AddFloat(PropertyID("_C"), 3);
    floats.AddFloat(PropertyID("_D"), 4);
    vector.ComputeHash();
    floats.ComputeHash();
    EXPECT_EQ(vector.GetHash(), floats.GetHash());
    // The words go from 1, 2, 3, 4 to 1, 2, 3, 5, and that one changed word must change the hash.
    floats.SetFloat(PropertyID("_D"), 5);
    floats.ComputeHash();
    EXPECT_NE(vector.GetHash(), floats.GetHash());

    // Clear puts the empty hash back by itself, unlike the Add above, which left the old hash
    // standing until ComputeHash ran.
    floats.Clear();
    EXPECT_TRUE(floats.IsEmpty());
    EXPECT_EQ(floats.GetWordCount(), 0u);
    EXPECT_EQ(floats.GetHash(), 0xe37c4f59u);
}

TEST_F(PropertyBlocks, PropertiesLieInOrderInExactlyTheirWords)
{
    PropertyBlock block;
    Matrix4x4f matrix;
    // Sixteen different values make a shifted or transposed copy fail the memcmp below.
    for (int i = 0; i < 16; ++i)
        matrix.GetPtr()[i] = float(i);
    block.AddMatrix(PropertyID("_Matrix"), matrix);
    // The two halves of this ID differ, so a lost or swapped word would show when it is read back.
    block.AddTexture(PropertyID("_MainTex"), kTexDim3D, 0x1122334455667788ull);
    block.AddVector(PropertyID("_Vector"), Vector4f(1, 2, 3, 4));

    ASSERT_EQ(block.GetPropertyCount(), 3u);
    EXPECT_EQ(block.GetWordCount(), 16u + 2u + 4u);
    const PropertyBlock::Property* properties = block.GetProperties();
    struct Expected
    {
        const char* name;
        int rows, columns, dimension, count, offset;
    };
    // Offsets are running sums without padding: the matrix takes words 0 to 15, the texture 16 and
    // 17, the vector 18 to 21. The texture is one row by one column with a count of 2, which is
    // where its second word comes from.
    const Expected expected[] = {
        {"_Matrix", 4, 4, 0, 1, 0},
        {"_MainTex", 1, 1, kTexDim3D, 2, 16},
        {"_Vector", 1, 4, 0, 1, 18},
    };
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(properties[i].name, PropertyID(expected[i].name));
        EXPECT_EQ(properties[i].rows, expected[i].rows);
        EXPECT_EQ(properties[i].columns, expected[i].columns);
        EXPECT_EQ(properties[i].texDimension, expected[i].dimension);
        EXPECT_EQ(properties[i].count, expected[i].count);
        EXPECT_EQ(properties[i].offset, expected[i].offset);
    }
    // The finder hands back a pointer into the block's words, here to the first of the matrix's
    // sixteen.
    const float* found = block.FindProperty(PropertyID("_Matrix"), 4, 4);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::memcmp(found, matrix.GetPtr(), sizeof(float) * 16), 0);
    // A texture spans two words but is found as one column.
    const float* texture = block.FindProperty(PropertyID("_MainTex"), 1, 1);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(StoredTexture(texture), 0x1122334455667788ull);
    EXPECT_EQ(block.FindVector(PropertyID("_Vector"))[3], 4.0f);
}

// Shape is part of the lookup key, so a stored 1x4 vector is invisible to a search for a float or
// a 4x4 matrix.
TEST_F(PropertyBlocks, FindNeedsNameRowsAndColumns)
{
    PropertyBlock block;
    block.AddVector(PropertyID("_Vector"), Vector4f(1, 2, 3, 4));
    EXPECT_EQ(block.FindFloat(PropertyID("_Vector")), nullptr);
    EXPECT_EQ(block.FindProperty(PropertyID("_Vector"), 4, 4), nullptr);
    EXPECT_EQ(block.FindVector(PropertyID("_Absent")), nullptr);
    // A failed GetColor must leave the caller's value alone; the odd 9s would reveal a write.
    ColorRGBA color(9, 9, 9, 9);
    EXPECT_FALSE(block.GetColor(PropertyID("_Absent"), color));
    EXPECT_EQ(color, ColorRGBA(9, 9, 9, 9));
    // A failed find is an ordinary answer and logs nothing, whereas a Set on the wrong shape
    // reports an error.
    EXPECT_TRUE(TestLog::Reports().empty());
}

TEST_F(PropertyBlocks, ARepeatedNameKeepsBothAndTheFirstAnswers)
{
    PropertyBlock block;
    int name = PropertyID("_Cutoff");
    block.AddFloat(name, 1.0f);
    block.AddFloat(name, 2.0f);
    EXPECT_EQ(block.GetPropertyCount(), 2u);
    EXPECT_EQ(*block.FindFloat(name), 1.0f);
    // Set stops at the first match too, so the words go from 1, 2 to 3, 2 and the second record
    // stays hidden behind the first.
    block.SetFloat(name, 3.0f);
    EXPECT_EQ(Words(block), (std::vector<float>{3.0f, 2.0f}));
}

TEST_F(PropertyBlocks, SetComponentChangesOrAddsOnlyItsWord)
{
    PropertyBlock block;
    int name = PropertyID("_Tint");
    // The name is absent, so a four-column property is added with zeros in the columns that were
    // not given.
    block.SetFloatComponent(name, 4, 2, 0.5f);
    ASSERT_EQ(block.GetPropertyCount(), 1u);
    EXPECT_EQ(Words(block), (std::vector<float>{0, 0, 0.5f, 0}));

    block.SetFloatComponent(name, 4, 0, 1.0f);
    block.SetFloat(PropertyID("_Other"), 7.0f);
    // The write lands at word 3 although _Other now follows at word 4; an existing property is
    // changed in place and its neighbours stay put.
    block.SetFloatComponent(name, 4, 3, 2.0f);
    EXPECT_EQ(Words(block), (std::vector<float>{1.0f, 0, 0.5f, 2.0f, 7.0f}));

    block.SetVector(name, Vector4f(5, 6, 7, 8));
    block.SetVector(PropertyID("_New"), Vector4f(9, 10, 11, 12));
    EXPECT_EQ(Words(block), (std::vector<float>{5, 6, 7, 8, 7, 9, 10, 11, 12}));
    EXPECT_EQ(block.GetPropertyCount(), 3u);
}

TEST_F(PropertyBlocks, SetTextureOverwritesReferenceAndDimension)
{
    PropertyBlock block;
    int name = PropertyID("_MainTex");
    block.SetTexture(name, kTexDim2D, 0xAAull);
    // The texture dimension is not part of the shape that must match, so a cube may replace a 2D
    // texture. Both words of the reference change here, which shows that the upper half is stored
    // as well.
    block.SetTexture(name, kTexDimCube, 0xFFFFFFFF00000001ull);
    ASSERT_EQ(block.GetPropertyCount(), 1u);
    EXPECT_EQ(block.GetProperties()[0].texDimension, kTexDimCube);
    EXPECT_EQ(StoredTexture(block.FindProperty(name, 1, 1)), 0xFFFFFFFF00000001ull);
}

// Each call meets a name stored in another shape, or asks for a component
// outside the columns: one error, and the block stays as it was.
TEST_F(PropertyBlocks, RefusedSetsLogOnceAndChangeNothing)
{
    int vector = PropertyID("_Vector");
    int scalar = PropertyID("_Scalar");
    int texture = PropertyID("_Texture");
    int pair = PropertyID("_Pair");
    int absent = PropertyID("_Absent");
    struct Case
    {
        const char* what;
        std::function<void(PropertyBlock&)> call;
    };
    // With the block built below, the vector has words 0 to 3, the scalar 4, the texture 5 and 6,
    // the pair 7 and 8, and _After 9. Unchecked, component 3 of the scalar would hit word 7 in the
    // pair, component 2 of the pair would hit _After, and component -1 of the vector would fall
    // before the array. A float and a texture are both 1x1, so rows and columns alone cannot tell
    // them apart.
    const Case cases[] = {
        {"float on a vector", [&](PropertyBlock& b) { b.SetFloat(vector, 2.0f); }},
        {"two columns on a vector",
         [&](PropertyBlock& b) { b.SetFloatComponent(vector, 2, 0, 2.0f); }},
        {"vector on a float", [&](PropertyBlock& b) { b.SetVector(scalar, Vector4f(1, 1, 1, 1)); }},
        {"vector on a texture",
         [&](PropertyBlock& b) { b.SetVector(texture, Vector4f(1, 1, 1, 1)); }},
        {"float on a texture", [&](PropertyBlock& b) { b.SetFloat(texture, 2.0f); }},
        {"texture on a float", [&](PropertyBlock& b) { b.SetTexture(scalar, kTexDim2D, 5); }},
        {"component 3 of a float",
         [&](PropertyBlock& b) { b.SetFloatComponent(scalar, 1, 3, 2.0f); }},
        {"component 2 of a pair", [&](PropertyBlock& b) { b.SetFloatComponent(pair, 2, 2, 2.0f); }},
        {"component -1 of a vector",
         [&](PropertyBlock& b) { b.SetFloatComponent(vector, 4, -1, 2.0f); }},
        {"component 3 of a new pair",
         [&](PropertyBlock& b) { b.SetFloatComponent(absent, 2, 3, 2.0f); }},
        {"colour component 1 of a float",
         [&](PropertyBlock& b) { b.SetColorComponent(scalar, 1, 1, 2.0f); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh block for each case keeps one refused call from influencing the next.
        PropertyBlock block;
        block.AddVector(vector, Vector4f(1, 2, 3, 4));
        block.AddFloat(scalar, 5.0f);
        block.AddTexture(texture, kTexDim2D, 0x600000007ull);
        block.SetFloatComponent(pair, 2, 1, 8.0f);
        block.AddFloat(PropertyID("_After"), 9.0f);
        std::vector<float> before = Words(block);
        size_t count = block.GetPropertyCount();

        TestLog::ExpectError(kShapeError);
        c.call(block);
        EXPECT_EQ(Words(block), before);
        // Catches a property added before its component was checked, as could happen with the
        // absent pair.
        EXPECT_EQ(block.GetPropertyCount(), count);
        // The dimension lives in the record, so comparing words would miss a change to it.
        EXPECT_EQ(block.GetProperties()[2].texDimension, kTexDim2D);
    }
}

TEST_F(PropertyBlocks, ColoursEnterInLinearSpaceAndLeaveInGamma)
{
    int name = PropertyID("_Color");
    UseColorSpace(kLinearColorSpace);
    PropertyBlock block;
    block.AddColor(name, ColorRGBA(0.5f, 0.5f, 0.5f, 0.5f));
    // This pointer is used before _Tint is added below, since growth may move the array.
    const float* words = block.FindVector(name);
    EXPECT_NEAR(words[0], 0.214f, 1e-3f);
    EXPECT_NEAR(words[2], 0.214f, 1e-3f);
    // Alpha is not a colour channel and skips the conversion: 0.5 stays 0.5 while red and blue
    // drop to about 0.214.
    EXPECT_EQ(words[3], 0.5f);
    ColorRGBA color;
    ASSERT_TRUE(block.GetColor(name, color));
    EXPECT_NEAR(color.r, 0.5f, 1e-4f);
    EXPECT_NEAR(color.b, 0.5f, 1e-4f);
    EXPECT_EQ(color.a, 0.5f);

    // Component by component, alpha too comes back as given.
    int tint = PropertyID("_Tint");
    for (int i = 0; i < 4; ++i)
        block.SetColorComponent(tint, 4, i, 0.25f * float(i + 1));
    EXPECT_NEAR(block.FindVector(tint)[1], GammaToLinearSpace(0.5f), 1e-6f);
    EXPECT_EQ(block.FindVector(tint)[3], 1.0f);
    ASSERT_TRUE(block.GetColor(tint, color));
    EXPECT_NEAR(color.r, 0.25f, 1e-4f);
    EXPECT_NEAR(color.g, 0.5f, 1e-4f);
    EXPECT_NEAR(color.b, 0.75f, 1e-4f);
    EXPECT_EQ(color.a, 1.0f);

    // Gamma space stores and answers the values as given.
    UseColorSpace(kGammaColorSpace);
    PropertyBlock gamma;
    gamma.AddColor(name, ColorRGBA(0.5f, 0.25f, 0.75f, 0.5f));
    gamma.SetColorComponent(tint, 4, 0, 0.5f);
    // The last four words are _Tint, added by a single component call and therefore zero after its
    // first column.
    EXPECT_EQ(Words(gamma), (std::vector<float>{0.5f, 0.25f, 0.75f, 0.5f, 0.5f, 0, 0, 0}));
    ASSERT_TRUE(gamma.GetColor(name, color));
    EXPECT_EQ(color, ColorRGBA(0.5f, 0.25f, 0.75f, 0.5f));
}

TEST_F(PropertyBlocks, AViewBlockCopiesOnItsFirstGrowth)
{
    int name = PropertyID("_Vector");
    PropertyBlock::Property records[] = {{name, 1, 4, 0, 1, 0}};
    float words[] = {1, 2, 3, 4};
    // The block is laid over the caller's arrays without copying them, which the pointer
    // comparison below confirms.
    PropertyBlock view(records, 1, words, 4);
    // A view starts with hash 0, not with the empty hash of a default block.
    EXPECT_EQ(view.GetHash(), 0u);
    EXPECT_EQ(view.GetWords(), words);
    EXPECT_EQ(view.FindVector(name)[2], 3.0f);

    // A fifth word does not fit in the viewed array, so the block moves to storage of its own and
    // carries the four old words along.
    view.SetFloat(PropertyID("_Added"), 5.0f);
    EXPECT_NE(view.GetWords(), words);
    EXPECT_EQ(Words(view), (std::vector<float>{1, 2, 3, 4, 5}));
    EXPECT_EQ(view.GetPropertyCount(), 2u);
    // After the move, writes go to the block's copy, so the caller's first word is still 1.
    view.SetVector(name, Vector4f(6, 7, 8, 9));
    EXPECT_EQ(words[0], 1.0f) << "the viewed memory is its owner's";
    EXPECT_EQ(records[0].name, name);

    // A block's own words are a valid source, though the array moves.
    view.AddProperty(PropertyID("_Copy"), view.FindVector(name), 1, 4, 1);
    EXPECT_EQ(Words(view), (std::vector<float>{6, 7, 8, 9, 5, 6, 7, 8, 9}));
}
}  // namespace
