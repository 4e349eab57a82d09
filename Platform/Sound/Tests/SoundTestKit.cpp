// The memory-output kit and the fixtures of the sound tests.

#include "Platform/Sound/Tests/SoundTestKit.h"

#include <sndfile.h>

#include <complex>
#include <cstdio>
#include <cstring>

namespace soundtest
{
// Can be called again within a test: the former system is released first, so sounds and channels
// made from it must not be used afterwards. A failed ASSERT leaves only this function, and the
// caller runs on.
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
    // Two floats per frame, so 256 frames take 512. The fill value lies far outside a normal mix,
    // so samples left unwritten stand out instead of passing for silence.
    mixed.samples.assign(size_t(frames) * 2, -99.0f);
    EXPECT_EQ(system->mixToMemory(mixed.samples.data(), frames), sound::kOK);
    return mixed;
}

uint64_t SoundKitTest::Clock()
{
    unsigned int high = 0, low = 0;
    EXPECT_EQ(system->getDSPClock(&high, &low), sound::kOK);
    // The widening must come before the shift, as shifting a 32-bit value by 32 is undefined. A
    // high of 1 and a low of 5 give 4294967301.
    return uint64_t(high) << 32 | low;
}

sound::Sound* SoundKitTest::MakeSound(const std::vector<float>& samples, int channels, int rate, uint32_t mode)
{
    sound::CreateSoundInfo info{};
    info.size = sizeof(info);
    // Bytes over all channels: 100 stereo frames are 200 floats, 800 bytes.
    info.length = static_cast<unsigned int>(samples.size() * sizeof(float));
    info.numChannels = channels;
    info.defaultFrequency = rate;
    info.format = sound::kFormatPCMFloat;
    sound::Sound* made = nullptr;
    // Raw samples carry no header, so length, channels, rate and format come from info alone.
    EXPECT_EQ(system->createSound(reinterpret_cast<const char*>(samples.data()),
                                  mode | sound::kModeOpenMemory | sound::kModeOpenRaw, &info, &made),
              sound::kOK);
    return made;
}

sound::Channel* SoundKitTest::Play(sound::Sound* s, bool paused)
{
    sound::Channel* channel = nullptr;
    EXPECT_EQ(system->playSound(sound::kChannelFree, s, paused, &channel), sound::kOK);
    return channel;
}

std::vector<float> Sine(float frequency, float amplitude, int rate, size_t frames, int channels)
{
    std::vector<float> out(frames * channels);
    // The phase is worked out from i each time, so rounding errors do not build up; every channel
    // of a frame gets the same value.
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out[i * channels + c] =
                amplitude * static_cast<float>(std::sin(2.0 * M_PI * frequency * double(i) / double(rate)));
    return out;
}

// Needs at least one frame, since the first sample is written unconditionally.
std::vector<float> Impulse(size_t frames)
{
    std::vector<float> out(frames, 0.0f);
    out[0] = 1.0f;
    return out;
}

std::vector<float> LeftOf(const Mixed& mixed, size_t begin, size_t end)
{
    // A range past the end is cut short, and a begin at or beyond it gives an empty result.
    end = std::min(end, mixed.Frames());
    std::vector<float> out;
    for (size_t i = begin; i < end; ++i)
        out.push_back(mixed.Left(i));
    return out;
}

// Sums the squared magnitudes of a plain DFT over the bins in [low, high), without the constant
// term. Bins lie rate / n apart: 480 samples at 48000 give 100 Hz steps, so 950 to 1050 holds only
// bin 10. The sum is not normalised: a sine of amplitude 1 on that bin gives about 240 squared,
// 57600, so compare only inputs of equal length.
double BandEnergy(const std::vector<float>& mono, int rate, double low, double high)
{
    const size_t n = mono.size();
    double energy = 0.0;
    for (size_t k = 1; k < n / 2; ++k)
    {
        double frequency = double(k) * rate / double(n);
        if (frequency < low || frequency >= high)
            continue;
        std::complex<double> sum = 0;
        for (size_t i = 0; i < n; ++i)
            sum += double(mono[i]) * std::polar(1.0, -2.0 * M_PI * double(k) * double(i) / double(n));
        energy += std::norm(sum);
    }
    return energy;
}

// Counts rising crossings and divides the whole periods between the first and last by their
// distance. Crossings at 10, 110 and 210 at 48000 give 2 * 48000 / 200 = 480 Hz. Fewer than two
// crossings span no period and give 0.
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
    if (crossings < 2)
        return 0.0;
    return double(crossings - 1) * rate / double(last - first);
}

namespace
{
struct MemoryFile
{
    std::vector<uint8_t> bytes;
    sf_count_t position = 0;
};
sf_count_t Length(void* user)
{
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size());
}
sf_count_t Seek(sf_count_t offset, int whence, void* user)
{
    MemoryFile* file = static_cast<MemoryFile*>(user);
    // Any other whence counts from the start. With 100 bytes, an offset of -4 from the end lands
    // on 96.
    sf_count_t base = whence == SEEK_CUR ? file->position : whence == SEEK_END ? Length(user) : 0;
    file->position = base + offset;
    return file->position;
}
sf_count_t Read(void* ptr, sf_count_t count, void* user)
{
    MemoryFile* file = static_cast<MemoryFile*>(user);
    // A position past the end would make the count negative, and huge once cast to size_t, so it
    // is held at 0.
    sf_count_t n = std::max<sf_count_t>(0, std::min(count, Length(user) - file->position));
    std::memcpy(ptr, file->bytes.data() + file->position, static_cast<size_t>(n));
    file->position += n;
    return n;
}
sf_count_t Write(const void* ptr, sf_count_t count, void* user)
{
    MemoryFile* file = static_cast<MemoryFile*>(user);
    size_t end = static_cast<size_t>(file->position + count);
    // Grows only when the write runs past the end, so going back to rewrite a header keeps the
    // audio behind it.
    if (file->bytes.size() < end)
        file->bytes.resize(end);
    std::memcpy(file->bytes.data() + file->position, ptr, static_cast<size_t>(count));
    file->position += count;
    return count;
}
sf_count_t Tell(void* user)
{
    return static_cast<MemoryFile*>(user)->position;
}

std::vector<uint8_t> Encode(const std::vector<float>& mono, int rate, int format)
{
    MemoryFile file;
    SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = format;
    SNDFILE* out = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    EXPECT_NE(out, nullptr) << sf_strerror(nullptr);
    if (!out)
        return {};
    sf_writef_float(out, mono.data(), static_cast<sf_count_t>(mono.size()));
    // Closing completes the header through the callbacks, so bytes are taken only afterwards, and
    // file must outlive the handle.
    sf_close(out);
    return file.bytes;
}
}  // namespace

std::vector<uint8_t> MakeWav(const std::vector<float>& mono, int rate)
{
    return Encode(mono, rate, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
}

std::vector<uint8_t> MakeMp3(const std::vector<float>& mono, int rate)
{
    return Encode(mono, rate, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
}

std::vector<uint8_t> MakeMod()
{
    // A four-channel module: one 8-bit square-wave sample played at C-3 on
    // row 0, and a pattern break on row 3, so the song lasts four rows.
    std::vector<uint8_t> mod(1084, 0);
    std::memcpy(mod.data(), "tavix test", 10);
    const int sampleWords = 64;
    // The first sample's header follows the 20-byte title. Its length is big-endian and in words,
    // so 64 means 128 bytes.
    uint8_t* header = mod.data() + 20;
    std::memcpy(header, "square", 6);
    header[22] = sampleWords >> 8;
    header[23] = sampleWords & 0xff;
    header[25] = 64;  // volume
    header[29] = 1;   // repeat length in words: no loop
    mod[950] = 1;     // song length
    mod[951] = 127;
    mod[952] = 0;  // order 0: pattern 0
    std::memcpy(mod.data() + 1080, "M.K.", 4);
    // 64 rows of four channels at four bytes each: a row takes 16 bytes, and row 3 starts at 48.
    std::vector<uint8_t> pattern(1024, 0);
    // Row 0, channel 0: sample 1, period 428 (C-3).
    pattern[0] = 0x01;
    // The period's top four bits are the low half of the byte before: 0x1ac is 428. The next
    // byte's high half holds the sample number's low bits.
    pattern[1] = 0xac;
    pattern[2] = 0x10;
    // Row 3, channel 0: pattern break.
    pattern[3 * 16 + 2] = 0x0d;
    mod.insert(mod.end(), pattern.begin(), pattern.end());
    // Samples are signed, so the wave swings between -96 and 96, eight samples each, with a period
    // of 16.
    for (int i = 0; i < sampleWords * 2; ++i)
        mod.push_back(static_cast<uint8_t>((i / 8) % 2 ? 0x60 : 0xa0));
    return mod;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}
}  // namespace soundtest
