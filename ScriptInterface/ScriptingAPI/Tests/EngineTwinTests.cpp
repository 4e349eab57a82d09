// Where a managed operation and the engine's have the same formula, they give
// the same bits on a table of random inputs; where the formulas differ, each
// keeps its own.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "Foundation/Math/AABB.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Rotations.h"
#include "Foundation/Math/Vector3.h"
#include "ScriptInterface/ScriptingAPI/Geometry.h"
#include "ScriptInterface/ScriptingAPI/Rotation.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"

using namespace TavixEngine;
using namespace ScriptingAPITests;

namespace
{
// A pool of random numbers handed out in order and reused from the start when it runs out. The
// seed is fixed, so a failing round comes back on the next run with the same standard library.
struct Inputs
{
    std::vector<float> floats;
    size_t next = 0;

    // Magnitudes from 1e-3 to 1e3, both signs.
    explicit Inputs(size_t count)
    {
        std::mt19937 random(20261217);
        std::uniform_real_distribution<float> exponent(-3.0f, 3.0f);
        // The exponent is drawn, not the value, so each power of ten is equally likely. Drawing
        // evenly up to 1000 would hardly ever give inputs below 1.
        for (size_t i = 0; i < count; ++i)
            floats.push_back((random() & 1 ? -1.0f : 1.0f) * std::pow(10.0f, exponent(random)));
    }
    float Next() { return floats[next++ % floats.size()]; }
    // Braces guarantee evaluation from left to right, so x, y and z take successive numbers;
    // function arguments in parentheses would have no fixed order.
    Vector3 NextVector() { return {Next(), Next(), Next()}; }
    Quaternion NextRotation()
    {
        Quaternion q{Next(), Next(), Next(), Next()};
        // No component is near zero, so the length can't be 0. The result is a unit rotation only
        // up to rounding, which does no harm as both sides get the same one.
        float length = std::sqrt(Quaternion::Dot(q, q));
        return {q.x / length, q.y / length, q.z / length, q.w / length};
    }
};

// Copies the components unchanged into the engine's type, so both sides calculate from identical
// bits.
Vector3f E(Vector3 v)
{
    return Vector3f(v.x, v.y, v.z);
}
Quaternionf E(Quaternion q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}

// Comparing bits tells 0 from -0 and lets equal NaNs match, which comparing floats would not. A
// failed ASSERT leaves only this helper, so the test's loop carries on.
void ExpectSameBits(Vector3 managed, Vector3f engine)
{
    ASSERT_EQ(Bits(managed.x), Bits(engine.x));
    ASSERT_EQ(Bits(managed.y), Bits(engine.y));
    ASSERT_EQ(Bits(managed.z), Bits(engine.z));
}

constexpr int kRounds = 2000;
}  // namespace

TEST(EngineTwins, VectorArithmeticBitForBit)
{
    // A round takes 7 numbers and 4099 leaves a remainder of 4 when divided by 7, so each pass
    // over the pool groups the numbers into other vectors. The tests below take 17 and 6 a round,
    // which don't divide 4099 either.
    Inputs in(4099);
    for (int i = 0; i < kRounds; ++i)
    {
        Vector3 a = in.NextVector();
        Vector3 b = in.NextVector();
        float f = in.Next();
        ExpectSameBits(a + b, E(a) + E(b));
        ExpectSameBits(a - b, E(a) - E(b));
        ExpectSameBits(-a, -E(a));
        ExpectSameBits(a * f, E(a) * f);
        ExpectSameBits(f * a, f * E(a));
        ExpectSameBits(a / f, E(a) / f);
        ExpectSameBits(Vector3::Cross(a, b), Cross(E(a), E(b)));
        ExpectSameBits(Vector3::Min(a, b), Min(E(a), E(b)));
        ExpectSameBits(Vector3::Max(a, b), Max(E(a), E(b)));
        // Lengths above the threshold: both divide by the same magnitude.
        ExpectSameBits(Vector3::Normalize(a), Normalize(E(a)));
        ASSERT_EQ(Bits(Vector3::Dot(a, b)), Bits(Dot(E(a), E(b))));
        ASSERT_EQ(Bits(Vector3::Magnitude(a)), Bits(Magnitude(E(a))));
        ASSERT_EQ(Bits(Vector3::SqrMagnitude(a)), Bits(SqrMagnitude(E(a))));
    }
}

TEST(EngineTwins, RotationsAndMatricesBitForBit)
{
    Inputs in(4099);
    for (int i = 0; i < kRounds; ++i)
    {
        Quaternion p = in.NextRotation();
        Quaternion q = in.NextRotation();
        Vector3 v = in.NextVector();
        Quaternion product = p * q;
        Quaternionf engineProduct = E(p) * E(q);
        ASSERT_EQ(Bits(product.x), Bits(engineProduct.x));
        ASSERT_EQ(Bits(product.y), Bits(engineProduct.y));
        ASSERT_EQ(Bits(product.z), Bits(engineProduct.z));
        ASSERT_EQ(Bits(product.w), Bits(engineProduct.w));
        ASSERT_EQ(Bits(Quaternion::Dot(p, q)), Bits(Dot(E(p), E(q))));
        ExpectSameBits(p * v, RotateVectorByQuat(E(p), E(v)));

        Matrix4x4 m = Matrix4x4::TRS(in.NextVector(), p, in.NextVector());
        // The engine matrix is copied from the managed one, so the building of the matrix is not
        // compared, only how points and vectors are transformed by it.
        Matrix4x4f same(m.Elements());
        ExpectSameBits(m.MultiplyPoint3x4(v), same.MultiplyPoint3(E(v)));
        ExpectSameBits(m.MultiplyVector(v), same.MultiplyVector3(E(v)));
    }
}

TEST(EngineTwins, BoxesBitForBit)
{
    Inputs in(4099);
    for (int i = 0; i < kRounds; ++i)
    {
        Vector3 center = in.NextVector();
        Vector3 size = in.NextVector();
        Bounds b;
        b.ctor(center, size);
        // The box takes the centre and extents that the constructor stored, so only the minimum
        // and maximum are compared, not the halving of the size. Sizes of both signs occur, which
        // brings in inverted boxes.
        AABB box(E(b.m_Center), E(b.m_Extents));
        ExpectSameBits(b.get_min(), box.GetMin());
        ExpectSameBits(b.get_max(), box.GetMax());
    }
}

// The engine's normalisation divides by the length whatever it is; the
// managed one gives zero at or below 1e-5. Minimum and maximum pick opposite
// operands for NaN.
TEST(EngineTwins, WhereTheFormulasDiffer)
{
    Vector3f engine = Normalize(Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(std::isnan(engine.x));
    EXPECT_TRUE(Vector3::Normalize({0, 0, 0}).EqualsValue({0, 0, 0}));
    // A length of 1e-6 lies below the managed threshold and gives zero, while the engine divides
    // by it on the next line and gets 1.
    EXPECT_TRUE(Vector3::Normalize({1e-6f, 0, 0}).EqualsValue({0, 0, 0}));
    EXPECT_EQ(Normalize(Vector3f(1e-6f, 0.0f, 0.0f)).x, 1.0f);

    float nan = std::nanf("");
    // Comparisons with NaN are false, so the result shows which operand is left over: the first in
    // the engine, the second in the managed version.
    EXPECT_TRUE(std::isnan(Min(Vector3f(nan, 0, 0), Vector3f(1, 0, 0)).x));
    EXPECT_EQ(Vector3::Min({nan, 0, 0}, {1, 0, 0}).x, 1.0f);
}
