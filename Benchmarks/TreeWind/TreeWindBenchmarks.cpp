// One step of 1,000 tree winds (SpeedTreeWind::Advance, in a strength
// transition, every table read and the fifteen shader vectors written), beside
// two plain loops over the same parameters: one doing the same table
// interpolation, phase advance and vector writes without the transitions, the
// direction's and anchor's normalisations and the twitch divisions; one doing
// all of that work as well, checked to give the same vectors. The benchmark
// main prints both ratios.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Runtime/Graphics/SpeedTreeWind.h"

namespace
{
// Steps a thousand wind states by a sixtieth of a second per pass and compares the engine's cost
// with two hand-written versions. MakeWind gives all three benchmarks their parameters; the plain
// loops keep pointers into those source winds and hold only changing state in their own records.
// Every version turns a strength into a position in the curve tables, advances the phases by the
// interpolated oscillation and writes the shader vectors. The fuller plain loop is first run in
// step with the engine and is timed only if its output matches byte for byte.
constexpr int kWinds = 1000;
constexpr double kStep = 1.0 / 60.0;

SpeedTreeWind MakeWind(int index)
{
    SpeedTreeWind wind;
    SParams& p = wind.m_sParams;
    // The index term gives neighbouring winds different tables, repeating every seven: wind 9, row
    // 2, sample 3 holds 0.1 * (2 + 3 + 2) = 0.7.
    for (int c = 0; c < kWindPhaseCount; ++c)
        for (int i = 0; i < kWindCurveSamples; ++i)
            p.Oscillation[c][i] = 0.1f * float(c + i + index % 7);
    for (int i = 0; i < kWindCurveSamples; ++i)
    {
        p.m_afGlobalDistance[i] = 0.01f * float(i);
        p.BranchLevel1.m_afDistance[i] = 0.02f * float(i);
        p.LeafGroup1.m_afRippleDistance[i] = 0.03f * float(i);
    }
    wind.m_fMaxBranchLevel1Length = 2.0f;
    wind.m_sParams.m_fStrengthResponse = 1e6f;  // a transition for the whole run
    // The step at time 0 comes before the target is set, so the transitions begin at time 0.
    // MakePlainWind relies on this when it leaves its start times at zero.
    wind.Advance(true, 0.0);
    wind.SetTarget(Vector3f(0.0f, 0.0f, 1.0f), 0.8f);
    return wind;
}

void BM_TreeWind_Advance(benchmark::State& state)
{
    std::vector<SpeedTreeWind> winds;
    for (int i = 0; i < kWinds; ++i)
        winds.push_back(MakeWind(i));
    double time = 0.0;
    for (auto _ : state)
    {
        // Time carries on across passes, so each Advance sees the same step of 1/60 and never a
        // repeated time.
        time += kStep;
        for (SpeedTreeWind& wind : winds)
            wind.Advance(true, time);
        benchmark::DoNotOptimize(winds.data());
    }
    state.SetItemsProcessed(state.iterations() * kWinds);
}

// The same reads and writes over plain records.
struct PlainWind
{
    // Points into a source wind held by the benchmark, which must stay in place while this record
    // is used.
    const SParams* params;
    float strength;
    float phases[kWindPhaseCount];
    Vector4f vectors[kWindShaderVectorCount];
};

// Blends two neighbouring samples; w = 0 gives t[i0]. With samples of 0.01 * i, i0 = 3, i1 = 4 and
// w = 0.6 the result is 0.4 * 0.03 + 0.6 * 0.04 = 0.036.
inline float Lerp10(const float (&t)[kWindCurveSamples], int i0, int i1, float w)
{
    return (1.0f - w) * t[i0] + w * t[i1];
}

void BM_TreeWind_PlainLoop(benchmark::State& state)
{
    // All sources are added before any address is taken below, because a growing vector moves its
    // elements.
    std::vector<SpeedTreeWind> sources;
    for (int i = 0; i < kWinds; ++i)
        sources.push_back(MakeWind(i));
    std::vector<PlainWind> winds(kWinds);
    // The strength stays at 0.4 for the whole run, so every table is read between samples 3 and 4:
    // 9 * 0.4 = 3.6, hence i0 = 3 and w = 0.6.
    for (int i = 0; i < kWinds; ++i)
        winds[i] = PlainWind{&sources[i].m_sParams, 0.4f, {}, {}};
    for (auto _ : state)
    {
        for (PlainWind& wind : winds)
        {
            const SParams& p = *wind.params;
            const float k = 9.0f * wind.strength;
            const int i0 = int(k);
            // Keeps the upper index on the last sample, 9, when the strength is 1.
            const int i1 = i0 < 9 ? i0 + 1 : 9;
            const float w = k - float(i0);
            // A phase is a running sum of speed times step. For wind 0, row 0, the speed is 0.4 *
            // 0.3 + 0.6 * 0.4 = 0.36, which adds 0.006 a step.
            for (int c = 0; c < kWindPhaseCount; ++c)
                wind.phases[c] += float(kStep * double(Lerp10(p.Oscillation[c], i0, i1, w)));
            const float* ph = wind.phases;
            const SBranchWindLevel& b1 = p.BranchLevel1;
            const SBranchWindLevel& b2 = p.BranchLevel2;
            const SWindGroup& g1 = p.LeafGroup1;
            const SWindGroup& g2 = p.LeafGroup2;
            Vector4f* v = wind.vectors;
            v[0] = Vector4f(0.0f, 0.0f, 1.0f, wind.strength);
            v[1] = Vector4f(ph[0], Lerp10(p.m_afGlobalDistance, i0, i1, w),
                            1.0f / p.m_fGlobalHeight, p.m_fGlobalHeightExponent);
            v[2] = Vector4f(ph[1], Lerp10(b1.m_afDistance, i0, i1, w), ph[2],
                            Lerp10(b2.m_afDistance, i0, i1, w));
            v[3] =
                Vector4f(b1.m_fTwitch, b1.m_fTwitchFreqScale, b2.m_fTwitch, b2.m_fTwitchFreqScale);
            v[4] = Vector4f(Lerp10(b1.m_afWhip, i0, i1, w), Lerp10(b2.m_afWhip, i0, i1, w), 0, 0);
            // A fixed unit vector and length stand in the place where the fuller loop works out
            // its anchor.
            v[5] = Vector4f(0.0f, 0.0f, 1.0f, 2.0f);
            v[6] = Vector4f(Lerp10(p.m_afGlobalDirectionAdherence, i0, i1, w),
                            Lerp10(b1.m_afDirectionAdherence, i0, i1, w),
                            Lerp10(b2.m_afDirectionAdherence, i0, i1, w), 0.0f);
            v[7] = Vector4f(b1.m_fTurbulence, b2.m_fTurbulence, 0, 0);
            v[8] =
                Vector4f(ph[3], Lerp10(g1.m_afRippleDistance, i0, i1, w), g1.m_fLeewardScalar, 0);
            v[9] = Vector4f(ph[4], Lerp10(g1.m_afTumbleFlip, i0, i1, w),
                            Lerp10(g1.m_afTumbleTwist, i0, i1, w),
                            Lerp10(g1.m_afTumbleDirectionAdherence, i0, i1, w));
            // The sharpness is written as it is; StepPlainWind divides it by the twitch speed
            // first.
            v[10] =
                Vector4f(Lerp10(g1.m_afTwitchThrow, i0, i1, w), g1.m_fTwitchSharpness, ph[5], 0);
            v[11] =
                Vector4f(ph[6], Lerp10(g2.m_afRippleDistance, i0, i1, w), g2.m_fLeewardScalar, 0);
            v[12] = Vector4f(ph[7], Lerp10(g2.m_afTumbleFlip, i0, i1, w),
                             Lerp10(g2.m_afTumbleTwist, i0, i1, w),
                             Lerp10(g2.m_afTumbleDirectionAdherence, i0, i1, w));
            v[13] =
                Vector4f(Lerp10(g2.m_afTwitchThrow, i0, i1, w), g2.m_fTwitchSharpness, ph[8], 0);
            v[14] = Vector4f(ph[9], Lerp10(p.m_afFrondRippleDistance, i0, i1, w),
                             p.m_fFrondRippleTile, p.m_fFrondRippleLightingScalar);
        }
        benchmark::DoNotOptimize(winds.data());
    }
    state.SetItemsProcessed(state.iterations() * kWinds);
}

// The whole step over plain records: the two eased transitions, the direction
// and the branch anchor normalised, the twitch sharpness divided by the twitch
// speed, every table read and the fifteen vectors written.
struct PlainWindState
{
    const SpeedTreeWind* source;  // its parameters only
    double lastTime;
    // Each transition runs from its start to its end time. Equal times mean that none is running,
    // which StepPlainWind treats differently for direction and strength.
    double directionStart, directionEnd, strengthStart, strengthEnd;
    Vector3f directionAtStart, middle, targetDirection, direction;
    float strengthAtStart, targetStrength, strength;
    float phases[kWindPhaseCount];
    Vector4f vectors[kWindShaderVectorCount];
};

// A zero vector comes back as zero, which avoids dividing by a zero length.
inline Vector3f PlainNormalized(const Vector3f& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length == 0.0f ? Vector3f(0.0f, 0.0f, 0.0f)
                          : Vector3f(v.x / length, v.y / length, v.z / length);
}

// Fraction of a transition that has passed, held to 0 to 1: start 0, end 2 and t = 0.5 give 0.25.
// A time at or past the end returns before the division.
inline float PlainProgress(double t, double start, double end)
{
    return t >= end ? 1.0f : std::clamp(float((t - start) / (end - start)), 0.0f, 1.0f);
}

// As MakeWind: one step at time 0, then the target.
PlainWindState MakePlainWind(const SpeedTreeWind& source)
{
    // The zeroed fields matter: last time, both start times, starting strength and phases all
    // describe a wind that has just been stepped at time 0.
    PlainWindState s{};
    s.source = &source;
    s.direction = s.directionAtStart = s.middle = s.targetDirection = Vector3f(1.0f, 0.0f, 0.0f);
    const Vector3f target(0.0f, 0.0f, 1.0f);
    // Size of the turn as a share of a half turn: 0 for the same direction, 1 for the opposite
    // one. From +x to +z the dot product is 0, so f = 0.5.
    const float f = 1.0f - (Dot(s.direction, target) + 1.0f) * 0.5f;
    const float turn = source.m_sParams.m_fDirectionResponse;
    // Even a small turn takes at least half the response time. Here it is 0.5 + 0.5 * 0.5 = 0.75
    // of it.
    s.directionEnd = double(turn * f + turn * 0.5f * (1.0f - f));
    // The turn passes through this halfway direction, about (0.707, 0, 0.707), so each leg blends
    // vectors that lie closer together.
    s.middle = PlainNormalized((s.direction + target) * 0.5f);
    s.targetDirection = target;
    const float e = 0.8f;
    const float rise = source.m_sParams.m_fStrengthResponse;
    // The strength rises from 0, so the change is the full 0.8 and the time is 1e6 * (0.8 + 0.1) =
    // 900,000 seconds. That is why the transition does not finish in a run.
    s.strengthEnd = double(rise * e + rise * 0.5f * (1.0f - e));
    s.targetStrength = 0.8f;
    return s;
}

// Takes one record to the given time: first direction and strength, then table position and
// phases, then the derived values and the vectors. The results are compared with the engine's
// bytes, so the order of the float operations and the casts between float and double are part of
// the contract; an equivalent rearrangement can change the last bit.
void StepPlainWind(PlainWindState& s, double time)
{
    // Must be read before lastTime is overwritten, or every step would be zero and the phases
    // would stand still.
    const double dt = time - s.lastTime;
    s.lastTime = time;
    // With no transition set the turn counts as finished, which yields the target direction.
    const float h = s.directionEnd == s.directionStart
                        ? 1.0f
                        : PlainProgress(time, s.directionStart, s.directionEnd);
    // Averages linear and smoothstep progress. At h = 0.25 this is 0.125 + 0.078 = 0.203, which
    // lies in the first leg, so u = 0.406 of the way from the start direction to the middle one.
    const float l = 0.5f * h + 0.5f * h * h * (3.0f - 2.0f * h);
    const float u = l < 0.5f ? 2.0f * l : 2.0f * (l - 0.5f);
    const Vector3f& from = l < 0.5f ? s.directionAtStart : s.middle;
    const Vector3f& to = l < 0.5f ? s.middle : s.targetDirection;
    // A straight blend of two unit vectors is shorter than 1, so it is normalised again.
    s.direction = PlainNormalized((1.0f - u) * from + u * to);
    // Unlike the direction, equal times here give 0, which leaves the strength at its starting
    // value.
    const float x = s.strengthEnd == s.strengthStart
                        ? 0.0f
                        : PlainProgress(time, s.strengthStart, s.strengthEnd);
    // Smoothstep, flat at both ends: x = 0.5 gives 0.5, and a rise from 0 to 0.8 then stands at
    // 0.4.
    const float eased = x * x * (3.0f - 2.0f * x);
    s.strength = s.targetStrength * eased + s.strengthAtStart * (1.0f - eased);

    const SpeedTreeWind& wind = *s.source;
    const SParams& p = wind.m_sParams;
    const float strength = std::clamp(s.strength, 0.0f, 1.0f);
    const float k = 9.0f * strength;
    const int i = int(k);
    // At strength 1, k is 9: both indices are 9 and w is 0, so the last sample is read and nothing
    // beyond it.
    const int i0 = std::min(i, 9), i1 = i < 9 ? i + 1 : 9;
    const float w = i < 9 ? k - float(i) : 0.0f;
    for (int c = 0; c < kWindPhaseCount; ++c)
        s.phases[c] += float(dt * double(Lerp10(p.Oscillation[c], i0, i1, w)));
    // The branch length scales the direction adherence in v[6] only when the matching directional
    // option is on; otherwise the factor of 1 leaves it unchanged.
    const float m1 = wind.m_abOptions[SpeedTreeWind::BRANCH_DIRECTIONAL_1]
                         ? wind.m_fMaxBranchLevel1Length
                         : 1.0f;
    const float m2 = wind.m_abOptions[SpeedTreeWind::BRANCH_DIRECTIONAL_2]
                         ? wind.m_fMaxBranchLevel1Length
                         : 1.0f;
    // Rows 5 and 8 also drive the phases written beside these results in v[10] and v[13].
    const float v1 = Lerp10(p.Oscillation[5], i0, i1, w), v2 = Lerp10(p.Oscillation[8], i0, i1, w);
    // A faster twitch lowers the value. For wind 0 at table position 0 the speed is 0.5, which
    // gives 20 times the sharpness; a speed near zero gives 0, so there is no division by it.
    const float q1 =
        v1 < 1.1920929e-7f ? 0.0f : (1.0f / v1) * p.LeafGroup1.m_fTwitchSharpness * 10.0f;
    const float q2 =
        v2 < 1.1920929e-7f ? 0.0f : (1.0f / v2) * p.LeafGroup2.m_fTwitchSharpness * 10.0f;
    // The offset is added before normalising, so it tilts the direction up or down while the reach
    // stays of unit length.
    const Vector3f reach =
        PlainNormalized(Vector3f(s.direction.x, s.direction.y + p.m_fAnchorOffset, s.direction.z));
    const float along = wind.m_fMaxBranchLevel1Length;
    const Vector3f anchor(wind.BranchWindAnchor[0] + reach.x * along * p.m_fAnchorDistanceScale,
                          wind.BranchWindAnchor[1] + reach.y * along * p.m_fAnchorDistanceScale,
                          wind.BranchWindAnchor[2] + reach.z * along * p.m_fAnchorDistanceScale);
    // The anchor is sent as a unit vector with its length in w; a length of 0 writes four zeros
    // into v[5].
    const float n = std::sqrt(anchor.x * anchor.x + anchor.y * anchor.y + anchor.z * anchor.z);

    const float* ph = s.phases;
    const SBranchWindLevel& b1 = p.BranchLevel1;
    const SBranchWindLevel& b2 = p.BranchLevel2;
    const SWindGroup& g1 = p.LeafGroup1;
    const SWindGroup& g2 = p.LeafGroup2;
    const Vector3f& d = s.direction;
    Vector4f* v = s.vectors;
    v[0] = Vector4f(d.x, d.y, d.z, strength);
    v[1] = Vector4f(ph[0], Lerp10(p.m_afGlobalDistance, i0, i1, w),
                    p.m_fGlobalHeight == 0.0f ? 1.0f : 1.0f / p.m_fGlobalHeight,
                    p.m_fGlobalHeightExponent);
    v[2] = Vector4f(ph[1], Lerp10(b1.m_afDistance, i0, i1, w), ph[2],
                    Lerp10(b2.m_afDistance, i0, i1, w));
    v[3] = Vector4f(b1.m_fTwitch, b1.m_fTwitchFreqScale, b2.m_fTwitch, b2.m_fTwitchFreqScale);
    v[4] = Vector4f(Lerp10(b1.m_afWhip, i0, i1, w), Lerp10(b2.m_afWhip, i0, i1, w), 0, 0);
    v[5] = n == 0.0f ? Vector4f(0.0f, 0.0f, 0.0f, 0.0f)
                     : Vector4f(anchor.x / n, anchor.y / n, anchor.z / n, n);
    v[6] = Vector4f(Lerp10(p.m_afGlobalDirectionAdherence, i0, i1, w),
                    Lerp10(b1.m_afDirectionAdherence, i0, i1, w) * m1,
                    Lerp10(b2.m_afDirectionAdherence, i0, i1, w) * m2, 0.0f);
    v[7] = Vector4f(b1.m_fTurbulence, b2.m_fTurbulence, 0, 0);
    v[8] = Vector4f(ph[3], Lerp10(g1.m_afRippleDistance, i0, i1, w), g1.m_fLeewardScalar, 0);
    v[9] =
        Vector4f(ph[4], Lerp10(g1.m_afTumbleFlip, i0, i1, w), Lerp10(g1.m_afTumbleTwist, i0, i1, w),
                 Lerp10(g1.m_afTumbleDirectionAdherence, i0, i1, w));
    v[10] = Vector4f(Lerp10(g1.m_afTwitchThrow, i0, i1, w), q1, ph[5], 0);
    v[11] = Vector4f(ph[6], Lerp10(g2.m_afRippleDistance, i0, i1, w), g2.m_fLeewardScalar, 0);
    v[12] =
        Vector4f(ph[7], Lerp10(g2.m_afTumbleFlip, i0, i1, w), Lerp10(g2.m_afTumbleTwist, i0, i1, w),
                 Lerp10(g2.m_afTumbleDirectionAdherence, i0, i1, w));
    v[13] = Vector4f(Lerp10(g2.m_afTwitchThrow, i0, i1, w), q2, ph[8], 0);
    v[14] = Vector4f(ph[9], Lerp10(p.m_afFrondRippleDistance, i0, i1, w), p.m_fFrondRippleTile,
                     p.m_fFrondRippleLightingScalar);
}

void BM_TreeWind_PlainLoopSameWork(benchmark::State& state)
{
    // Used twice: stepped beside the plain winds during the check, then read only for their
    // parameters in the timed loop. They must outlive winds, which point into them.
    std::vector<SpeedTreeWind> sources;
    for (int i = 0; i < kWinds; ++i)
        sources.push_back(MakeWind(i));
    std::vector<PlainWindState> winds;
    for (const SpeedTreeWind& source : sources)
        winds.push_back(MakePlainWind(source));
    // Both must give the same vectors, through the turn and after it.
    double time = 0.0;
    // 200 steps of 1/60 cover about 3.3 seconds.
    for (int step = 0; step < 200; ++step)
    {
        time += kStep;
        for (int i = 0; i < kWinds; ++i)
        {
            sources[i].Advance(true, time);
            StepPlainWind(winds[i], time);
            // Compares bytes and not values, so even 0 against -0 or a difference in the last bit
            // counts as a mismatch.
            if (std::memcmp(sources[i].GetShaderValues(), winds[i].vectors,
                            sizeof(winds[i].vectors)) != 0)
            {
                // The error is reported and the function left before the timed loop, so no time is
                // given for a loop that does other work.
                state.SkipWithError("the plain loop gave other vectors");
                return;
            }
        }
    }
    for (auto _ : state)
    {
        // Continues from the time the check reached, so the first timed step is again 1/60.
        time += kStep;
        for (PlainWindState& wind : winds)
            StepPlainWind(wind, time);
        benchmark::DoNotOptimize(winds.data());
    }
    state.SetItemsProcessed(state.iterations() * kWinds);
}

BENCHMARK(BM_TreeWind_Advance);
BENCHMARK(BM_TreeWind_PlainLoop);
BENCHMARK(BM_TreeWind_PlainLoopSameWork);
// The engine is paired with both loops: the first ratio includes the cost of the transitions,
// normalisations and divisions, while the second sets equal work against equal work.
TAVIX_BENCHMARK_COMPARE("BM_TreeWind_Advance", "BM_TreeWind_PlainLoop");
TAVIX_BENCHMARK_COMPARE("BM_TreeWind_Advance", "BM_TreeWind_PlainLoopSameWork");
}  // namespace
