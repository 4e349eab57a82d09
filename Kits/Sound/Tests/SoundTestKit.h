#pragma once
// A sound kit on the memory output for tests, and small sound fixtures.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Kits/Sound/Sound.h"
#include "Kits/Sound/Tests/SoundFixtures.h"

namespace soundtest
{
// Interleaved stereo frames.
struct Mixed
{
    std::vector<float> samples;
    size_t Frames() const { return samples.size() / 2; }
    float Left(size_t frame) const { return samples[2 * frame]; }
    float Right(size_t frame) const { return samples[2 * frame + 1]; }
};

class SoundKitTest : public ::testing::Test
{
protected:
    void SetUp() override { Start(64, 64); }
    void TearDown() override
    {
        if (system)
        {
            EXPECT_EQ(system->release(), sound::kOK);
        }
        system = nullptr;
    }
    void Start(int virtualVoices, int realVoices);
    Mixed Mix(unsigned int frames);
    uint64_t Clock();
    // A sound of float samples (interleaved), opened from memory.
    sound::Sound* MakeSound(const std::vector<float>& samples, int channels, int rate,
                            uint32_t mode = sound::kModeCreateSample | sound::kModeLoopOff);
    sound::Channel* Play(sound::Sound* s, bool paused = false);

    sound::System* system = nullptr;
    sound::ChannelGroup* master = nullptr;
};

// Energy of the mixed left channel in the band [low, high) Hz, by a DFT.
double BandEnergy(const std::vector<float>& mono, int rate, double low, double high);
// Mean frequency by the count of rising zero crossings.
double ZeroCrossingFrequency(const std::vector<float>& mono, int rate);
std::vector<float> LeftOf(const Mixed& mixed, size_t begin = 0, size_t end = SIZE_MAX);

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
}  // namespace soundtest
