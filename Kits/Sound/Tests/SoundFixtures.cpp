// The sound fixtures.

#include "Kits/Sound/Tests/SoundFixtures.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace soundtest
{
// Makes test sounds in memory, either as plain float samples or as the bytes of complete sound
// files. The WAV and MP3 makers share Encode, which lets libsndfile write through callbacks into a
// growing byte vector, while the module is laid out byte by byte. Sines start at phase zero and
// carry the same value in each channel, so a test can compute any sample it expects.
std::vector<float> Sine(float frequency, float amplitude, int rate, size_t frames, int channels)
{
    std::vector<float> out(frames * channels);
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out[i * channels + c] =
                amplitude *
                static_cast<float>(std::sin(2.0 * M_PI * frequency * double(i) / double(rate)));
    return out;
}

// Needs at least one frame, since the first is written without a check.
std::vector<float> Impulse(size_t frames)
{
    std::vector<float> out(frames, 0.0f);
    out[0] = 1.0f;
    return out;
}

namespace
{
// The file that the libsndfile callbacks work on. The position is moved by Seek, Read and Write
// alike, as in a real file.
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
    sf_count_t base = whence == SEEK_CUR ? file->position : whence == SEEK_END ? Length(user) : 0;
    file->position = base + offset;
    return file->position;
}
sf_count_t Read(void* ptr, sf_count_t count, void* user)
{
    MemoryFile* file = static_cast<MemoryFile*>(user);
    // Near the end only the rest is given: with 100 bytes, position 90 and a count of 20 give 10.
    // A negative rest becomes 0.
    sf_count_t n = std::max<sf_count_t>(0, std::min(count, Length(user) - file->position));
    std::memcpy(ptr, file->bytes.data() + file->position, static_cast<size_t>(n));
    file->position += n;
    return n;
}
sf_count_t Write(const void* ptr, sf_count_t count, void* user)
{
    MemoryFile* file = static_cast<MemoryFile*>(user);
    size_t end = static_cast<size_t>(file->position + count);
    // Grows but never shrinks, so going back to rewrite a header keeps the data behind it.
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
    // An empty vector tells the caller that libsndfile refused the format, for example in a build
    // without MP3 support.
    if (!out)
        return {};
    sf_writef_float(out, mono.data(), static_cast<sf_count_t>(mono.size()));
    // Must come before the bytes are returned, as closing writes what is still buffered and
    // completes the header.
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
    // The sample headers follow the 20-byte title, 30 bytes each. Their lengths count two-byte
    // words, high byte first, so 64 words are 128 bytes of sample data.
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
    std::vector<uint8_t> pattern(1024, 0);
    // Row 0, channel 0: sample 1, period 428 (C-3).
    pattern[0] = 0x01;
    // The period's top four bits sit in the byte before: 428 is 0x1ac, split into 0x01 and 0xac.
    pattern[1] = 0xac;
    pattern[2] = 0x10;
    // Row 3, channel 0: pattern break.
    pattern[3 * 16 + 2] = 0x0d;
    mod.insert(mod.end(), pattern.begin(), pattern.end());
    // Signed samples of -96 and +96 swap every 8 bytes, which makes eight full periods. They must
    // follow the pattern data.
    for (int i = 0; i < sampleWords * 2; ++i)
        mod.push_back(static_cast<uint8_t>((i / 8) % 2 ? 0x60 : 0xa0));
    return mod;
}

}  // namespace soundtest
