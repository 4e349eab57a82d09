// Tree wind: the asset's stored form in every backend with missing fields, the
// wind state's steps (first step, tables, calm steps, transitions), and the
// gradient noise.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Graphics/SpeedTreeWind.h"
#include "Runtime/Graphics/SpeedTreeWindAsset.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"

namespace
{
// Checks the wind in two halves: how an asset is stored and read back, and how a wind state turns
// time, direction and strength into shader vectors. The stored-form tests compare against a byte
// layout built from a table of defaults and then read data with fields cut out. The state tests
// drive SpeedTreeWind by hand: a first Advance sets the clock, SetTarget starts a transition, and
// a later Advance moves along it and rewrites the vectors. Curve tables with distinct samples show
// which sample was read. The noise function is tested on its own.
constexpr int kWindPayloadFloats = 333 + 4;

// The stored form of the default wind: (float index, default) pairs where the
// default is not 0; every other float is 0, then 28 zero bytes.
const std::pair<int, float> kNonZeroWindDefaults[] = {
    {0, 5.0f},    {1, 2.5f},     {3, 1.0f},    {104, 50.0f},  {105, 2.0f}, {156, 0.3f},
    {157, 0.75f}, {158, 0.3f},   {189, 0.3f},  {190, 0.75f},  {191, 0.3f}, {242, 20.0f},
    {243, 1.0f},  {244, 1.0f},   {245, 0.3f},  {246, 0.005f}, {247, 1.0f}, {298, 20.0f},
    {299, 1.0f},  {300, 1.0f},   {301, 0.3f},  {302, 0.005f}, {303, 1.0f}, {314, 10.0f},
    {315, 1.0f},  {316, 0.005f}, {317, 9.0f},  {318, 32.0f},  {319, 0.4f}, {320, 0.05f},
    {321, 0.5f},  {322, 0.5f},   {323, -0.5f}, {324, 0.5f},   {325, 0.5f}, {327, 0.5f},
    {328, 1.0f},  {329, 1.0f},   {330, 4.0f},  {331, 1.0f},   {332, 1.0f},
};

// Writes the name, the 337 floats in index order and one byte per option, matching the order in
// which the asset is stored. A field moved in the asset would need its index moved in the table
// too.
void BuildDefaultWindAsset(ByteBuilder& b)
{
    b.String("");
    std::vector<float> floats(kWindPayloadFloats, 0.0f);
    for (auto [index, value] : kNonZeroWindDefaults)
        floats[size_t(index)] = value;
    for (float value : floats)
        b.F32(value);
    for (int i = 0; i < kWindOptionCount; ++i)
        b.U8(0);
}

// The caller owns the result and has to destroy it with DestroySingleObject.
SpeedTreeWindAsset* NewWindAsset()
{
    return NewObjectOfClass<SpeedTreeWindAsset>();
}

TEST(SpeedTreeWindAsset, ADefaultAssetStoresItsDefaultsIn1376BytesInEveryBackend)
{
    SpeedTreeWindAsset* asset = NewWindAsset();
    CheckObjectStoredForm(*asset, &BuildDefaultWindAsset);
    // 337 floats x 4 bytes + 28 option bytes = 1376; the 4 bytes in front belong to the name.
    EXPECT_EQ(WriteObjectStream(*asset).size(), 4u + 1376u);
    TypeTree tree;
    GenerateObjectTypeTree(*asset, tree, kNoTransferOptions);
    EXPECT_EQ(NodeAt(tree, "m_Wind"), "SpeedTreeWind");
    // Array elements appear as separate numbered fields, not as an array node, so each sample has
    // a name of its own in the stored layout.
    EXPECT_EQ(NodeAt(tree, "m_Wind.m_sParams.BranchLevel2.m_afWhip_9"), "float");
    EXPECT_EQ(NodeAt(tree, "m_Wind.m_sParams.LeafGroup1"), "SWindGroup");
    EXPECT_EQ(NodeAt(tree, "m_Wind.m_sParams.Oscillation7_3"), "float");
    EXPECT_EQ(NodeAt(tree, "m_Wind.ROLLING"), "bool");
    DestroySingleObject(asset);
}

TEST(SpeedTreeWindAsset, FieldsMissingFromTheStoredDataKeepTheirValues)
{
    SpeedTreeWindAsset* source = NewWindAsset();
    SParams& params = source->m_Wind.m_sParams;
    // Values that differ from the defaults, so a field that was read can be told from one that
    // kept its default.
    params.m_fGustFrequency = 3.0f;
    params.m_fGustDurationMin = 7.0f;
    params.m_fGustDurationMax = 8.0f;
    params.m_fGustRiseScalar = 9.0f;
    source->m_Wind.m_abOptions[SpeedTreeWind::ROLLING] = true;
    TypeTree tree;
    GenerateObjectTypeTree(*source, tree, kNoTransferOptions);
    Bytes bytes = WriteObjectStream(*source);

    // Without the two gust durations: the rest is read, the two keep 1 and 4.
    Bytes withoutDurations = bytes;
    // The 4 bytes of the name, then 329 floats: offset 1320. Floats 329 and 330 are the two
    // durations, with defaults 1 and 4, so 8 bytes are cut out.
    const size_t durations = 4 + 4 * 329;
    withoutDurations.erase(withoutDurations.begin() + long(durations),
                           withoutDurations.begin() + long(durations + 8));
    SpeedTreeWindAsset* read = NewWindAsset();
    // The type tree loses the same two fields as the bytes. If they disagreed, everything after
    // the gap would be read 8 bytes off; consuming the full size shows that they match.
    EXPECT_EQ(ReadObjectByTypeTree(TreeWithout(tree, {"m_fGustDurationMin", "m_fGustDurationMax"}),
                                   withoutDurations, *read),
              withoutDurations.size());
    EXPECT_EQ(read->m_Wind.m_sParams.m_fGustFrequency, 3.0f);
    // This float directly follows the removed pair, so reading 9 here proves that the reader
    // carried on at the right place.
    EXPECT_EQ(read->m_Wind.m_sParams.m_fGustRiseScalar, 9.0f);
    EXPECT_EQ(read->m_Wind.m_sParams.m_fGustDurationMin, 1.0f);
    EXPECT_EQ(read->m_Wind.m_sParams.m_fGustDurationMax, 4.0f);
    EXPECT_TRUE(read->m_Wind.m_abOptions[SpeedTreeWind::ROLLING]);

    // Without "m_Wind" every value stays.
    read->m_Wind.m_sParams.m_fGlobalHeight = 7.0f;
    const Bytes nameOnly(bytes.begin(), bytes.begin() + 4);
    EXPECT_EQ(ReadObjectByTypeTree(TreeWithout(tree, {"m_Wind"}), nameOnly, *read), 4u);
    EXPECT_EQ(read->m_Wind.m_sParams.m_fGlobalHeight, 7.0f);
    // Comes from the earlier read, and so shows that the second one left it alone.
    EXPECT_EQ(read->m_Wind.m_sParams.m_fGustRiseScalar, 9.0f);
    DestroySingleObject(read);
    DestroySingleObject(source);
}

// A wind whose tables hold distinct samples: table t's sample i is t + i * i.
SpeedTreeWind TabledWind()
{
    SpeedTreeWind wind;
    SParams& p = wind.m_sParams;
    for (int c = 0; c < kWindPhaseCount; ++c)
        for (int i = 0; i < kWindCurveSamples; ++i)
            p.Oscillation[c][i] = float(c + 1) + float(i * i);
    for (int i = 0; i < kWindCurveSamples; ++i)
    {
        p.m_afGlobalDistance[i] = float(i * i);
        // Offset by 100 so that a value taken from the wrong table cannot pass for the right one.
        p.BranchLevel2.m_afWhip[i] = 100.0f + float(i * i);
    }
    return wind;
}

TEST(SpeedTreeWind, TheFirstStepTakesNoTimeAndLaterStepsAdvanceThePhases)
{
    SpeedTreeWind wind = TabledWind();
    // The clock goes from its initial value to 5 without counting as elapsed time; otherwise a new
    // wind would start with a large jump in its phases.
    wind.Advance(true, 5.0);
    for (int c = 0; c < kWindPhaseCount; ++c)
    {
        EXPECT_EQ(wind.GetPhases()[c], 0.0f);
        EXPECT_EQ(wind.GetPhaseIncrements()[c], 0.0f);
    }
    EXPECT_EQ(wind.GetLastTime(), 5.0);
    wind.Advance(true, 5.5);
    // Strength 0: sample 0 of each oscillation curve.
    for (int c = 0; c < kWindPhaseCount; ++c)
        EXPECT_EQ(wind.GetPhaseIncrements()[c], 0.5f * float(c + 1)) << c;
    // The z component carries phase 8, whose curve starts at 9, so 4.5 after this step.
    EXPECT_EQ(wind.GetShaderValues()[SpeedTreeWind::kWindLeaf2Twitch].z, 0.5f * 9.0f);
    float phases[kWindPhaseCount] = {};
    // Adds the last step's increments to the caller's array without using them up, so many
    // renderers can share one wind. Two calls give 2 x 0.5 x 4 = 4 for phase 3.
    wind.AddPhaseDeltas(phases);
    wind.AddPhaseDeltas(phases);
    EXPECT_EQ(phases[3], 2.0f * 0.5f * 4.0f);
}

TEST(SpeedTreeWind, TablesAreReadAtTheEffectiveStrength)
{
    const struct
    {
        float strength;
        float distance;  // L(m_afGlobalDistance)
    } cases[] = {{0.0f, 0.0f}, {0.5f, 0.5f * 16.0f + 0.5f * 25.0f}, {1.0f, 81.0f}, {3.0f, 81.0f}};
    for (const auto& c : cases)
    {
        SpeedTreeWind wind = TabledWind();
        wind.Advance(true, 0.0);
        wind.SetTarget(Vector3f(1.0f, 0.0f, 0.0f), c.strength);
        // Far longer than the response time, so the transition completes in this single step.
        wind.Advance(true, 100.0);
        // The state keeps the unlimited strength, 3 in the last case; the limit of 1 applies to
        // the table lookup and to the shader's w.
        EXPECT_EQ(wind.GetCurrentStrength(), c.strength);
        const Vector4f* v = wind.GetShaderValues();
        EXPECT_EQ(v[SpeedTreeWind::kWindVector].w, std::fmin(c.strength, 1.0f));
        EXPECT_EQ(v[SpeedTreeWind::kWindGlobal].y, c.distance) << c.strength;
        EXPECT_EQ(v[SpeedTreeWind::kWindBranchWhip].y, 100.0f + c.distance) << c.strength;
        EXPECT_FALSE(wind.IsInTransition());
    }
}

TEST(SpeedTreeWind, AStrengthThatIsNotANumberReadsTheTablesFirstSamples)
{
    SpeedTreeWind wind = TabledWind();
    wind.Advance(true, 0.0);
    // Comparisons with NaN are false and converting it to an integer is undefined in C++, so an
    // index computed from it could be anything. The lookup has to fall back to sample 0, giving 0
    // and 100.
    wind.SetTarget(Vector3f(1.0f, 0.0f, 0.0f), std::nanf(""));
    wind.Advance(true, 100.0);
    const Vector4f* v = wind.GetShaderValues();
    EXPECT_EQ(v[SpeedTreeWind::kWindGlobal].y, 0.0f);
    EXPECT_EQ(v[SpeedTreeWind::kWindBranchWhip].y, 100.0f);
}

TEST(SpeedTreeWind, ACalmStepWritesTheCalmValuesAndStillMovesTheTime)
{
    SpeedTreeWind wind = TabledWind();
    wind.Advance(true, 0.0);
    wind.SetTarget(Vector3f(0.0f, 0.0f, 1.0f), 1.0f);
    // Blows at full strength first, so the calm step has real values to overwrite.
    wind.Advance(true, 50.0);
    ASSERT_EQ(wind.GetShaderValues()[SpeedTreeWind::kWindVector].z, 1.0f);
    wind.Advance(false, 60.0);
    const Vector4f* v = wind.GetShaderValues();
    // One row per shader vector, where empty braces mean four zeros. The comparison is by bytes,
    // so even a negative zero would fail.
    const float calm[kWindShaderVectorCount][4] = {
        {1, 0, 0, 0}, {0, 0, 1, 1}, {}, {},           {}, {}, {},          {},
        {0, 0, 1, 0}, {},           {}, {0, 0, 1, 0}, {}, {}, {0, 0, 0, 1}};
    for (int k = 0; k < kWindShaderVectorCount; ++k)
        EXPECT_EQ(std::memcmp(v[k].GetPtr(), calm[k], sizeof(calm[k])), 0) << k;
    EXPECT_EQ(wind.GetLastTime(), 60.0);
    // A calm step replaces the shader vectors but leaves the wind's own strength as it was.
    EXPECT_EQ(wind.GetCurrentStrength(), 1.0f);
}

TEST(SpeedTreeWind, TransitionsTakeTheirResponseTimesAndRepeatedTargetsChangeNothing)
{
    SpeedTreeWind wind;
    wind.Advance(true, 10.0);
    const float response = wind.m_sParams.m_fDirectionResponse;
    wind.SetTarget(Vector3f(-1.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_EQ(wind.GetDirectionEndTime(), 10.0 + double(response));
    // The midpoint of (1, 0, 0) and (-1, 0, 0) has length 0. It cannot be normalised, so it must
    // stay zero and not turn into NaN.
    const Vector3f& middle = wind.GetMiddleDirection();
    EXPECT_EQ(Magnitude(middle), 0.0f);
    wind.SetTarget(Vector3f(-1.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_EQ(wind.GetDirectionEndTime(), 10.0 + double(response));

    // Opposite directions: the start direction until half way, nothing at half
    // way, the target after.
    const struct
    {
        double fraction;
        float x;
    } cases[] = {{0.25, 1.0f}, {0.5, 0.0f}, {0.75, -1.0f}, {1.0, -1.0f}};
    for (const auto& c : cases)
    {
        // Each fraction steps a fresh copy once from time 10, so the cases do not depend on one
        // another.
        SpeedTreeWind copy = wind;
        copy.Advance(true, 10.0 + c.fraction * double(response));
        EXPECT_EQ(copy.GetCurrentDirection().x, c.x) << c.fraction;
    }
    wind.Advance(true, 10.0 + double(response));
    EXPECT_FALSE(wind.IsInTransition());

    // A small turn takes half the response time.
    SpeedTreeWind turning;
    turning.Advance(true, 0.0);
    turning.SetTarget(Normalize(Vector3f(1.0f, 0.001f, 0.0f)), 0.0f);
    // A turn of about 0.001 radians ends after half the response time, while the opposite
    // direction above took all of it. The tolerance leaves room for the small angle.
    EXPECT_NEAR(turning.GetDirectionEndTime(), double(response) * 0.5, 1e-5);
}

TEST(SpeedTreeWind, AZeroGlobalHeightGivesOneAndTheAnchorFollowsTheDirection)
{
    SpeedTreeWind wind;
    wind.m_sParams.m_fGlobalHeight = 0.0f;
    wind.m_fMaxBranchLevel1Length = 2.0f;
    wind.m_sParams.m_fAnchorDistanceScale = 3.0f;
    wind.BranchWindAnchor[1] = 1.0f;
    wind.Advance(true, 0.0);
    const Vector4f* v = wind.GetShaderValues();
    // A height of 0 must still give the shader a finite factor, here 1.
    EXPECT_EQ(v[SpeedTreeWind::kWindGlobal].z, 1.0f);
    // (0, 1, 0) + (1, 0, 0) x 2 x 3: length sqrt(37).
    const float length = std::sqrt(37.0f);
    EXPECT_FLOAT_EQ(v[SpeedTreeWind::kWindBranchAnchor].w, length);
    EXPECT_FLOAT_EQ(v[SpeedTreeWind::kWindBranchAnchor].x, 6.0f / length);
    // The directional branch flags scale the adherences by the first length.
    wind.m_sParams.BranchLevel2.m_afDirectionAdherence[0] = 0.5f;
    wind.m_abOptions[SpeedTreeWind::BRANCH_DIRECTIONAL_2] = true;
    wind.Advance(true, 1.0);
    EXPECT_EQ(wind.GetShaderValues()[SpeedTreeWind::kWindBranchAdherences].z, 1.0f);
}

TEST(PerlinNoise2D, ZeroAtTheOriginSymmetricAndPeriodicInTheLow8Bits)
{
    // Gradient noise is 0 at whole-number points, the origin among them.
    EXPECT_EQ(PerlinNoise2D(0.0f, 0.0f), 0.0f);
    bool varies = false;
    for (float x : {0.25f, 0.5f, 1.75f, 3.125f, 200.5f})
        for (float y : {0.0f, 0.375f, 2.5f, 17.25f})
        {
            const float n = PerlinNoise2D(x, y);
            EXPECT_EQ(PerlinNoise2D(-x, -y), n);
            // Cells repeat every 256: 200.5 and 456.5 share cell 200, as 456 - 256 = 200. The
            // inputs are multiples of 1/8, so adding 256 or 512 loses no fraction bits and exact
            // equality can be required.
            EXPECT_EQ(PerlinNoise2D(x + 256.0f, y), n) << x << " " << y;
            EXPECT_EQ(PerlinNoise2D(x, y + 512.0f), n) << x << " " << y;
            EXPECT_LE(std::fabs(n), 1.0f);
            // A function that returned 0 everywhere would pass all the checks above, so at least
            // one sample has to differ from 0.
            varies = varies || n != 0.0f;
        }
    EXPECT_TRUE(varies);
    // Continuous across a cell border.
    EXPECT_NEAR(PerlinNoise2D(0.9999f, 0.3f), PerlinNoise2D(1.0f, 0.3f), 1e-3f);
    // No cell for values beyond every integer.
    EXPECT_EQ(PerlinNoise2D(INFINITY, 0.5f), 0.0f);
}
}  // namespace
