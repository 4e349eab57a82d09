// One step of 1,000 tree winds (SpeedTreeWind::Advance, in a strength
// transition, every table read and the fifteen shader vectors written), beside
// a plain loop over the same parameters doing the same table interpolation,
// phase advance and vector writes without the transitions. The benchmark main
// prints the ratio.

#include <benchmark/benchmark.h>

#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Runtime/Graphics/SpeedTreeWind.h"

namespace
{
constexpr int kWinds = 1000;
constexpr double kStep = 1.0 / 60.0;

SpeedTreeWind MakeWind(int index)
{
    SpeedTreeWind wind;
    SParams& p = wind.m_sParams;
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
    const SParams* params;
    float strength;
    float phases[kWindPhaseCount];
    Vector4f vectors[kWindShaderVectorCount];
};

inline float Lerp10(const float (&t)[kWindCurveSamples], int i0, int i1, float w)
{
    return (1.0f - w) * t[i0] + w * t[i1];
}

void BM_TreeWind_PlainLoop(benchmark::State& state)
{
    std::vector<SpeedTreeWind> sources;
    for (int i = 0; i < kWinds; ++i)
        sources.push_back(MakeWind(i));
    std::vector<PlainWind> winds(kWinds);
    for (int i = 0; i < kWinds; ++i)
        winds[i] = PlainWind{&sources[i].m_sParams, 0.4f, {}, {}};
    for (auto _ : state)
    {
        for (PlainWind& wind : winds)
        {
            const SParams& p = *wind.params;
            const float k = 9.0f * wind.strength;
            const int i0 = int(k);
            const int i1 = i0 < 9 ? i0 + 1 : 9;
            const float w = k - float(i0);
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

BENCHMARK(BM_TreeWind_Advance);
BENCHMARK(BM_TreeWind_PlainLoop);
TAVIX_BENCHMARK_COMPARE("BM_TreeWind_Advance", "BM_TreeWind_PlainLoop");
}  // namespace
