// The audio manager: its settings, starting the kit (and the failures on the
// way), the group tree, the master unit's count, the reverb routing, resets and
// the scripts' notification, device changes, pause accounting and scheduling.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Runtime/Audio/AudioHostState.h"
#include "Runtime/Audio/Tests/AudioTestSupport.h"
#include "Runtime/GameCode/PlayerLoop.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/IAudio.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/ModuleRegistration.h"
#include "Runtime/ObjectModel/Tests/ObjectStreamTestUtilities.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/TestCommandLine.h"
#include "Runtime/Testing/TestTempDirectory.h"
#include "ScriptInterface/ScriptingAPI/AudioSettings.h"

using namespace audiotest;
using TavixEngine::AudioSettings;

namespace
{
std::string GroupName(sound::ChannelGroup* group)
{
    // The buffer is zeroed, so a call that writes nothing yields an empty name instead of reading
    // uninitialised memory.
    char name[64] = {};
    group->getName(name, sizeof(name));
    return name;
}

std::string UnitName(sound::DSP* unit)
{
    char name[64] = {};
    unit->getInfo(name, nullptr, nullptr, nullptr, nullptr);
    return name;
}

// Lists the units that feed directly into the given one, in the kit's input order and without
// going deeper.
std::vector<std::string> InputNames(sound::DSP* unit)
{
    int count = 0;
    unit->getNumInputs(&count);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
    {
        sound::DSP* input = nullptr;
        unit->getInput(i, &input, nullptr);
        names.push_back(UnitName(input));
    }
    return names;
}

using AudioManagerSettings = AudioTest;

TEST_F(AudioManagerSettings, LoadedValuesAreClampedIntoRange)
{
    struct Case
    {
        const char* field;
        // A pointer to member lets one loop write and read a different setting for each row. The
        // field text only labels a failure.
        int AudioManager::*member;
        int stored;
        int kept;
    };
    const Case cases[] = {
        {"m_VirtualVoiceCount", &AudioManager::m_VirtualVoiceCount, 0, 1},
        {"m_VirtualVoiceCount", &AudioManager::m_VirtualVoiceCount, 5000, 4095},
        {"m_VirtualVoiceCount", &AudioManager::m_VirtualVoiceCount, -3, 1},
        {"m_RealVoiceCount", &AudioManager::m_RealVoiceCount, 0, 1},
        {"m_RealVoiceCount", &AudioManager::m_RealVoiceCount, 300, 255},
        {"Default Speaker Mode", &AudioManager::m_DefaultSpeakerMode, 0, 1},
        {"Default Speaker Mode", &AudioManager::m_DefaultSpeakerMode, 9, 7},
        {"m_SampleRate", &AudioManager::m_SampleRate, -44100, 0},
        {"m_SampleRate", &AudioManager::m_SampleRate, 200000, 96000},
        {"m_DSPBufferSize", &AudioManager::m_DSPBufferSize, 9000, 8192},
    };
    for (const Case& c : cases)
    {
        // Written as stored, read back into a manager, then checked as loading does.
        ScopedAudioManager written([&](AudioManager& m) { m.m_DisableAudio = true; });
        // The built-in member pointer operator does not go through the wrapper's arrow, so the
        // arrow is called by name to get the raw pointer. The value is stored after construction
        // because values given to the setup function can already come out clamped, as the last
        // part of this test shows.
        written.operator->()->*c.member = c.stored;
        ScopedAudioManager loaded([&](AudioManager& m) { m.m_DisableAudio = true; });
        ReadObjectStream(WriteObjectStream(*written), *loaded);
        // Reading the stream must keep the value as stored, for example 5000 voices. The range is
        // applied in the separate CheckConsistency step that follows, which brings it to 4095.
        EXPECT_EQ((*loaded).*c.member, c.stored) << c.field;
        loaded->CheckConsistency();
        EXPECT_EQ((*loaded).*c.member, c.kept) << c.field << " " << c.stored;
    }
    // No CheckConsistency call appears here: values given in the setup function are in range once
    // the wrapper is built. The volume 1.5 becomes 1, the rolloff scale 11 becomes 10 and the
    // Doppler factor -1 becomes 0.
    ScopedAudioManager loud(
        [](AudioManager& m)
        {
            m.m_DisableAudio = true;
            m.m_Volume = 1.5f;
            m.m_RolloffScale = 11.0f;
            m.m_DopplerFactor = -1.0f;
        });
    EXPECT_EQ(loud->m_Volume, 1.0f);
    EXPECT_EQ(loud->m_RolloffScale, 10.0f);
    EXPECT_EQ(loud->m_DopplerFactor, 0.0f);
}

TEST_F(AudioManagerSettings, TheTypeTreeNamesTheFieldsInOrder)
{
    ScopedAudioManager manager([](AudioManager& m) { m.m_DisableAudio = true; });
    TypeTree tree;
    GenerateObjectTypeTree(*manager, tree, 0);
    std::vector<std::string> fields;
    uint32_t volumeFlags = 0;
    // Level 1 holds the direct fields of the object, so the root node and anything nested inside a
    // field are left out. The expected names are the serialized ones, and some contain spaces
    // where the C++ members do not.
    for (int i = 0; i < tree.GetNodeCount(); ++i)
        if (tree.GetNode(i).level == 1)
        {
            fields.push_back(std::string(tree.GetFieldName(i)) + ":" + tree.GetTypeName(i));
            if (std::strcmp(tree.GetFieldName(i), "m_Volume") == 0)
                volumeFlags = tree.GetNode(i).metaFlags;
        }
    EXPECT_EQ(fields, (std::vector<std::string>{"m_Volume:float", "Rolloff Scale:float",
                                                "Doppler Factor:float", "Default Speaker Mode:int",
                                                "m_SampleRate:int", "m_DSPBufferSize:int",
                                                "m_VirtualVoiceCount:int", "m_RealVoiceCount:int",
                                                "m_DisableAudio:bool"}));
    // The mask tests a single flag bit, so other flags on the field may change without breaking
    // this test.
    EXPECT_EQ(volumeFlags & 0x800u, 0x800u);
}

TEST_F(AudioManagerSettings, DisabledAudioNeverMakesAKitObject)
{
    // The recorder exists before the manager, so kit calls made during the manager's construction
    // would be caught too.
    CallRecorder calls;
    ScopedAudioManager manager([](AudioManager& m) { m.m_DisableAudio = true; });
    EXPECT_EQ(manager->GetFMODSystem(), nullptr);
    EXPECT_EQ(manager->GetChannelGroup_FX_IgnoreVolume(), nullptr);
    EXPECT_EQ(manager->GetSoundManager(), nullptr);
    // Even a direct request to start is refused while audio is disabled, and the update and clock
    // query after it must work without a kit system.
    EXPECT_FALSE(manager->InitSoundSystem());
    manager->Update();
    EXPECT_EQ(manager->GetDSPClock(), 0u);
    EXPECT_EQ(calls.Take(), std::vector<std::string>{});
}

TEST(AudioManagerMemoryHooks, TheLowSixteenBitsOfTheKitsTypeChooseTheLabel)
{
    // The label depends on an exact match of the low sixteen bits. A bit above them changes
    // nothing, while two known types combined match neither and fall back to the general label.
    const std::pair<uint32_t, MemLabelIdentifier> cases[] = {
        {sound::kMemoryStreamFile, kMemFMODStream},
        {sound::kMemoryStreamDecode, kMemFMODStream},
        {sound::kMemorySampleData, kMemFMODSample},
        {sound::kMemoryDSPBuffer, kMemFMODExtraDSP},
        {0x10000u | sound::kMemorySampleData, kMemFMODSample},
        {0, kMemFMOD},
        {sound::kMemoryStreamFile | sound::kMemorySampleData, kMemFMOD},
        {0x10, kMemFMOD},
    };
    for (const auto& [type, label] : cases)
    {
        SCOPED_TRACE(type);
        EXPECT_EQ(AudioManager::KitMemoryLabel(type), label);
        // A block of every type is aligned to 16, grows and goes back.
        void* block = AudioManager::FMODMemoryAlloc(24, type, nullptr);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
        std::memset(block, 0x5a, 24);
        // Growing may move the block, so the returned pointer replaces the old one. Byte 23 is the
        // last of the original 24 and shows that the whole content came along.
        block = AudioManager::FMODMemoryRealloc(block, 4096, type, nullptr);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(static_cast<unsigned char*>(block)[23], 0x5a);
        AudioManager::FMODMemoryFree(block, type, nullptr);
    }
}

TEST(AudioManagerFileHooks, ReadThroughTheEngineFileSystemWithTheKitsResults)
{
    TestTempDirectory folder;
    std::string path = folder / "data.bin";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fputs("0123456789", file);
    std::fclose(file);

    unsigned int size = 0;
    void* handle = nullptr;
    EXPECT_EQ(
        AudioManager::FMODFileOpen((folder / "missing.bin").c_str(), 0, &size, &handle, nullptr),
        sound::kErrFileNotFound);
    ASSERT_EQ(AudioManager::FMODFileOpen(path.c_str(), 0, &size, &handle, nullptr), sound::kOK);
    EXPECT_EQ(size, 10u);
    char buffer[16] = {};
    unsigned int read = 0;
    // Seeking to offset 6 and reading three bytes gives 678, which leaves a single byte for the
    // next read.
    EXPECT_EQ(AudioManager::FMODFileSeek(handle, 6, nullptr), sound::kOK);
    EXPECT_EQ(AudioManager::FMODFileRead(handle, buffer, 3, &read, nullptr), sound::kOK);
    EXPECT_EQ(std::string(buffer, read), "678");
    // Eight bytes are requested with one left. The hook reports the end of the file and still
    // delivers that byte, so a caller must look at the count as well as the result.
    EXPECT_EQ(AudioManager::FMODFileRead(handle, buffer, 8, &read, nullptr), sound::kErrFileEnd);
    EXPECT_EQ(read, 1u);
    EXPECT_EQ(AudioManager::FMODFileClose(handle, nullptr), sound::kOK);

    // A null handle must be answered with an error, and closing uses a different code from reading
    // and seeking.
    EXPECT_EQ(AudioManager::FMODFileClose(nullptr, nullptr), sound::kErrFileBad);
    EXPECT_EQ(AudioManager::FMODFileRead(nullptr, buffer, 1, &read, nullptr),
              sound::kErrFileHandle);
    EXPECT_EQ(AudioManager::FMODFileSeek(nullptr, 0, nullptr), sound::kErrFileHandle);
}

using AudioManagerStart = AudioTest;

TEST_F(AudioManagerStart, TheFourGroupsHangUnderTheMasterAndCarryTheListenerVolume)
{
    ScopedAudioManager manager([](AudioManager& m) { m.m_Volume = 0.25f; });
    ASSERT_NE(manager->GetFMODSystem(), nullptr);
    ASSERT_NE(manager->GetSoundManager(), nullptr);
    struct Case
    {
        sound::ChannelGroup* group;
        const char* name;
        sound::ChannelGroup* parent;
        float volume;
    };
    // The listener volume 0.25 sits on the two UseVol groups alone. Each of them hangs under an
    // IgnoreVol group at full volume, so sounds placed directly in the parent group are not
    // scaled.
    const Case cases[] = {
        {manager->GetChannelGroup_FX_IgnoreVolume(), "FX_IgnoreVol",
         manager->GetChannelGroup_FMODMaster(), 1.0f},
        {manager->GetChannelGroup_FX_UseVolume(), "FX_UseVol",
         manager->GetChannelGroup_FX_IgnoreVolume(), 0.25f},
        {manager->GetChannelGroup_NoFX_IgnoreVolume(), "NoFX_IgnoreVol",
         manager->GetChannelGroup_FMODMaster(), 1.0f},
        {manager->GetChannelGroup_NoFX_UseVolume(), "NoFX_UseVol",
         manager->GetChannelGroup_NoFX_IgnoreVolume(), 0.25f},
    };
    for (const Case& c : cases)
    {
        ASSERT_NE(c.group, nullptr) << c.name;
        EXPECT_EQ(GroupName(c.group), c.name);
        sound::ChannelGroup* parent = nullptr;
        c.group->getParentGroup(&parent);
        EXPECT_EQ(parent, c.parent) << c.name;
        float volume = 0;
        c.group->getVolume(&volume);
        EXPECT_EQ(volume, c.volume) << c.name;
    }
    EXPECT_EQ(manager->GetListenerVolume(), 0.25f);
    // After a start without fallbacks the applied settings equal the requested ones. The resets
    // tested further down happen when the two differ.
    EXPECT_EQ(manager->GetAppliedConfiguration(), manager->GetRequestedConfiguration());
}

TEST_F(AudioManagerStart, TheMasterUnitCountsEveryMixedFrameIntoTheHostTick)
{
    ScopedAudioManager manager;
    ASSERT_NE(manager->GetMasterDSP(), nullptr);
    EXPECT_EQ(UnitName(manager->GetMasterDSP()), "MasterDSP");
    // The tick belongs to global state that can already hold a count, so the test compares
    // differences: 1000 plus 37 frames must add exactly 1037.
    uint64_t start = GetAudioHostState().tick;
    EXPECT_EQ(start, manager->GetDSPClock());
    manager.Mix(1000);
    manager.Mix(37);
    EXPECT_EQ(GetAudioHostState().tick - start, 1037u);
    EXPECT_EQ(manager->GetDSPClock() - start, 1037u);
}

TEST_F(AudioManagerStart, TheKitReverbFeedsTheMasterChainTwoUnitsBelowItsHead)
{
    ScopedAudioManager manager;
    sound::DSP* head = nullptr;
    ASSERT_EQ(manager->GetChannelGroup_FMODMaster()->getDSPHead(&head), sound::kOK);
    sound::DSP* parent = nullptr;
    sound::DSP* target = nullptr;
    // The walk goes from the head one step up to its parent and two steps down through first
    // inputs. The reverb must be absent among the parent's inputs and appear exactly once at the
    // lower unit.
    head->getOutput(0, &parent, nullptr);
    head->getInput(0, &target, nullptr);
    // The variable is reused as both the unit asked and the result, so this call steps from the
    // head's first input to the input below it.
    target->getInput(0, &target, nullptr);
    std::vector<std::string> beside = InputNames(parent);
    EXPECT_EQ(std::count(beside.begin(), beside.end(), "SFX Reverb"), 0);
    std::vector<std::string> below = InputNames(target);
    EXPECT_EQ(std::count(below.begin(), below.end(), "SFX Reverb"), 1);
}

TEST_F(AudioManagerStart, OutputFailuresFallBackOrLeaveNoKitObject)
{
    struct Case
    {
        const char* name;
        int drivers;  // -1: the kit's own count
        std::vector<std::string> arguments;
        const char* failingCall;  // with result 43
        int speakerMode;
        bool started;
        int output;
        // The number of init attempts tells the fallbacks apart: 1 means the first try was final,
        // 2 means that the manager changed something and tried again.
        int initCalls;
        std::vector<std::string> errors;
        std::vector<std::string> warnings;
    };
    // In the socket case the second init succeeds once the profiler is dropped. In the failing
    // init case the error is injected into both attempts, so the null output fails as well and no
    // system remains.
    const Case cases[] = {
        {"no driver starts the no-sound output",
         0,
         {},
         nullptr,
         2,
         true,
         sound::kOutputNoSound,
         1,
         {},
         {}},
        {"a socket error drops the profiler",
         -1,
         {"-fmodprofiler"},
         nullptr,
         2,
         true,
         sound::kOutputMemory,
         2,
         {},
         {}},
        {"another failure tries the null output",
         -1,
         {},
         "System::init",
         2,
         false,
         0,
         2,
         {"FMOD failed to initialize the output device, attempting to initialize the null output.",
          std::string("FMOD failed to initialize ... ") + sound::ErrorText(43)},
         {}},
        {"a refused speaker mode falls back to stereo",
         -1,
         {},
         nullptr,
         7,
         true,
         sound::kOutputMemory,
         1,
         {},
         {"FMOD could not set speaker mode to the one specified in the project settings. Falling "
          "back to stereo."}},
        {"a failed group leaves nothing",
         -1,
         {},
         "System::createChannelGroup",
         2,
         false,
         0,
         1,
         {std::string("FMOD failed to setup channel groups ... ") + sound::ErrorText(43)},
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The command line, driver count, injected failure and expected log lines must be in place
        // before the manager is built, because its construction is what starts the kit.
        SetTestCommandLine(c.arguments);
        sound::testing::OverrideDriverCount(c.drivers);
        sound::testing::FailCall(c.failingCall, 43);
        for (const std::string& error : c.errors)
            TestLog::ExpectError(error);
        for (const std::string& warning : c.warnings)
            TestLog::ExpectWarning(warning);
        CallRecorder calls;
        ScopedAudioManager manager([&](AudioManager& m)
                                   { m.m_DefaultSpeakerMode = c.speakerMode; });
        EXPECT_EQ(calls.Count("System::init"), c.initCalls);
        EXPECT_EQ(manager->GetFMODSystem() != nullptr, c.started);
        EXPECT_EQ(manager->GetSoundManager() != nullptr, c.started);
        if (c.started)
        {
            int output = 0, mode = 0;
            manager->GetFMODSystem()->getOutput(&output);
            manager->GetFMODSystem()->getSpeakerMode(&mode);
            EXPECT_EQ(output, c.output);
            // Every case that starts ends up in stereo, including the one that asked for mode 7.
            // The applied configuration still records the 7, so the fallback does not look like a
            // changed setting later.
            EXPECT_EQ(mode, sound::kSpeakerModeStereo);
            // The applied configuration is the requested one, mode included.
            EXPECT_EQ(manager->GetAppliedConfiguration().speakerMode, c.speakerMode);
        }
        else
            EXPECT_EQ(manager->GetChannelGroup_FMODMaster(), nullptr);
        // The injected failure is global to the test kit and would otherwise carry over into the
        // next case.
        sound::testing::ClearFailures();
    }
}

// --- Resets and the scripts' notification ---

std::vector<bool> s_Notified;
// Points the reconfiguring handler at the manager under test, since a handler receives nothing but
// the flag. It must be set before that handler can run.
AudioManager* s_Reconfigure = nullptr;

void Record(bool deviceWasChanged)
{
    s_Notified.push_back(deviceWasChanged);
}

// Reconfigures from within the notification, as a careless script would.
void Reconfigure(bool deviceWasChanged)
{
    s_Notified.push_back(deviceWasChanged);
    // The rate alternates between 44100 and 22050, so every call makes a real change. Setting the
    // same rate again would cause no reset and end the recursion early.
    s_Reconfigure->m_SampleRate = s_Reconfigure->m_SampleRate == 44100 ? 22050 : 44100;
    s_Reconfigure->OnAfterLoad(kDefaultAwakeFromLoad);
}

void ThrowFromHandler(bool)
{
    Throw(New<System::ArgumentException>(System::String::New("handler failed")));
}

class AudioManagerReset : public AudioTest
{
protected:
    void TearDown() override
    {
        // The handler list and the record are static, so without this a handler of one test would
        // still be called by the resets of the next.
        AudioSettings::OnAudioConfigurationChanged = nullptr;
        s_Notified.clear();
        AudioTest::TearDown();
    }
};

TEST_F(AudioManagerReset, ANewSampleRateResetsTheKitAndTellsScriptsWithFalse)
{
    ScopedAudioManager manager;
    AudioSettings::add_OnAudioConfigurationChanged(
        AudioSettings::ConfigurationChangedHandler::Bind<&Record>());
    int rate = 0, format = 0, outputs = 0, inputs = 0, resampler = 0, bits = 0;
    manager->GetFMODSystem()->getSoftwareFormat(&rate, &format, &outputs, &inputs, &resampler,
                                                &bits);
    // The test needs 32000 to be a new rate. If the kit already ran at it, the change below would
    // not cause a reset.
    ASSERT_NE(rate, 32000);

    // The same settings again: no reset.
    CallRecorder calls;
    manager->OnAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(calls.Count("System::close"), 0);
    EXPECT_EQ(s_Notified, std::vector<bool>{});

    manager->m_SampleRate = 32000;
    manager->OnAfterLoad(kDefaultAwakeFromLoad);
    // The recorder started after the manager did, so the one init counted here belongs to the
    // reset and not to the first start.
    EXPECT_EQ(calls.Count("System::close"), 1);
    EXPECT_EQ(calls.Count("System::init"), 1);
    EXPECT_EQ(s_Notified, std::vector<bool>{false});
    manager->GetFMODSystem()->getSoftwareFormat(&rate, &format, &outputs, &inputs, &resampler,
                                                &bits);
    EXPECT_EQ(rate, 32000);
    EXPECT_EQ(manager->GetAppliedConfiguration().sampleRate, 32000);
    ASSERT_NE(manager->GetSoundManager(), nullptr);
    ASSERT_NE(manager->GetChannelGroup_NoFX_UseVolume(), nullptr);
}

TEST_F(AudioManagerReset, AHandlerThatReconfiguresIsCalledTwiceThenRefused)
{
    ScopedAudioManager manager;
    s_Reconfigure = &*manager;
    AudioSettings::add_OnAudioConfigurationChanged(
        AudioSettings::ConfigurationChangedHandler::Bind<&Reconfigure>());
    TestLog::ExpectError("It appears that OnAudioConfigurationChanged is being called recursively "
                         "and therefore the calls have been "
                         "aborted after two recursions. Use the deviceWasChanged argument to only "
                         "call AudioSettings.SetConfiguration "
                         "in response to device changes.");
    // The first reset runs at 44100 and its notification sets 22050. The second notification sets
    // 44100 again, and the third is refused with the logged error. Two entries are therefore
    // recorded, and the kit must still be running afterwards.
    manager->m_SampleRate = 44100;
    manager->OnAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(s_Notified, (std::vector<bool>{false, false}));
    EXPECT_NE(manager->GetFMODSystem(), nullptr);
}

TEST_F(AudioManagerReset, WithoutAListenerNothingIsCalledAndAThrowingOneIsLogged)
{
    ScopedAudioManager manager;
    manager->m_SampleRate = 22050;
    manager->OnAfterLoad(kDefaultAwakeFromLoad);  // no listener: nothing happens

    AudioSettings::add_OnAudioConfigurationChanged(
        AudioSettings::ConfigurationChangedHandler::Bind<&ThrowFromHandler>());
    // Calls the scripts' entry point directly, to show that the handler's exception leaves it.
    // With logging switched off the exception comes back through the out parameter instead of the
    // log.
    ScriptingInvocation invocation("TavixEngine.dll", "TavixEngine", "AudioSettings",
                                   "InvokeOnAudioConfigurationChanged");
    invocation.AddBoolean(true);
    invocation.logException = false;
    ScriptingExceptionPtr thrown = nullptr;
    invocation.InvokeWithException(&thrown);
    ASSERT_NE(thrown, nullptr);
    EXPECT_STREQ(ScriptingClassGetName(
                     ScriptingObjectGetClass(reinterpret_cast<ScriptingObjectPtr>(thrown))),
                 "ArgumentException");

    // The manager's invocation logs it and carries on.
    TestLog::ExpectError("ArgumentException: handler failed");
    // Now the same handler runs through the manager's own reset, where the exception must end in
    // the log and leave a working sound manager behind.
    manager->m_SampleRate = 32000;
    manager->OnAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_NE(manager->GetSoundManager(), nullptr);
}

TEST_F(AudioManagerReset, ADeviceChangeSwitchesToDriverZeroAndAFailedSwitchResets)
{
    ScopedAudioManager manager;
    AudioSettings::add_OnAudioConfigurationChanged(
        AudioSettings::ConfigurationChangedHandler::Bind<&Record>());
    CallRecorder calls;
    // The update notices the new driver count and switches drivers without closing the kit.
    // Scripts are told true, in contrast to the false they get for changed settings.
    sound::testing::OverrideDriverCount(2);
    manager->Update();
    EXPECT_EQ(calls.Count("System::setDriver"), 1);
    EXPECT_EQ(calls.Count("System::close"), 0);
    EXPECT_EQ(s_Notified, std::vector<bool>{true});

    sound::testing::FailCall("System::setDriver", 43);
    // The count has to change once more, because 2 is already known to the manager. With the
    // switch failing, the update falls back to a full reset and scripts again receive true.
    sound::testing::OverrideDriverCount(3);
    TestLog::ExpectWarning(
        std::string("Default audio device was changed, but the audio system failed to initialize "
                    "it (") +
        sound::ErrorText(43) + "). Attempting to reset sound system.");
    manager->Update();
    EXPECT_EQ(calls.Count("System::close"), 1);
    EXPECT_EQ(s_Notified, (std::vector<bool>{true, true}));
    EXPECT_NE(manager->GetSoundManager(), nullptr);
}

// --- Pause, scheduling, the frame's flags ---

using AudioManagerFrames = AudioTest;

TEST_F(AudioManagerFrames, PausedMixerTimeCountsTheTicksSpentPaused)
{
    ScopedAudioManager manager;
    manager.Mix(100);
    manager->SetPlayerPause(true);
    manager.Mix(300);
    // Setting the same value must not restart the measurement, or the 300 ticks before it would be
    // lost. The pause counts 300 plus 200, while the first 100 ticks were mixed before it.
    manager->SetPlayerPause(true);  // the same value: nothing
    manager.Mix(200);
    manager->SetPlayerPause(false);
    EXPECT_EQ(manager->GetPausedDSPTime(), 500u);
    manager->SetPlayerPause(false);
    manager.Mix(50);
    // A listener pause adds to the same total: 500 plus 64 is 564. The 50 ticks mixed between the
    // two pauses are not counted.
    manager->SetListenerPause(true);
    manager.Mix(64);
    manager->SetListenerPause(false);
    EXPECT_EQ(manager->GetPausedDSPTime(), 564u);
    EXPECT_TRUE(manager->IsPausedFor(false) == false);
}

TEST_F(AudioManagerFrames, ScheduledStartsBecomeMixerTicks)
{
    ScopedAudioManager manager;
    // Builds up 1000 paused ticks, which the first case below must include in its result.
    manager->SetPlayerPause(true);
    manager.Mix(1000);
    manager->SetPlayerPause(false);
    struct Case
    {
        double start;
        int rate;
        uint64_t clock;
        uint64_t tick;
    };
    // A positive start is absolute: 2.0 seconds at 44100 is 88200, plus the 1000 paused ticks
    // gives 89200, and the clock plays no part. A negative start is a delay from the clock: 0.5
    // seconds at 48000 is 24000, plus 7000 gives 31000. Zero means the clock itself.
    for (Case c : {Case{2.0, 44100, 5000, 89200}, Case{-0.5, 48000, 7000, 31000},
                   Case{0.0, 48000, 7000, 7000}})
        EXPECT_EQ(manager->ScheduledStartTick(c.start, c.rate, c.clock), c.tick) << c.start;
}

TEST_F(AudioManagerFrames, TheUpdateMarksTheHostStateAndItsPause)
{
    ScopedAudioManager manager;
    // A bit that the update does not own is set beforehand and must survive. The update adds bit
    // 1, and bit 2 follows the player's pause, so the word goes from 0x11 to 0x13 and back.
    GetAudioHostState().flags = 0x10;
    manager->Update();
    EXPECT_EQ(GetAudioHostState().flags, 0x11u);
    manager->SetPlayerPause(true);
    manager->Update();
    EXPECT_EQ(GetAudioHostState().flags, 0x13u);
    manager->SetPlayerPause(false);
    manager->Update();
    EXPECT_EQ(GetAudioHostState().flags, 0x11u);
    EXPECT_EQ(GetAudioHostState().sampleRate, 48000u);
}

// The frame updates write the host's flag word and rate while the mixer's units
// read them (the thread sanitizer reports a race between the two otherwise).
TEST_F(AudioManagerFrames, FrameUpdatesAndTheMixerShareTheHostState)
{
    ScopedAudioManager manager;
    // The mixer thread sets this flag after its last block, so the main thread keeps updating
    // frames for as long as blocks are being mixed.
    std::atomic<bool> mixed{false};
    std::thread mixer(
        [&]
        {
            for (int block = 0; block < 100; ++block)
                manager.Mix(64);
            mixed = true;
        });
    for (int frame = 0; !mixed; ++frame)
    {
        // The pause changes on every frame, so the flag word keeps being written with a new value
        // while the other thread mixes.
        manager->SetPlayerPause(frame % 2 == 0);
        manager->Update();
    }
    mixer.join();
    EXPECT_EQ(GetAudioHostState().sampleRate, 48000u);
}

TEST_F(AudioManagerFrames, TheListenerGetsForwardBeforeUpAndObjectsWithoutABodyUpdatePerFrame)
{
    ScopedAudioManager manager;
    // The manager takes up as the third argument and forward as the fourth, while the kit reports
    // forward before up. Both are unit vectors, so a swap would go unnoticed without the two
    // checks below.
    manager->SetListenerAttributes({1, 2, 3}, {4, 5, 6}, {0, 1, 0}, {0, 0, 1});
    sound::Vector position{}, velocity{}, forward{}, up{};
    manager->GetFMODSystem()->get3DListenerAttributes(0, &position, &velocity, &forward, &up);
    EXPECT_EQ(position.z, 3.0f);
    EXPECT_EQ(velocity.x, 4.0f);
    EXPECT_EQ(forward.z, 1.0f);
    EXPECT_EQ(up.y, 1.0f);

    const char* const transform[] = {"Transform"};
    GameObject& object = CreateGameObjectWithComponents("Speaker", transform, 1);
    // An object that has only a Transform gets mode 2, and so does a null object, which the
    // function must therefore accept.
    EXPECT_EQ(AudioManager::GetAutomaticUpdateMode(&object), 2);
    EXPECT_EQ(AudioManager::GetAutomaticUpdateMode(nullptr), 2);
    DestroyObjectImmediate(&object);
}

TEST_F(AudioManagerFrames, TheLastListenerJoinedIsActiveAndJoiningTwiceDoesNothing)
{
    ScopedAudioManager manager([](AudioManager& m) { m.m_DisableAudio = true; });
    // Only the identity of the listeners matters here.
    int first = 0, second = 0;
    // The nodes need distinct addresses and nothing more. These pointers refer to plain integers,
    // so they may be compared but never dereferenced.
    auto* firstListener = reinterpret_cast<AudioListener*>(&first);
    auto* secondListener = reinterpret_cast<AudioListener*>(&second);
    AudioListNode<AudioListener> a(firstListener), b(secondListener);
    EXPECT_EQ(manager->GetActiveListener(), nullptr);
    manager->AddListener(a);
    manager->AddListener(b);
    EXPECT_EQ(manager->GetActiveListener(), secondListener);
    // Joining again must not move the node to the end of the list, because the last node decides
    // which listener is active.
    manager->AddListener(a);  // already joined: stays where it is
    EXPECT_EQ(manager->GetActiveListener(), secondListener);
    manager->RemoveListener(b);
    EXPECT_EQ(manager->GetActiveListener(), firstListener);
    manager->RemoveListener(b);  // not joined: nothing
    // After a real removal the node can join again, and it then counts as the newest.
    manager->AddListener(b);
    EXPECT_EQ(manager->GetActiveListener(), secondListener);
    // A member that goes away leaves its registry.
    {
        int third = 0;
        // The node is declared after the integer it refers to and goes first at the end of the
        // block. Its destructor has to unlink it, or the registry would keep a pointer into a dead
        // stack frame.
        AudioListNode<AudioListener> c(reinterpret_cast<AudioListener*>(&third));
        manager->AddListener(c);
    }
    EXPECT_EQ(manager->GetActiveListener(), secondListener);
}

TEST(AudioFastPowBlend, ApproximatesOneMinusAPowerOfOneMinusA)
{
    // A b of zero or less gives exactly 1, which avoids the division by b in the exponent. An a of
    // zero gives exactly 0, without the error of the approximation.
    EXPECT_EQ(AudioFastPowBlend(0.3f, 0.0f), 1.0f);
    EXPECT_EQ(AudioFastPowBlend(0.3f, -2.0f), 1.0f);
    EXPECT_EQ(AudioFastPowBlend(0.0f, 0.5f), 0.0f);
    for (float a : {0.1f, 0.5f, 0.9f})
        for (float b : {0.25f, 1.0f, 3.0f})
            EXPECT_NEAR(AudioFastPowBlend(a, b), 1.0f - std::pow(1.0f - a, 1.0f / b), 0.01f)
                << a << " " << b;
}

// --- The module ---

TEST_F(AudioManagerFrames, TheModuleIsTheAudioInterfaceBetweenStartAndShutdown)
{
    EXPECT_EQ(GetIAudio(), nullptr);
    InitializeEngineModules();
    IAudio* audio = GetIAudio();
    ASSERT_NE(audio, nullptr);
    // The frame steps are stored as function pointers that exist only while the module is started.
    // They are asserted here because the block below calls them without a check.
    ASSERT_NE(GetFrameStep(FrameStep::AudioUpdate), nullptr);
    ASSERT_NE(GetFrameStep(FrameStep::AudioFixedUpdate), nullptr);
    {
        // The inner scope ends the manager's life before the modules are cleaned up.
        ScopedAudioManager manager;
        GetAudioHostState().flags = 0;
        GetFrameStep(FrameStep::AudioFixedUpdate)();
        GetFrameStep(FrameStep::AudioUpdate)();
        EXPECT_EQ(GetAudioHostState().flags, 1u);
        // The interface has no manager passed to it, so reading the pause back from the local one
        // shows that the call reached the current manager.
        audio->SetPlayerPause(true);
        EXPECT_TRUE(manager->GetPlayerPause());
        EXPECT_TRUE(audio->IsSupportedAudioType("MP3"));
        EXPECT_TRUE(audio->IsSupportedAudioType("s3m"));
        EXPECT_FALSE(audio->IsSupportedAudioType("ogg"));
    }
    CleanupEngineModules();
    // Cleaning up must take back both the interface and the frame step, or the player loop could
    // call into a module that is already shut down.
    EXPECT_EQ(GetIAudio(), nullptr);
    EXPECT_EQ(GetFrameStep(FrameStep::AudioUpdate), nullptr);
}
}  // namespace
