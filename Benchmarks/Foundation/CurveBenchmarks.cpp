// Curve evaluation through the segment cache beside the usual way: a binary
// search over the key times (std::upper_bound) and the Hermite segment, per
// evaluation. Two time patterns: playback (times moving slowly forward, a few
// dozen evaluations per segment, wrapping at the end) and random times. The
// argument is the key count; items are evaluations.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "Foundation/Math/AnimationCurve.h"

namespace
{
const int kTimes = 4096;

std::vector<Keyframe> RandomKeys(int count)
{
    std::mt19937 engine(17);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<Keyframe> keys;
    float time = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        time += 0.25f + unit(engine);
        Keyframe key(time, unit(engine) * 10.0f);
        key.inSlope = unit(engine) * 2.0f - 1.0f;
        key.outSlope = unit(engine) * 2.0f - 1.0f;
        keys.push_back(key);
    }
    return keys;
}

// Playback: the whole curve in kTimes steps. Random: uniform over the keys.
std::vector<float> Times(const std::vector<Keyframe>& keys, bool playback)
{
    float begin = keys.front().time;
    float end = keys.back().time;
    std::vector<float> times(kTimes);
    std::mt19937 engine(23);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < kTimes; ++i)
        times[i] = begin + (end - begin) * (playback ? float(i) / kTimes : unit(engine));
    return times;
}

// The baseline: search the key times, then the Hermite form of the segment.
float EvaluateBySearch(const std::vector<Keyframe>& keys, const std::vector<float>& keyTimes,
                       float t)
{
    size_t upper = size_t(std::upper_bound(keyTimes.begin(), keyTimes.end(), t) - keyTimes.begin());
    if (upper == 0)
        return keys.front().value;
    if (upper == keys.size())
        return keys.back().value;
    const Keyframe& a = keys[upper - 1];
    const Keyframe& b = keys[upper];
    float dx = b.time - a.time;
    float s = (t - a.time) / dx;
    float s2 = s * s;
    float s3 = s2 * s;
    return a.value * (2.0f * s3 - 3.0f * s2 + 1.0f) + a.outSlope * dx * (s3 - 2.0f * s2 + s) +
           b.inSlope * dx * (s3 - s2) + b.value * (3.0f * s2 - 2.0f * s3);
}

void Report(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kTimes);
    state.counters["keys"] = double(state.range(0));
}

void BM_CurveCached(benchmark::State& state, bool playback)
{
    std::vector<Keyframe> keys = RandomKeys(int(state.range(0)));
    std::vector<float> times = Times(keys, playback);
    AnimationCurve curve;
    curve.Assign(keys.data(), keys.data() + keys.size());
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (float t : times)
            sum += curve.Evaluate(t);
        benchmark::DoNotOptimize(sum);
    }
    Report(state);
}

void BM_CurveBinarySearch(benchmark::State& state, bool playback)
{
    std::vector<Keyframe> keys = RandomKeys(int(state.range(0)));
    std::vector<float> times = Times(keys, playback);
    std::vector<float> keyTimes;
    for (const Keyframe& key : keys)
        keyTimes.push_back(key.time);
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (float t : times)
            sum += EvaluateBySearch(keys, keyTimes, t);
        benchmark::DoNotOptimize(sum);
    }
    Report(state);
}

void KeyCounts(benchmark::internal::Benchmark* b)
{
    for (int keys : {4, 16, 64, 256, 1024})
        b->Arg(keys);
}

BENCHMARK_CAPTURE(BM_CurveCached, Playback, true)->Apply(KeyCounts);
BENCHMARK_CAPTURE(BM_CurveBinarySearch, Playback, true)->Apply(KeyCounts);
BENCHMARK_CAPTURE(BM_CurveCached, Random, false)->Apply(KeyCounts);
BENCHMARK_CAPTURE(BM_CurveBinarySearch, Random, false)->Apply(KeyCounts);
}  // namespace
