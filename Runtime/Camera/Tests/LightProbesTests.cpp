// Light probes: the walk through a hand-built cube of eight probes (six inner
// cells around its diagonal and twelve outer cells on its faces), the outer
// cells' polynomials and moved triangles, probe sets by hash, the dynamic
// coefficients, the gamma conversion after blending, and the stored form,
// also read in place from a resource image.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "Foundation/Math/ColorSpace.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/Tests/ProbeCube.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"

namespace
{
// Drives LightProbes through a cube of eight probes whose first coefficient is linear in position,
// so that a right blend can be checked against a formula instead of stored results. The fixture
// owns one probe object and answers its colour space queries from the variable below, which a test
// may change between calls. Position tests pass a hint cell in and read back the cell reached, the
// four weights, the distance t and the blended harmonics. The later tests fill one small asset and
// compare its stored bytes, then read the same data back from a memory image that the arrays
// borrow, which makes the order of destruction matter.
int32_t s_ProbeColorSpace = kLinearColorSpace;

// Gives each test a LightProbes object of its own and a replaced colour space call; the
// constructor and destructor undo each other in reverse order.
class LightProbesTest : public ::testing::Test
{
protected:
    LightProbesTest()
    {
        // The variable outlives the fixture, and the gamma test leaves it at gamma, so it is set
        // back to linear for every test.
        s_ProbeColorSpace = kLinearColorSpace;
        // The lambda captures nothing and reads the file's variable at call time, so a test can
        // switch the space after the object exists.
        g_ColorSpaceCalls.EntriesForTests().activeColorSpace = [] { return s_ProbeColorSpace; };
        m_Probes = NewObjectOfClass<LightProbes>();
    }
    ~LightProbesTest() override
    {
        // The object goes first, while the colour space call is still in place.
        DestroySingleObject(m_Probes);
        g_ColorSpaceCalls.EntriesForTests().activeColorSpace = nullptr;
    }

    LightProbes* m_Probes = nullptr;
};

bool SameSH(const SphericalHarmonicsL2& a, const SphericalHarmonicsL2& b)
{
    // Compares floats exactly, without a tolerance. Callers must therefore build the expected
    // value with the same operations in the same order as the tested code.
    return std::equal(std::begin(a.sh), std::end(a.sh), std::begin(b.sh));
}

float CubeValue(const Vector3f& p)
{
    // Blending a linear function with barycentric weights gives its exact value at the point. The
    // factors 1, 2 and 4 differ, so swapped axes show: (1,0,0) gives 1 and (0,0,1) gives 4, and
    // the eight corners give eight different values.
    return p.x + 2.0f * p.y + 4.0f * p.z;
}
}  // namespace

// Checks each inner cell's matrix as the map from an offset to weights: row r applied to (position
// - probe 3) gives the weight of probe r, and the fourth weight is what remains to 1.
TEST_F(LightProbesTest, TheCubesInnerCellsPlaceTheirOwnProbes)
{
    BuildProbeCube(*m_Probes);
    const dynamic_array<Tetrahedron>& cells = m_Probes->GetData().m_Tetrahedralization.m_Tetrahedra;
    ASSERT_EQ(cells.size(), 18u);
    for (size_t c = 0; c < cells.size(); ++c)
    {
        // Holds for outer cells too: every side leads to another cell, so a walk over the cube
        // never meets a missing neighbour.
        for (int k = 0; k < 4; ++k)
            EXPECT_GE(cells[c].neighbors[k], 0) << "cell " << c << " side " << k;
        // Outer cells keep polynomial coefficients in their matrix, so the placing rule below does
        // not apply to them.
        if (cells[c].IsOuterCell())
            continue;
        const Vector3f c3 = CubeCorner(cells[c].indices[3]);
        for (int k = 0; k < 4; ++k)
        {
            // For k = 1 the offset reaches probe 1 and the rows must give 0, 1, 0. For k = 3 the
            // offset is zero, all three rows give 0, and the whole weight is left to probe 3.
            const Vector3f d = CubeCorner(cells[c].indices[k]) - c3;
            const Matrix3x4f& m = cells[c].matrix;
            for (int row = 0; row < 3; ++row)
            {
                const float w = m.Get(row, 0) * d.x + m.Get(row, 1) * d.y + m.Get(row, 2) * d.z;
                EXPECT_NEAR(w, row == k ? 1.0f : 0.0f, 1e-6f) << "cell " << c << " probe " << k;
            }
        }
    }
}

// Runs each position from good and bad hints. The cell's number is not compared, because a
// position on a shared face or edge belongs to several cells and the start may decide which one is
// reached.
TEST_F(LightProbesTest, TheWalkEndsInTheCellHoldingThePosition)
{
    BuildProbeCube(*m_Probes);
    // The centre lies on the diagonal that the inner cells share, and the last position is itself
    // a corner of the cube, so both have weights at or near zero, where the walk could turn either
    // way.
    const Vector3f positions[] = {Vector3f(0.2f, 0.5f, 0.7f), Vector3f(0.9f, 0.1f, 0.3f),
                                  Vector3f(0.5f, 0.5f, 0.5f), Vector3f(0.05f, 0.9f, 0.95f),
                                  Vector3f(1.0f, 0.0f, 0.0f)};
    // With 18 cells, 17 is the last valid hint; -1, 18 and 100 name no cell.
    for (const Vector3f& p : positions)
        for (int hint : {-1, 0, 3, 17, 18, 100})
        {
            // The cell argument is both the hint and the result, so each run needs its own copy.
            int cell = hint;
            Vector4f w;
            float t = 0.0f;
            SphericalHarmonicsL2 sh;
            m_Probes->InterpolateAtPosition(p, cell, w, t, sh, 1.0f);
            ASSERT_GE(cell, 0);
            const Tetrahedron& found =
                m_Probes->GetData().m_Tetrahedralization.m_Tetrahedra[size_t(cell)];
            EXPECT_FALSE(found.IsOuterCell()) << p.x << " " << p.y << " " << p.z;
            // No tolerance here: a weight even slightly below zero counts as being outside the
            // cell.
            for (int k = 0; k < 4; ++k)
                EXPECT_GE(w[k], 0.0f) << k;
            // Blending the four corners by the weights must lead back to the position, which ties
            // the weights to the probes of the cell that was returned.
            Vector3f placed(0.0f, 0.0f, 0.0f);
            for (int k = 0; k < 4; ++k)
                placed = placed + CubeCorner(found.indices[k]) * w[k];
            EXPECT_NEAR(Magnitude(placed - p), 0.0f, 1e-5f);
            // For (0.2, 0.5, 0.7) this is 0.2 + 1.0 + 2.8 = 4.0.
            EXPECT_NEAR(sh.sh[0], CubeValue(p), 1e-5f);
            // This coefficient is 1 at the cube's probes, so the blend shows the sum of the
            // weights.
            EXPECT_NEAR(sh.sh[9], 1.0f, 1e-5f);
        }
}

// Compares the number of steps as well as the cell, since walks from different starts can end in
// the same cell.
TEST_F(LightProbesTest, HintsOutsideTheCellsStartAtCellZero)
{
    BuildProbeCube(*m_Probes);
    const Vector3f p(0.9f, 0.2f, 0.6f);
    int fromZero = 0, steps = 0;
    Vector4f w;
    float t;
    m_Probes->WalkTetrahedra(p, fromZero, w, t, steps);
    for (int hint : {-1, 18, 1000})
    {
        // The step count starts at -1, so a walk that never wrote it would not match the count
        // from cell zero.
        int cell = hint, hintSteps = -1;
        m_Probes->WalkTetrahedra(p, cell, w, t, hintSteps);
        EXPECT_EQ(cell, fromZero) << hint;
        EXPECT_EQ(hintSteps, steps) << hint;
    }
    // Started in the right cell, the walk makes no move.
    int cell = fromZero;
    m_Probes->WalkTetrahedra(p, cell, w, t, steps);
    EXPECT_EQ(steps, 0);
}

// Beyond a face of the cube, the lighting is that of the nearest point on the face, and t tells
// how far out the position is.
TEST_F(LightProbesTest, OutsideTheHullTheWalkEndsInAnOuterCell)
{
    BuildProbeCube(*m_Probes);
    struct Case
    {
        Vector3f position;
        Vector3f onHull;
        float distance;
    };
    // Each position leaves the cube along one axis, so the point on the hull is found by clamping
    // that coordinate: z = -0.5 becomes 0 at distance 0.5, and x = 1.25 becomes 1 at distance
    // 0.25.
    const Case cases[] = {
        {Vector3f(0.3f, 0.6f, -0.5f), Vector3f(0.3f, 0.6f, 0.0f), 0.5f},
        {Vector3f(1.25f, 0.2f, 0.7f), Vector3f(1.0f, 0.2f, 0.7f), 0.25f},
        {Vector3f(0.1f, 3.0f, 0.9f), Vector3f(0.1f, 1.0f, 0.9f), 2.0f},
    };
    for (const Case& c : cases)
        for (int hint : {-1, 5, 12})
        {
            int cell = hint;
            Vector4f w;
            float t = -1.0f;
            SphericalHarmonicsL2 sh;
            m_Probes->InterpolateAtPosition(c.position, cell, w, t, sh, 1.0f);
            const Tetrahedron& found =
                m_Probes->GetData().m_Tetrahedralization.m_Tetrahedra[size_t(cell)];
            EXPECT_TRUE(found.IsOuterCell()) << c.distance;
            EXPECT_NEAR(t, c.distance, 1e-6f);
            // An outer cell has three probes, so the fourth weight is exactly zero and the other
            // three share the whole sum.
            EXPECT_EQ(w.w, 0.0f);
            EXPECT_NEAR(w.x + w.y + w.z, 1.0f, 1e-6f);
            // For the first case the hull point gives 0.3 + 2 * 0.6 + 0 = 1.5, whatever the
            // distance.
            EXPECT_NEAR(sh.sh[0], CubeValue(c.onHull), 1e-5f) << c.distance;
        }
}

// Calls the weight function directly with hand-made coefficients, which reaches polynomial cases
// that the cube's own cells need not contain.
TEST_F(LightProbesTest, OuterCellsSolveTheirPolynomialAndMoveTheTriangle)
{
    // The triangle (0,0,0), (1,0,0), (0,1,0) faces -z; its rays spread it as
    // it moves, so that at t it is (1 + t) times as large, t below the plane.
    const Vector3f corners[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    // Corner i at distance t is corners[i] + t * rays[i]; at t = 3 the triangle is (0,0,-3),
    // (4,0,-3), (0,4,-3).
    const Vector3f rays[3] = {Vector3f(0, 0, -1), Vector3f(1, 0, -1), Vector3f(0, 1, -1)};
    struct Case
    {
        const char* what;
        int kind;
        float a, b, c;
        float z;  // the position is (0.25, 0.25, z)
        float t;
    };
    // Kind -1 solves t^3 + a t^2 + b t + c = 0, the other kinds here a t^2 + b t + c = 0. The
    // largest real root is taken: the first row has roots 1, 2 and 3 and expects 3, the quadratic
    // has 1 and 2 and expects 2. With nothing to solve, t is 0 and the triangle stays unmoved.
    const Case cases[] = {
        {"cubic with three roots", -1, -6.0f, 11.0f, -6.0f, -1.0f, 3.0f},
        {"cubic with one root", -1, 0.0f, 0.0f, -1.0f, -1.0f, 1.0f},
        {"cubic whose first cube root is 0", -1, 0.0f, 0.0f, 8.0f, -1.0f, -2.0f},
        {"quadratic", -2, 1.0f, -3.0f, 2.0f, -1.0f, 2.0f},
        {"linear", -2, 0.0f, 2.0f, -4.0f, -1.0f, 2.0f},
        {"nearly linear", -5, 0.000009f, 1.0f, -1.0f, -1.0f, 1.0f},
        {"a = b = 0", -2, 0.0f, 0.0f, 3.0f, -1.0f, 0.0f},
        {"no real root", -2, 1.0f, 0.0f, 1.0f, -1.0f, 0.0f},
        {"on the face, s = 0", -2, 0.0f, 1.0f, -1.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        Tetrahedron cell{};
        // A negative fourth index marks an outer cell and also selects the polynomial's degree.
        cell.indices[3] = c.kind;
        // The coefficients live in the matrix's last column, one per row; the rest stays zero from
        // the initialisation.
        cell.matrix.Get(0, 3) = c.a;
        cell.matrix.Get(1, 3) = c.b;
        cell.matrix.Get(2, 3) = c.c;
        Vector4f w;
        // No case expects 99, so a t that was never written fails.
        float t = 99.0f;
        ComputeOuterCellWeights(corners, rays, Vector3f(0.25f, 0.25f, c.z), cell, w, t);
        EXPECT_NEAR(t, c.t, 1e-5f) << c.what;
        // The weights depend on x and y alone: in a triangle scaled by 1 + t, the second and third
        // are 0.25 / (1 + t). For t = 3 that is 0.0625 each, leaving 0.875 for the first.
        const float scale = 1.0f + c.t;
        EXPECT_NEAR(w.x, 1.0f - 0.5f / scale, 1e-5f) << c.what;
        EXPECT_NEAR(w.y, 0.25f / scale, 1e-5f) << c.what;
        EXPECT_NEAR(w.z, 0.25f / scale, 1e-5f) << c.what;
        EXPECT_EQ(w.w, 0.0f) << c.what;
    }

    // On the inner side of the face the walk is sent inward, t = s.
    Tetrahedron cell{};
    cell.indices[3] = -1;
    Vector4f w;
    float t = 0.0f;
    ComputeOuterCellWeights(corners, rays, Vector3f(0.25f, 0.25f, 0.5f), cell, w, t);
    // Only the fourth weight is negative, which makes the side facing the inner cell the one to
    // cross; no polynomial is solved.
    EXPECT_EQ(w, Vector4f(0.0f, 0.0f, 0.0f, -1.0f));
    EXPECT_FLOAT_EQ(t, -0.5f);
}

// The outputs start with non-zero values, so the checks show that they are cleared and not merely
// left alone.
TEST_F(LightProbesTest, EmptyProbesGiveNoLighting)
{
    int hint = 4;
    Vector4f w(1, 1, 1, 1);
    float t = 0.0f;
    SphericalHarmonicsL2 sh;
    sh.sh[3] = 7.0f;
    m_Probes->InterpolateAtPosition(Vector3f(1, 2, 3), hint, w, t, sh, 1.0f);
    // With no cells at all even the hint is reset, so a caller does not carry a stale cell along.
    EXPECT_EQ(hint, -1);
    EXPECT_EQ(w, Vector4f(0, 0, 0, 0));
    for (float value : sh.sh)
        EXPECT_EQ(value, 0.0f);

    // A cell naming a probe that does not exist lights nothing either.
    BuildProbeCube(*m_Probes);
    // The cube has probes 0 to 7, so index 40 is out of range. The position used next has to end
    // in cell 0, the one changed here, for the check to mean anything.
    m_Probes->GetData().m_Tetrahedralization.m_Tetrahedra[0].indices[1] = 40;
    hint = 0;
    m_Probes->InterpolateAtPosition(Vector3f(0.9f, 0.1f, 0.05f), hint, w, t, sh, 1.0f);
    EXPECT_EQ(w, Vector4f(0, 0, 0, 0));
}

// Covers two lookups: one by hash in an index sorted by key, and one through a map from hash to a
// position in the probe set array.
TEST_F(LightProbesTest, ProbeSetsAreFoundByTheirWholeHash)
{
    // Sets chosen bytes of the hash as they lie in memory, so that each key differs from another
    // in a known byte.
    auto hashOf = [](std::initializer_list<std::pair<int, uint8_t>> bytes)
    {
        Hash128 hash;
        for (const auto& [at, value] : bytes)
            reinterpret_cast<uint8_t*>(hash.u64)[at] = value;
        return hash;
    };
    const Hash128 low7 = hashOf({{0, 0xFF}, {7, 0x01}});
    const Hash128 high7 = hashOf({{0, 0x00}, {7, 0xFF}});
    const Hash128 last = hashOf({{15, 0x01}});
    const Hash128 lastOther = hashOf({{15, 0x02}});
    dynamic_array<ProbeSetIndex>& sets = m_Probes->GetData().m_ProbeSets;
    // Added out of key order on purpose; the values after the hash are the set's offset and size.
    sets.push_back(ProbeSetIndex{high7, 10, 3});
    sets.push_back(ProbeSetIndex{last, 20, 4});
    sets.push_back(ProbeSetIndex{low7, 30, 5});
    // The sets were pushed straight into the data, so the sorted index has to be rebuilt before
    // any search by hash.
    m_Probes->RebuildProbeSetIndex();

    // Keys as two unsigned little-endian words: byte 7 outranks byte 0, and
    // 0xFF sorts after 0x01.
    const LightProbes::ProbeSetEntries& index = m_Probes->GetProbeSetIndex();
    ASSERT_EQ(index.size(), 3u);
    // The first word decides: it is 0 for last, has top byte 0x01 for low7 and 0xFF for high7. A
    // signed comparison would put high7 first.
    EXPECT_EQ(index[0].value.m_Offset, 20);
    EXPECT_EQ(index[1].value.m_Offset, 30);
    EXPECT_EQ(index[2].value.m_Offset, 10);

    EXPECT_EQ(m_Probes->FindProbeSetByHash(last)->value.m_Size, 4);
    // Differs from a stored key in byte 15 alone, so a search that compared only the first word
    // would wrongly succeed.
    EXPECT_EQ(m_Probes->FindProbeSetByHash(lastOther), index.end());
    EXPECT_EQ(m_Probes->FindProbeSetByHash(Hash128()), index.end());
    EXPECT_EQ(m_Probes->GetProbeSetWord(low7), 30);

    m_Probes->GetData().m_NonTetrahedralizedProbeSetIndexMap[last] = 2;
    // The map's 2 counts in the order the sets were pushed, giving offset 30 and size 5; in the
    // sorted index, entry 2 would be offset 10. The result packs the size in the upper 32 bits and
    // the offset in the lower.
    EXPECT_EQ(m_Probes->FindProbeSetIndexByHash(last), (uint64_t(5) << 32) | 30u);
    // Not found is an offset of all ones with size 0.
    EXPECT_EQ(m_Probes->FindProbeSetIndexByHash(lastOther), 0xFFFFFFFFull);
    // An index past the probe sets finds nothing.
    m_Probes->GetData().m_NonTetrahedralizedProbeSetIndexMap[high7] = 3;
    EXPECT_EQ(m_Probes->FindProbeSetIndexByHash(high7), 0xFFFFFFFFull);
}

// Dynamic coefficients are held by pointer, not copied, and are scaled by the caller's weight
// before being added to the baked ones.
TEST_F(LightProbesTest, DynamicCoefficientsAddToTheBakedOnes)
{
    BuildProbeCube(*m_Probes);
    m_Probes->GetBakedCoefficients().resize_initialized(6);  // probes 6 and 7 have none
    // Each probe has 12 floats: three colours with four values each, a constant and three linear
    // ones.
    std::vector<float> dynamic(8 * 12, 0.0f);
    for (int probe = 0; probe < 8; ++probe)
        for (int c = 0; c < 3; ++c)
        {
            dynamic[size_t(probe * 12 + c * 4)] = 1.0f;      // constant
            dynamic[size_t(probe * 12 + c * 4 + 3)] = 2.0f;  // z
        }
    // An array for 7 probes does not match the 8 positions and is refused, leaving the pointer
    // null.
    m_Probes->SetDynamicCoefficients(dynamic.data(), 7);
    EXPECT_EQ(m_Probes->GetDynamicCoefficients(), nullptr);
    m_Probes->SetDynamicCoefficients(dynamic.data(), 8);
    EXPECT_EQ(m_Probes->GetDynamicCoefficients(), dynamic.data());
    // A refused count keeps the former array; the shifted pointer makes a wrong acceptance
    // visible.
    m_Probes->SetDynamicCoefficients(dynamic.data() + 1, 9);
    EXPECT_EQ(m_Probes->GetDynamicCoefficients(), dynamic.data());

    SphericalHarmonicsL2 sh;
    m_Probes->GetProbeCoefficients(5, sh, 0.5f);
    // Probe 5 has a baked 5 and gets 0.5 * 1. Index 9 starts the second colour, as each colour
    // takes 9 of the 27 values, and goes from 1 to 1.5.
    EXPECT_FLOAT_EQ(sh.sh[0], 5.5f);
    EXPECT_FLOAT_EQ(sh.sh[9], 1.5f);
    SphericalHarmonicsL2 expected;
    expected.SetZero();
    expected.sh[0] = 5.0f;
    expected.sh[9] = 1.0f;
    expected.AddBand1Weighted(dynamic.data() + 5 * 12, 0.5f);
    EXPECT_TRUE(SameSH(sh, expected));
    // Past the baked SH only the dynamic part; past the probes nothing.
    m_Probes->GetProbeCoefficients(7, sh, 1.0f);
    EXPECT_FLOAT_EQ(sh.sh[0], 1.0f);
    m_Probes->GetProbeCoefficients(8, sh, 1.0f);
    for (float value : sh.sh)
        EXPECT_EQ(value, 0.0f);

    // Clears the pointer while the vector is still alive; the probes object outlives this test's
    // locals.
    m_Probes->SetDynamicCoefficients(nullptr, 0);
    EXPECT_EQ(m_Probes->GetDynamicCoefficients(), nullptr);
}

// The gamma conversion is not linear, so converting the blend and blending converted probes give
// different numbers; the test accepts only the former.
TEST_F(LightProbesTest, GammaSpaceConvertsTheBlendNotTheProbes)
{
    BuildProbeCube(*m_Probes);
    // Makes every coefficient of every probe different: probe 3, coefficient 2 is 0.4 + 0.02 =
    // 0.42.
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 27; ++k)
            m_Probes->GetBakedCoefficients()[size_t(i)].sh[k] = 0.1f * float(i + 1) + 0.01f * k;
    const Vector3f p(0.3f, 0.4f, 0.8f);

    auto interpolate = [&](SphericalHarmonicsL2& sh, Vector4f& w, int& cell)
    {
        // Starting from the same cell each time repeats the same walk and weights, which the exact
        // comparisons depend on.
        cell = 0;
        float t;
        m_Probes->InterpolateAtPosition(p, cell, w, t, sh, 1.0f);
    };
    SphericalHarmonicsL2 linear, gamma;
    Vector4f w;
    int cell;
    // Runs in the fixture's linear space, and its weights and cell feed the blend made by hand
    // below.
    interpolate(linear, w, cell);
    SphericalHarmonicsL2 blended;
    blended.SetZero();
    const Tetrahedron& found = m_Probes->GetData().m_Tetrahedralization.m_Tetrahedra[size_t(cell)];
    for (int k = 0; k < 4; ++k)
        blended.AddWeighted(m_Probes->GetBakedCoefficients()[size_t(found.indices[k])], w[k]);
    EXPECT_TRUE(SameSH(linear, blended));

    // An uninitialized space leaves the blend unconverted, just as linear does.
    for (int32_t space : {kUninitializedColorSpace, kGammaColorSpace})
    {
        s_ProbeColorSpace = space;
        interpolate(gamma, w, cell);
        SphericalHarmonicsL2 expected = blended;
        if (space == kGammaColorSpace)
            expected.LinearToGamma();
        EXPECT_TRUE(SameSH(gamma, expected)) << space;

        // Works on a copy, so the baked coefficients stay linear for later reads.
        SphericalHarmonicsL2 one, stored = m_Probes->GetBakedCoefficients()[3];
        m_Probes->GetProbeCoefficientsForRendering(3, one, 1.0f);
        if (space == kGammaColorSpace)
            stored.LinearToGamma();
        EXPECT_TRUE(SameSH(one, stored)) << space;
    }
}

namespace
{
// Puts one element into each stored array, with values that tell the fields apart, so a swapped or
// skipped field changes the bytes.
void FillSmallAsset(LightProbes& probes)
{
    LightProbeData& data = probes.GetData();
    Tetrahedron cell{};
    for (int k = 0; k < 4; ++k)
    {
        cell.indices[k] = k;
        cell.neighbors[k] = -1 - k;
    }
    // The value names its place: row 2, column 3 holds 23.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            cell.matrix.Get(row, column) = float(10 * row + column);
    data.m_Tetrahedralization.m_Tetrahedra.push_back(cell);
    data.m_Tetrahedralization.m_HullRays.push_back(Vector3f(1, 2, 3));
    Hash128 hash;
    reinterpret_cast<uint8_t*>(hash.u64)[0] = 0xAB;
    data.m_ProbeSets.push_back(ProbeSetIndex{hash, 6, 7});
    data.m_Positions.push_back(Vector3f(4, 5, 6));
    // The map refers to the set pushed above by its position, 0.
    data.m_NonTetrahedralizedProbeSetIndexMap[hash] = 0;
    SphericalHarmonicsL2 sh;
    for (int k = 0; k < 27; ++k)
        sh.sh[k] = float(k) + 0.5f;
    probes.GetBakedCoefficients().push_back(sh);
}

void HashBytes(ByteBuilder& b)
{
    b.U8(0xAB);
    for (int i = 1; i < 16; ++i)
        b.U8(0);
}
}  // namespace

// Spells out the expected bytes: an array is a 32-bit count followed by its elements, and a map is
// a count followed by key and value pairs. The map is followed directly by the baked coefficients;
// the sorted index takes no bytes.
TEST_F(LightProbesTest, TheStoredFormHoldsTheDataInOrder)
{
    FillSmallAsset(*m_Probes);
    CheckObjectStoredForm(*m_Probes,
                          [](ByteBuilder& b)
                          {
                              b.String("");
                              b.I32(1);
                              for (int k = 0; k < 4; ++k)
                                  b.I32(k);
                              for (int k = 0; k < 4; ++k)
                                  b.I32(-1 - k);
                              for (int row = 0; row < 3; ++row)
                                  for (int column = 0; column < 4; ++column)
                                      b.F32(float(10 * row + column));
                              b.I32(1).F32(1).F32(2).F32(3);
                              b.I32(1);
                              HashBytes(b);
                              b.I32(6).I32(7);
                              b.I32(1).F32(4).F32(5).F32(6);
                              b.I32(1);
                              HashBytes(b);
                              b.I32(0);
                              b.I32(1);
                              for (int k = 0; k < 27; ++k)
                                  b.F32(float(k) + 0.5f);
                          });

    TypeTree tree;
    GenerateObjectTypeTree(*m_Probes, tree, kNoTransferOptions);
    // Indices inside a fixed array are padded to the widest one, hence the space in "sh[ 9]" next
    // to "sh[26]".
    const std::pair<const char*, const char*> nodes[] = {
        {"m_Data", "LightProbeData"},
        {"m_Data.m_Tetrahedralization", "ProbeSetTetrahedralization"},
        {"m_Data.m_Tetrahedralization.m_Tetrahedra.Array.data", "Tetrahedron"},
        {"m_Data.m_Tetrahedralization.m_Tetrahedra.Array.data.neighbors[3]", "int"},
        {"m_Data.m_Tetrahedralization.m_Tetrahedra.Array.data.matrix", "Matrix3x4f"},
        {"m_Data.m_Tetrahedralization.m_Tetrahedra.Array.data.matrix.e23", "float"},
        {"m_Data.m_ProbeSets.Array.data.m_Hash", "Hash128"},
        {"m_Data.m_NonTetrahedralizedProbeSetIndexMap", "map"},
        {"m_Data.m_NonTetrahedralizedProbeSetIndexMap.Array.data", "pair"},
        {"m_BakedCoefficients.Array.data", "SphericalHarmonicsL2"},
        {"m_BakedCoefficients.Array.data.sh[ 9]", "float"},
        {"m_BakedCoefficients.Array.data.sh[26]", "float"},
    };
    for (const auto& [path, type] : nodes)
        EXPECT_EQ(NodeAt(tree, path), type) << path;
}

// With a resource image armed, the stream carries a count and an offset for each array, and the
// arrays point into the image instead of owning their elements.
TEST_F(LightProbesTest, ArraysOfAResourceImageAreUsedInPlace)
{
    LightProbes* source = NewObjectOfClass<LightProbes>();
    FillSmallAsset(*source);
    const LightProbeData& data = source->GetData();

    // The image: each array's elements as held in memory, then the map's
    // element as its hash and index.
    std::vector<uint8_t> image;
    ByteBuilder stream;
    stream.String("");
    // Appends one array to the image and its count and offset to the stream. Calls must follow the
    // stored order of the fields, as the stream has no names.
    auto place = [&](const void* bytes, size_t count, size_t size)
    {
        // Padding comes before the offset is written, so the offset is that of the first element.
        // An array ending at byte 92 makes the next one start at 96.
        while (image.size() % 8 != 0)
            image.push_back(0);
        stream.I32(int32_t(count)).I32(int32_t(image.size()));
        const auto* first = static_cast<const uint8_t*>(bytes);
        image.insert(image.end(), first, first + count * size);
    };
    place(data.m_Tetrahedralization.m_Tetrahedra.data(), 1, sizeof(Tetrahedron));
    place(data.m_Tetrahedralization.m_HullRays.data(), 1, sizeof(Vector3f));
    place(data.m_ProbeSets.data(), 1, sizeof(ProbeSetIndex));
    place(data.m_Positions.data(), 1, sizeof(Vector3f));
    // A map element is 16 bytes of hash and a 4-byte index, built by hand because the map in
    // memory has no such layout.
    std::vector<uint8_t> mapElement(20, 0);
    mapElement[0] = 0xAB;
    place(mapElement.data(), 1, 20);
    place(source->GetBakedCoefficients().data(), 1, sizeof(SphericalHarmonicsL2));

    ResourceImage resource;
    // Taken only after the last place call, since growing the vector can move its bytes.
    resource.data = image.data();
    resource.size = image.size();
    SingleBlockStream bytes(stream.Get());
    BinaryReadTransfer transfer(kNoTransferOptions, kMemBaseObject);
    transfer.GetCachedReader().InitRead(bytes.GetCache(), 0, bytes.size());
    // Must happen before the transfer, which turns offsets into pointers as it reads.
    transfer.GetCachedReader().ArmResourceImage(&resource);
    m_Probes->VirtualTransfer(transfer);
    // The read position equals the stream's length, so every count and offset was consumed and
    // nothing beyond.
    EXPECT_EQ(transfer.GetCachedReader().EndRead(), stream.Get().size());

    const LightProbeData& read = m_Probes->GetData();
    EXPECT_FALSE(read.m_Tetrahedralization.m_Tetrahedra.owns_data());
    // The two bounds show that the array's address lies within the image's own bytes.
    EXPECT_GE(reinterpret_cast<const uint8_t*>(read.m_Positions.data()), image.data());
    EXPECT_LT(reinterpret_cast<const uint8_t*>(read.m_Positions.data()),
              image.data() + image.size());
    EXPECT_FALSE(read.m_Positions.owns_data());
    EXPECT_FALSE(m_Probes->GetBakedCoefficients().owns_data());
    EXPECT_EQ(read.m_Tetrahedralization.m_Tetrahedra[0].matrix.Get(2, 1), 21.0f);
    EXPECT_EQ(read.m_Positions[0], Vector3f(4, 5, 6));
    EXPECT_EQ(m_Probes->GetBakedCoefficients()[0].sh[26], 26.5f);
    // Goes from the hash through the map to set 0, whose size 7 and offset 6 are packed into one
    // value.
    EXPECT_EQ(m_Probes->FindProbeSetIndexByHash(data.m_ProbeSets[0].m_Hash),
              (uint64_t(7) << 32) | 6u);
    // The transfer leaves no image armed, so a later read cannot take offsets against it.
    EXPECT_EQ(transfer.GetCachedReader().GetArmedResourceImage(), nullptr);
    DestroySingleObject(source);
    // m_Probes is destroyed by the fixture, before the image goes: it must
    // not free the borrowed arrays.
    DestroySingleObject(m_Probes);
    // The image is a local and goes before the fixture's destructor runs, so the borrowing object
    // was destroyed by hand; a new one takes its place for that destructor to destroy.
    m_Probes = NewObjectOfClass<LightProbes>();
}
