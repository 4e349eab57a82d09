// Particle stores, min-max curves and gradients, and particle random values.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/ParticleSystem/ParticleSystemParticle.h"

namespace
{
// Checks curves, gradients, colour modulation, random values and the particle store against
// numbers worked out by hand. Curve cases put keys in through SetKeys, set minMaxState and scalar,
// let BuildPolynomials or BuildFrom derive the polynomial form, and read the result back. The
// polynomials are derived data, so they are built again after keys or state change and before
// Evaluate. Several store cases start from NumberedStore, where a particle's values equal its slot
// number, so one that moved can be told by its numbers.
void SetKeys(AnimationCurve& curve, std::vector<Keyframe> keys)
{
    curve.Assign(keys.data(), keys.data() + keys.size());
}

// Slopes default to 0, so two such keys are joined by an ease-in, ease-out cubic and not by a
// straight line; a ramp needs the facing slopes set to its gradient.
Keyframe Key(float time, float value, float inSlope = 0.0f, float outSlope = 0.0f)
{
    Keyframe key(time, value);
    key.inSlope = inSlope;
    key.outSlope = outSlope;
    return key;
}

TEST(MinMaxCurve, ANewCurveIsOneEverywhere)
{
    MinMaxCurve curve;
    EXPECT_TRUE(curve.isOptimized);
    for (int state : {kMinMaxScalar, kMinMaxCurve, kMinMaxTwoCurves})
    {
        curve.minMaxState = int16_t(state);
        curve.BuildPolynomials();
        for (float t : {0.0f, 0.3f, 1.0f})
            EXPECT_EQ(curve.Evaluate(t, state == kMinMaxTwoCurves ? 1.0f : 0.4f), 1.0f);
    }
}

TEST(MinMaxCurve, TwoScalarsBlendTheFirstKeys)
{
    MinMaxCurve curve;
    curve.minMaxState = kMinMaxTwoScalars;
    curve.scalar = 2.0f;
    // The keys at time 0 alone count in this state: 3 and 1, times the scalar 2, give the ends 6
    // and 2, and a factor of 0.5 gives 4. The keys at time 1 would change the values at 0.8 if
    // time were used.
    SetKeys(curve.maxCurve, {Key(0.0f, 3.0f), Key(1.0f, 7.0f)});
    SetKeys(curve.minCurve, {Key(0.0f, 1.0f), Key(1.0f, 9.0f)});
    curve.BuildPolynomials();
    EXPECT_EQ(curve.Evaluate(0.8f, 0.0f), 2.0f);
    EXPECT_EQ(curve.Evaluate(0.8f, 1.0f), 6.0f);
    EXPECT_EQ(curve.Evaluate(0.8f, 0.5f), 4.0f);
}

TEST(MinMaxCurve, WhichCurvesQualifyForPolynomials)
{
    struct Case
    {
        std::vector<Keyframe> keys;
        bool optimized;
    };
    // A curve qualifies here with one key, or with two or three whose ends lie at 0 and 1 within a
    // small tolerance: 0.00005 off passes, 0.1 off does not. Four keys need three segments, more
    // than one split time can part.
    const Case cases[] = {
        {{Key(0.0f, 1.0f)}, true},
        {{Key(0.00005f, 0.0f), Key(0.99995f, 1.0f)}, true},
        {{Key(0.0f, 0.0f), Key(0.5f, 2.0f), Key(1.0f, 1.0f)}, true},
        {{Key(0.1f, 0.0f), Key(1.0f, 1.0f)}, false},
        {{Key(0.0f, 0.0f), Key(0.9f, 1.0f)}, false},
        {{Key(0.0f, 0.0f), Key(0.3f, 1.0f), Key(0.6f, 0.0f), Key(1.0f, 1.0f)}, false},
    };
    for (const Case& c : cases)
    {
        MinMaxCurve curve;
        curve.minMaxState = kMinMaxCurve;
        SetKeys(curve.maxCurve, c.keys);
        // The second case is steepest at about 1.5, so starting at 0 instead of 0.00005 costs up
        // to 0.00005 × 1.5 = 0.000075, which the tolerance of 2e-4 below allows. Where the build
        // returns false, Evaluate still has to give the curve's value.
        EXPECT_EQ(curve.BuildPolynomials(), c.optimized) << c.keys.size() << " keys";
        // Either way the value is near the keyframe curve's (the polynomial
        // starts its segment at 0, not at the first key's time).
        for (float t : {0.2f, 0.5f, 0.75f})
            EXPECT_NEAR(curve.Evaluate(t, 0.3f), curve.maxCurve.EvaluateUncached(t), 2e-4f);
    }
}

TEST(MinMaxCurve, TheMiddleKeySplitsTheSegments)
{
    // Slopes chosen so the two segments disagree beyond the middle key.
    MinMaxCurve curve;
    curve.minMaxState = kMinMaxCurve;
    curve.scalar = 2.0f;
    SetKeys(curve.maxCurve,
            {Key(0.0f, 0.0f, 0.0f, 4.0f), Key(0.5f, 1.0f, 0.0f, -8.0f), Key(1.0f, 0.0f)});
    ASSERT_TRUE(curve.BuildPolynomials());
    // The split is the middle key's time and belongs to the first segment. The second segment
    // takes time counted from the split, hence justAbove - 0.5 below.
    EXPECT_EQ(curve.polyMax.splitTime, 0.5f);
    EXPECT_EQ(curve.Evaluate(0.5f, 1.0f), curve.polyMax.segments[0].Evaluate(0.5f));
    const float justAbove = std::nextafter(0.5f, 1.0f);
    EXPECT_EQ(curve.Evaluate(justAbove, 1.0f),
              curve.polyMax.segments[1].Evaluate(justAbove - 0.5f));
    EXPECT_NEAR(curve.Evaluate(0.5f, 1.0f), 2.0f, 1e-5f);
    EXPECT_NEAR(curve.Evaluate(0.75f, 1.0f), 2.0f * curve.maxCurve.EvaluateUncached(0.75f), 1e-4f);
}

TEST(MinMaxCurve, OptimizedCurveIgnoresTheRandomFactor)
{
    MinMaxCurve curve;
    curve.minMaxState = kMinMaxCurve;
    SetKeys(curve.maxCurve, {Key(0.0f, 2.0f), Key(1.0f, 4.0f, 2.0f, 2.0f)});
    SetKeys(curve.minCurve, {Key(0.0f, -10.0f), Key(1.0f, -10.0f)});
    ASSERT_TRUE(curve.BuildPolynomials());
    EXPECT_EQ(curve.Evaluate(0.5f, 0.0f), curve.Evaluate(0.5f, 1.0f));

    curve.minMaxState = kMinMaxTwoCurves;
    ASSERT_TRUE(curve.BuildPolynomials());
    // Factor 0 yields the lower curve, factor 1 the upper. Halfway between the keys 2 and 4 the
    // mean is 3, and the end slope of 2 takes off 2 / 8 = 0.25, which leaves 2.75.
    EXPECT_NEAR(curve.Evaluate(0.5f, 0.0f), -10.0f, 1e-5f);
    EXPECT_NEAR(curve.Evaluate(0.5f, 1.0f), 2.75f, 1e-5f);  // the Hermite cubic
}

TEST(MinMaxCurve, MinMaxCoversKeysAndInnerExtremes)
{
    MinMaxCurve curve;
    curve.minMaxState = kMinMaxCurve;
    curve.scalar = 3.0f;
    // A bump: rises to its peak inside the segment, above both keys.
    SetKeys(curve.maxCurve, {Key(0.0f, 0.0f, 0.0f, 4.0f), Key(1.0f, 0.0f, -4.0f, 0.0f)});
    // The peak lies at 0.5, where there is no key, so a range taken from the key values alone
    // would be 0 to 0.
    auto [lo, hi] = curve.GetMinMax();
    EXPECT_EQ(lo, 0.0f);
    EXPECT_NEAR(hi, 3.0f * 1.0f, 1e-5f);  // 4x(1 − x) peaks at 1

    curve.minMaxState = kMinMaxTwoScalars;
    SetKeys(curve.minCurve, {Key(0.0f, -2.0f)});
    EXPECT_EQ(curve.GetMinMax().first, -6.0f);
}

TEST(IntegrablePolynomial, IntegralsOfAConstantAndARamp)
{
    AnimationCurve ramp;
    SetKeys(ramp, {Key(0.25f, 0.0f, 0.0f, 4.0f / 3.0f), Key(1.0f, 1.0f, 4.0f / 3.0f, 0.0f)});
    ASSERT_TRUE(IntegrablePolynomial::Qualifies(ramp));
    IntegrablePolynomial poly;
    poly.BuildFrom(ramp, 2.0f);
    EXPECT_EQ(poly.segmentCount, 2);  // a constant lead-in, then the ramp
    EXPECT_NEAR(poly.Evaluate(0.1f), 0.0f, 1e-6f);
    EXPECT_NEAR(poly.Evaluate(0.625f), 1.0f, 1e-5f);

    // Integrate and DoubleIntegrate change the polynomial in place, so each works on a copy, and
    // poly stays plain for the range queries at the end.
    IntegrablePolynomial first = poly;
    first.Integrate();
    // ∫ of 2·(4/3)(t − 1/4) from 1/4 to 1 is 0.75.
    EXPECT_NEAR(first.EvaluateIntegral(1.0f), 0.75f, 1e-5f);
    EXPECT_EQ(first.EvaluateIntegral(2.0f), 1.0f);

    IntegrablePolynomial second = poly;
    second.DoubleIntegrate();
    // ∫∫ = (4/9)(t − 1/4)³ beyond 1/4.
    EXPECT_NEAR(second.EvaluateDoubleIntegral(1.0f), 4.0f / 9.0f * 0.421875f, 1e-5f);
    EXPECT_NEAR(poly.GetIntegralMinMax().second, 0.75f, 1e-5f);
    EXPECT_NEAR(poly.GetDoubleIntegralMinMax().second, 4.0f / 9.0f * 0.421875f, 1e-5f);
}

TEST(IntegrablePolynomial, TooManyKeysDoNotQualify)
{
    AnimationCurve curve;
    std::vector<Keyframe> keys;
    for (int i = 0; i < 9; ++i)
        keys.push_back(Key(float(i) / 8.0f, float(i)));
    SetKeys(curve, keys);
    EXPECT_TRUE(IntegrablePolynomial::Qualifies(curve));  // 9 + 0 − 1 = 8
    keys.back().time = 0.99f;
    SetKeys(curve, keys);
    EXPECT_FALSE(IntegrablePolynomial::Qualifies(curve));  // 9 + 1 − 1 = 9
}

TEST(PolynomialCurve, IntegralsAcrossTheSplit)
{
    AnimationCurve curve;
    SetKeys(curve, {Key(0.0f, 1.0f), Key(0.5f, 1.0f), Key(1.0f, 1.0f)});
    PolynomialCurve poly;
    ASSERT_TRUE(poly.BuildFrom(curve, 2.0f));
    PolynomialCurve first = poly;
    first.Integrate();
    EXPECT_NEAR(first.EvaluateIntegral(0.75f), 1.5f, 1e-6f);
    PolynomialCurve second = poly;
    second.DoubleIntegrate();
    // Past the split the double integral needs both carried terms: 0.25 reached there, 1 × 0.25
    // from the first integral, and 0.25² = 0.0625, together 0.5625.
    EXPECT_NEAR(second.EvaluateDoubleIntegral(0.75f), 0.75f * 0.75f, 1e-6f);  // t² for 2
}

TEST(MinMaxGradient, StatesAreNumberedApartFromCurves)
{
    MinMaxGradient gradient;
    gradient.minColor = ColorRGBA32(0, 0, 0, 0);
    gradient.maxColor = ColorRGBA32(255, 255, 255, 255);
    gradient.minMaxState = kMinMaxGradientTwoColors;
    MinMaxGradientEvalCache cache;
    // The cache is prepared from the gradient before the first Evaluate. The blend factor is an
    // integer, with 128 as one half.
    gradient.PrepareEvaluation(cache);
    EXPECT_EQ(gradient.Evaluate(cache, 0.5f, 0), ColorRGBA32(0, 0, 0, 0));
    EXPECT_EQ(gradient.Evaluate(cache, 0.5f, 128).r, 127);  // 255 × 128 >> 8
    gradient.minMaxState = kMinMaxGradientColor;
    EXPECT_EQ(gradient.Evaluate(cache, 0.5f, 0), gradient.maxColor);
}

TEST(ParticleColor, ModulationKeepsFullChannels)
{
    ColorRGBA32 c(200, 100, 0, 255);
    // A plain a × b >> 8 would turn 255 × 255 into 254 and darken a colour at each multiplication,
    // so 255 has to act as exactly one.
    EXPECT_EQ(ModulateColor(c, ColorRGBA32(255, 255, 255, 255)), c);
    EXPECT_EQ(ModulateColor(c, ColorRGBA32(127, 0, 255, 63)), ColorRGBA32(100, 0, 0, 63));
}

TEST(ParticleRandom, SeedZeroStateAndStableValues)
{
    ParticleRand zero;
    ParticleRand seeded(0);
    // Each state word is the previous one times 1812433253 plus 1, modulo 2^32, starting from the
    // seed: 0, 1, 1812433254 and so on.
    EXPECT_EQ((std::vector<uint32_t>{zero.x, zero.y, zero.z, zero.w}),
              (std::vector<uint32_t>{0u, 1u, 1812433254u, 1900727103u}));
    EXPECT_EQ(zero.Get(), seeded.Get());
    EXPECT_EQ(ParticleRandomFloat(77, kParticleRandomStartSpeed),
              ParticleRandomFloat(77, kParticleRandomStartSpeed));
    EXPECT_NE(ParticleRandomFloat(77, kParticleRandomStartSpeed),
              ParticleRandomFloat(77, kParticleRandomSize));
    // The largest output maps just below 1; bits 15..22 make the byte.
    EXPECT_LT(ParticleRand::ToFloat(0xFFFFFFFFu), 1.0f);
    EXPECT_EQ(ParticleRand::ToFloat(0xFF800000u), 0.0f);
    EXPECT_EQ(ParticleRand::ToByte(0x007F8000u), 0xFF);
    EXPECT_EQ(ParticleRand::ToByte(0xFF807FFFu), 0x00);
}

// A store of count particles whose attributes name their slot.
ParticleSystemParticles NumberedStore(size_t count)
{
    ParticleSystemParticles store;
    store.SetUsedSize(count);
    for (size_t i = 0; i < count; ++i)
    {
        float v = float(i);
        store.position[i] = Vector3f(v, v, v);
        store.velocity[i] = store.animatedVelocity[i] = Vector3f(v, 0.0f, 0.0f);
        store.rotation[i] = store.size[i] = store.lifetime[i] = store.startLifetime[i] = v;
        store.color[i] = ColorRGBA32(uint8_t(i), 0, 0, 0);
        store.randomSeed[i] = uint32_t(i);
    }
    return store;
}

TEST(ParticleStore, RemovalMovesTheLastParticle)
{
    ParticleSystemParticles store = NumberedStore(10);
    store.EnableRotationalSpeed();
    store.rotationalSpeed[9] = 9.0f;
    // Slot 9 fills the hole at 3 and the count drops to 9, in the optional array too. Particle
    // order is not kept, and a loop that removes at i has to look at i again.
    store.RemoveParticle(3);
    ASSERT_EQ(store.GetParticleCount(), 9u);
    EXPECT_EQ(store.position[3], Vector3f(9.0f, 9.0f, 9.0f));
    EXPECT_EQ(store.randomSeed[3], 9u);
    EXPECT_EQ(store.rotationalSpeed[3], 9.0f);
    EXPECT_EQ(store.rotationalSpeed.size(), 9u);
    store.RemoveParticle(8);  // the last one: nothing moves
    EXPECT_EQ(store.GetParticleCount(), 8u);
    EXPECT_EQ(store.lifetime[7], 7.0f);
}

TEST(ParticleStore, OptionalArraysStartWithTheirDefaults)
{
    ParticleSystemParticles store = NumberedStore(3);
    const size_t capacity = store.position.capacity();
    store.EnableAxisOfRotation();
    store.SetEmitAccumulatorCount(2);
    EXPECT_EQ(store.axisOfRotation[2], Vector3f(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(store.emitAccumulator[1][0], 0.0f);
    store.SetUsedSize(0);
    EXPECT_EQ(store.position.capacity(), capacity);
    EXPECT_EQ(store.axisOfRotation.size(), 0u);
}

TEST(ParticleStore, AppendFillsWhatTheSourceLacks)
{
    ParticleSystemParticles main = NumberedStore(2);
    main.EnableRotationalSpeed();
    main.EnableAxisOfRotation();
    main.rotationalSpeed[0] = 5.0f;
    ParticleSystemParticles staged = NumberedStore(2);
    // AppendFrom writes into slots that already exist, so the store is grown to 4 first. Slot 2 is
    // the first one written, and slot 3 then holds staged particle 1.
    main.SetUsedSize(4);
    main.AppendFrom(staged, 2, true, true);
    EXPECT_EQ(main.position[3], Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(main.rotationalSpeed[3], 0.0f);
    EXPECT_EQ(main.axisOfRotation[2], Vector3f(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(main.rotationalSpeed[0], 5.0f);
}

TEST(ParticleStore, LaidOverABlockUsesItInPlace)
{
    const size_t count = 4;
    // The nine basic attributes take 60 bytes (three vectors of 12, six fields of 4), rotational
    // speed 4, the axis 12 and two accumulators 8, which makes 84.
    const size_t bytes = ParticleSystemParticles::GetBytesPerParticle(true, true, 2);
    EXPECT_EQ(bytes, 84u);
    std::vector<uint8_t> block(bytes * count);
    ParticleSystemParticles store;
    store.LayOverBlock(block.data(), count, true, true, 2);
    EXPECT_EQ(store.GetParticleCount(), count);
    // The arrays point into the block, which therefore has to outlive the store. Positions start
    // at its first byte, and the last accumulator ends at byte 84 × 4 = 336.
    EXPECT_EQ(static_cast<void*>(store.position.data()), block.data());
    EXPECT_EQ(reinterpret_cast<uint8_t*>(store.emitAccumulator[1].data()) + 4 * count,
              block.data() + block.size());
}

TEST(ParticleStore, CollisionEventBuffers)
{
    ParticleSystemParticles store;
    store.SetCollisionMessagesWanted(true);
    for (int receiver : {7, 3, 5})
        store.AddCollisionEvent({{}, {}, {}, 1, receiver});
    store.SortCollisionEvents();
    std::vector<int> order;
    for (const ParticleCollisionEvent& e : store.collisionEvents[0])
        order.push_back(e.rigidBodyOrColliderInstanceID);
    EXPECT_EQ(order, (std::vector<int>{3, 5, 7}));
    // Swapping moves on to the other buffer and leaves buffer 0 with its three events for reading;
    // switching the messages off is what empties it.
    store.SwapCollisionEventBuffers();
    EXPECT_EQ(store.currentCollisionEventBuffer, 1);
    EXPECT_EQ(store.collisionEvents[0].size(), 3u);
    store.SetCollisionMessagesWanted(false);
    EXPECT_TRUE(store.collisionEvents[0].empty());
}
}  // namespace
