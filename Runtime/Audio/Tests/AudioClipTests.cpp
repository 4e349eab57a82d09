// Audio clips: how their data is opened, loading and unloading on request,
// channels with start delays, restarts of the kit, the legacy queue and the
// script-fed sounds.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/Sound/SoundBank.h"
#include "Kits/Sound/Tests/SoundFixtures.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/Tests/AudioTestSupport.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/ObjectModel/IAudio.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/ModuleRegistration.h"
#include "Runtime/ObjectTypes/ObjectDefines.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Streaming/WWW.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"

using namespace audiotest;

namespace
{
// The fixture shared by the clip tests; the script-fed and download fixtures below derive from it,
// so they use the same Play.
class AudioClips : public StartedAudioTest
{
protected:
    // Plays a clip channel from now.
    SoundChannel Play(AudioClip& clip, uint64_t startTime = 0)
    {
        // The start time is handed over at creation, before the pause is lifted below, so a
        // delayed channel has its delay before it may sound. Zero is the default, for a clip
        // without a delay.
        SoundChannel channel = clip.CreateChannel(true, startTime);
        EXPECT_TRUE(channel.IsValid());
        // EXPECT_TRUE records a failure but goes on, and a fatal ASSERT can't be used in a
        // function that returns a value, so this check keeps an invalid channel from being
        // dereferenced.
        if (channel.IsValid())
        {
            channel->m_Paused = false;
            channel->UpdatePauseState();
        }
        return channel;
    }
};

TEST_F(AudioClips, AClipThatIsNotPreloadedLoadsOnItsFirstRequestOnly)
{
    AudioClip& clip = NewClip();
    // The flag has to be cleared before OnAfterLoad, because that call is what opens the data of a
    // preloaded clip.
    clip.m_PreloadAudioData = false;
    clip.OnAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_FALSE(clip.GetSound().IsValid());
    EXPECT_EQ(clip.GetLoadState(), SoundHandle::kLoadStateNone);

    EXPECT_TRUE(clip.RequestAudioData());
    EXPECT_TRUE(clip.IsLoadedOnRequest());
    EXPECT_TRUE(sounds->IsModified(clip));
    EXPECT_EQ(clip.GetLoadState(), SoundHandle::kLoadStateLoaded);
    // The instance is remembered so that the second request can be shown to do nothing: it returns
    // false and the clip still holds this same instance, not a fresh one.
    SoundHandle::Instance* loaded = clip.GetSound().Get();
    EXPECT_FALSE(clip.RequestAudioData());
    EXPECT_EQ(clip.GetSound().Get(), loaded);

    // Unloading undoes all that the request did: the requested mark, the entry among the modified
    // clips and the loaded data. That is why a second unload has nothing to do and returns false.
    EXPECT_TRUE(clip.UnloadAudioData());
    EXPECT_FALSE(clip.IsLoadedOnRequest());
    EXPECT_FALSE(sounds->IsModified(clip));
    EXPECT_EQ(clip.GetLoadState(), SoundHandle::kLoadStateNone);
    EXPECT_FALSE(clip.UnloadAudioData());  // nothing requested any more
}

TEST_F(AudioClips, TheEndOfPlayUnloadsRequestedClipsAndReloadsTheOthers)
{
    AudioClip& requested = NewClip();
    requested.m_PreloadAudioData = false;
    ASSERT_TRUE(requested.RequestAudioData());
    AudioClip& preloaded = NewClip();
    preloaded.OnAfterLoad(kDefaultAwakeFromLoad);
    // A request enters its clip among the modified ones by itself, but a preloaded clip made no
    // request, so it is entered by hand here. OnExitPlayMode then has one clip of either kind to
    // restore, and both must be gone from the set afterwards.
    sounds->RegisterModifiedClip(preloaded);
    // The recorder starts after both clips are loaded, so the createSound calls it counts can only
    // come from OnExitPlayMode.
    CallRecorder calls;
    sounds->OnExitPlayMode();
    EXPECT_GT(calls.Count("System::createSound"), 0);  // the preloaded clip opened again
    EXPECT_EQ(requested.GetLoadState(), SoundHandle::kLoadStateNone);
    EXPECT_FALSE(requested.IsLoadedOnRequest());
    EXPECT_EQ(preloaded.GetLoadState(), SoundHandle::kLoadStateLoaded);
    EXPECT_FALSE(sounds->IsModified(requested));
    EXPECT_FALSE(sounds->IsModified(preloaded));
}

TEST_F(AudioClips, UnloadingRefusesPreloadedClipsAndWarnsForOnesStillLoading)
{
    AudioClip& preloaded = NewClip();
    preloaded.OnAfterLoad(kDefaultAwakeFromLoad);
    // An expected message is announced before the call that logs it. The refusal must leave the
    // preloaded clip loaded, which the state check after it shows.
    TestLog::ExpectError(
        "Currently only clips that are not pre-loaded can be unloaded via UnloadAudioData().");
    EXPECT_FALSE(preloaded.UnloadAudioData());
    EXPECT_EQ(preloaded.GetLoadState(), SoundHandle::kLoadStateLoaded);

    // The clip is made long so that its background load is still running when it is unloaded. The
    // assertion on the loading state stops the test if that doesn't hold, since the warning below
    // depends on it.
    AudioClip& background = NewClip(480000);
    background.m_PreloadAudioData = false;
    background.m_LoadInBackground = true;
    ASSERT_TRUE(background.RequestAudioData());
    ASSERT_EQ(background.GetLoadState(), SoundHandle::kLoadStateLoading);
    TestLog::ExpectWarning(
        "Dynamically unloading a sound that hasn't finished loading yet. If you see this message "
        "a lot, some scripts may be doing too many dynamic load/unload operations which will "
        "negatively affect performance.");
    EXPECT_TRUE(background.UnloadAudioData());
    EXPECT_EQ(background.GetLoadState(), SoundHandle::kLoadStateNone);
    // The clip reports no load at once, but its abandoned sound may still be counted as loading or
    // disposed. Updates are pumped until both counts are zero, and the bound of 2000 rounds keeps
    // a stuck load from hanging the run.
    for (int i = 0; i < 2000 && sounds->GetLoadingCount() + sounds->GetDisposedCount() > 0; ++i)
    {
        sounds->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST_F(AudioClips, LoadTypeChannelsAndCompressionChooseHowTheDataOpens)
{
    constexpr uint32_t kBase = sound::kMode3D | sound::kModeLoopNormal;
    struct Case
    {
        int channels, loadType, compression;
        uint32_t mode;  // 0: nothing is made
        uint32_t flags;
    };
    // Load type 0 opens a sample, 1 a compressed sample and 2 a stream, while 3 opens nothing. The
    // exception is the first row: type 1 with six channels and compression 1 becomes a stream,
    // though six channels with compression 0, or two with compression 1, stay compressed samples.
    // Compression 4 and 5 swap the software bit for the hardware one. The rows that stream are
    // also the ones with the one-channel flag.
    const Case cases[] = {
        {6, 1, 1, kBase | sound::kModeSoftware | sound::kModeCreateStream, kSoundHandleOneChannel},
        {6, 1, 0, kBase | sound::kModeSoftware | sound::kModeCreateCompressedSample, 0},
        {2, 1, 1, kBase | sound::kModeSoftware | sound::kModeCreateCompressedSample, 0},
        {1, 0, 0, kBase | sound::kModeSoftware | sound::kModeCreateSample, 0},
        {1, 2, 0, kBase | sound::kModeSoftware | sound::kModeCreateStream, kSoundHandleOneChannel},
        {1, 0, 4, kBase | sound::kModeHardware | sound::kModeCreateSample, 0},
        {1, 2, 5, kBase | sound::kModeHardware | sound::kModeCreateStream, kSoundHandleOneChannel},
        {1, 3, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        AudioClip& clip = NewClip(4800);
        clip.m_Channels = c.channels;
        clip.m_LoadType = c.loadType;
        clip.m_CompressionFormat = c.compression;
        clip.LoadSound();
        SoundHandle::Instance* instance = clip.GetSound().Get();
        // Zero marks the row for which no instance may exist; the loop moves on here because the
        // checks below read through the pointer.
        if (c.mode == 0)
        {
            EXPECT_EQ(instance, nullptr);
            continue;
        }
        ASSERT_NE(instance, nullptr) << c.channels << " " << c.loadType << " " << c.compression;
        EXPECT_EQ(instance->m_Mode, c.mode)
            << c.channels << " " << c.loadType << " " << c.compression;
        EXPECT_EQ(instance->m_Flags, c.flags)
            << c.channels << " " << c.loadType << " " << c.compression;
    }
}

TEST_F(AudioClips, TrackerModulesOpenAccuratelyAndNeverInTheBackground)
{
    // Compared with the ordinary clips above, a tracker module adds the accurate-time bit. It also
    // gets the one-channel flag although it opens as a compressed sample and not as a stream.
    constexpr uint32_t kTracker =
        sound::kModeAccurateTime | sound::kMode3D | sound::kModeLoopNormal | sound::kModeSoftware;
    AudioClip& clip = NewClip();
    clip.m_Resource = WriteResourceFile(folder / "song.mod", soundtest::MakeMod());
    clip.m_IsTrackerFormat = true;
    clip.m_LoadType = 1;
    clip.LoadSound();
    ASSERT_NE(clip.GetSound().Get(), nullptr);
    EXPECT_EQ(clip.GetSound().Get()->m_Mode, kTracker | sound::kModeCreateCompressedSample);
    EXPECT_EQ(clip.GetSound().Get()->m_Flags, uint32_t(kSoundHandleOneChannel));

    // The same clip is opened again with background loading asked for. The request is reported as
    // an error and then overruled: the state is already loaded when ReloadSound returns, with no
    // update in between.
    clip.m_LoadType = 0;
    clip.m_LoadInBackground = true;
    TestLog::ExpectError(
        "At present background loading of tracked music files is not supported and will therefore "
        "block the system. Consider changing the load type of the AudioClip such that it is loaded "
        "when the scene is initialized.");
    clip.ReloadSound();
    ASSERT_NE(clip.GetSound().Get(), nullptr);
    EXPECT_EQ(clip.GetSound().Get()->m_Mode, kTracker | sound::kModeCreateSample);
    EXPECT_EQ(clip.GetLoadState(), SoundHandle::kLoadStateLoaded);
}

TEST_F(AudioClips, ExtensionsGiveSoundTypesInAnyLetterCase)
{
    struct Case
    {
        const char* extension;
        int type;
        bool supported;
    };
    // The whole extension has to match, apart from letter case: "mp" is no type, and neither is
    // "mp3?x=1", as a query is not cut off. A known type need not be supported: "ogg" has type 14
    // but is refused. "mp2" and "MP3" share type 13.
    const Case cases[] = {
        {"MP3", 13, true}, {"mp2", 13, true},     {"wav", 20, true},  {"It", 10, true},
        {"xm", 21, true},  {"S3M", 17, true},     {"mod", 12, true},  {"ogg", 14, false},
        {"", 0, false},    {"mp3?x=1", 0, false}, {"aiff", 0, false}, {"mp", 0, false},
    };
    InitializeEngineModules();
    // The checks in this loop are EXPECT and not ASSERT, because a fatal failure would return from
    // the test before CleanupEngineModules runs.
    for (const Case& c : cases)
    {
        EXPECT_EQ(AudioClip::GetSoundTypeFromExtension(c.extension), c.type) << c.extension;
        EXPECT_EQ(GetIAudio()->IsSupportedAudioType(c.extension), c.supported) << c.extension;
    }
    CleanupEngineModules();
}

// A bank of one-channel 16-bit sub-sounds, each a constant level.
std::vector<uint8_t> Bank(std::initializer_list<int16_t> levels)
{
    std::vector<sound::SoundBankEntry> entries;
    for (int16_t level : levels)
    {
        // Every entry holds 48000 samples, written low byte first. A level of 16384 is 0x4000 and
        // so becomes the bytes 0x00, 0x40.
        sound::SoundBankEntry entry;
        for (int i = 0; i < 48000; ++i)
            for (uint8_t byte : {uint8_t(level & 0xff), uint8_t(uint16_t(level) >> 8)})
                entry.data.push_back(byte);
        entries.push_back(std::move(entry));
    }
    return sound::WriteSoundBank(entries);
}

TEST_F(AudioClips, AResourceClipPlaysAndPlaysAgainAfterAKitReset)
{
    AudioClip& clip = NewClip();
    clip.m_Resource = WriteResourceFile(folder / "sounds.bank", Bank({8192, 16384}));
    // Index 1 picks the second level, 16384, which is 16384 / 32768 = 0.5 of full scale. The first
    // sub-sound would play at 0.25, so the level heard below also proves which one was opened.
    clip.m_SubsoundIndex = 1;
    clip.OnAfterLoad(kDefaultAwakeFromLoad);
    SoundChannel channel = Play(clip);
    EXPECT_NEAR(Left(256).back(), 0.5f, 1e-3f);

    // Recording starts just before the reset, so the single release counted is that of the clip's
    // old sound.
    CallRecorder calls;
    (*manager)->ResetSoundSystem();
    EXPECT_EQ(calls.Count("Sound::release"), 1);
    // A reset ends the channels made before it, so old handles turn invalid and a new channel is
    // needed. The clip is different: it is loaded again without a call from here.
    EXPECT_FALSE(channel.IsValid());
    ASSERT_EQ(clip.GetLoadState(), SoundHandle::kLoadStateLoaded);
    Play(clip);
    EXPECT_NEAR(Left(256).back(), 0.5f, 1e-3f);

    // A skip bit in the load mode leaves the sound unmade.
    clip.ReleaseSound();
    // The sound was released first, so a valid one after this call could only have been made by
    // OnAfterLoad itself.
    clip.OnAfterLoad(AwakeMode(AudioClip::kSkipSound));
    EXPECT_FALSE(clip.GetSound().IsValid());
}

TEST_F(AudioClips, AStartTimeDelaysTheChannelToThatMixerTick)
{
    AudioClip& clip = NewClip(48000, 0.5f);
    clip.OnAfterLoad(kDefaultAwakeFromLoad);
    // Start times are absolute ticks of the mixer clock, not offsets, hence the current clock plus
    // 1000.
    const uint64_t start = (*manager)->GetDSPClock() + 1000;
    Play(clip, start);
    std::vector<float> left = Left(1100);
    // Rendering begins at the tick read above, so the samples 0 to 999 come before the start and
    // must be exactly zero. The level is then checked at 1050, a little after the start rather
    // than on its edge.
    for (size_t i = 0; i < 1000; ++i)
        ASSERT_EQ(left[i], 0.0f) << i;
    EXPECT_NEAR(left[1050], 0.5f, 1e-3f);
}

TEST_F(AudioClips, TheQueueGivesWholeRequestsOnlyAndNeedsALegacyRecord)
{
    AudioClip& clip = NewClip();
    uint8_t out[8] = {};
    void* buffer = out;
    TestLog::ExpectError(
        "Trying to call bool AudioClip::GetQueuedAudioData(void **, unsigned int) on non-legacy "
        "AudioClip!");
    EXPECT_FALSE(clip.GetQueuedAudioData(&buffer, 4));

    LegacyClipData& legacy = clip.CreateLegacyData();
    // Asking for the record again gives the same one, so callers may use CreateLegacyData without
    // losing what is already queued.
    EXPECT_EQ(&clip.CreateLegacyData(), &legacy);
    for (uint8_t byte : {1, 2, 3, 4, 5})
        legacy.queuedData.push_back(byte);
    // Eight bytes are asked for while five are queued. The request fails as a whole: the queue
    // keeps its five bytes and the output stays untouched. Asking for three then succeeds, takes
    // 1, 2 and 3 from the front and leaves 4 and 5.
    EXPECT_FALSE(clip.GetQueuedAudioData(&buffer, 8));
    EXPECT_EQ(legacy.queuedData.size(), 5u);
    EXPECT_EQ(out[0], 0);
    EXPECT_TRUE(clip.GetQueuedAudioData(&buffer, 3));
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[2], 3);
    ASSERT_EQ(legacy.queuedData.size(), 2u);
    EXPECT_EQ(legacy.queuedData[0], 4);
}

TEST_F(AudioClips, AQueueProducerMakesAStreamThatPlaysTheQueuedSamples)
{
    AudioClip& clip = NewClip();
    LegacyClipData& legacy = clip.CreateLegacyData();
    // The address of a local integer is enough of a producer for this test, which fills the queue
    // itself.
    int producer = 0;
    legacy.queueProducer = &producer;
    legacy.hasSource = true;
    {
        // The queue is filled under the audio data mutex. The inner scope releases it before
        // ReloadSound, so the lock is not held while the sound is opened and played.
        std::lock_guard<std::mutex> lock(GetAudioDataMutex());
        for (int i = 0; i < 22050; ++i)
            for (uint8_t byte : {uint8_t(0x00), uint8_t(0x40)})  // 16384: a half
                legacy.queuedData.push_back(byte);
    }
    ASSERT_TRUE(clip.ReloadSound());
    ASSERT_NE(clip.GetSound().Get()->m_Sound, nullptr);
    void* userData = nullptr;
    // The kit sound carries its clip as user data. The static read and seek callbacks are given
    // only the sound, so this is their way back to the clip.
    clip.GetSound().Get()->m_Sound->getUserData(&userData);
    EXPECT_EQ(userData, &clip);
    Play(clip);
    std::vector<float> left = Left(2048);
    EXPECT_NEAR(left.back(), 0.5f, 1e-3f);
}

// --- Script-fed clips ---

float g_Fill = 0.25f;
// The bound callbacks are plain functions without an object of their own, so the fill level and
// the recorded positions are kept in globals. Tests that depend on them set or clear them first.
std::vector<int32_t> g_Positions;

// The level is read anew at every call, so a change to g_Fill during play shows up in the blocks
// the script fills afterwards.
void FillSamples(System::ArrayOf<float>* data)
{
    for (float& sample : *data)
        sample = g_Fill;
}

// The array is filled with full-scale samples before the throw. Silence in the output therefore
// proves that a failed block is dropped, not that nothing was written.
void FailToFill(System::ArrayOf<float>* data)
{
    for (float& sample : *data)
        sample = 1.0f;
    Throw(New<System::ArgumentException>(System::String::New("no samples")));
}

void RecordPosition(int32_t position)
{
    g_Positions.push_back(position);
}

// Sets up both halves of a script-fed clip: the managed object that holds the delegates, and the
// legacy record through which the native callbacks reach it.
class ScriptFedClips : public AudioClips
{
protected:
    // A one-channel clip whose samples come from the managed clip's reader.
    AudioClip& NewScriptClip(TavixEngine::AudioClip::PcmReaderCallback* reader, bool stream)
    {
        AudioClip& clip = NewClip();
        auto* managed = static_cast<TavixEngine::AudioClip*>(GetOrCreateScriptingObject(&clip));
        EXPECT_NE(managed, nullptr);
        // The delegates are set on the managed clip, while the record below names its Invoke
        // methods with that clip as their target. A read thus goes from the native callback to the
        // managed method and from there to the delegate.
        managed->m_ReaderCallback = reader;
        managed->m_PositionCallback =
            TavixEngine::AudioClip::PcmPositionCallback::Bind<&RecordPosition>();
        LegacyClipData& legacy = clip.CreateLegacyData();
        legacy.userPCM = true;
        legacy.userStream = stream;
        legacy.userSampleCount = 48000;
        // Samples are floats of four bytes, so the 48000 of the clip take 192000 bytes; the block
        // count in the throwing-reader test rests on this.
        legacy.sampleFormat = sound::kFormatPCMFloat;
        legacy.scriptDomain = ScriptingDomainGet();
        legacy.pcmReader = FindOptionalMethod("TavixEngine", "TavixEngine", "AudioClip",
                                              "InvokePcmReaderCallback");
        legacy.pcmReaderTarget = managed;
        legacy.pcmPositionSetter = FindOptionalMethod("TavixEngine", "TavixEngine", "AudioClip",
                                                      "InvokePcmPositionCallback");
        legacy.pcmPositionTarget = managed;
        // The lookup is optional and may find nothing, so a missing reader method is reported here
        // instead of showing up later as unexplained silence.
        EXPECT_NE(legacy.pcmReader, nullptr);
        return clip;
    }
};

TEST_F(ScriptFedClips, AStreamPlaysTheScriptsSamplesAndTellsItSeeks)
{
    g_Fill = 0.25f;
    g_Positions.clear();
    AudioClip& clip =
        NewScriptClip(TavixEngine::AudioClip::PcmReaderCallback::Bind<&FillSamples>(), true);
    ASSERT_TRUE(clip.ReloadSound());
    EXPECT_EQ(clip.GetSound().Get()->m_Mode, 0x4D2u);
    SoundChannel channel = Play(clip);
    EXPECT_NEAR(Left(2048).back(), 0.25f, 1e-4f);
    // The new level is heard only once the samples already buffered have been played, so the next
    // check renders a long stretch and looks at its last sample.
    g_Fill = 0.5f;
    EXPECT_NEAR(Left(48000).back(), 0.5f, 1e-4f);
    // Positions reported up to now are dropped, so that the comparison below sees only the one
    // seek to 480.
    g_Positions.clear();
    channel->SetPositionPCM(480);
    EXPECT_EQ(g_Positions, std::vector<int32_t>{480});
}

TEST_F(ScriptFedClips, AThrowingReaderIsLoggedAndLeavesTheBlock)
{
    AudioClip& clip =
        NewScriptClip(TavixEngine::AudioClip::PcmReaderCallback::Bind<&FailToFill>(), false);
    // A sample reads its whole length in blocks of the reader array.
    const int blocks = (48000 * 4 + 16383) / 16384;
    // The count rounds up: (192000 + 16383) / 16384 gives 12 blocks, the last one partly used. One
    // error is expected per block, so a throw must not end the reading. They are announced before
    // ReloadSound because a clip that isn't a stream reads all its samples while it opens.
    for (int i = 0; i < blocks; ++i)
        TestLog::ExpectError("ArgumentException: no samples");
    ASSERT_TRUE(clip.ReloadSound());
    EXPECT_EQ(clip.GetSound().Get()->m_Mode, 0x552u);
    Play(clip);
    for (float sample : Left(256))
        ASSERT_EQ(sample, 0.0f);
}

TEST_F(ScriptFedClips, WithoutAReaderDelegateTheInvocationDoesNothing)
{
    // This managed clip is fresh and has no delegates. Both invocations must return quietly, and
    // the 3.0 put into the array must survive.
    auto* managed = New<TavixEngine::AudioClip>();
    System::ArrayOf<float>* data = System::ArrayOf<float>::New(4);
    (*data)[0] = 3.0f;
    managed->InvokePcmReaderCallback(data);
    managed->InvokePcmPositionCallback(7);
    EXPECT_EQ((*data)[0], 3.0f);
}

TEST_F(ScriptFedClips, CallbacksRefuseSoundsWithoutAClipOrARecord)
{
    // Without a sound there is no clip to ask, so the callbacks return an error at once and log
    // nothing. The codes differ: end of file for a script read, a failed seek for a position, file
    // not found for pcmread.
    EXPECT_EQ(AudioClip::ScriptPCMReadCallback(nullptr, nullptr, 4), sound::kErrFileEnd);
    EXPECT_EQ(AudioClip::ScriptPCMSetPositionCallback(nullptr, 0, 0, sound::kTimeUnitPCM),
              sound::kErrFileCouldNotSeek);
    EXPECT_EQ(AudioClip::pcmread(nullptr, nullptr, 4), sound::kErrFileNotFound);

    // A sound of the layer whose clip has no record.
    AudioClip& clip = NewClip();
    clip.OnAfterLoad(kDefaultAwakeFromLoad);
    // This sound does lead back to a clip, so the callbacks get one step further than with null
    // and fail on the absent record, this time with a message. The null buffer is harmless as they
    // return before writing.
    sound::Sound* kitSound = clip.GetSound().Get()->m_Sound;
    TestLog::ExpectError(
        "Trying to call static FMOD_RESULT AudioClip::ScriptPCMReadCallback(FMOD_SOUND *, void *, "
        "unsigned int) on non-legacy AudioClip!");
    EXPECT_EQ(AudioClip::ScriptPCMReadCallback(kitSound, nullptr, 4), sound::kErrFileEnd);
    TestLog::ExpectError(
        "Trying to call static FMOD_RESULT AudioClip::ScriptPCMSetPositionCallback(FMOD_SOUND *, "
        "int, unsigned int, FMOD_TIMEUNIT) on non-legacy AudioClip!");
    EXPECT_EQ(AudioClip::ScriptPCMSetPositionCallback(kitSound, 0, 0, sound::kTimeUnitPCM),
              sound::kErrFileCouldNotSeek);
}
// --- Clips fed by downloads ---

// A download whose received bytes and progress the test sets.
class FakeDownload : public WWW
{
public:
    FakeDownload(const char* url, std::vector<uint8_t> bytes)
        : WWW(false, Hash128(), 0), m_Url(url), m_Bytes(std::move(bytes))
    {
    }
    // The pointer gives access to the whole array, but the sizes report only `received`. Readers
    // have to keep within that size, as with a real download that is still arriving.
    const uint8_t* GetData() override { return m_Bytes.data(); }
    const uint8_t* GetReceivedData() override { return m_Bytes.data(); }
    int GetDataSize() override { return received; }
    int GetReceivedSize() override { return received; }
    double GetTimeRemaining() override { return 0; }
    void LockReceivedData() override {}
    void UnlockReceivedData() override {}
    void Cancel() override {}
    float GetDownloadProgress() override { return progress; }
    float GetUploadProgress() override { return 1.0f; }
    EngineString GetUrlText() override { return m_Url.c_str(); }
    // Completion is an exact comparison with 1.0, so a test that wants a finished download has to
    // set precisely that value, as Complete does.
    bool IsFinished() override { return progress == 1.0f; }
    void FinishWebStreamNow() override {}
    int GetKind() override { return kPlainDownload; }
    bool IsTransferComplete() override { return progress == 1.0f; }
    // Everything arrived.
    void Complete()
    {
        // The size is stored before the progress, so a thread that sees the download as finished
        // also sees its full size.
        received = int(m_Bytes.size());
        progress = 1.0f;
    }

    // The kit's stream thread reads them while the test moves them on.
    std::atomic<int> received{0};
    std::atomic<float> progress{0.0f};

private:
    std::string m_Url;
    std::vector<uint8_t> m_Bytes;
};

class DownloadedClips : public AudioClips
{
protected:
    void SetUp() override
    {
        AudioClips::SetUp();
        InitializeEngineModules();
    }
    void TearDown() override
    {
        // The clips go first because they hold references to their downloads. After that the
        // reference each download was made with is given up, and the modules and the base fixture
        // are taken down in the reverse order of SetUp.
        for (AudioClip* clip : m_Made)
            DestroySingleObject(clip);
        for (FakeDownload* download : m_Downloads)
            download->Release();
        CleanupEngineModules();
        AudioClips::TearDown();
    }
    FakeDownload& NewDownload(const char* url, std::vector<uint8_t> bytes = {})
    {
        // The list holds pointers, so the references handed out stay valid when it grows.
        m_Downloads.push_back(TAVIX_NEW(FakeDownload, kMemFile)(url, std::move(bytes)));
        return *m_Downloads.back();
    }
    AudioClip* FromStream(FakeDownload& download, bool streamed, bool compressed = false,
                          int soundType = 0)
    {
        AudioClip* clip =
            GetIAudio()->CreateAudioClipFromStream(&download, streamed, compressed, soundType);
        // Refused requests return null and are not recorded, so TearDown destroys only clips that
        // exist.
        if (clip != nullptr)
            m_Made.push_back(clip);
        return clip;
    }
    static std::vector<uint8_t> Wav(size_t frames, float level)
    {
        return soundtest::MakeWav(std::vector<float>(frames, level), soundtest::kRate);
    }

    std::vector<FakeDownload*> m_Downloads;
    std::vector<AudioClip*> m_Made;
};

TEST_F(DownloadedClips, TheURLsLastComponentGivesTheExtension)
{
    struct Case
    {
        const char* url;
        const char* extension;
    };
    // Only what follows the last slash counts, and in it what follows the last dot. "dir.v2/file"
    // therefore has no extension, and "a.b/c.d?e.f" gives "f". Letter case and query text are kept
    // as they are.
    for (Case c : {Case{"http://host/a.MP3", "MP3"}, Case{"http://host/a.mp3?x=1", "mp3?x=1"},
                   Case{"http://host/a", ""}, Case{"http://host.com/dir.v2/file", ""},
                   Case{"a.b/c.d?e.f", "f"}, Case{"", ""}})
        EXPECT_EQ(AudioClip::GetURLExtension(c.url), c.extension) << c.url;
}

TEST_F(DownloadedClips, URLsWithoutAPlayableTypeMakeNoClip)
{
    struct Case
    {
        const char* url;
        bool streamed;
        int soundType;
        const char* error;
    };
    const char* kTracker =
        "Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully "
        "downloaded before they can play.";
    // A sound type given by the caller wins over the URL: "song.wav" passed as IT is refused as a
    // tracker file. The message for an unsupported type still names the URL's extension, in lower
    // case, so "a.wav" passed as Ogg Vorbis complains about 'wav'.
    const Case cases[] = {
        {"http://host/a", false, 0,
         "Unable to determine the audio type from the URL (http://host/a) . Please specify the "
         "type."},
        {"http://host/a.mp3?x=1", true, 0,
         "Unable to determine the audio type from the URL (http://host/a.mp3?x=1) . Please specify "
         "the type."},
        {"http://host/song.XM", true, 0, kTracker},
        {"http://host/song.wav", true, sound::kSoundTypeIT, kTracker},
        {"http://host/a.ogg", true, 0, "Streaming of 'ogg' on this platform is not supported"},
        {"http://host/a.OGG", false, 0, "Streaming of 'ogg' on this platform is not supported"},
        {"http://host/a.wav", false, sound::kSoundTypeOggVorbis,
         "Streaming of 'wav' on this platform is not supported"},
    };
    for (const Case& c : cases)
    {
        FakeDownload& download = NewDownload(c.url);
        TestLog::ExpectError(c.error);
        EXPECT_EQ(FromStream(download, c.streamed, false, c.soundType), nullptr) << c.url;
        // The count is back at, or still at, the test's own reference, so a refused clip leaves no
        // hold on the download.
        EXPECT_EQ(download.GetRefCount(), 1) << c.url;
        EXPECT_EQ(download.GetAudioClip(), nullptr) << c.url;
    }
    // A tracker module that is downloaded whole is fine.
    FakeDownload& song = NewDownload("http://host/song.xm");
    AudioClip* clip = FromStream(song, false);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetLegacyData()->soundType, sound::kSoundTypeXM);
}

TEST_F(DownloadedClips, ACompleteDownloadPlaysAndTheClipLetsGoOfItWhenDestroyed)
{
    FakeDownload& download = NewDownload("http://host/tone.wav", Wav(48000, 0.5f));
    download.received = 1000;
    download.progress = 0.01f;
    AudioClip* clip = FromStream(download, false);
    ASSERT_NE(clip, nullptr);
    // One reference belongs to the test and one to the clip.
    EXPECT_EQ(download.GetRefCount(), 2);
    EXPECT_EQ(download.GetAudioClip(), clip);
    // Not streamed: nothing opens before the download is complete.
    EXPECT_FALSE(clip->GetSound().IsValid());
    download.Complete();
    // The finished download is not opened by itself here; the reload is what makes the sound.
    ASSERT_TRUE(clip->ReloadSound());
    EXPECT_EQ(clip->GetLoadState(), SoundHandle::kLoadStateLoaded);
    Play(*clip);
    EXPECT_NEAR(Left(256).back(), 0.5f, 1e-3f);

    // The clip is destroyed by hand below, so it has to leave the list first, or TearDown would
    // destroy it a second time.
    m_Made.clear();
    DestroySingleObject(clip);
    EXPECT_EQ(download.GetRefCount(), 1);
    EXPECT_EQ(download.GetAudioClip(), nullptr);
}

TEST_F(DownloadedClips, AStreamedDownloadPlaysWhileItArrives)
{
    FakeDownload& download = NewDownload("http://host/tone.wav", Wav(96000, 0.25f));
    download.received = 60000;
    download.progress = 0.3f;
    AudioClip* clip = FromStream(download, true);
    ASSERT_NE(clip, nullptr);
    // Unlike the clip that is not streamed, this one has its sound as soon as it is made, with
    // only part of the data there.
    ASSERT_TRUE(clip->GetSound().IsValid());
    Play(*clip);
    EXPECT_NEAR(Left(4096).back(), 0.25f, 1e-3f);
    download.Complete();
    // Together with the first 4096 samples this makes 44096 of the tone's 96000 frames, so the
    // level is measured well before its end.
    EXPECT_NEAR(Left(40000).back(), 0.25f, 1e-3f);
}

TEST_F(DownloadedClips, TheFileHooksReadOnlyWhatHasArrived)
{
    std::vector<uint8_t> bytes(400);
    // Each byte holds its own index, modulo 256, so a value read back tells the position it came
    // from.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i);
    FakeDownload& download = NewDownload("http://host/data.wav", bytes);
    char name[32];
    // The hooks receive a file name, so the download travels as its address printed with %p;
    // opening turns it back into the pointer, which is what the handle check below confirms.
    std::snprintf(name, sizeof(name), "%p", static_cast<void*>(&download));
    unsigned int size = 0;
    void* handle = nullptr;
    void* file = nullptr;
    EXPECT_EQ(AudioClip::DownloadFileOpen(nullptr, 0, &size, &handle, &file),
              sound::kErrInvalidParam);
    EXPECT_EQ(AudioClip::DownloadFileOpen(name, 0, &size, &handle, &file), sound::kErrNotReady);

    // Nothing known of the whole yet: the largest size.
    download.received = 100;
    ASSERT_EQ(AudioClip::DownloadFileOpen(name, 0, &size, &handle, &file), sound::kOK);
    EXPECT_EQ(size, 4294967295u);
    EXPECT_EQ(AudioClip::DownloadFileClose(handle, file), sound::kOK);
    // The whole size is estimated from what has arrived: 100 bytes at a progress of 0.25 make 400.
    // With a progress of zero there is nothing to divide by, hence the largest value above.
    download.progress = 0.25f;
    ASSERT_EQ(AudioClip::DownloadFileOpen(name, 0, &size, &handle, &file), sound::kOK);
    EXPECT_EQ(size, 400u);
    EXPECT_EQ(handle, &download);

    uint8_t buffer[64] = {};
    unsigned int got = 0;
    EXPECT_EQ(AudioClip::DownloadFileRead(handle, buffer, 64, &got, file), sound::kOK);
    EXPECT_EQ(got, 64u);
    EXPECT_EQ(buffer[63], 63);
    // After 64 of the 100 received bytes, 36 remain. The read delivers them and still reports the
    // end of the file, so a caller must look at the count too. The last one, buffer[35], is byte
    // 64 + 35 = 99.
    EXPECT_EQ(AudioClip::DownloadFileRead(handle, buffer, 64, &got, file), sound::kErrFileEnd);
    EXPECT_EQ(got, 36u);
    EXPECT_EQ(buffer[35], 99);
    // Position 150 lies inside the estimated 400 bytes but beyond the 100 that have arrived, so
    // the seek is refused.
    EXPECT_EQ(AudioClip::DownloadFileSeek(handle, 150, file), sound::kErrFileCouldNotSeek);
    download.received = 50;  // the position is past what the download now holds
    EXPECT_EQ(AudioClip::DownloadFileRead(handle, buffer, 8, &got, file), sound::kErrNotReady);
    // Seeking back to 40, within the 50 bytes now held, makes reading possible again; the first
    // byte read is the one with value 40.
    EXPECT_EQ(AudioClip::DownloadFileSeek(handle, 40, file), sound::kOK);
    EXPECT_EQ(AudioClip::DownloadFileRead(handle, buffer, 8, &got, file), sound::kOK);
    EXPECT_EQ(buffer[0], 40);

    EXPECT_EQ(AudioClip::DownloadFileRead(nullptr, buffer, 8, &got, file), sound::kErrInvalidParam);
    EXPECT_EQ(AudioClip::DownloadFileSeek(nullptr, 0, file), sound::kErrInvalidParam);
    EXPECT_EQ(AudioClip::DownloadFileClose(nullptr, file), sound::kErrInvalidParam);
    EXPECT_EQ(AudioClip::DownloadFileClose(handle, file), sound::kOK);
}
}  // namespace
