// Streams: a file still arriving plays what has come and goes on when the rest
// is there; user streams seek through their callback; the SDL output mixes on
// its own thread (SDL's dummy driver here).

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "Kits/Sound/SoundTestSeam.h"
#include "Kits/Sound/Tests/SoundTestKit.h"

using namespace soundtest;

namespace
{
// Tests sounds whose data comes in while they play, and the moments at which ends and device
// changes reach callbacks. The data sources are globals, a partly arrived file and a counting
// generator, which their tests set before opening a stream. Most tests pull the sound through Mix
// and then ask the channel or the callback's record what happened. The last one builds its own
// system on the SDL output and waits for the clock to move by itself.
class Streams : public SoundKitTest
{
};

// A download: the whole size is known from the start, the bytes come later.
struct Download
{
    // The complete file. DownloadOpen reports this size even while only part may be read.
    std::vector<uint8_t> bytes;
    // How many bytes from the front DownloadRead may hand out. It must not exceed the size of
    // bytes.
    size_t arrived = 0;
    // Can lie beyond arrived, since DownloadSeek checks it only against the whole size.
    size_t position = 0;
};
Download s_Download;

sound::Result DownloadOpen(const char*, int, unsigned int* size, void** handle, void**)
{
    *size = static_cast<unsigned int>(s_Download.bytes.size());
    *handle = &s_Download;
    // The handle is the one global object, so each open has to rewind it, and only one stream can
    // use it at a time.
    s_Download.position = 0;
    return sound::kOK;
}
sound::Result DownloadClose(void*, void*)
{
    return sound::kOK;
}
sound::Result DownloadRead(void*, void* buffer, unsigned int size, unsigned int* read, void*)
{
    // The inner min keeps the unsigned subtraction from wrapping when a seek went past the arrived
    // part: arrived 5000 and position 6000 give 0 bytes. With position 4900 and size 400 it gives
    // the remaining 100.
    size_t n = std::min<size_t>(size, s_Download.arrived -
                                          std::min(s_Download.arrived, s_Download.position));
    std::memcpy(buffer, s_Download.bytes.data() + s_Download.position, n);
    s_Download.position += n;
    *read = static_cast<unsigned int>(n);
    // A read that outruns the download and one at the true end return the same code. Only the size
    // given at open tells them apart.
    return n < size ? sound::kErrFileEnd : sound::kOK;
}
sound::Result DownloadSeek(void*, unsigned int position, void*)
{
    // A seek to exactly the end is allowed; the next read then gives 0 bytes.
    if (position > s_Download.bytes.size())
        return sound::kErrFileCouldNotSeek;
    s_Download.position = position;
    return sound::kOK;
}

size_t CountSounding(const Mixed& mixed)
{
    size_t n = 0;
    // A frame that decodes to exactly 0 inside the tone isn't counted, so callers need some
    // tolerance.
    for (size_t i = 0; i < mixed.Frames(); ++i)
        n += mixed.Left(i) != 0.0f ? 1 : 0;
    return n;
}

TEST_F(Streams, AStreamStillArrivingPlaysOnWhenTheRestComes)
{
    s_Download.bytes = MakeMp3(Sine(1000.0f, 0.5f, kRate, kRate), kRate);
    s_Download.arrived = s_Download.bytes.size() / 2;
    sound::CreateSoundInfo info{};
    info.size = sizeof(info);
    info.suggestedSoundType = sound::kSoundTypeMPEG;
    // The number of sample frames in one MPEG-1 layer III frame.
    info.decodeBufferSize = 1152;
    info.userOpen = DownloadOpen;
    info.userClose = DownloadClose;
    info.userRead = DownloadRead;
    info.userSeek = DownloadSeek;
    sound::Sound* s = nullptr;
    ASSERT_EQ(system->createSound("download", sound::kModeCreateStream, &info, &s), sound::kOK);
    sound::Channel* channel = Play(s);
    Mixed early = Mix(kRate);
    size_t first = CountSounding(early);
    // Half the bytes should give about half a second. The bounds of 4800 and 43200 frames leave
    // room for decoding and buffering.
    EXPECT_GT(first, size_t(kRate / 10));
    EXPECT_LT(first, size_t(kRate * 9 / 10));
    EXPECT_EQ(early.Left(kRate - 1), 0.0f);  // starving, not ended
    bool playing = false;
    channel->isPlaying(&playing);
    EXPECT_TRUE(playing);

    s_Download.arrived = s_Download.bytes.size();
    // Longer than what is left of the tone, so the stream must also reach its end within this mix.
    Mixed rest = Mix(2 * kRate);
    // Both parts together must make up the one-second tone within 960 frames, which shows that
    // nothing long was lost or repeated at the gap.
    EXPECT_NEAR(double(first + CountSounding(rest)), double(kRate), kRate * 0.02);
    channel->isPlaying(&playing);
    EXPECT_FALSE(playing);
}

std::atomic<unsigned int> s_SeekedTo{0};
unsigned int s_Counter = 0;
sound::Result CountingRead(sound::Sound*, void* data, unsigned int length)
{
    float* out = static_cast<float*>(data);
    // The length is in bytes. Each sample holds its own index divided by 65536, a power of two, so
    // the values are exact and show which source frame is heard.
    for (unsigned int i = 0; i < length / sizeof(float); ++i)
        out[i] = float(s_Counter++) / 65536.0f;
    return sound::kOK;
}
sound::Result CountingSeek(sound::Sound*, int, unsigned int position, uint32_t)
{
    // One variable reports the seek to the test, the other makes the next read go on from there.
    // The stream is mono, so frame and sample index are the same.
    s_SeekedTo = position;
    s_Counter = position;
    return sound::kOK;
}

TEST_F(Streams, AUserStreamSeeksThroughItsCallback)
{
    s_Counter = 0;
    sound::CreateSoundInfo info{};
    info.size = sizeof(info);
    info.length = 100000 * sizeof(float);
    info.numChannels = 1;
    info.defaultFrequency = kRate;
    info.format = sound::kFormatPCMFloat;
    // Less than half of the 600 frames mixed below, so the check of frame 599 also covers the
    // joins between refills.
    info.decodeBufferSize = 256;
    info.pcmReadCallback = CountingRead;
    info.pcmSetPositionCallback = CountingSeek;
    sound::Sound* s = nullptr;
    ASSERT_EQ(
        system->createSound(nullptr, sound::kModeOpenUser | sound::kModeCreateStream, &info, &s),
        sound::kOK);
    sound::Channel* channel = Play(s, true);
    // Done while paused, so no frame from the old position is heard. The first mixed frame must be
    // 5000, even if data was decoded before the seek.
    ASSERT_EQ(channel->setPosition(5000, sound::kTimeUnitPCM), sound::kOK);
    EXPECT_EQ(s_SeekedTo.load(), 5000u);
    channel->setPaused(false);
    Mixed mixed = Mix(600);
    EXPECT_EQ(mixed.Left(0), 5000.0f / 65536.0f);
    EXPECT_EQ(mixed.Left(599), 5599.0f / 65536.0f);
}

TEST_F(Streams, ReleasingASoundEndsItsChannelsAtOnce)
{
    int ended = 0;
    // A lambda without captures can become a plain function pointer, and it can reach a static but
    // not the local counter. The static points to that local, so the ends must come before the
    // test returns.
    static int* s_Ended;
    s_Ended = &ended;
    sound::Sound* s = MakeSound(std::vector<float>(1000, 0.1f), 1, kRate);
    for (int i = 0; i < 3; ++i)
        Play(s)->setCallback(
            [](sound::Channel*, int, void*, void*)
            {
                ++*s_Ended;
                return sound::kOK;
            });
    EXPECT_EQ(s->release(), sound::kOK);
    // Checked without an update or a mix in between: release() itself must deliver all three ends.
    EXPECT_EQ(ended, 3);
    EXPECT_EQ(Mix(64).Left(10), 0.0f);
}

TEST_F(Streams, PlayingAStreamAgainEndsItsOlderChannelInTheNextUpdate)
{
    static int s_Ended;
    s_Ended = 0;
    sound::Sound* s =
        MakeSound(std::vector<float>(kRate, 0.25f), 1, kRate, sound::kModeCreateStream);
    sound::Channel* older = Play(s);
    older->setCallback(
        [](sound::Channel*, int, void*, void*)
        {
            ++s_Ended;
            return sound::kOK;
        });
    // Takes the stream over from the older channel, whose end callback is held back until
    // update().
    sound::Channel* newer = Play(s);
    EXPECT_NE(older, newer);
    EXPECT_EQ(s_Ended, 0);
    // Two channels playing together would give 0.5.
    EXPECT_EQ(Mix(100).Left(50), 0.25f);  // one channel plays it
    system->update();
    EXPECT_EQ(s_Ended, 1);
}

std::vector<std::pair<int, std::thread::id>> s_DeviceChanges;
sound::Result NoteDeviceChange(sound::System* system, int type, void*, void*)
{
    int drivers = -1;
    system->getNumDrivers(&drivers);
    // Packs the type and driver count into one number, which stays readable while the count is
    // from 0 to 99. The thread id shows where the callback ran.
    s_DeviceChanges.push_back({type * 100 + drivers, std::this_thread::get_id()});
    return sound::kOK;
}

TEST_F(Streams, ADeviceListChangeReachesTheCallbackInUpdate)
{
    s_DeviceChanges.clear();
    system->setCallback(NoteDeviceChange);
    // With no change in the device list, an update reports nothing.
    system->update();
    EXPECT_TRUE(s_DeviceChanges.empty());
    sound::testing::OverrideDriverCount(2);
    EXPECT_TRUE(s_DeviceChanges.empty());
    // The first update reports the change to 2 drivers, the second finds the same count and stays
    // silent. With the later change to 0, that makes exactly two entries.
    system->update();
    system->update();
    sound::testing::OverrideDriverCount(0);
    system->update();
    sound::testing::OverrideDriverCount(-1);
    ASSERT_EQ(s_DeviceChanges.size(), 2u);
    EXPECT_EQ(s_DeviceChanges[0].first, sound::kSystemCallbackDeviceListChanged * 100 + 2);
    EXPECT_EQ(s_DeviceChanges[1].first, sound::kSystemCallbackDeviceListChanged * 100 + 0);
    EXPECT_EQ(s_DeviceChanges[0].second, std::this_thread::get_id());
}

TEST(SoundOutputs, SDLMixesOnItsOwnThread)
{
    // Has to be set before SDL opens its audio. The dummy driver lets the test run on a machine
    // without a sound device.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    sound::System* system = nullptr;
    ASSERT_EQ(sound::System_Create(&system), sound::kOK);
    ASSERT_EQ(system->setOutput(sound::kOutputSDL), sound::kOK);
    int drivers = -1;
    EXPECT_EQ(system->getNumDrivers(&drivers), sound::kOK);
    EXPECT_GE(drivers, 0);
    ASSERT_EQ(system->init(8, 0, nullptr), sound::kOK);
    unsigned int low = 0;
    // Waits at most 400 * 5 ms, about two seconds, and leaves as soon as the clock moves. Nothing
    // here calls for a mix, so the movement must come from the output's own thread.
    for (int i = 0; i < 400 && low == 0; ++i)
    {
        system->update();
        system->getDSPClock(nullptr, &low);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GT(low, 0u);
    EXPECT_EQ(system->release(), sound::kOK);
    // The environment belongs to the whole process, so the setting would otherwise reach later
    // tests.
    unsetenv("SDL_AUDIODRIVER");
}
}  // namespace
