/*
 * Checks keyframe curves of floats, vectors and rotations: evaluation, wrapping outside the keys,
 * key editing and the segment caches. Evaluate follows the wrap modes, EvaluateClamped ignores
 * them, and each keeps its own cache of the last segment; EvaluateUncached serves as the
 * independent reference. Because an evaluation leaves state in the curve, many tests depend on the
 * order of their calls, and some read the cache directly to show whether it was filled, reused or
 * reset. Values are compared exactly where the arithmetic allows it, and with a tolerance where
 * two formulas or a shifted time differ in rounding.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <random>
#include <vector>

#include "Foundation/Math/AnimationCurve.h"

// Scripts pass float keys as four consecutive floats.
static_assert(sizeof(Keyframe) == 16 && offsetof(Keyframe, value) == 4 &&
              offsetof(Keyframe, inSlope) == 8 && offsetof(Keyframe, outSlope) == 12);
// One float of time and three values of the key's type: 4 + 3·12 = 40 and 4 + 3·16 = 52, so there
// is no room for padding or a further field.
static_assert(sizeof(KeyframeTpl<Vector3f>) == 40 && sizeof(KeyframeTpl<Quaternionf>) == 52);

namespace
{
// Infinity has three roles in these tests: the start time of a reset cache, the bounds of an empty
// time range, and a slope that turns a segment into a step.
const float kInf = std::numeric_limits<float>::infinity();

// With the slopes left out a float key has flat tangents, so a segment between two such keys eases
// from one value to the other.
template <class T>
KeyframeTpl<T> Key(float time, T value, T inSlope = T{}, T outSlope = T{})
{
    KeyframeTpl<T> key(time, value);
    key.inSlope = inSlope;
    key.outSlope = outSlope;
    return key;
}

template <class T = float>
AnimationCurveTpl<T> MakeCurve(std::initializer_list<KeyframeTpl<T>> keys,
                               int pre = kCurveWrapClamp, int post = kCurveWrapClamp)
{
    // The keys may be listed out of order, since Assign sorts them.
    AnimationCurveTpl<T> curve;
    curve.Assign(keys.begin(), keys.end());
    curve.SetPreInfinity(pre);
    curve.SetPostInfinity(post);
    return curve;
}

// (0, 0) to (1, 1) with flat tangents: 3s² − 2s³, exact in float at quarters.
AnimationCurve UnitRamp(int pre = kCurveWrapClamp, int post = kCurveWrapClamp)
{
    // At 0.25 the value is 3/16 − 2/64 = 0.15625, and at 0.75 it is 0.84375; the wrap tests
    // recognise the wrapped time by these two numbers.
    return MakeCurve({Key(0.0f, 0.0f), Key(1.0f, 1.0f)}, pre, post);
}

TEST(AnimationCurve, StartsEmptyWithClampAndResetCaches)
{
    AnimationCurve curve;
    EXPECT_EQ(curve.GetKeyCount(), 0);
    EXPECT_EQ(curve.GetPreInfinity(), kCurveWrapClamp);
    EXPECT_EQ(curve.GetPostInfinity(), kCurveWrapClamp);
    // No finite time lies at or after an infinite start, so a reset cache can't be mistaken for a
    // filled one.
    EXPECT_EQ(curve.GetCache().time, kInf);
    EXPECT_EQ(curve.GetClampCache().time, kInf);
    // The range is reversed, start above end, so no time lies inside it.
    EXPECT_EQ(curve.GetTimeRange(), std::make_pair(kInf, -kInf));
    EXPECT_EQ(curve.Evaluate(3.0f), 0.0f);
    EXPECT_EQ(curve.EvaluateClamped(3.0f), 0.0f);
    EXPECT_EQ(curve.EvaluateUncached(3.0f), 0.0f);

    AnimationCurveVec3 vectors;
    EXPECT_EQ(vectors.EvaluateClamped(1.0f), Vector3f(0, 0, 0));
    AnimationCurveQuat rotations;
    // An empty rotation curve gives the zero quaternion, not the identity, so a caller can't use
    // the result as a rotation without checking for keys.
    EXPECT_EQ(rotations.EvaluateClamped(1.0f), Quaternionf(0, 0, 0, 0));
}

TEST(AnimationCurve, OneKeyIsConstantAndNeverTouchesTheCaches)
{
    for (int wrap : {kCurveWrapPingPong, kCurveWrapRepeat, kCurveWrapClamp})
    {
        // The slopes of 1 must have no effect, as there is no second key to form a segment with.
        // An infinite time is fine for the same reason: nothing is computed from it.
        AnimationCurve curve = MakeCurve({Key(2.0f, 7.0f, 1.0f, 1.0f)}, wrap, wrap);
        for (float t : {-1e6f, 0.0f, 2.0f, 3.5f, 1e6f, kInf})
        {
            EXPECT_EQ(curve.Evaluate(t), 7.0f) << t;
            EXPECT_EQ(curve.EvaluateClamped(t), 7.0f) << t;
            EXPECT_EQ(curve.EvaluateUncached(t), 7.0f) << t;
        }
        EXPECT_EQ(curve.GetCache().time, kInf);
        EXPECT_EQ(curve.GetClampCache().time, kInf);
    }
}

TEST(AnimationCurve, EvaluatesEveryWrapMode)
{
    const int kOther = 7;  // any other stored code wraps like repeat, uncached
    struct Case
    {
        int pre, post;
        float t, expected;
    } cases[] = {
        {kCurveWrapClamp, kCurveWrapClamp, 0.5f, 0.5f},
        {kCurveWrapClamp, kCurveWrapClamp, 0.25f, 0.15625f},
        {kCurveWrapClamp, kCurveWrapClamp, 2.0f, 1.0f},
        {kCurveWrapClamp, kCurveWrapClamp, -5.0f, 0.0f},
        {kCurveWrapClamp, kCurveWrapRepeat, 2.0f, 0.0f},
        {kCurveWrapClamp, kCurveWrapRepeat, 1.0f, 0.0f},  // a loop's end is its start
        {kCurveWrapClamp, kCurveWrapRepeat, 1.25f, 0.15625f},
        {kCurveWrapClamp, kCurveWrapPingPong, 2.0f, 0.0f},
        {kCurveWrapClamp, kCurveWrapPingPong, 1.25f, 0.84375f},
        {kCurveWrapClamp, kOther, 1.25f, 0.15625f},
        {kCurveWrapRepeat, kCurveWrapClamp, -0.75f, 0.15625f},
        {kCurveWrapPingPong, kCurveWrapClamp, -0.25f, 0.15625f},
        {kCurveWrapPingPong, kCurveWrapClamp, -1.25f, 0.84375f},
        {kOther, kCurveWrapClamp, -0.75f, 0.15625f},
    };
    // The pre mode governs times before the first key, the post mode times from the last key on.
    // With ping-pong, 1.25 is reflected to 0.75 and gives 0.84375; with repeat it becomes 0.25 and
    // gives 0.15625. On the other side, -0.75 repeats to 0.25, and -1.25 mirrors to 0.75.
    for (const Case& c : cases)
    {
        AnimationCurve curve = UnitRamp(c.pre, c.post);
        EXPECT_EQ(curve.Evaluate(c.t), c.expected) << c.pre << " " << c.post << " at " << c.t;
    }
}

TEST(AnimationCurve, WrapsTimeIntoTheKeyRange)
{
    const int kOther = 5;
    struct Case
    {
        int wrap;
        float t, expected;
    } cases[] = {
        {kCurveWrapClamp, 0.0f, 1.0f},    {kCurveWrapClamp, 5.0f, 3.0f},
        {kCurveWrapRepeat, 4.0f, 2.0f},   {kCurveWrapRepeat, 0.0f, 2.0f},
        {kCurveWrapRepeat, 7.0f, 1.0f},   {kCurveWrapPingPong, 4.0f, 2.0f},
        {kCurveWrapPingPong, 6.0f, 2.0f}, {kCurveWrapPingPong, 5.5f, 1.5f},
        {kCurveWrapPingPong, 0.0f, 2.0f}, {kOther, 4.0f, 2.0f},
        {kCurveWrapRepeat, 3.0f, 3.0f},   {kCurveWrapPingPong, 1.0f, 1.0f},
    };
    // The keys span 1..3, a length of 2. Repeat takes 7 to 1 + (6 mod 2) = 1. Ping-pong has a
    // period of 4, so 4 is 3 into it and comes back as 1 + (4 − 3) = 2. A time on either end of
    // the range is returned as it is, so 3 stays 3 under repeat, although Evaluate treats a loop's
    // end as its start.
    for (const Case& c : cases)
    {
        AnimationCurve curve = MakeCurve({Key(1.0f, 0.0f), Key(3.0f, 1.0f)}, c.wrap, c.wrap);
        EXPECT_EQ(curve.WrapTimeIntoRange(c.t), c.expected) << c.wrap << " at " << c.t;
    }
}

TEST(AnimationCurve, RepeatCachesTheShiftedSegment)
{
    AnimationCurve curve = UnitRamp(kCurveWrapClamp, kCurveWrapRepeat);
    AnimationCurve reference = UnitRamp();
    EXPECT_EQ(curve.Evaluate(1.25f), reference.Evaluate(0.25f));
    // The segment 0..1 is cached moved by one period, in the caller's time and not in wrapped
    // time. The next call at 1.3 can then use it without wrapping.
    EXPECT_EQ(curve.GetCache().time, 1.0f);
    EXPECT_EQ(curve.GetCache().timeEnd, 2.0f);

    // Near and not equal, since 1.3 − 1 and 0.3 round differently.
    EXPECT_NEAR(curve.Evaluate(1.3f), reference.Evaluate(0.3f), 1e-6f);
    EXPECT_EQ(curve.GetCache().time, 1.0f);
    EXPECT_EQ(curve.GetCache().timeEnd, 2.0f);
}

TEST(AnimationCurve, ClampedStartValueStaysCachedFarBelow)
{
    AnimationCurve curve = MakeCurve({Key(0.0f, 4.0f), Key(1.0f, 6.0f)});
    EXPECT_EQ(curve.Evaluate(-5.0f), 4.0f);
    // The cached stretch starts 1000 before the requested time and ends at the first key: -5 −
    // 1000 = -1005. The call at -1000 falls inside and leaves the cache alone; a refill would have
    // moved the start to -2000.
    EXPECT_EQ(curve.GetCache().time, -1005.0f);
    EXPECT_EQ(curve.GetCache().timeEnd, 0.0f);
    EXPECT_EQ(curve.Evaluate(-1000.0f), 4.0f);
    EXPECT_EQ(curve.GetCache().time, -1005.0f);

    EXPECT_EQ(curve.Evaluate(30.0f), 6.0f);
    EXPECT_EQ(curve.GetCache().time, 1.0f);
    // Past the last key a clamped curve holds its value for ever, so the stretch has no end.
    EXPECT_EQ(curve.GetCache().timeEnd, kInf);

    // The clamped evaluation has a cache of its own, filled by the same rule.
    EXPECT_EQ(curve.EvaluateClamped(-5.0f), 4.0f);
    EXPECT_EQ(curve.GetClampCache().time, -1005.0f);
    EXPECT_EQ(curve.GetClampCache().timeEnd, 0.0f);
}

TEST(AnimationCurve, PositiveInfiniteSlopeStepsTheSegment)
{
    struct Case
    {
        float key1Out, key2In, key0Out;
        bool stepped;
    } cases[] = {
        {kInf, 0.0f, 0.0f, true},   {0.0f, kInf, 0.0f, true},  {-kInf, 0.0f, 0.0f, false},
        {0.0f, -kInf, 0.0f, false}, {0.0f, 0.0f, kInf, false},  // the step belongs to segment 0..1
                                                                // only
    };
    for (const Case& c : cases)
    {
        // The time 1.5 lies between keys 1 and 2. Positive infinity on either tangent facing that
        // segment holds key 1's value 3. Negative infinity is no step, and an infinite slope
        // leaving key 0 concerns only the segment before.
        AnimationCurve curve =
            MakeCurve({Key(0.0f, 1.0f, 0.0f, c.key0Out), Key(1.0f, 3.0f, 0.0f, c.key1Out),
                       Key(2.0f, 0.0f, c.key2In)});
        float values[] = {curve.Evaluate(1.5f), curve.EvaluateClamped(1.5f),
                          curve.EvaluateUncached(1.5f)};
        for (float value : values)
        {
            if (c.stepped)
                EXPECT_EQ(value, 3.0f);
            else
                EXPECT_NE(value, 3.0f);
        }
    }
}

TEST(AnimationCurve, KeysAtOneTimeBuildAMinimumLengthSegment)
{
    AnimationCurve curve = MakeCurve({Key(0.0f, 5.0f), Key(0.0f, 1.0f), Key(1.0f, 2.0f)});
    EXPECT_EQ(curve.EvaluateUncached(0.0f), 5.0f);

    // Time 0 is before the last key, so it is not clamped to the end; of the two keys at 0 the
    // first one supplies the value.
    EXPECT_EQ(curve.Evaluate(0.0f), 5.0f);
    const AnimationCurve::SegmentCache& cache = curve.GetCache();
    EXPECT_EQ(cache.index, 0);
    EXPECT_EQ(cache.time, 0.0f);
    EXPECT_EQ(cache.timeEnd, 0.0f);
    // The segment's real length is 0. The divisions use this minimum instead, which keeps the
    // coefficients finite, while the cached start and end remain equal.
    const float dx = 0.0001f;
    const float dy = -4.0f;
    float r = 1.0f / (dx * dx);
    // With flat tangents the cubic term is −2·dy/dx³, about 8e12, and the square term 3·dy/dx²,
    // about -1.2e9. The operations are grouped this way because the comparison is exact and
    // another grouping could round differently.
    EXPECT_EQ(cache.coeff[0], (r * (-dy - dy)) / dx);
    EXPECT_EQ(cache.coeff[1], r * (dy + (dy + dy)));
    EXPECT_EQ(cache.coeff[3], 5.0f);
}

TEST(AnimationCurve, VectorCurveStepsPerComponent)
{
    AnimationCurveVec3 curve =
        MakeCurve<Vector3f>({Key(0.0f, Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0, kInf, 0)),
                             Key(1.0f, Vector3f(1, 1, 1))});
    // Only y has an infinite slope, so only y holds its start value, while x and z follow the
    // ramp. The step ends at the next key, where y jumps to 1.
    EXPECT_EQ(curve.EvaluateClamped(0.5f), Vector3f(0.5f, 0.0f, 0.5f));
    EXPECT_EQ(curve.EvaluateClamped(0.25f), Vector3f(0.15625f, 0.0f, 0.15625f));
    EXPECT_EQ(curve.EvaluateClamped(1.0f), Vector3f(1, 1, 1));
    EXPECT_EQ(curve.EvaluateClamped(9.0f), Vector3f(1, 1, 1));
}

TEST(AnimationCurve, RotationCurveStepsTheWholeKey)
{
    Quaternionf start(0.0f, 0.0f, 0.0f, 1.0f);
    Quaternionf end(1.0f, 1.0f, 1.0f, 0.0f);
    Quaternionf flat(0, 0, 0, 0);
    AnimationCurveQuat smooth = MakeCurve<Quaternionf>({Key(0.0f, start), Key(1.0f, end)});
    // The components are blended one by one, halfway between 0 and 1 each.
    EXPECT_EQ(smooth.EvaluateClamped(0.5f), Quaternionf(0.5f, 0.5f, 0.5f, 0.5f));  // not normalised

    // Here a single infinite component, z of the second key's incoming slope, holds all four
    // components. Stepping only z would mix parts of two rotations.
    AnimationCurveQuat stepped = MakeCurve<Quaternionf>(
        {Key(0.0f, start), Key(1.0f, end, Quaternionf(0, 0, kInf, 0), flat)});
    EXPECT_EQ(stepped.EvaluateClamped(0.5f), start);
    EXPECT_EQ(stepped.EvaluateClamped(1.0f), end);
}

TEST(AnimationCurve, AddKeyInsertsInOrderAndRefusesATakenTime)
{
    AnimationCurve curve;
    // The result is the index the key ends up at: 0 goes in front of 1, and 1.5 goes between 1 and
    // 2 at index 2. An insertion shifts later keys, so indices obtained earlier can become stale.
    EXPECT_EQ(curve.AddKey(Key(1.0f, 10.0f)), 0);
    EXPECT_EQ(curve.AddKey(Key(0.0f, 0.0f)), 0);
    EXPECT_EQ(curve.AddKey(Key(2.0f, 20.0f)), 2);
    EXPECT_EQ(curve.AddKey(Key(1.5f, 15.0f)), 2);
    EXPECT_EQ(curve.AddKey(Key(1.0f, 99.0f)), -1);
    ASSERT_EQ(curve.GetKeyCount(), 4);
    const float times[] = {0.0f, 1.0f, 1.5f, 2.0f};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(curve.GetKey(i).time, times[i]);
    // The refused key left the existing value 10 untouched; AddKey does not replace.
    EXPECT_EQ(curve.GetKey(1).value, 10.0f);
    EXPECT_EQ(curve.GetTimeRange(), std::make_pair(0.0f, 2.0f));

    // The end index is exclusive: keys 1 and 2 go, at times 1 and 1.5, and the key at time 2 moves
    // to index 1.
    curve.EraseKeys(1, 3);
    ASSERT_EQ(curve.GetKeyCount(), 2);
    EXPECT_EQ(curve.GetKey(1).time, 2.0f);
}

TEST(AnimationCurve, ClampedAtTheLastKeySearchesWhileWrapsApply)
{
    AnimationCurve curve = UnitRamp(kCurveWrapRepeat, kCurveWrapRepeat);
    // EvaluateClamped ignores the repeat and gives the last key's value, while Evaluate at the
    // same time starts the loop again and gives 0.
    EXPECT_EQ(curve.EvaluateClamped(1.0f), 1.0f);
    EXPECT_EQ(curve.GetClampCache().index, 1);
    EXPECT_EQ(curve.GetClampCache().time, 1.0f);
    EXPECT_EQ(curve.GetClampCache().timeEnd, 1.0f);  // empty: searched again next time
    EXPECT_EQ(curve.Evaluate(1.0f), 0.0f);
}

// Every change of keys must drop the cached segments.
TEST(AnimationCurve, ChangingKeysResetsTheCaches)
{
    using Change = void (*)(AnimationCurve&);
    // Each change alters the curve at 0.4: a key at 0.5 splits the cached segment, erasing or
    // scaling stretches it to 0..2, and Assign replaces its values. A segment left in a cache
    // would therefore show.
    Change changes[] = {
        [](AnimationCurve& c) { c.AddKey(Key(0.5f, 4.0f)); },
        [](AnimationCurve& c) { c.EraseKeys(1, 2); },
        [](AnimationCurve& c) { c.ScaleTimeAxis(2.0f); },
        [](AnimationCurve& c)
        {
            Keyframe keys[] = {Key(1.0f, 3.0f), Key(0.0f, -1.0f)};
            c.Assign(keys, keys + 2);
        },
    };
    for (Change change : changes)
    {
        AnimationCurve curve = MakeCurve({Key(0.0f, 0.0f), Key(1.0f, 1.0f), Key(2.0f, 0.0f)});
        // Both caches have to be filled before the change, or there would be nothing stale to
        // detect.
        curve.Evaluate(0.4f);
        curve.EvaluateClamped(0.4f);
        change(curve);

        // The reference takes the changed keys but has never been evaluated, so its answer can't
        // come from an old segment.
        AnimationCurve fresh;
        fresh.Assign(curve.GetKeys().begin(), curve.GetKeys().end());
        EXPECT_EQ(curve.Evaluate(0.4f), fresh.Evaluate(0.4f));
        EXPECT_EQ(curve.EvaluateClamped(0.4f), fresh.EvaluateClamped(0.4f));
    }
}

TEST(AnimationCurve, ScaleTimeAxisStretchesTheShape)
{
    AnimationCurve curve = MakeCurve({Key(0.0f, 0.0f, 0.0f, 2.0f), Key(1.0f, 1.0f, 4.0f, 0.0f)});
    AnimationCurve original = curve;
    curve.ScaleTimeAxis(2.0f);
    EXPECT_EQ(curve.GetKey(1).time, 2.0f);
    // Twice the time for the same rise means half the slope: 2 becomes 1 and 4 becomes 2. Without
    // that the tangents would bend the stretched curve into another shape.
    EXPECT_EQ(curve.GetKey(0).outSlope, 1.0f);
    EXPECT_EQ(curve.GetKey(1).inSlope, 2.0f);
    for (float t : {0.1f, 0.5f, 0.9f})
        EXPECT_NEAR(curve.Evaluate(2.0f * t), original.Evaluate(t), 1e-6f) << t;
}

TEST(AnimationCurve, AssignSortsByTimeKeepingEqualTimesInOrder)
{
    Keyframe keys[] = {Key(2.0f, 0.0f), Key(1.0f, 1.0f), Key(1.0f, 2.0f), Key(0.0f, 3.0f)};
    AnimationCurve curve;
    curve.Assign(keys, keys + 4);
    // The two keys at time 1 keep their input order, 1 before 2. The order matters, because the
    // first of them ends the segment before and the last begins the segment after.
    const float values[] = {3.0f, 1.0f, 2.0f, 0.0f};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(curve.GetKey(i).value, values[i]);
}

// A curve warmed by earlier evaluations must give what a fresh curve gives:
// the search from the cached segment has to land on the segment the binary
// search finds, and the cubic has to agree with the Hermite form.
TEST(AnimationCurve, CachedEvaluationMatchesFreshAndUncached)
{
    // The fixed seed makes the generator repeat its sequence, so a failure comes back on the next
    // run.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<Keyframe> keys;
    float time = 0.0f;
    for (int i = 0; i < 40; ++i)
    {
        // The gap of at least 0.05 keeps the times strictly rising, so each segment has a real
        // length.
        time += 0.05f + unit(random);
        keys.push_back(Key(time, unit(random) * 10.0f - 5.0f, unit(random) * 4.0f - 2.0f,
                           unit(random) * 4.0f - 2.0f));
    }
    const float begin = keys.front().time;
    const float end = keys.back().time;

    // The patterns reach the cached segment in different ways: small steps mostly stay in it or
    // enter the next, backward steps leave it to the left, and jumps land far away. The first loop
    // also begins and ends one unit outside the keys, which covers the held ends.
    std::vector<float> times;
    for (float t = begin - 1.0f; t < end + 1.0f; t += 0.013f)  // slowly forward
        times.push_back(t);
    for (float t = end; t > begin; t -= 0.21f)  // backward
        times.push_back(t);
    for (int i = 0; i < 500; ++i)  // jumps
        times.push_back(begin + (end - begin) * unit(random));
    for (const Keyframe& key : keys)  // exactly at keys
        times.push_back(key.time);

    AnimationCurve warm;
    warm.Assign(keys.data(), keys.data() + keys.size());
    AnimationCurveVec3 warmVectors;
    std::vector<KeyframeTpl<Vector3f>> vectorKeys;
    // x carries the float curve, y its negative and z a constant 1 with flat slopes, so the checks
    // below can derive all three components from the float result.
    for (const Keyframe& key : keys)
        vectorKeys.push_back(Key(key.time, Vector3f(key.value, -key.value, 1.0f),
                                 Vector3f(key.inSlope, -key.inSlope, 0.0f),
                                 Vector3f(key.outSlope, -key.outSlope, 0.0f)));
    warmVectors.Assign(vectorKeys.data(), vectorKeys.data() + vectorKeys.size());

    for (float t : times)
    {
        AnimationCurve fresh;
        fresh.Assign(keys.data(), keys.data() + keys.size());
        float value = warm.Evaluate(t);
        // Equality is exact here because both curves should build the same cubic for the segment,
        // however it was found. The uncached form computes the value by another formula and gets a
        // tolerance.
        ASSERT_EQ(value, fresh.Evaluate(t)) << t;
        ASSERT_EQ(warm.EvaluateClamped(t), fresh.EvaluateClamped(t)) << t;
        ASSERT_NEAR(value, fresh.EvaluateUncached(t), 2e-4f) << t;
        Vector3f vector = warmVectors.EvaluateClamped(t);
        ASSERT_EQ(vector.x, warm.EvaluateClamped(t)) << t;
        ASSERT_EQ(vector.y, -vector.x) << t;
        ASSERT_EQ(vector.z, 1.0f) << t;
    }

    // Wrapped evaluation agrees with the uncached wrap up to rounding.
    for (int wrap : {kCurveWrapRepeat, kCurveWrapPingPong})
    {
        AnimationCurve wrapped;
        wrapped.Assign(keys.data(), keys.data() + keys.size());
        wrapped.SetPreInfinity(wrap);
        wrapped.SetPostInfinity(wrap);
        // The 39 gaps are below 1.05 each, so the keys span less than 41 and 50 units on either
        // side cover more than a whole range. The tolerance is wider than above, as shifting the
        // time loses precision as well.
        for (float t = begin - 50.0f; t < end + 50.0f; t += 0.37f)
            ASSERT_NEAR(wrapped.Evaluate(t), wrapped.EvaluateUncached(t), 2e-3f)
                << wrap << " " << t;
    }
}

// With all keys at one time there is no range to repeat or mirror: every wrap
// holds the end values instead of computing 0 × ∞.
TEST(AnimationCurve, ZeroLengthRangeWrapsAsClamp)
{
    // The casts give the list one element type, which mixing the enumerators with the plain 9
    // would not.
    for (int wrap : {int(kCurveWrapPingPong), int(kCurveWrapRepeat), int(kCurveWrapClamp), 9})
    {
        AnimationCurve curve = MakeCurve({Key(2.0f, 5.0f), Key(2.0f, 9.0f)}, wrap, wrap);
        // Before the shared time the first key holds; at it and after it the last one does.
        EXPECT_EQ(curve.Evaluate(-3.0f), 5.0f) << wrap;
        EXPECT_EQ(curve.Evaluate(2.0f), 9.0f) << wrap;
        EXPECT_EQ(curve.Evaluate(10.0f), 9.0f) << wrap;
        for (float t : {-3.0f, 2.0f, 10.0f})
        {
            EXPECT_EQ(curve.WrapTimeIntoRange(t), 2.0f) << wrap << " at " << t;
            // The uncached form is only required to give a number, not a particular one of the two
            // values.
            EXPECT_FALSE(std::isnan(curve.EvaluateUncached(t))) << wrap << " at " << t;
        }
    }
}

// A wrapped time can round to just below the first key; the segment search
// must then stay on the first key instead of reading before the array.
TEST(AnimationCurve, WrappedTimeJustBelowTheFirstKeyUsesTheFirstKey)
{
    // The hexadecimal literals fix the exact bits. The range is about 0.3 long and the time about
    // -163.5, some 545 lengths below the start, where rounding decides on which side of a key the
    // wrapped time falls.
    AnimationCurve repeat =
        MakeCurve({Key(0.0f, 1.0f), Key(0x1.333334p-2f, 2.0f)}, kCurveWrapRepeat, kCurveWrapRepeat);
    EXPECT_NEAR(repeat.Evaluate(-0x1.470002p+7f), 1.0f, 1e-6f);

    AnimationCurve pingPong = MakeCurve({Key(0.0f, 1.0f), Key(0x1.333334p-2f, 2.0f)},
                                        kCurveWrapPingPong, kCurveWrapPingPong);
    // This secures the premise: 51 is about 170 lengths of 0.3, an even number, so it mirrors back
    // to the start and rounds to slightly below 0. If it didn't, the next check would no longer
    // reach the case.
    EXPECT_LT(pingPong.WrapTimeIntoRange(51.0f), 0.0f);
    EXPECT_NEAR(pingPong.Evaluate(51.0f), 1.0f, 1e-6f);

    // Both indices are 0, so the key before and the key after are the first one, and no index of
    // -1 arises.
    EXPECT_EQ(repeat.FindSegment(repeat.GetCache(), -1e-5f), std::make_pair(0, 0));
}
}  // namespace
