// The memory-output kit and the fixtures of the sound tests.

#include "Kits/Sound/Tests/SoundTestKit.h"

#include <complex>
#include <cstdio>
#include <cstring>

namespace soundtest
{
// Runs a sound system that mixes into the test's own buffer, and measures what comes out. Start
// comes before the other methods; SetUp calls it, and a test may call it again for other voice
// limits, which releases the earlier system and fetches the new master group. MakeSound and Play
// then feed the system, and Mix returns its output. LeftOf cuts one channel out of that for the
// measuring functions.
void SoundKitTest::Start(int virtualVoices, int realVoices)
{
    if (system)
        system->release();
    ASSERT_EQ(sound::System_Create(&system), sound::kOK);
    ASSERT_EQ(system->setOutput(sound::kOutputMemory), sound::kOK);
    ASSERT_EQ(system->setSoftwareChannels(realVoices), sound::kOK);
    ASSERT_EQ(system->init(virtualVoices, 0, nullptr), sound::kOK);
    ASSERT_EQ(system->getMasterChannelGroup(&master), sound::kOK);
}

Mixed SoundKitTest::Mix(unsigned int frames)
{
    Mixed mixed;
    // Filled with a value far outside the test signals, so a sample the mixer left unwritten
    // stands out.
    mixed.samples.assign(size_t(frames) * 2, -99.0f);
    EXPECT_EQ(system->mixToMemory(mixed.samples.data(), frames), sound::kOK);
    return mixed;
}

uint64_t SoundKitTest::Clock()
{
    unsigned int high = 0, low = 0;
    EXPECT_EQ(system->getDSPClock(&high, &low), sound::kOK);
    // Widened before the shift, which would otherwise overflow 32 bits. High 1 and low 5 give
    // 4294967301.
    return uint64_t(high) << 32 | low;
}

sound::Sound* SoundKitTest::MakeSound(const std::vector<float>& samples, int channels, int rate,
                                      uint32_t mode)
{
    // Raw data has no header, so the format, rate and channels have to be given here. The length
    // is in bytes: 500 mono samples are 2000.
    sound::CreateSoundInfo info{};
    info.size = sizeof(info);
    info.length = static_cast<unsigned int>(samples.size() * sizeof(float));
    info.numChannels = channels;
    info.defaultFrequency = rate;
    info.format = sound::kFormatPCMFloat;
    sound::Sound* made = nullptr;
    EXPECT_EQ(system->createSound(reinterpret_cast<const char*>(samples.data()),
                                  mode | sound::kModeOpenMemory | sound::kModeOpenRaw, &info,
                                  &made),
              sound::kOK);
    return made;
}

sound::Channel* SoundKitTest::Play(sound::Sound* s, bool paused)
{
    sound::Channel* channel = nullptr;
    // EXPECT and not ASSERT, because gtest's fatal checks can't be used in a function that returns
    // a value.
    EXPECT_EQ(system->playSound(sound::kChannelFree, s, paused, &channel), sound::kOK);
    return channel;
}

std::vector<float> LeftOf(const Mixed& mixed, size_t begin, size_t end)
{
    // Clips the default end of SIZE_MAX to the mix. A begin at or past the end gives an empty
    // result.
    end = std::min(end, mixed.Frames());
    std::vector<float> out;
    for (size_t i = begin; i < end; ++i)
        out.push_back(mixed.Left(i));
    return out;
}

double BandEnergy(const std::vector<float>& mono, int rate, double low, double high)
{
    const size_t n = mono.size();
    double energy = 0.0;
    // Leaves out bin 0, so a constant offset doesn't count. Bins are rate / n apart: 4800 samples
    // at 48000 Hz give steps of 10 Hz. The sums aren't normalised, so compare only results of
    // equal length.
    for (size_t k = 1; k < n / 2; ++k)
    {
        double frequency = double(k) * rate / double(n);
        if (frequency < low || frequency >= high)
            continue;
        std::complex<double> sum = 0;
        for (size_t i = 0; i < n; ++i)
            sum +=
                double(mono[i]) * std::polar(1.0, -2.0 * M_PI * double(k) * double(i) / double(n));
        energy += std::norm(sum);
    }
    return energy;
}

double ZeroCrossingFrequency(const std::vector<float>& mono, int rate)
{
    size_t first = 0, last = 0, crossings = 0;
    for (size_t i = 1; i < mono.size(); ++i)
        if (mono[i - 1] < 0.0f && mono[i] >= 0.0f)
        {
            if (crossings == 0)
                first = i;
            last = i;
            ++crossings;
        }
    // One crossing spans no period, and the division below would be by zero.
    if (crossings < 2)
        return 0.0;
    // N crossings enclose N - 1 periods: rises at 48, 96 and 144 give 2 * 48000 / 96 = 1000 Hz.
    return double(crossings - 1) * rate / double(last - first);
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    // A failed open leaves this helper only; the calling test goes on unless it checks for the
    // failure.
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}
}  // namespace soundtest
