// The sound kit's mixer: 32 voices of 48 kHz clips with their volumes and pans,
// one second of 48 kHz stereo per iteration, beside a plain loop summing the
// same clips with the same gains; the benchmark main prints the ratio. CPU time
// is the process's (the kit mixes on its own thread), free of the wake-ups.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Kits/Sound/Sound.h"

namespace
{
constexpr int kRate = 48000;
constexpr int kVoices = 32;
constexpr unsigned int kFrames = kRate;

struct Voice
{
    std::vector<float> clip;
    float volume, pan;
};

std::vector<Voice> MakeVoices()
{
    std::vector<Voice> voices;
    for (int v = 0; v < kVoices; ++v)
    {
        Voice voice;
        voice.clip.resize(kFrames);
        for (unsigned int i = 0; i < kFrames; ++i)
            voice.clip[i] = 0.5f * std::sin(float(i) * 0.01f * float(v + 1));
        voice.volume = 0.2f + 0.02f * float(v);
        voice.pan = -1.0f + 2.0f * float(v) / float(kVoices - 1);
        voices.push_back(std::move(voice));
    }
    return voices;
}

void BM_SoundKitMix32Voices(benchmark::State& state)
{
    const std::vector<Voice> voices = MakeVoices();
    sound::System* system = nullptr;
    sound::System_Create(&system);
    system->setOutput(sound::kOutputMemory);
    system->init(kVoices, 0, nullptr);
    for (const Voice& voice : voices)
    {
        sound::CreateSoundInfo info{};
        info.size = sizeof(info);
        info.length = static_cast<unsigned int>(voice.clip.size() * sizeof(float));
        info.numChannels = 1;
        info.defaultFrequency = kRate;
        info.format = sound::kFormatPCMFloat;
        sound::Sound* s = nullptr;
        system->createSound(reinterpret_cast<const char*>(voice.clip.data()),
                            sound::kModeOpenMemory | sound::kModeOpenRaw |
                                sound::kModeCreateSample | sound::kModeLoopNormal,
                            &info, &s);
        sound::Channel* channel = nullptr;
        system->playSound(sound::kChannelFree, s, true, &channel);
        channel->setVolume(voice.volume);
        channel->setPan(voice.pan);
        channel->setPaused(false);
    }
    std::vector<float> out(size_t(kFrames) * 2);
    for (auto _ : state)
    {
        system->mixToMemory(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    system->release();
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}
BENCHMARK(BM_SoundKitMix32Voices)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The same sums: each clip times its left and right gains into the stereo block.
void BM_PlainLoopMix32Voices(benchmark::State& state)
{
    const std::vector<Voice> voices = MakeVoices();
    std::vector<float> out(size_t(kFrames) * 2);
    for (auto _ : state)
    {
        std::fill(out.begin(), out.end(), 0.0f);
        for (const Voice& voice : voices)
        {
            const float left = voice.volume * std::min(1.0f, 1.0f - voice.pan);
            const float right = voice.volume * std::min(1.0f, 1.0f + voice.pan);
            const float* clip = voice.clip.data();
            float* o = out.data();
            for (unsigned int i = 0; i < kFrames; ++i)
            {
                o[2 * i] += clip[i] * left;
                o[2 * i + 1] += clip[i] * right;
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}
BENCHMARK(BM_PlainLoopMix32Voices)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
TAVIX_BENCHMARK_COMPARE("BM_SoundKitMix32Voices/process_time/real_time",
                        "BM_PlainLoopMix32Voices/process_time/real_time");
}  // namespace
