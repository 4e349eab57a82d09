/*
 * Checks the 4x4 and 3x3 matrices: projection builders, inverses, determinants, scale
 * classification, point transforms and field transfer. Elements are stored by column, so m[row + 4
 * * column] is the element at (row, column) and the translation sits in m[12] to m[14]. SomeTRS
 * supplies matrices with rotation, translation and a chosen scale, and MakeMatrix takes literal
 * values. Bitwise compares serve results that must be exact or must not change when input and
 * output are one object; elsewhere a tolerance is often allowed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Foundation/Math/Matrix3x3.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Rotations.h"
#include "Foundation/Math/Tests/MathTestUtilities.h"

namespace
{
struct Element
{
    int index;
    float value;
};

// Elements missing from the list must be 0. As one matrix is reused for several builders, a
// builder that leaves a term of the previous projection behind fails. Zeros may still be listed to
// make a vanishing term visible.
void ExpectElements(const Matrix4x4f& m, std::initializer_list<Element> nonZero)
{
    for (int i = 0; i < 16; ++i)
    {
        float expected = 0.0f;
        for (const Element& e : nonZero)
            if (e.index == i)
                expected = e.value;
        EXPECT_FLOAT_EQ(m[i], expected) << "element " << i;
    }
}

// Values are given column after column, so four literals in a row are one column. It needs sixteen
// values; with fewer, the rest would keep what the constructor left.
Matrix4x4f MakeMatrix(std::initializer_list<float> columnMajor)
{
    Matrix4x4f m;
    int i = 0;
    for (float v : columnMajor)
        m[i++] = v;
    return m;
}

// The three angles differ for a non-zero angle, so the rotation mixes the axes, and the
// translation is non-zero on each axis; a dropped term is then likely to show.
Matrix4x4f SomeTRS(float angle, const Vector3f& scale)
{
    Quaternionf q = EulerToQuaternion(Vector3f(angle, 2.0f * angle, -angle));
    Matrix4x4f m;
    m.SetTRS(Vector3f(1.5f, -2.0f, 7.25f), q, scale);
    return m;
}

// The tolerance is absolute because off-diagonal elements are compared with 0, where a relative
// one would allow almost no error.
void ExpectNearIdentity(const Matrix4x4f& m, float tolerance)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(m.Get(row, column), row == column ? 1.0f : 0.0f, tolerance)
                << "(" << row << ", " << column << ")";
}

bool AllZero(const Matrix4x4f& m)
{
    for (int i = 0; i < 16; ++i)
        if (m[i] != 0.0f)
            return false;
    return true;
}

TEST(Matrix4x4, ProjectionBuildersGiveTheGoldenValues)
{
    Matrix4x4f m;
    // cot(60° / 2) = 1.7320508 scales both axes at aspect 1; the depth terms are -(1000 + 0.3) /
    // 999.7 and -2 · 1000 · 0.3 / 999.7.
    m.SetPerspective(60.0f, 1.0f, 0.3f, 1000.0f);
    ExpectElements(
        m, {{0, 1.7320508f}, {5, 1.7320508f}, {10, -1.0006002f}, {14, -0.6001801f}, {11, -1.0f}});

    m.SetPerspective(90.0f, 2.0f, 1.0f, 3.0f);
    ExpectElements(m, {{0, 0.5f}, {5, 1.0f}, {10, -2.0f}, {14, -3.0f}, {11, -1.0f}});

    // Top before bottom.
    m.SetFrustum(-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 10.0f);
    ExpectElements(m, {{0, 1.0f},
                       {5, 1.0f},
                       {8, 0.0f},
                       {9, 0.0f},
                       {10, -11.0f / 9.0f},
                       {14, -20.0f / 9.0f},
                       {11, -1.0f}});
    // Off centre: (2 + 0) / (2 - 0) = 1 and (3 + 1) / (3 - 1) = 2 land in column 2, where the
    // perspective divide turns them into a shift.
    m.SetFrustum(0.0f, 2.0f, 3.0f, 1.0f, 1.0f, 10.0f);
    ExpectElements(m, {{0, 1.0f},
                       {5, 1.0f},
                       {8, 1.0f},
                       {9, 2.0f},
                       {10, -11.0f / 9.0f},
                       {14, -20.0f / 9.0f},
                       {11, -1.0f}});

    // Here bottom comes before top, the reverse of SetFrustum; swapped arguments would flip the
    // sign of element 5.
    m.SetOrtho(-2.0f, 2.0f, -1.0f, 1.0f, 0.5f, 10.0f);
    ExpectElements(m, {{0, 0.5f}, {5, 1.0f}, {10, -2.0f / 9.5f}, {14, -10.5f / 9.5f}, {15, 1.0f}});
    m.SetOrtho(0.0f, 4.0f, 0.0f, 2.0f, -1.0f, 1.0f);
    ExpectElements(m, {{0, 0.5f}, {5, 1.0f}, {10, -1.0f}, {12, -1.0f}, {13, -1.0f}, {15, 1.0f}});

    m.SetPerspectiveCotan(2.0f, 1.0f, 100.0f);
    ExpectElements(
        m, {{0, 2.0f}, {5, 2.0f}, {10, -101.0f / 99.0f}, {14, -200.0f / 99.0f}, {11, -1.0f}});
}

TEST(Matrix4x4, PerspectiveMapsNearToMinusOneAndFarToOne)
{
    Matrix4x4f m;
    m.SetPerspective(60.0f, 1.5f, 0.3f, 1000.0f);
    for (float depth : {0.3f, 1000.0f})
    {
        // The view looks down -z, so a point at this depth has z = -depth; its x and y are 0 and
        // their terms drop out.
        float clipZ = m[10] * -depth + m[14];
        float clipW = m[11] * -depth;
        EXPECT_NEAR(clipZ / clipW, depth == 0.3f ? -1.0f : 1.0f, 1e-5f);
    }
}

TEST(Matrix4x4, InvertOfIdentityAndOfATransform)
{
    Matrix4x4f identity, inverse;
    identity.SetIdentity();
    EXPECT_TRUE(identity.Invert(inverse));
    EXPECT_EQ(0, std::memcmp(&inverse, &identity, sizeof(identity)));

    Matrix4x4f m = SomeTRS(0.7f, Vector3f(2.0f, 0.5f, 3.0f));
    m[3] = 0.25f;  // not affine: a projective bottom row
    ASSERT_TRUE(m.Invert(inverse));
    Matrix4x4f product = m;
    product *= inverse;
    ExpectNearIdentity(product, 1e-5f);

    // In place.
    Matrix4x4f copy = m;
    // The bits must match the separate result, so the source has to be read before it is
    // overwritten.
    ASSERT_TRUE(copy.Invert(copy));
    EXPECT_EQ(0, std::memcmp(&copy, &inverse, sizeof(copy)));
}

TEST(Matrix4x4, InvertPivotsRows)
{
    // Column 0 has its only non-zero in row 3: the pivot search exchanges rows,
    // and the inverse of the permutation is its transpose.
    Matrix4x4f p = MakeMatrix({0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0});
    Matrix4x4f inverse, transposed = p;
    transposed.Transpose();
    ASSERT_TRUE(p.Invert(inverse));
    EXPECT_EQ(0, std::memcmp(&inverse, &transposed, sizeof(inverse)));
}

TEST(Matrix4x4, InvertOfSingularMatricesFailsWithZeros)
{
    // One singular case for each place the elimination can fail.
    const Matrix4x4f cases[] = {
        MakeMatrix({0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1}),  // zero column 0
        MakeMatrix({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}),  // column 1
        MakeMatrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}),  // column 2
        MakeMatrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}),  // last pivot
        MakeMatrix({1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 1, 5, 0, 1, 2}),  // dependent columns
    };
    for (const Matrix4x4f& m : cases)
    {
        // Filled with 7 so that the zeros must come from Invert, which clears the output when it
        // fails.
        Matrix4x4f out;
        for (int i = 0; i < 16; ++i)
            out[i] = 7.0f;
        EXPECT_FALSE(m.Invert(out));
        EXPECT_TRUE(AllZero(out));
    }
}

TEST(Matrix4x4, InvertAffine)
{
    Matrix4x4f m = SomeTRS(1.1f, Vector3f(2.0f, 3.0f, 0.25f)), affine, general;
    ASSERT_TRUE(m.InvertAffine(affine));
    ASSERT_TRUE(m.Invert(general));
    EXPECT_TRUE(affine.ApproxEqual(general, 1e-5f));
    // The bottom row must be exactly 0, 0, 0, 1, not merely close to it as in the compare above.
    EXPECT_EQ(affine[3], 0.0f);
    EXPECT_EQ(affine[7], 0.0f);
    EXPECT_EQ(affine[11], 0.0f);
    EXPECT_EQ(affine[15], 1.0f);
    // The translation is -(A⁻¹ · t): the position maps back to the origin.
    Vector3f origin = affine.MultiplyPoint3(m.GetPosition());
    EXPECT_NEAR(Magnitude(origin), 0.0f, 1e-5f);

    // In place.
    Matrix4x4f copy = m;
    ASSERT_TRUE(copy.InvertAffine(copy));
    EXPECT_EQ(0, std::memcmp(&copy, &affine, sizeof(copy)));
}

TEST(Matrix4x4, InvertAffineRefusesNearlySingularScales)
{
    struct Case
    {
        float scale;
        bool invertible;
    };
    // The limit lies between uniform scales of 1e-7 and 1e-4, whose determinants are 1e-21 and
    // 1e-12. A refusal returns false and clears the output.
    const Case cases[] = {{1e-7f, false}, {0.0f, false}, {1e-4f, true}, {0.01f, true}};
    for (const Case& c : cases)
    {
        Matrix4x4f m, out;
        m.SetScale(Vector3f(c.scale, c.scale, c.scale));
        for (int i = 0; i < 16; ++i)
            out[i] = 7.0f;
        EXPECT_EQ(m.InvertAffine(out), c.invertible) << c.scale;
        if (c.invertible)
            EXPECT_FLOAT_EQ(out[0], 1.0f / c.scale);
        else
            EXPECT_TRUE(AllZero(out));
    }
}

TEST(Matrix4x4, DeterminantInDouble)
{
    struct Case
    {
        Matrix4x4f m;
        double determinant;
    };
    Matrix4x4f identity, scale;
    identity.SetIdentity();
    scale.SetScale(Vector3f(2.0f, 3.0f, 4.0f));
    // Small integers are exact in float and double, so the compare can be exact. The permutation
    // is a cycle of four, which takes three exchanges, hence -1. In the last matrix the corner
    // block gives 2 · 2 - 1 · 1 = 3, times 3 · 4 makes 36.
    const Case cases[] = {
        {identity, 1.0},
        {scale, 24.0},
        {MakeMatrix({0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}), -1.0},
        {MakeMatrix({1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 1, 5, 0, 1, 2}), 0.0},
        {MakeMatrix({2, 0, 0, 1, 0, 3, 0, 0, 0, 0, 4, 0, 1, 0, 0, 2}), 2 * 3 * 4 * 2 - 3 * 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.m.GetDeterminant(), c.determinant);
    EXPECT_NEAR(SomeTRS(0.3f, Vector3f(2.0f, 3.0f, 4.0f)).GetDeterminant(), 24.0, 1e-4);
}

TEST(Matrix4x4, IsIdentityWithinEpsilon)
{
    struct Case
    {
        float translation;
        bool identity;
    };
    // A NaN must count as a difference, although ordered compares with it are false: a check that
    // rejects on "greater than epsilon" would let it pass.
    const Case cases[] = {{0.0f, true},
                          {0.000009f, true},
                          {-0.000009f, true},
                          {0.00002f, false},
                          {std::numeric_limits<float>::quiet_NaN(), false}};
    for (const Case& c : cases)
    {
        Matrix4x4f m;
        m.SetTranslate(Vector3f(0.0f, c.translation, 0.0f));
        EXPECT_EQ(m.IsIdentity(0.00001f), c.identity) << c.translation;
    }
}

TEST(Matrix4x4, ClassifyMatrixScale)
{
    struct Case
    {
        Vector3f scale;
        TransformType type;
    };
    // SomeTRS rotates the scaled axes, so the scale has to be found from the columns as a whole,
    // not from the diagonal. A mirrored axis keeps its length, so (-2, 2, 2) is uniform. Zero
    // scales count as non-uniform, even when the three are equal.
    const Case cases[] = {
        {{1.0f, 1.0f, 1.0f}, kNoScaleTransform},
        {{1.000001f, 1.0f, 0.999999f}, kNoScaleTransform},
        {{2.0f, 2.0f, 2.0f}, kUniformScaleTransform},
        {{-2.0f, 2.0f, 2.0f}, kUniformScaleTransform},
        {{1.0f, 2.0f, 1.0f}, kNonUniformScaleTransform},
        {{1.0f, 0.0f, 1.0f}, kNonUniformScaleTransform},
        {{0.0f, 0.0f, 0.0f}, kNonUniformScaleTransform},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyMatrixScale(SomeTRS(0.4f, c.scale), 0.00001f), c.type)
            << c.scale.x << " " << c.scale.y << " " << c.scale.z;
}

TEST(Matrix4x4, TRSBuilders)
{
    Quaternionf q = EulerToQuaternion(Vector3f(0.3f, -1.2f, 2.0f));
    Vector3f p(1.0f, 2.0f, 3.0f), s(2.0f, -0.5f, 4.0f);
    Matrix4x4f tr, trs, inverse;
    tr.SetTR(p, q);
    trs.SetTRS(p, q, s);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(trs.Get(row, column), tr.Get(row, column) * s[column]);
    EXPECT_EQ(trs.GetPosition(), p);
    EXPECT_EQ(tr.GetPosition(), p);

    // Takes the forward position and rotation, without scale, and undoes them, so the product with
    // tr is the identity.
    inverse.SetTRInverse(p, q);
    inverse *= tr;
    ExpectNearIdentity(inverse, 1e-5f);
}

TEST(Matrix4x4, TranslateAndScaleMultiplyOnTheRight)
{
    Matrix4x4f m = SomeTRS(0.9f, Vector3f(1.0f, 2.0f, 3.0f)), product, t;
    Vector3f offset(3.0f, -1.0f, 0.5f);
    t.SetTranslate(offset);
    product = m;
    // m · T moves in the local space of m: the offset is scaled and rotated before it is added to
    // the position.
    product *= t;
    Matrix4x4f translated = m;
    translated.Translate(offset);
    EXPECT_TRUE(translated.ApproxEqual(product, 1e-5f));

    Matrix4x4f scaled = m;
    scaled.Scale(Vector3f(2.0f, 3.0f, 4.0f));
    for (int row = 0; row < 4; ++row)
    {
        EXPECT_EQ(scaled.Get(row, 0), m.Get(row, 0) * 2.0f);
        EXPECT_EQ(scaled.Get(row, 2), m.Get(row, 2) * 4.0f);
        EXPECT_EQ(scaled.Get(row, 3), m.Get(row, 3));
    }
}

// Scalar math rounds every product and sum on its own: a contracted multiply-add
// would keep the 2^-24 that separate rounding drops (a · a = 1 + 2^-11 + 2^-24
// rounds to 1 + 2^-11).
TEST(Matrix4x4, ScalarOperationsRoundEachStep)
{
    // 2^-24 is half the float spacing at 1, so a · a is a tie and goes to the even neighbour,
    // which is b. With separate rounding the sum is then b - b = 0; a fused step would leave
    // 2^-24.
    const float a = 1.0f + std::ldexp(1.0f, -12);
    const float b = 1.0f + std::ldexp(1.0f, -11);
    Matrix4x4f m;
    m.SetIdentity();
    m[0] = a;
    m[4] = -b;
    m[12] = 0.0f;
    m.Translate(Vector3f(a, 1.0f, 0.0f));
    EXPECT_EQ(m[12], 0.0f);

    Matrix4x4f n;
    n.SetIdentity();
    n[0] = a;
    // The same cancellation, now between the x product and the translation.
    n[12] = -b;
    const float point[3] = {a, 0.0f, 0.0f};
    float out[3];
    TransformPoints3x4Strided(n, point, 12, out, 12, 1);
    EXPECT_EQ(out[0], 0.0f);
}

TEST(Matrix4x4, MultiplyAffineMatrices)
{
    Matrix4x4f a = SomeTRS(0.2f, Vector3f(1.0f, 2.0f, 3.0f));
    Matrix4x4f b = SomeTRS(-1.3f, Vector3f(0.5f, 0.5f, 2.0f));
    a[3] = 0.5f;  // ignored: the bottom row is forced
    Matrix4x4f affine, full = a;
    MultiplyAffineMatrices(a, b, affine);
    // The general product does use the bottom row, so the 0.5 is removed before full is computed.
    a[3] = 0.0f;
    full = a;
    full *= b;
    EXPECT_TRUE(affine.ApproxEqual(full, 1e-5f));
    EXPECT_EQ(affine[3], 0.0f);
    EXPECT_EQ(affine[15], 1.0f);

    // affine was made while a[3] was 0.5, so equal bits also show that this element had no
    // influence.
    MultiplyAffineMatrices(a, b, a);  // may write over an input
    EXPECT_EQ(0, std::memcmp(&a, &affine, sizeof(a)));
}

TEST(Matrix4x4, TransformPointsStrided)
{
    // A quarter turn about z with z doubled, then a shift by (10, 20, 30): (1, 2, 3) turns into
    // (-2, 1, 6) and ends at (8, 21, 36). The 3x3 form stops before the shift.
    Matrix4x4f m = MakeMatrix({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 2, 0, 10, 20, 30, 1});
    // Points 16 bytes apart; the fourth float of each record must survive.
    float in[8] = {1, 2, 3, 99, 4, 5, 6, 99};
    float out[8] = {-1, -1, -1, -7, -1, -1, -1, -7};
    // Strides are in bytes, so 16 steps over four floats. The -7 in out must stay and the 99 must
    // not be copied.
    TransformPoints3x4Strided(m, in, 16, out, 16, 2);
    const float expected[8] = {8, 21, 36, -7, 5, 24, 42, -7};
    EXPECT_EQ(0, std::memcmp(out, expected, sizeof(out)));

    TransformPoints3x3Strided(m, in, 16, out, 16, 2);
    const float expected3x3[8] = {-2, 1, 6, -7, -5, 4, 12, -7};
    EXPECT_EQ(0, std::memcmp(out, expected3x3, sizeof(out)));

    Vector3f points[2] = {{1, 2, 3}, {4, 5, 6}}, results[2];
    TransformPoints3x3(m, points, results, 2);
    EXPECT_EQ(results[1], Vector3f(-5, 4, 12));

    TransformPoints3x4Strided(m, in, 16, out, 16, 0);  // nothing happens
    EXPECT_EQ(0, std::memcmp(out, expected3x3, sizeof(out)));
}

TEST(Matrix4x4, SerializedFieldsGoRowByRow)
{
    Matrix4x4f m;
    RecordingTransfer transfer;
    m.Transfer(transfer);
    ASSERT_EQ(transfer.fields.size(), 16u);
    EXPECT_STREQ(Matrix4x4f::GetTypeString(), "Matrix4x4f");
    EXPECT_EQ(transfer.fields[0].name, "e00");
    EXPECT_EQ(transfer.fields[1].name, "e01");
    // Names go by row but storage by column, so neighbours in a row are four floats apart in
    // memory. Comparing addresses shows that the stored elements themselves are passed, not
    // copies.
    EXPECT_EQ(transfer.fields[1].address, &m[4]);  // row 0, column 1
    EXPECT_EQ(transfer.fields[4].name, "e10");
    EXPECT_EQ(transfer.fields[4].address, &m[1]);
    EXPECT_EQ(transfer.fields[15].name, "e33");
    EXPECT_EQ(transfer.fields[15].address, &m[15]);
}

TEST(Matrix3x3, ConversionsWithFourByFour)
{
    Matrix4x4f m = SomeTRS(0.5f, Vector3f(1.0f, 2.0f, 3.0f));
    Matrix3x3f upper(m);
    Matrix4x4f widened(upper);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(upper.Get(row, column), m.Get(row, column));
    // Narrowing dropped the translation, so widening cannot bring it back and fills the last row
    // and column as in an identity.
    EXPECT_EQ(widened.GetPosition(), Vector3f(0, 0, 0));
    EXPECT_EQ(widened[3], 0.0f);
    EXPECT_EQ(widened[15], 1.0f);
}

TEST(Matrix3x3, InvertAndInvertTranspose)
{
    Matrix3x3f m;
    m.SetScale(Vector3f(2.0f, 4.0f, 8.0f));
    // Without the shear the matrix is diagonal, and InvertTranspose could not be told from Invert.
    // With it, element (0, 1) of the inverse is -1 / 8 while (1, 0) is 0.
    m.Get(0, 1) = 1.0f;  // a shear
    Matrix3x3f inverse = m;
    ASSERT_TRUE(inverse.Invert());
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            float sum = 0.0f;
            for (int k = 0; k < 3; ++k)
                sum += m.Get(row, k) * inverse.Get(k, column);
            EXPECT_FLOAT_EQ(sum, row == column ? 1.0f : 0.0f);
        }
    }
    Matrix3x3f normal = m;
    ASSERT_TRUE(normal.InvertTranspose());
    EXPECT_EQ(normal.Get(1, 0), inverse.Get(0, 1));
    EXPECT_EQ(normal.Get(0, 1), inverse.Get(1, 0));

    Matrix3x3f singular;
    singular.SetScale(Vector3f(1.0f, 0.0f, 1.0f));
    // Invert works in place, so a failure overwrites the matrix itself with zeros.
    EXPECT_FALSE(singular.Invert());
    for (float e : singular.m_Data)
        EXPECT_EQ(e, 0.0f);
}

TEST(Matrix3x3, AxisAngleIsRightHanded)
{
    struct Case
    {
        Vector3f axis, in, out;
    };
    const Case cases[] = {
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
    };
    for (const Case& c : cases)
    {
        Matrix3x3f m;
        // A quarter turn takes x to y about z, y to z about x and z to x about y; a left-handed
        // one would give the negated vectors.
        m.SetAxisAngle(c.axis, 1.5707964f);
        Vector3f r = m.MultiplyVector3(c.in);
        EXPECT_NEAR(Magnitude(r - c.out), 0.0f, 1e-6f);
    }
}
}  // namespace
