// Opening sounds: WAV, MPEG and tracker modules, blocking and on the loader
// thread, the sound bank, damaged data, the file and memory hooks, the test seam.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "Kits/Sound/SoundBank.h"
#include "Kits/Sound/SoundTestSeam.h"
#include "Kits/Sound/Tests/SoundTestKit.h"
#include "Runtime/Testing/TestTempDirectory.h"

using namespace soundtest;

namespace
{
// Opens sounds generated in code, mostly straight from memory, and judges them by the result code,
// the open state or the samples the mixer renders. The fixture wraps bytes in a creation info,
// waits for loading to settle and measures how loud a sound plays. File, memory and observer hooks
// are plain functions, so they record into namespace-level containers, which a test clears before
// it relies on them. Tests that need hooks or settings in place before init create and release a
// system of their own.
class Decoders : public SoundKitTest
{
protected:
    // A suggested type of 0 leaves the kit to recognise the format from the bytes. Callers pass
    // temporaries only for blocking sample opens, which must not need the data after createSound
    // returns; for streams and non-blocking opens the vector has to outlive the sound.
    sound::Result Open(const std::vector<uint8_t>& bytes, uint32_t mode, int suggested,
                       sound::Sound** s)
    {
        sound::CreateSoundInfo info{};
        info.size = sizeof(info);
        info.length = static_cast<unsigned int>(bytes.size());
        info.suggestedSoundType = suggested;
        return system->createSound(reinterpret_cast<const char*>(bytes.data()),
                                   mode | sound::kModeOpenMemory, &info, s);
    }
    // Sleeps a millisecond between at most 2000 queries, so a load that never settles ends after
    // some two seconds and returns kOpenStateLoading, which fails the caller's comparison instead
    // of hanging the run.
    int AwaitOpen(sound::Sound* s)
    {
        int state = sound::kOpenStateLoading;
        for (int i = 0;
             i < 2000 && state != sound::kOpenStateReady && state != sound::kOpenStateError; ++i)
        {
            EXPECT_EQ(s->getOpenState(&state), sound::kOK);
            if (state == sound::kOpenStateLoading)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return state;
    }
    // Peak of the left channel over `frames` frames of the sound played alone.
    float PlayPeak(sound::Sound* s, unsigned int frames)
    {
        Play(s);
        Mixed mixed = Mix(frames);
        system->update();
        float peak = 0;
        // Goes over every interleaved sample, left and right alike.
        for (float v : mixed.samples)
            peak = std::max(peak, std::fabs(v));
        return peak;
    }
};

// A row holds a function and not the bytes, so encoding happens inside the running test and not
// during static initialization. The type and channel count are what getFormat must report.
struct Fixture
{
    const char* name;
    std::vector<uint8_t> (*make)();
    int type;
    int channels;
};

// This and the MPEG data below encode the same mono sine, so one expected pitch, level and length
// serve for both.
std::vector<uint8_t> Wav()
{
    return MakeWav(Sine(1000.0f, 0.5f, kRate, 24000), kRate);
}
std::vector<uint8_t> Mp3()
{
    return MakeMp3(Sine(1000.0f, 0.5f, kRate, 24000), kRate);
}

// The opening test and the damaged-data test both walk this table, so a new row is covered by
// both. Its data must be at least 40 bytes long, because the latter cuts out that many.
const Fixture kFixtures[] = {
    {"wav", Wav, sound::kSoundTypeWAV, 1},
    {"mp3", Mp3, sound::kSoundTypeMPEG, 1},
    {"mod", MakeMod, sound::kSoundTypeMOD, 2},
};

TEST_F(Decoders, EachFormatOpensBlockingAndOnTheLoaderThread)
{
    for (const Fixture& f : kFixtures)
    {
        std::vector<uint8_t> bytes = f.make();
        ASSERT_FALSE(bytes.empty()) << f.name;
        // The casts give the list a single element type; without them the enum values and 0u would
        // not deduce to one initializer list.
        for (uint32_t extra :
             {0u, uint32_t(sound::kModeNonBlocking), uint32_t(sound::kModeCreateStream)})
        {
            SCOPED_TRACE(std::string(f.name) + " mode " + std::to_string(extra));
            sound::Sound* s = nullptr;
            // The stream case carries both creation bits, 0x100 | 0x80 = 0x180, and has to open
            // all the same.
            ASSERT_EQ(Open(bytes, sound::kModeCreateSample | extra, 0, &s), sound::kOK);
            ASSERT_EQ(AwaitOpen(s), sound::kOpenStateReady);
            int type = 0, channels = 0;
            ASSERT_EQ(s->getFormat(&type, nullptr, &channels, nullptr), sound::kOK);
            EXPECT_EQ(type, f.type);
            EXPECT_EQ(channels, f.channels);
            // The low threshold only shows that something is heard, whatever the format; exact
            // samples are compared in the tests below.
            EXPECT_GT(PlayPeak(s, 12000), 0.05f);
            EXPECT_EQ(s->release(), sound::kOK);
        }
    }
}

TEST_F(Decoders, WavAndMpegDecodeToTheirSamples)
{
    sound::Sound* wav = nullptr;
    ASSERT_EQ(Open(Wav(), sound::kModeCreateSample, sound::kSoundTypeWAV, &wav), sound::kOK);
    unsigned int length = 0;
    wav->getLength(&length, sound::kTimeUnitPCM);
    EXPECT_EQ(length, 24000u);
    Play(wav);
    std::vector<float> left = LeftOf(Mix(24000));
    std::vector<float> sine = Sine(1000.0f, 0.5f, kRate, 24000);
    // 1/32768 is one step of 16-bit audio, the rounding allowed between the sine and its stored
    // form; the extra 1e-6 covers float arithmetic.
    for (size_t i = 0; i < left.size(); ++i)
        ASSERT_NEAR(left[i], sine[i], 1.0f / 32768 + 1e-6f) << i;
    system->update();

    sound::Sound* mp3 = nullptr;
    ASSERT_EQ(Open(Mp3(), sound::kModeCreateSample, sound::kSoundTypeMPEG, &mp3), sound::kOK);
    Play(mp3);
    // MPEG is lossy and does not give back the exact samples, so the pitch is compared instead, to
    // within half a percent.
    EXPECT_NEAR(ZeroCrossingFrequency(LeftOf(Mix(24000), 2000, 20000), kRate), 1000.0, 5.0);
}

TEST_F(Decoders, ASoundBankHoldsItsSubSounds)
{
    std::vector<float> first = Sine(500.0f, 0.25f, kRate, 4800);
    sound::SoundBankEntry pcm;
    pcm.type = sound::kSoundTypeRaw;
    pcm.format = sound::kFormatPCMFloat;
    pcm.rate = kRate;
    pcm.channels = 1;
    // Entry data are plain bytes: 4800 floats take 19200 of them, copied as they lie in memory.
    pcm.data.resize(first.size() * sizeof(float));
    std::memcpy(pcm.data.data(), first.data(), pcm.data.size());
    sound::SoundBankEntry mpeg;
    mpeg.type = sound::kSoundTypeMPEG;
    mpeg.rate = kRate;
    mpeg.channels = 1;
    mpeg.data = Mp3();
    std::vector<uint8_t> bank = sound::WriteSoundBank({pcm, mpeg});

    for (uint32_t extra :
         {0u, uint32_t(sound::kModeNonBlocking), uint32_t(sound::kModeCreateStream)})
    {
        sound::Sound* container = nullptr;
        ASSERT_EQ(
            Open(bank, sound::kModeCreateSample | extra, sound::kSoundTypeSoundBank, &container),
            sound::kOK);
        ASSERT_EQ(AwaitOpen(container), sound::kOpenStateReady);
        int count = 0;
        ASSERT_EQ(container->getNumSubSounds(&count), sound::kOK);
        ASSERT_EQ(count, 2);
        sound::Sound *a = nullptr, *b = nullptr;
        ASSERT_EQ(container->getSubSound(0, &a), sound::kOK);
        ASSERT_EQ(container->getSubSound(1, &b), sound::kOK);
        Play(a);
        Mixed mixed = Mix(4800);
        // Equality without a tolerance holds because float samples at the mixer's own rate need
        // neither conversion nor resampling.
        for (size_t i = 0; i < first.size(); ++i)
            ASSERT_EQ(mixed.Left(i), first[i]) << i;
        system->update();
        EXPECT_GT(PlayPeak(b, 12000), 0.1f);
        // The container takes its sub-sounds along.
        EXPECT_EQ(container->release(), sound::kOK);
        // Only 12000 of the second sub-sound's 24000 frames have been mixed, so it was still
        // playing when the container was released. A count of zero therefore shows that the
        // release stopped its channel, not that the sound had run out.
        EXPECT_EQ(system->getChannelsPlaying(&count), sound::kOK);
        EXPECT_EQ(count, 0);
    }
    // Another suggested type, or a bank that is not one, is refused.
    sound::Sound* s = nullptr;
    // The bytes are a valid WAV that opens elsewhere, so the refusal comes from the suggested type
    // alone: it binds the kit and is no mere hint.
    EXPECT_EQ(Open(Wav(), sound::kModeCreateSample, sound::kSoundTypeSoundBank, &s),
              sound::kErrFormat);
    EXPECT_EQ(Open(Wav(), sound::kModeCreateSample, sound::kSoundTypeOggVorbis, &s),
              sound::kErrFormat);
}

TEST_F(Decoders, DamagedDataFailsWithoutACrash)
{
    std::vector<std::vector<uint8_t>> damaged;
    for (const Fixture& f : kFixtures)
    {
        std::vector<uint8_t> bytes = f.make();
        // Forty bytes end inside the header of a WAV (44 bytes in its plain form) and of a MOD
        // (1084 bytes), so the decoders meet a header that breaks off.
        damaged.emplace_back(bytes.begin(), bytes.begin() + 40);
    }
    damaged.push_back(std::vector<uint8_t>(3000, 0x5a));
    std::vector<uint8_t> bank = sound::WriteSoundBank({sound::SoundBankEntry{}});
    bank[24] = 0xff;  // a record past the end
    damaged.push_back(bank);
    for (size_t i = 0; i < damaged.size(); ++i)
    {
        sound::Sound* s = nullptr;
        EXPECT_NE(Open(damaged[i], sound::kModeCreateSample, 0, &s), sound::kOK) << i;
        // Together with the null set above, this catches a failed open that hands out a half-made
        // sound.
        EXPECT_EQ(s, nullptr);
        // A non-blocking open cannot know the outcome yet: it answers kOK and hands out a sound,
        // and the failure appears later as its open state. Such a sound refuses to play but still
        // belongs to the caller, who must release it.
        ASSERT_EQ(Open(damaged[i], sound::kModeCreateSample | sound::kModeNonBlocking, 0, &s),
                  sound::kOK)
            << i;
        EXPECT_EQ(AwaitOpen(s), sound::kOpenStateError) << i;
        sound::Channel* channel = nullptr;
        EXPECT_NE(system->playSound(sound::kChannelFree, s, false, &channel), sound::kOK);
        EXPECT_EQ(s->release(), sound::kOK);
    }
}

TEST_F(Decoders, AWavWithoutFramesFailsTheSameAsASampleAndAsAStream)
{
    const std::vector<uint8_t> empty = MakeWav({}, kRate);
    for (uint32_t mode : {uint32_t(sound::kModeCreateSample), uint32_t(sound::kModeCreateStream)})
    {
        sound::Sound* s = nullptr;
        // The header is sound and only the frames are missing, hence kErrFileEnd and not
        // kErrFormat. A stream has to find this out while opening, not at its first decode.
        EXPECT_EQ(Open(empty, mode, 0, &s), sound::kErrFileEnd) << mode;
        EXPECT_EQ(s, nullptr);
        ASSERT_EQ(Open(empty, mode | sound::kModeNonBlocking, 0, &s), sound::kOK) << mode;
        EXPECT_EQ(AwaitOpen(s), sound::kOpenStateError) << mode;
        EXPECT_EQ(s->release(), sound::kOK);
    }
}

// The file hooks: every file goes through them.
std::vector<std::string> s_Opened;
sound::Result HookOpen(const char* name, int, unsigned int* size, void** handle, void**)
{
    // Noted before the open is tried, so names of files that do not exist are recorded too.
    s_Opened.push_back(name);
    FILE* file = std::fopen(name, "rb");
    if (!file)
        return sound::kErrFileNotFound;
    // Seeking to the end yields the size and leaves the position there, so a reader has to seek
    // before its first read.
    std::fseek(file, 0, SEEK_END);
    *size = static_cast<unsigned int>(std::ftell(file));
    *handle = file;
    return sound::kOK;
}
sound::Result HookClose(void* handle, void*)
{
    return std::fclose(static_cast<FILE*>(handle)) == 0 ? sound::kOK : sound::kErrFileBad;
}
sound::Result HookRead(void* handle, void* buffer, unsigned int size, unsigned int* read, void*)
{
    *read = static_cast<unsigned int>(std::fread(buffer, 1, size, static_cast<FILE*>(handle)));
    // A short read is both data and an end: with 60 bytes left, asking for 100 sets `read` to 60
    // and returns kErrFileEnd. Asking for exactly 60 returns kOK, and only the next read reports
    // the end.
    return *read < size ? sound::kErrFileEnd : sound::kOK;
}
// The position counts from the start of the whole file, so the kit has to add a sound's fileOffset
// itself.
sound::Result HookSeek(void* handle, unsigned int position, void*)
{
    return std::fseek(static_cast<FILE*>(handle), position, SEEK_SET) == 0
               ? sound::kOK
               : sound::kErrFileCouldNotSeek;
}

TEST_F(Decoders, AMixWrittenAsWavReadsBackTheSame)
{
    TestTempDirectory folder;
    Play(MakeSound(Sine(440.0f, 0.5f, kRate, 2000, 2), 2, kRate));
    Mixed mixed = Mix(2000);
    ASSERT_EQ(
        sound::WriteWavFile((folder / "mix.wav").c_str(), mixed.samples.data(), 2000, 2, kRate),
        sound::kOK);
    system->update();
    sound::Sound* back = nullptr;
    ASSERT_EQ(
        system->createSound((folder / "mix.wav").c_str(), sound::kModeCreateSample, nullptr, &back),
        sound::kOK);
    Play(back);
    Mixed again = Mix(2000);
    // Every sample must match: the file holds floats at the mixer's rate and in its two channels,
    // so nothing is rounded on the way out or back.
    EXPECT_EQ(again.samples, mixed.samples);
    // The folder "none" does not exist and libsndfile creates no folders, so the open fails and
    // its own code, 24, comes back.
    EXPECT_EQ(sound::WriteWavFile((folder / "none/mix.wav").c_str(), mixed.samples.data(), 2000, 2,
                                  kRate),
              24);
}

TEST_F(Decoders, FilesGoThroughTheFileHooks)
{
    TestTempDirectory folder;
    // A hundred zero bytes before the WAV imitate a sound packed into a larger resource file. A
    // kit that ignored fileOffset would find zeros where the header should be.
    std::vector<uint8_t> padding(100, 0);
    std::vector<uint8_t> wav = Wav();
    padding.insert(padding.end(), wav.begin(), wav.end());
    WriteFile(folder / "data.res", padding);
    s_Opened.clear();
    ASSERT_EQ(system->setFileSystem(HookOpen, HookClose, HookRead, HookSeek, -1), sound::kOK);
    sound::CreateSoundInfo info{};
    info.size = sizeof(info);
    info.fileOffset = 100;
    info.length = static_cast<unsigned int>(wav.size());
    for (uint32_t mode : {uint32_t(sound::kModeCreateSample), uint32_t(sound::kModeCreateStream)})
    {
        sound::Sound* s = nullptr;
        ASSERT_EQ(system->createSound((folder / "data.res").c_str(), mode, &info, &s), sound::kOK);
        EXPECT_GT(PlayPeak(s, 4800), 0.4f);
        s->release();
    }
    // One open per mode is the least; the kit is free to open a file more than once.
    EXPECT_GE(s_Opened.size(), 2u);
    EXPECT_EQ(s_Opened.front(), folder / "data.res");
    sound::Sound* missing = nullptr;
    // The code that HookOpen returned has to reach the caller of createSound unchanged.
    EXPECT_EQ(system->createSound((folder / "none.wav").c_str(), sound::kModeCreateSample, nullptr,
                                  &missing),
              sound::kErrFileNotFound);
}

// The memory hooks: the types the kit's blocks come with.
std::mutex s_TypesMutex;
std::set<uint32_t> s_Types;
// The blocks not yet freed, with the type each was allocated under; whatever remains after the
// system's release is a leak. The mutex guards this map and the set of types, since the kit has a
// loader thread besides the caller's.
std::map<void*, uint32_t> s_Live;
void* HookAlloc(unsigned int size, uint32_t type, const char*)
{
    void* p = std::malloc(size);
    std::lock_guard<std::mutex> lock(s_TypesMutex);
    s_Types.insert(type);
    s_Live[p] = type;
    return p;
}
void HookFree(void* p, uint32_t type, const char*)
{
    {
        std::lock_guard<std::mutex> lock(s_TypesMutex);
        EXPECT_EQ(s_Live[p], type);
        // The entry goes before the memory does. Once freed, the same address can be handed to
        // another thread and registered again, and a later erase would remove that new entry.
        s_Live.erase(p);
    }
    std::free(p);
}

// Uses no fixture, so that the hooks are installed before the test creates its system and see its
// blocks from first to last.
TEST(SoundMemory, BlocksGoThroughTheHooksWithTheirTypes)
{
    s_Types.clear();
    s_Live.clear();
    ASSERT_EQ(sound::Memory_Initialize(nullptr, 0, HookAlloc, nullptr, HookFree), sound::kOK);
    {
        sound::System* system = nullptr;
        ASSERT_EQ(sound::System_Create(&system), sound::kOK);
        system->setOutput(sound::kOutputMemory);
        ASSERT_EQ(system->init(8, 0, nullptr), sound::kOK);
        std::vector<uint8_t> wav = Wav();
        sound::CreateSoundInfo info{};
        info.size = sizeof(info);
        info.length = static_cast<unsigned int>(wav.size());
        sound::Sound *sample = nullptr, *stream = nullptr;
        ASSERT_EQ(system->createSound(reinterpret_cast<const char*>(wav.data()),
                                      sound::kModeOpenMemory | sound::kModeCreateSample, &info,
                                      &sample),
                  sound::kOK);
        std::vector<uint8_t> raw(4000, 0);
        // The same info now describes headerless data, which cannot tell its own layout: 4000
        // bytes of 16-bit mono make 2000 frames. The sample above and this stream, once mixed,
        // bring out the sample, file, decode and mixing buffer types.
        info.length = static_cast<unsigned int>(raw.size());
        info.numChannels = 1;
        info.defaultFrequency = kRate;
        info.format = sound::kFormatPCM16;
        ASSERT_EQ(system->createSound(reinterpret_cast<const char*>(raw.data()),
                                      sound::kModeOpenMemory | sound::kModeOpenRaw |
                                          sound::kModeCreateStream,
                                      &info, &stream),
                  sound::kOK);
        sound::Channel* channel = nullptr;
        system->playSound(sound::kChannelFree, stream, false, &channel);
        // Room for the 1024 stereo frames requested below.
        std::vector<float> out(2048);
        system->mixToMemory(out.data(), 1024);
        // Neither sound is released first, so the system must free both along with itself for the
        // map of live blocks to end up empty.
        system->release();
    }
    // The default functions return only after the release, because a block from HookAlloc must
    // also go back through HookFree. It also keeps the hooks from later tests in the same process.
    sound::Memory_Initialize(nullptr, 0, nullptr, nullptr, nullptr);
    for (uint32_t type :
         {sound::kMemoryNormal, sound::kMemoryStreamFile, sound::kMemoryStreamDecode,
          sound::kMemorySampleData, sound::kMemoryDSPBuffer})
        EXPECT_EQ(s_Types.count(type), 1u) << type;
    EXPECT_TRUE(s_Live.empty());
}

std::vector<std::string> s_Calls;
void Observe(const char* call, void*)
{
    s_Calls.push_back(call);
}

TEST_F(Decoders, TheSeamSeesEveryCallAndFailsAChosenOne)
{
    s_Calls.clear();
    // Installed only now, so calls made while the fixture was set up are not in the list. The
    // helpers must make exactly one kit call each; a further call in either changes the expected
    // sequence.
    sound::testing::SetCallObserver(Observe, nullptr);
    sound::Sound* s = MakeSound(std::vector<float>(64, 0.1f), 1, kRate);
    sound::Channel* channel = Play(s, true);
    channel->setVolume(0.5f);
    sound::testing::SetCallObserver(nullptr, nullptr);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"System::createSound", "System::playSound",
                                                 "Channel::setVolume"}));

    sound::testing::FailCall("Channel::setPan", sound::kErrInvalidParam);
    EXPECT_EQ(channel->setPan(0.5f), sound::kErrInvalidParam);
    EXPECT_EQ(channel->setVolume(0.5f), sound::kOK);
    // Starts at a value other than the expected one, so a getPan that wrote nothing would be
    // noticed.
    float pan = 1;
    channel->getPan(&pan);
    EXPECT_EQ(pan, 0.0f);  // the failed call did nothing
    // A chosen failure lasts until it is cleared and is not tied to one system, so leaving it
    // would also fail later tests.
    sound::testing::ClearFailures();
    EXPECT_EQ(channel->setPan(0.5f), sound::kOK);
}

TEST(SoundSystem, ConfigurationIsCheckedBeforeInit)
{
    sound::System* system = nullptr;
    ASSERT_EQ(sound::System_Create(&system), sound::kOK);
    EXPECT_EQ(system->setSpeakerMode(sound::kSpeakerModeStereo), sound::kOK);
    EXPECT_EQ(system->setSpeakerMode(5), sound::kErrUnsupported);
    int drivers = -1;
    EXPECT_EQ(system->setOutput(sound::kOutputMemory), sound::kOK);
    EXPECT_EQ(system->getNumDrivers(&drivers), sound::kOK);
    EXPECT_EQ(drivers, 1);
    // The refused init must leave the system as it was: the next line starts the same object
    // without the profiler.
    EXPECT_EQ(system->init(8, sound::kInitProfiler, nullptr), sound::kErrSocket);
    EXPECT_EQ(system->init(8, 0, nullptr), sound::kOK);
    // The buffer size is fixed while the system runs, and 38 is the refusal. After close the same
    // call is accepted, and the second init must take it up, as the 512 read back shows.
    EXPECT_EQ(system->setDSPBufferSize(512, 4), 38);
    int rate = 0;
    system->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(rate, kRate);
    EXPECT_EQ(system->close(), sound::kOK);
    EXPECT_EQ(system->setDSPBufferSize(512, 4), sound::kOK);
    EXPECT_EQ(system->init(8, 0, nullptr), sound::kOK);
    unsigned int length = 0;
    system->getDSPBufferSize(&length, nullptr);
    EXPECT_EQ(length, 512u);
    EXPECT_EQ(system->release(), sound::kOK);
}
}  // namespace

namespace
{
// An ID3v2.3 tag of `size` bytes in all: its header and padding.
std::vector<uint8_t> Id3Tag(uint32_t size)
{
    // The size field of a tag leaves out its 10-byte header, so `size` must be at least 10 or the
    // subtraction wraps.
    const uint32_t body = size - 10;
    // The size is written seven bits to a byte, highest first, with the top bit clear. For a tag
    // of 940 * 1024 = 962560 bytes the body is 962550, stored as 0, 58, 95, 118: 58 * 16384 + 95 *
    // 128 + 118.
    std::vector<uint8_t> tag = {'I',
                                'D',
                                '3',
                                3,
                                0,
                                0,
                                uint8_t(body >> 21 & 0x7f),
                                uint8_t(body >> 14 & 0x7f),
                                uint8_t(body >> 7 & 0x7f),
                                uint8_t(body & 0x7f)};
    tag.resize(size, 0);
    return tag;
}

// The sound's first `frames` frames as the mixer plays it alone.

// Most music files start with a tag larger than the search for the first frame
// (cover art): the tag is skipped by its size, whatever the open.
TEST_F(Decoders, AnMpegStreamBehindALargeID3TagDecodesAsWithoutIt)
{
    const std::vector<uint8_t> plain = Mp3();
    std::vector<uint8_t> tagged = Id3Tag(940 * 1024);
    tagged.insert(tagged.end(), plain.begin(), plain.end());
    for (uint32_t mode : {uint32_t(sound::kModeCreateSample), uint32_t(sound::kModeCreateStream)})
    {
        SCOPED_TRACE(mode);
        std::vector<float> played[2];
        for (int i = 0; i < 2; ++i)
        {
            sound::Sound* s = nullptr;
            ASSERT_EQ(Open(i == 0 ? plain : tagged, mode | sound::kModeLoopOff, 0, &s), sound::kOK);
            Play(s);
            // 2000 frames more than the sound has, so with looping off the comparison also covers
            // where it ends.
            played[i] = Mix(26000).samples;
            system->update();
            EXPECT_EQ(s->release(), sound::kOK);
        }
        EXPECT_EQ(played[1], played[0]);
        // Two silent mixes would be equal as well; this makes sure that the sine was heard.
        EXPECT_GT(*std::max_element(played[0].begin(), played[0].end()), 0.4f);
    }
}

TEST_F(Decoders, DecodedLengthsAreTheSoundsOwn)
{
    // The module lasts four rows of six ticks at 125 beats a minute: 24 ticks
    // of 48000 * 2.5 / 125 frames, with no silence padded after its end.
    sound::Sound* module = nullptr;
    ASSERT_EQ(Open(MakeMod(), sound::kModeCreateSample, 0, &module), sound::kOK);
    unsigned int length = 0;
    module->getLength(&length, sound::kTimeUnitPCM);
    // 23040 frames, just under half a second.
    EXPECT_EQ(length, 24u * 960u);
    EXPECT_EQ(module->release(), sound::kOK);

    // A stream whose rate changes ends at the change, as libsndfile reads it.
    std::vector<uint8_t> changing = Mp3();
    // Half a second more at another rate; reading on into it would make the length exceed 24000.
    const std::vector<uint8_t> slower = MakeMp3(Sine(1000.0f, 0.5f, 44100, 22050), 44100);
    changing.insert(changing.end(), slower.begin(), slower.end());
    sound::Sound* mp3 = nullptr;
    ASSERT_EQ(Open(changing, sound::kModeCreateSample, 0, &mp3), sound::kOK);
    mp3->getLength(&length, sound::kTimeUnitPCM);
    // MPEG-1 frames hold 1152 samples, and 24000 is no multiple of that: 21 frames already make
    // 24192. The exact length shows that the encoder's padding is not counted.
    EXPECT_EQ(length, 24000u);
    EXPECT_EQ(mp3->release(), sound::kOK);
}
}  // namespace
