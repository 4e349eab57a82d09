// The mixer on the memory output: gains, the pan law, resampling, delays on
// the clock, voices by priority and where callbacks run.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "Kits/Sound/Tests/SoundTestKit.h"

using namespace soundtest;

namespace
{
// Drives the mixer frame by frame: on the memory output the clock moves by the frames a test asks
// Mix for, so an expected value can be tied to an exact output frame. The usual path is MakeSound,
// Play with the channel paused, the channel's settings, setPaused(false), then Mix and a look at
// single samples. Setting up while paused lets the first mixed frame already carry the settings.
// The fixture gives each test a fresh system whose clock starts at 0. Callbacks report through
// namespace-level variables, which outlive that system.
class Mixer : public SoundKitTest
{
};

TEST_F(Mixer, VolumeHalvesEverySampleInBothChannels)
{
    std::vector<float> sine = Sine(1000.0f, 0.5f, kRate, 4800);
    sound::Channel* channel = Play(MakeSound(sine, 1, kRate), true);
    ASSERT_EQ(channel->setVolume(0.5f), sound::kOK);
    ASSERT_EQ(channel->setPaused(false), sound::kOK);
    Mixed mixed = Mix(4800);
    // Exact comparison works here because the source has the output's rate, so no interpolation
    // takes place, and halving a float changes only its exponent.
    for (size_t i = 0; i < sine.size(); ++i)
    {
        ASSERT_EQ(mixed.Left(i), sine[i] * 0.5f) << i;
        ASSERT_EQ(mixed.Right(i), sine[i] * 0.5f) << i;
    }
}

// The side the pan moves away from is scaled by 1 - |pan| and the other side stays at full level.
// Pan 0.25 gives left 0.75 and right 1, and the centre leaves both at 1.
TEST_F(Mixer, PanLawOfOneChannelSounds)
{
    const struct
    {
        float pan, left, right;
    } cases[] = {{-1.0f, 1.0f, 0.0f},
                 {1.0f, 0.0f, 1.0f},
                 {0.0f, 1.0f, 1.0f},
                 {-0.5f, 1.0f, 0.5f},
                 {0.25f, 0.75f, 1.0f}};
    // The constant level is 0.5, so pan -0.5 must give 0.5 on the left and 0.25 on the right.
    std::vector<float> ones(256, 0.5f);
    sound::Sound* s = MakeSound(ones, 1, kRate);
    for (const auto& c : cases)
    {
        sound::Channel* channel = Play(s, true);
        channel->setPan(c.pan);
        channel->setPaused(false);
        Mixed mixed = Mix(256);
        EXPECT_FLOAT_EQ(mixed.Left(100), 0.5f * c.left) << c.pan;
        EXPECT_FLOAT_EQ(mixed.Right(100), 0.5f * c.right) << c.pan;
        // Ends this case's channel so that it can't add to the next case's mix.
        channel->stop();
    }
}

TEST_F(Mixer, A44100SourceKeepsItsPitch)
{
    Play(MakeSound(Sine(1000.0f, 0.5f, 44100, 44100), 1, 44100));
    // Half a second of output uses 22050 of the 44100 source frames, so the end of the sound isn't
    // reached. Played without rate conversion, the tone would measure about 1088 Hz, far outside
    // the tolerance of 2 Hz.
    Mixed mixed = Mix(24000);
    std::vector<float> left = LeftOf(mixed, 0, 24000);
    EXPECT_NEAR(ZeroCrossingFrequency(left, kRate), 1000.0, 2.0);
    // Linear interpolation keeps the level within a small tolerance.
    float peak = 0;
    for (float v : left)
        peak = std::max(peak, std::fabs(v));
    EXPECT_NEAR(peak, 0.5f, 0.01f);
}

TEST_F(Mixer, FrequencyResamples)
{
    sound::Channel* channel = Play(MakeSound(Sine(1000.0f, 0.5f, kRate, kRate), 1, kRate), true);
    // Each output frame now advances 1.5 source frames. The 9600 mixed frames use 14400 of the
    // 48000 in the sound, and 1000 Hz is heard as 1500 Hz.
    channel->setFrequency(kRate * 1.5f);
    channel->setPaused(false);
    EXPECT_NEAR(ZeroCrossingFrequency(LeftOf(Mix(9600)), kRate), 1500.0, 3.0);
}

TEST_F(Mixer, ClockCountsMixedFrames)
{
    EXPECT_EQ(Clock(), 0u);
    // Uneven sizes, one of them a single frame, show that the clock counts the frames asked for
    // and doesn't round to blocks: 1000 + 1 + 4096 = 5097.
    Mix(1000);
    Mix(1);
    Mix(4096);
    EXPECT_EQ(Clock(), 5097u);
}

TEST_F(Mixer, StartDelayMakesItsFrameTheFirstSound)
{
    sound::Channel* channel = Play(MakeSound(std::vector<float>(kRate, 0.25f), 1, kRate), true);
    // The delay is a clock time given as a high and a low word. The clock of the new system is 0,
    // so clock time 24000 is also index 24000 of the mix.
    ASSERT_EQ(channel->setDelay(sound::kDelayDSPClockStart, 0, 24000), sound::kOK);
    channel->setPaused(false);
    Mixed mixed = Mix(30000);
    for (size_t i = 0; i < 24000; ++i)
        ASSERT_EQ(mixed.Left(i), 0.0f) << i;
    EXPECT_EQ(mixed.Left(24000), 0.25f);
    EXPECT_EQ(mixed.Left(29999), 0.25f);
}

TEST_F(Mixer, EndAndPauseDelaysTakeEffectOnTheirFrame)
{
    sound::Sound* s = MakeSound(std::vector<float>(kRate, 0.25f), 1, kRate);
    sound::Channel* ending = Play(s, true);
    // The end time is exclusive: frame 3000 is the last to sound and 3001 is already silent.
    ending->setDelay(sound::kDelayDSPClockEnd, 0, 3001);
    ending->setPaused(false);
    Mixed mixed = Mix(5000);
    EXPECT_EQ(mixed.Left(3000), 0.25f);
    EXPECT_EQ(mixed.Left(3001), 0.0f);
    // Starts as the opposite of the expected answer, so a call that left it untouched would fail
    // the test.
    bool playing = true;
    EXPECT_EQ(ending->isPlaying(&playing), sound::kOK);
    EXPECT_FALSE(playing);
    system->update();

    sound::Channel* pausing = Play(s);
    // Delays are absolute clock times. The clock stands at 5000 after the first mix, so the pause
    // falls at 5777, which is index 777 of the next mix.
    pausing->setDelay(sound::kDelayDSPClockPause, 0, static_cast<unsigned int>(Clock() + 777));
    mixed = Mix(1000);
    EXPECT_EQ(mixed.Left(776), 0.25f);
    EXPECT_EQ(mixed.Left(777), 0.0f);
    bool paused = false;
    pausing->getPaused(&paused);
    EXPECT_TRUE(paused);
    unsigned int position = 0;
    pausing->getPosition(&position, sound::kTimeUnitPCM);
    // Frames 0 to 776 were played, so the position rests at 777 although 1000 frames were mixed.
    EXPECT_EQ(position, 777u);
}

std::vector<std::string> s_Ends;
// Notes the channel's name when its end arrives and ignores other callback types. The user data
// must be a C string set before the end, because it's turned into a std::string.
sound::Result RecordEnd(sound::Channel* channel, int type, void*, void*)
{
    void* name = nullptr;
    channel->getUserData(&name);
    if (type == sound::kChannelCallbackEnd)
        s_Ends.push_back(static_cast<const char*>(name));
    return sound::kOK;
}

TEST_F(Mixer, StopEndsAtOnceANaturalEndInTheNextUpdate)
{
    s_Ends.clear();
    sound::Sound* s = MakeSound(std::vector<float>(500, 0.1f), 1, kRate);
    sound::Channel* stopped = Play(s);
    stopped->setUserData(const_cast<char*>("stopped"));
    stopped->setCallback(RecordEnd);
    ASSERT_EQ(stopped->stop(), sound::kOK);
    // stop() runs the callback before it returns, without an update. The old pointer then answers
    // as an invalid handle.
    EXPECT_EQ(s_Ends, std::vector<std::string>{"stopped"});
    EXPECT_EQ(stopped->setVolume(1.0f), sound::kErrInvalidHandle);

    sound::Channel* natural = Play(s);
    natural->setUserData(const_cast<char*>("natural"));
    natural->setCallback(RecordEnd);
    Mix(1000);
    // The 500 frames ran out inside this mix, but the end isn't reported from there: the list
    // still holds only the stopped channel until update() is called.
    EXPECT_EQ(s_Ends.size(), 1u);
    EXPECT_EQ(system->update(), sound::kOK);
    EXPECT_EQ(s_Ends, (std::vector<std::string>{"stopped", "natural"}));
}

// Atomic because a callback writes it on one thread and the test reads it on another. A default id
// means no thread has written yet.
std::atomic<std::thread::id> s_UnitThread;
sound::Result NoteThread(sound::DSPState*, float*, float*, unsigned int, int, int)
{
    s_UnitThread = std::this_thread::get_id();
    return sound::kOK;
}
std::atomic<std::thread::id> s_ReadThread;
sound::Result ReadSilence(sound::Sound*, void* data, unsigned int length)
{
    s_ReadThread = std::this_thread::get_id();
    std::memset(data, 0, length);
    return sound::kOK;
}

TEST_F(Mixer, UnitAndStreamCallbacksRunOnAnotherThread)
{
    sound::DSPDescription description{};
    std::strcpy(description.name, "thread");
    description.read = NoteThread;
    sound::DSP* unit = nullptr;
    ASSERT_EQ(system->createDSP(&description, &unit), sound::kOK);
    ASSERT_EQ(master->addDSP(unit, nullptr), sound::kOK);
    sound::CreateSoundInfo info{};
    info.size = sizeof(info);
    info.length = 48000 * 2;
    info.numChannels = 1;
    info.defaultFrequency = kRate;
    info.format = sound::kFormatPCM16;
    // Smaller than the 2048 frames mixed below, so the stream has to be refilled after its start.
    info.decodeBufferSize = 1024;
    info.pcmReadCallback = ReadSilence;
    sound::Sound* user = nullptr;
    ASSERT_EQ(
        system->createSound(nullptr, sound::kModeOpenUser | sound::kModeCreateStream, &info, &user),
        sound::kOK);
    Play(user);
    // Forgets reads made while the stream was opened and started, so an id found later comes from
    // a read after this point.
    s_ReadThread = std::thread::id();
    Mix(2048);
    // The first check of each pair proves that the callback ran at all, the second that it ran on
    // a thread other than the test's.
    EXPECT_NE(s_UnitThread.load(), std::thread::id());
    EXPECT_NE(s_UnitThread.load(), std::this_thread::get_id());
    EXPECT_NE(s_ReadThread.load(), std::thread::id());
    EXPECT_NE(s_ReadThread.load(), std::this_thread::get_id());
}

TEST_F(Mixer, RealVoicesGoToTheBestPriorities)
{
    Start(64, 32);
    // 1/64 is exact in binary, so the sum counts the audible voices: 32 of them give 0.5, while 33
    // would give 0.515625.
    sound::Sound* s = MakeSound(std::vector<float>(4800, 1.0f / 64), 1, kRate);
    std::vector<sound::Channel*> channels;
    // The first 32 channels get priorities 1 to 32 and the last gets 0. Lower numbers win, so the
    // newest channel must take the real voice of channels[31].
    for (int i = 0; i < 33; ++i)
    {
        sound::Channel* channel = Play(s, true);
        // Priorities 1..33, the last one best.
        channel->setPriority(i == 32 ? 0 : i + 1);
        channel->setPaused(false);
        channels.push_back(channel);
    }
    Mixed mixed = Mix(100);
    EXPECT_FLOAT_EQ(mixed.Left(50), 32.0f / 64);
    bool isVirtual = false;
    channels[31]->isVirtual(&isVirtual);
    EXPECT_TRUE(isVirtual);  // priority 32: the worst
    channels[32]->isVirtual(&isVirtual);
    EXPECT_FALSE(isVirtual);
    // The silent voice still advanced.
    unsigned int position = 0;
    channels[31]->getPosition(&position, sound::kTimeUnitPCM);
    EXPECT_EQ(position, 100u);
}

TEST_F(Mixer, PlayingBeyondTheVirtualVoicesAnswersNoFreeChannel)
{
    Start(4, 4);
    sound::Sound* s = MakeSound(std::vector<float>(100, 0.1f), 1, kRate);
    for (int i = 0; i < 4; ++i)
        Play(s);
    sound::Channel* channel = nullptr;
    // The four looped calls took every virtual voice. This one calls playSound directly because
    // Play expects success.
    EXPECT_EQ(system->playSound(sound::kChannelFree, s, false, &channel), sound::kErrNoFreeChannel);
}

TEST_F(Mixer, LoopingSoundWrapsAtItsLoopPoints)
{
    std::vector<float> ramp(100);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = float(i) / 100;
    sound::Sound* s = MakeSound(ramp, 1, kRate, sound::kModeCreateSample | sound::kModeLoopNormal);
    // Both loop points are inclusive, so the loop is ten frames long. The first pass starts at
    // frame 0, output 20 returns to frame 10, and output 35 is 10 + (35 - 10) % 10 = 15.
    ASSERT_EQ(s->setLoopPoints(10, sound::kTimeUnitPCM, 19, sound::kTimeUnitPCM), sound::kOK);
    Play(s);
    Mixed mixed = Mix(40);
    EXPECT_EQ(mixed.Left(19), ramp[19]);
    EXPECT_EQ(mixed.Left(20), ramp[10]);
    EXPECT_EQ(mixed.Left(35), ramp[15]);
}

TEST_F(Mixer, AOneFrameLoopRepeatsItsFrameAtAnyRate)
{
    // At 1 Hz the mix never leaves the only frame; at 500000 Hz each output frame steps over more
    // than ten source frames, so the position wraps many times per step.
    for (float frequency : {float(kRate), 30000.0f, 1.0f, 500000.0f})
    {
        sound::Channel* channel = Play(MakeSound(std::vector<float>(1, 0.5f), 1, kRate,
                                                 sound::kModeCreateSample | sound::kModeLoopNormal),
                                       true);
        channel->setFrequency(frequency);
        channel->setPaused(false);
        Mixed mixed = Mix(2048);
        EXPECT_EQ(mixed.Left(2047), 0.5f) << frequency;
        channel->stop();
    }
}

TEST(SoundErrors, EveryCodeHasATextAndBeyondTheTableUnknown)
{
    // The range includes kLastResult itself, so a code added at the end without a text is noticed.
    for (int code = 0; code <= sound::kLastResult; ++code)
        EXPECT_GT(std::strlen(sound::ErrorText(code)), 5u) << code;
    EXPECT_STREQ(sound::ErrorText(96), "Unknown error.");
    EXPECT_STREQ(sound::ErrorText(-1), "Unknown error.");
}
}  // namespace
