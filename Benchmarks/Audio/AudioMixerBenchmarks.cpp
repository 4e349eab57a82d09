// The mixer runtime's frame: one update of a 16-group mixer (an embedded
// fader on every group) in a transition between two snapshots that differ in
// every volume (with and without suspending), beside a plain loop that blends the same value table
// and hands the same changed gains to the same fader states. The benchmark main prints the ratio.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Kits/Sound/Sound.h"
#include "Runtime/Audio/AudioMixerConstant.h"
#include "Runtime/Audio/AudioMixerEffects.h"
#include "Runtime/Audio/AudioMixerRuntime.h"

namespace
{
constexpr uint32_t kGroups = 16;
constexpr uint32_t kValues = kGroups + 1;  // the volumes, then one pitch
constexpr float kFrameTime = 1.0f / 600.0f;

template <class T>
T* Array(movira::memory::Allocator& allocator, uint32_t count)
{
    return allocator.ConstructArray<T>(count);
}

float Volume(uint32_t snapshot, uint32_t group)
{
    return snapshot == 0 ? -float(group) : -40.0f + float(group);
}

// A master with fifteen children, each group with its embedded fader.
AudioMixerConstant* MakeConstant(movira::memory::Allocator& allocator)
{
    auto* c = allocator.Construct<AudioMixerConstant>();
    c->groupCount = kGroups;
    GroupConstant* groups = Array<GroupConstant>(allocator, kGroups);
    GUID* groupGUIDs = Array<GUID>(allocator, kGroups);
    std::string names;
    for (uint32_t g = 0; g < kGroups; ++g)
    {
        groups[g].parentConstantIndex = g == 0 ? -1 : 0;
        groups[g].volumeIndex = g;
        groups[g].pitchIndex = kGroups;
        groupGUIDs[g].data[0] = g + 1;
        names += "Group" + std::to_string(g) + '\0';
    }
    c->groups.Set(groups);
    c->groupGUIDs.Set(groupGUIDs);
    c->effectCount = kGroups;
    EffectConstant* effects = Array<EffectConstant>(allocator, kGroups);
    for (uint32_t g = 0; g < kGroups; ++g)
    {
        effects[g].type = kMixerEffectEmbeddedFader;
        effects[g].groupConstantIndex = g;
    }
    c->effects.Set(effects);
    c->effectGUIDs.Set(Array<GUID>(allocator, kGroups));
    c->snapshotCount = 2;
    SnapshotConstant* snapshots = Array<SnapshotConstant>(allocator, 2);
    for (uint32_t s = 0; s < 2; ++s)
    {
        float* values = Array<float>(allocator, kValues);
        for (uint32_t g = 0; g < kGroups; ++g)
            values[g] = Volume(s, g);
        values[kGroups] = 1.0f;
        snapshots[s].valueCount = kValues;
        snapshots[s].values.Set(values);
    }
    c->snapshots.Set(snapshots);
    c->snapshotGUIDs.Set(Array<GUID>(allocator, 2));
    char* buffer = Array<char>(allocator, uint32_t(names.size()));
    names.copy(buffer, names.size());
    c->groupNameBufferSize = uint32_t(names.size());
    c->groupNameBuffer.Set(buffer);
    return c;
}

sound::System* MakeSystem()
{
    sound::System* system = nullptr;
    sound::System_Create(&system);
    system->setOutput(sound::kOutputMemory);
    system->init(32, 0, nullptr);
    return system;
}

void BM_AudioMixer_Frame(benchmark::State& state)
{
    movira::memory::MoviraAllocator allocator(kMemAudio);
    sound::System* system = MakeSystem();
    AudioMixerConstant* constant = MakeConstant(allocator);
    // With suspending on, each update also walks the group tree for playing channels.
    const bool suspend = state.range(0) != 0;
    AudioMixerRuntime* runtime = AudioMixerRuntime::Build(*constant, system, allocator, 0, suspend);
    int target = 1;
    runtime->StartTransition(target, 1.0f);
    for (auto _ : state)
    {
        runtime->Update(system, kFrameTime, suspend ? 1e-8f : 0.0f);
        if (runtime->GetProgress() >= 1.0f)
            runtime->StartTransition(target ^= 1, 1.0f);
        benchmark::ClobberMemory();
    }
    AudioMixerRuntime::Release(runtime, system, allocator);
    FreeAudioMixerConstant(constant, allocator);
    system->release();
}
BENCHMARK(BM_AudioMixer_Frame)->ArgName("suspend")->Arg(0)->Arg(1);

// The same blend and the same gains into the same fader states, written out.
void BM_PlainLoop_SnapshotBlend(benchmark::State& state)
{
    std::vector<float> snapshot[2], start(kValues), output(kValues), last(kValues, -INFINITY);
    for (uint32_t s = 0; s < 2; ++s)
    {
        snapshot[s].resize(kValues, 1.0f);
        for (uint32_t g = 0; g < kGroups; ++g)
            snapshot[s][g] = Volume(s, g);
    }
    start = snapshot[0];
    std::vector<MixerFaderState> faders(kGroups);
    float progress = 0.0f;
    int target = 1;
    for (auto _ : state)
    {
        progress = std::min(progress + kFrameTime, 1.0f);
        const std::vector<float>& end = snapshot[target];
        for (uint32_t i = 0; i < kValues; ++i)
            output[i] = start[i] + progress * (end[i] - start[i]);
        for (uint32_t g = 0; g < kGroups; ++g)
            if (output[g] != last[g])
                StoreMixerWord(faders[g].targetGain,
                               output[g] <= -80.0f ? 0.0f : std::pow(10.0f, output[g] * 0.05f));
        last = output;
        if (progress >= 1.0f)
        {
            start = output;
            progress = 0.0f;
            target ^= 1;
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainLoop_SnapshotBlend);
TAVIX_BENCHMARK_COMPARE("BM_AudioMixer_Frame/suspend:0", "BM_PlainLoop_SnapshotBlend");
TAVIX_BENCHMARK_COMPARE("BM_AudioMixer_Frame/suspend:1", "BM_PlainLoop_SnapshotBlend");
}  // namespace
