// The sound layer: opening data into kit sounds, loading in the background,
// pending and deferred plays, sibling instances, disposal and release, the
// channels' buffered parameters and their end, the main-thread rule and the
// loop watchdog.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "Foundation/Utilities/HashFunctions.h"
#include "Kits/Sound/SoundInternal.h"
#include "Kits/Sound/Tests/SoundFixtures.h"
#include "Kits/Sound/Tests/SoundTestKit.h"
#include "Runtime/Audio/Tests/AudioTestSupport.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Testing/LogCapture.h"

using namespace audiotest;

namespace
{
// With these flags GetHandle returns a sound that is already loaded; kNonBlocking below lets it
// return while the loader thread is still opening the data.
constexpr uint32_t kSample = sound::kModeCreateSample | sound::kModeLoopOff | sound::kMode2D;
constexpr uint32_t kNonBlocking = kSample | sound::kModeNonBlocking;

class SoundLayer : public StartedAudioTest
{
protected:
    // A WAV file of `frames` frames at `level` on one channel.
    StreamedResource WavFile(const char* name, size_t frames, float level = 0.5f)
    {
        return WriteWavResource(folder / name, frames, level);
    }
};

TEST_F(SoundLayer, UserDataTagsAreTheChecksumsOfTheTypeTexts)
{
    // The checksum covers the characters without the terminating zero. The text spells out the
    // function's signature and the type, so renaming either one changes the expected tag.
    auto crc = [](const char* text)
    { return CRC32Done(CRC32Feed(CRC32Begin(), text, std::strlen(text))); };
    EXPECT_EQ(SoundUserDataGeneric::Tag<SoundHandle::Instance>(),
              crc("static const char *SoundUserDataGeneric::GetUserDataString() [T = "
                  "SoundHandle::Instance]"));
    EXPECT_EQ(SoundUserDataGeneric::Tag<SoundChannelInstance>(),
              crc("static const char *SoundUserDataGeneric::GetUserDataString() [T = "
                  "SoundChannelInstance]"));
    // Distinct tags are what lets OwnerOf tell a sound's user data from a channel's.
    EXPECT_NE(SoundUserDataGeneric::Tag<SoundHandle::Instance>(),
              SoundUserDataGeneric::Tag<SoundChannelInstance>());
}

TEST_F(SoundLayer, AContainerWithoutSubSoundsPlaysItselfAfterOnePoll)
{
    StreamedResource resource = WavFile("tone.wav", 4800);
    SoundHandle handle = sounds->GetHandle(resource, 0, kNonBlocking, 0, {}, false);
    SoundHandle::Instance* instance = handle.Get();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->m_LoadState, SoundHandle::kLoadStateLoading);
    int open = sound::kOpenStateLoading;
    // Polls the kit sound directly instead of calling sounds->Update(), so the instance stays in
    // the loading state until the single UpdateLoadState call below. The bound of 2000 rounds
    // keeps a stuck load from hanging the test.
    for (int i = 0; i < 2000 && open == sound::kOpenStateLoading; ++i)
    {
        instance->m_FSB->getOpenState(&open);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(open, sound::kOpenStateReady);
    instance->UpdateLoadState();
    EXPECT_EQ(instance->m_LoadState, SoundHandle::kLoadStateLoaded);
    // With no sub-sounds inside, the opened container itself becomes the playable sound: m_FSB is
    // given up and m_Sound is set.
    EXPECT_EQ(instance->m_FSB, nullptr);
    ASSERT_NE(instance->m_Sound, nullptr);
    void* userData = nullptr;
    instance->m_Sound->getUserData(&userData);
    EXPECT_EQ(SoundUserDataGeneric::OwnerOf<SoundHandle::Instance>(userData), instance);
    // Asking for the wrong owner type yields null rather than a miscast pointer.
    EXPECT_EQ(SoundUserDataGeneric::OwnerOf<SoundChannelInstance>(userData), nullptr);
}

TEST_F(SoundLayer, BlockingDataIsReopenedWithoutTheContainerHintAndShared)
{
    StreamedResource resource = WavFile("tone.wav", 4800);
    CallRecorder calls;
    SoundHandle first = sounds->GetHandle(resource, 0, kSample, kSoundHandleShared, {}, false);
    // One handle costs two createSound calls: the first open, then the reopening without the
    // container hint.
    EXPECT_EQ(calls.Count("System::createSound"), 2);
    EXPECT_EQ(SoundHandleAPI::GetLoadState(first), SoundHandle::kLoadStateLoaded);
    SoundHandle again = sounds->GetHandle(resource, 0, kSample, kSoundHandleShared, {}, false);
    EXPECT_EQ(again.Get(), first.Get());
    // The last argument forces a new instance even though a shared one exists. The loaded count is
    // therefore 2: `first` and `forced`, while `again` adds nothing.
    SoundHandle forced = sounds->GetHandle(resource, 0, kSample, kSoundHandleShared, {}, true);
    EXPECT_NE(forced.Get(), first.Get());
    EXPECT_EQ(sounds->GetLoadedCount(), 2u);

    // Only the path differs from the good resource, so the failure comes from the absent file. It
    // yields an invalid handle and leaves the loaded count at 2.
    StreamedResource missing = resource;
    missing.m_Source = (folder / "missing.wav").c_str();
    TestLog::ExpectError("Error: Cannot create FMOD::Sound instance for resource " +
                         std::string(missing.m_Source.c_str()) + ", (" +
                         sound::ErrorText(sound::kErrFileNotFound) + ")");
    EXPECT_FALSE(sounds->GetHandle(missing, 0, kSample, 0, {}, false).IsValid());
    EXPECT_EQ(sounds->GetLoadedCount(), 2u);
}

TEST_F(SoundLayer, ANonBlockingSoundsChannelStartsInTheUpdateWhereItLoads)
{
    StreamedResource resource = WavFile("tone.wav", 4800);
    SoundHandle handle = sounds->GetHandle(resource, 0, kNonBlocking, 0, {}, false);
    SoundChannel channel = handle.CreateChannel(false);
    ASSERT_TRUE(channel.IsValid());
    // A play requested during loading gives a valid channel at once, but with no kit channel
    // behind it yet.
    EXPECT_TRUE(channel->IsPending());
    EXPECT_EQ(channel->GetFMODChannel(), nullptr);
    for (int i = 0;
         i < 2000 && SoundHandleAPI::GetLoadState(handle) != SoundHandle::kLoadStateLoaded; ++i)
    {
        sounds->Update();
        bool loaded = SoundHandleAPI::GetLoadState(handle) == SoundHandle::kLoadStateLoaded;
        // Checked after each update: the kit channel must exist exactly when the sound is loaded,
        // so a start that came one update late would fail here.
        EXPECT_EQ(channel->GetFMODChannel() != nullptr, loaded);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Also catches the case where the loop ran out of rounds before the sound had loaded.
    ASSERT_NE(channel->GetFMODChannel(), nullptr);
    EXPECT_FALSE(channel->IsPending());
    EXPECT_TRUE(channel->isPlaying());
    EXPECT_EQ(sounds->GetLoadingCount(), 0u);
}

TEST_F(SoundLayer, AOneChannelSoundPlaysTwiceThroughTwoSiblingsThatUnloadTogether)
{
    StreamedResource resource = WavFile("tone.wav", 48000);
    SoundHandle handle = sounds->GetHandle(resource, 0, kSample, kSoundHandleOneChannel, {}, false);
    SoundHandle::Instance* first = handle.Get();
    SoundChannel a = handle.CreateChannel(false);
    SoundChannel b = handle.CreateChannel(false);
    ASSERT_TRUE(a.IsValid() && b.IsValid());
    // The first play occupies the only channel of `first`, so the second play needs another
    // instance, and the handle now points to that one.
    SoundHandle::Instance* second = handle.Get();
    ASSERT_NE(second, first);
    // The siblings form a ring, here of two, so each can be reached from the other.
    EXPECT_EQ(first->m_NextSibling, second);
    EXPECT_EQ(second->m_NextSibling, first);
    EXPECT_NE(a->GetFMODChannel(), nullptr);
    EXPECT_NE(b->GetFMODChannel(), nullptr);

    CallRecorder calls;
    // Unloading either sibling takes the whole ring: both channels and the handle turn invalid at
    // once, while the two kit sounds wait in the disposed list until the next Update releases
    // them.
    sounds->DynamicUnload(*second);
    EXPECT_FALSE(a.IsValid());
    EXPECT_FALSE(b.IsValid());
    EXPECT_FALSE(handle.IsValid());
    EXPECT_EQ(sounds->GetDisposedCount(), 2u);
    sounds->Update();
    EXPECT_EQ(sounds->GetDisposedCount(), 0u);
    EXPECT_EQ(calls.Count("Sound::release"), 2);
    TestLog::ExpectError("Error: Trying to play disposed sound!\n");
    // Built on the stack and marked as disposed by hand, since the handles above no longer lead to
    // an instance. The play must be refused with the error expected above.
    SoundHandle::Instance stray({}, kSample, 0);
    stray.m_Disposed = true;
    SoundHandle strayHandle(&stray);
    EXPECT_FALSE(stray.CreateChannel(strayHandle, false).IsValid());
}

TEST_F(SoundLayer, AChannelStoppedBeforeItsSoundLoadedNeverStartsAndLetsItGo)
{
    StreamedResource resource = WavFile("tone.wav", 4800);
    SoundHandle handle = sounds->GetHandle(resource, 0, kNonBlocking, 0, {}, false);
    SoundChannel channel = handle.CreateChannel(false);
    // There is no kit channel to stop yet, so the request is only noted on the instance and takes
    // effect once loading ends.
    channel->Stop();
    EXPECT_TRUE(channel->m_StoppedWhilePending);
    CallRecorder calls;
    UpdateUntilSettled(handle);
    // The recorder was made after the stop, so zero means that the load finished without starting
    // the channel even briefly.
    EXPECT_EQ(calls.Count("System::playSound"), 0);
    EXPECT_FALSE(channel.IsValid());
    // The sound is given up along with its stopped channel, although the test still holds a handle
    // to it.
    EXPECT_FALSE(handle.IsValid());
    EXPECT_EQ(sounds->GetLoadedCount(), 0u);
    sounds->Update();
    EXPECT_EQ(calls.Count("Sound::release"), 1);
    EXPECT_EQ(sounds->GetDisposedCount(), 0u);
}

TEST_F(SoundLayer, DroppingTheLastHandleReleasesTheKitSoundInTheNextUpdate)
{
    StreamedResource resource = WavFile("tone.wav", 4800);
    SoundHandle handle = sounds->GetHandle(resource, 0, kSample, 0, {}, false);
    // Two handles now share one instance. Releasing the first disposes nothing; overwriting the
    // second with an empty handle drops the last reference.
    SoundHandle copy = handle;
    CallRecorder calls;
    handle.Release();
    EXPECT_EQ(sounds->GetDisposedCount(), 0u);
    copy = SoundHandle();
    EXPECT_EQ(sounds->GetDisposedCount(), 1u);
    // Disposal only queues the instance. The kit's release call waits for the next Update.
    EXPECT_EQ(calls.Count("Sound::release"), 0);
    sounds->Update();
    EXPECT_EQ(calls.Count("Sound::release"), 1);
    EXPECT_EQ(sounds->GetDisposedCount(), 0u);
}

TEST_F(SoundLayer, NoFreeChannelWarnsAndABusyStreamDefersThePlay)
{
    StreamedResource resource = WavFile("tone.wav", 4800);
    SoundClipInfo clip;
    clip.instanceID = 77;
    SoundHandle handle = sounds->GetHandle(resource, 0, kSample, 0, clip, false);

    // The three planted results take three paths: no free channel warns and gives no channel, a
    // stream that is not ready warns but keeps the channel pending, and a memory failure logs an
    // error and gives no channel.
    sound::testing::FailCall("System::playSound", sound::kErrNoFreeChannel);
    TestLog::ExpectWarning("Ran out of virtual channels. Sound will not be played.");
    EXPECT_FALSE(handle.CreateChannel(false).IsValid());

    sound::testing::FailCall("System::playSound", sound::kErrNotReady);
    TestLog::ExpectWarning("Streaming system overload -- deferring playback. FMOD Error: " +
                           std::string(sound::ErrorText(sound::kErrNotReady)));
    SoundChannel deferred = handle.CreateChannel(false);
    ASSERT_TRUE(deferred.IsValid());
    EXPECT_TRUE(deferred->IsPending());

    // With the fault gone, the next update retries the deferred play, and the reference handed out
    // earlier becomes the playing channel.
    sound::testing::ClearFailures();
    sounds->Update();
    ASSERT_TRUE(deferred.IsValid());
    EXPECT_FALSE(deferred->IsPending());
    EXPECT_NE(deferred->GetFMODChannel(), nullptr);

    sound::testing::FailCall("System::playSound", sound::kErrMemory);
    TestLog::ExpectError("Sound could not be played. FMOD Error: " +
                         std::string(sound::ErrorText(sound::kErrMemory)));
    EXPECT_FALSE(handle.CreateChannel(false).IsValid());
}

// --- Channels ---

TEST_F(SoundLayer, BufferedValuesReachTheKitInOrderBeforeVolumePitchAndPause)
{
    StreamedResource resource = WavFile("tone.wav", 4800);
    SoundHandle handle = sounds->GetHandle(resource, 0, kNonBlocking, 0, {}, false);
    // The sound is still loading, so the setters below find no kit channel. They answer kOK and
    // store their values in the parameter buffer.
    SoundChannel channel = handle.CreateChannel(true);
    CallRecorder calls;
    EXPECT_EQ(channel->setPan(-0.5f), sound::kOK);
    EXPECT_EQ(channel->setDelay(sound::kDelayDSPClockStart, 0, 96000), sound::kOK);
    EXPECT_EQ(channel->setMute(true), sound::kOK);
    EXPECT_EQ(channel->set3DPanLevel(1.5f), sound::kOK);
    EXPECT_EQ(calls.Take("Channel::"), std::vector<std::string>{});
    // The value is stored as passed, out of range and all. Clamping happens only once a kit
    // channel is attached, as the end of this test shows.
    EXPECT_EQ(channel->GetBuffer().panLevel, 1.5f);
    // Buffered, the level goes to the kit as passed, which refuses it.
    TestLog::ExpectError("Runtime/Audio/sound/SoundChannel(" +
                         std::to_string(SoundChannelInstance::ParameterBuffer::kApplyReportLine) +
                         ") : Error executing channel->set3DPanLevel(panlevel) (" +
                         sound::ErrorText(sound::kErrInvalidParam) + ")");
    UpdateUntilSettled(handle);
    ASSERT_NE(channel->GetFMODChannel(), nullptr);
    // The buffer is flushed in its own fixed order, not the order of the setter calls: pan was set
    // first here but arrives after mute and delay. The refused pan level does not stop the later
    // values. Pause comes last, when everything else is already in place.
    EXPECT_EQ(
        calls.Take("Channel::"),
        (std::vector<std::string>{"Channel::setUserData", "Channel::setCallback",
                                  "Channel::getFrequency", "Channel::setMute", "Channel::setDelay",
                                  "Channel::setPan", "Channel::set3DPanLevel", "Channel::setVolume",
                                  "Channel::setFrequency", "Channel::setPaused"}));
    // Attached, it is clamped.
    channel->set3DPanLevel(1.5f);
    EXPECT_EQ(channel->GetFMODChannel()->data()->panLevel, 1.0f);
    // Start values that differ from the expected ones show that getDelay really writes its
    // results. The start time is a clock split into two words, and 96000 fits in the low one.
    unsigned int high = 1, low = 1;
    EXPECT_EQ(channel->getDelay(sound::kDelayDSPClockStart, &high, &low), sound::kOK);
    EXPECT_EQ(low, 96000u);
}

TEST_F(SoundLayer, APausedChannelIsSilentUntilItsPauseIsPushed)
{
    StreamedResource resource = WavFile("level.wav", 48000, 1.0f);
    SoundHandle handle = sounds->GetHandle(resource, 0, kSample, 0, {}, false);
    SoundChannel channel = handle.CreateChannel(true);
    ASSERT_NE(channel->GetFMODChannel(), nullptr);
    for (float sample : Left(256))
        ASSERT_EQ(sample, 0.0f);
    // Changing the member alone does not reach the kit; UpdatePauseState pushes it to the channel.
    channel->m_Paused = false;
    channel->UpdatePauseState();
    // The last of the 256 samples is checked, so a short volume ramp at the start of the mix would
    // not matter.
    EXPECT_NEAR(Left(256).back(), 1.0f, 1e-4f);
}

TEST_F(SoundLayer, AOneShotPlaysAtSourceVolumeTimesItsScale)
{
    StreamedResource resource = WavFile("level.wav", 48000, 1.0f);
    SoundHandle handle = sounds->GetHandle(resource, 0, kSample, 0, {}, false);
    SoundChannel channel = handle.CreateChannel(true);
    channel->m_SourceVolume = 0.5f;
    // The file's level is 1.0, so a mixed sample shows the gain directly: 0.5 times 0.4 is 0.2.
    channel->m_OneShotVolumeScale = 0.4f;
    channel->m_IsOneShot = true;
    channel->m_Paused = false;
    // Pushes the members set above in one step, volume as well as pause, so the channel becomes
    // audible at the scaled level.
    channel->ApplyBufferedParameters();
    EXPECT_NEAR(Left(128)[100], 0.2f, 1e-4f);
}

TEST_F(SoundLayer, APositionTheStreamRefusedIsAppliedByALaterUpdate)
{
    StreamedResource resource = WavFile("tone.wav", 48000);
    SoundHandle handle = sounds->GetHandle(resource, 0, kSample, 0, {}, false);
    SoundChannel channel = handle.CreateChannel(true);
    sound::testing::FailCall("Channel::setPosition", sound::kErrNotReady);
    // The caller gets kOK although the kit refused: the position stays marked in the buffer to be
    // tried again.
    EXPECT_EQ(channel->SetPositionPCM(1234), sound::kOK);
    EXPECT_TRUE(channel->GetBuffer().Has(SoundChannelInstance::kMarkPositionPCM));
    sounds->Update();
    // An update that is refused as well must keep the mark, or the position would be lost.
    EXPECT_TRUE(channel->GetBuffer().Has(SoundChannelInstance::kMarkPositionPCM));
    sound::testing::ClearFailures();
    sounds->Update();
    EXPECT_FALSE(channel->GetBuffer().Has(SoundChannelInstance::kMarkPositionPCM));
    unsigned int position = 0;
    // The channel is paused and nothing is mixed in this test, so the kit still reports exactly
    // the position that was applied.
    channel->GetFMODChannel()->getPosition(&position, sound::kTimeUnitPCM);
    EXPECT_EQ(position, 1234u);
}

TEST_F(SoundLayer, AfterTheEndEveryReferenceYieldsNothing)
{
    StreamedResource resource = WavFile("short.wav", 64);
    SoundHandle handle = sounds->GetHandle(resource, 0, kSample, 0, {}, false);
    SoundChannel channel = handle.CreateChannel(false);
    SoundChannel copy = channel;
    ASSERT_TRUE(copy.IsValid());
    // The sound has 64 frames, so mixing 1024 runs well past its end. The system update that
    // follows comes before the checks.
    manager->Mix(1024);
    (*manager)->GetFMODSystem()->update();
    // Both references lead to the same instance, so the copy must notice the end too, without
    // being told separately.
    EXPECT_FALSE(channel.IsValid());
    EXPECT_FALSE(copy.IsValid());
    EXPECT_EQ(sounds->GetChannelCount(), 0u);
    // The sound stays: its handle still holds it.
    EXPECT_TRUE(handle.IsValid());

    // Stopping ends a playing channel at once.
    SoundChannel stopped = handle.CreateChannel(false);
    // No mix or update is needed here: the reference is invalid as soon as Stop returns.
    stopped->Stop();
    EXPECT_FALSE(stopped.IsValid());

    // Every setter and query through an ended reference answers "invalid handle".
    const sound::Vector vector{1, 2, 3};
    const sound::ReverbChannelProperties reverb{};
    unsigned int high = 0, low = 0;
    // The calls use the dot, not the arrow: they go to the reference's own methods, which can
    // still answer when no instance is left. The index in a failure message counts from zero in
    // this list, so 7 means setChannelGroup.
    const sound::Result answers[] = {
        channel.set3DAttributes(&vector, &vector),
        channel.set3DConeOrientation(&vector),
        channel.set3DConeSettings(90, 180, 0.5f),
        channel.set3DDopplerLevel(1),
        channel.set3DMinMaxDistance(1, 2),
        channel.set3DPanLevel(1),
        channel.set3DSpread(90),
        channel.setChannelGroup(nullptr),
        channel.setDelay(sound::kDelayDSPClockStart, 0, 1),
        channel.setMute(true),
        channel.setPan(0.5f),
        channel.setPriority(3),
        channel.setReverbProperties(&reverb),
        channel.SetPositionPCM(5),
        channel.SetLoop(true),
        channel.getDelay(sound::kDelayDSPClockStart, &high, &low),
    };
    for (size_t i = 0; i < std::size(answers); ++i)
        EXPECT_EQ(answers[i], sound::kErrInvalidHandle) << i;
    // A live one forwards to its instance.
    SoundChannel live = handle.CreateChannel(true);
    EXPECT_EQ(live.setPan(0.25f), sound::kOK);
    // The buffer records the value even though this channel already has a kit channel.
    EXPECT_EQ(live->GetBuffer().pan, 0.25f);
    EXPECT_EQ(live.setDelay(sound::kDelayDSPClockStart, 0, 77), sound::kOK);
    EXPECT_EQ(live.getDelay(sound::kDelayDSPClockStart, &high, &low), sound::kOK);
    EXPECT_EQ(low, 77u);
    // Created paused, this channel would not reach its end by playing, so it is stopped
    // explicitly.
    live->Stop();
}

// --- The main-thread rule and the watchdog ---

int ToStandardError(ConsoleKind, const char* format, va_list args)
{
    // Death tests match their pattern against the child's standard error, so the console text has
    // to go there.
    std::vfprintf(stderr, format, args);
    return 0;
}

double s_FakeNow = 0;
double FakeClock()
{
    // Each reading is 10 seconds after the one before. Counted from the first reading, the second
    // is 10 seconds later and the third 20, which is past the fifteen-second limit.
    return s_FakeNow += 10.0;
}

using SoundLayerDeathTest = SoundLayer;

TEST_F(SoundLayerDeathTest, AWorkerThreadCallStopsTheProcess)
{
    // The threadsafe style runs the test binary afresh for the child instead of only forking,
    // which matters because a loader thread is already running. The child therefore goes through
    // SetUp and the lines above on its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    StreamedResource resource = WavFile("tone.wav", 4800);
    SoundHandle handle = sounds->GetHandle(resource, 0, kSample, 0, {}, false);
    // The console callback is replaced only in the child, so nothing has to be restored. If Get
    // returned normally, the worker would be joined, the statement would finish and the test would
    // fail.
    EXPECT_DEATH(
        {
            SetConsolePrintCallback(&ToStandardError);
            std::thread worker([&] { handle.Get(); });
            worker.join();
        },
        "Function .*SoundHandle::Get.* may only be called from main thread!");
}

TEST(SoundLoopWatchdogDeathTest, StopsALoopAfterFifteenSeconds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Demands exit code 1, not just any abnormal end. The 42 given to the watchdog is the line
    // number that must appear in its message.
    EXPECT_EXIT(
        {
            SetConsolePrintCallback(&ToStandardError);
            SoundManager::SetWatchdogClock(&FakeClock);
            SoundLoopWatchdog watchdog(42);
            watchdog.Check();
            watchdog.Check();
        },
        ::testing::ExitedWithCode(1), "Stuck in loop at Runtime/Audio/sound/SoundManager line 42");
}

// A process that hands something back as it ends (a fuzz target's child, its
// coverage) still does so when the watchdog stops it.
TEST(SoundLoopWatchdogDeathTest, TheStoppedProcessRunsItsQuickExitHandlers)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Handlers added with at_quick_exit run on std::quick_exit but not on exit or abort, so the
    // text proves which way the process ended. Standard error is unbuffered, so the text gets out
    // without a flush.
    EXPECT_EXIT(
        {
            SoundManager::SetWatchdogClock(&FakeClock);
            std::at_quick_exit([] { std::fputs("handed back\n", stderr); });
            SoundLoopWatchdog watchdog(42);
            watchdog.Check();
            watchdog.Check();
        },
        ::testing::ExitedWithCode(1), "handed back");
}
}  // namespace
