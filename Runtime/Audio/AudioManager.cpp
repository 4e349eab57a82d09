/*
 * Runs the sound kit for the player: starts it, drives it once a frame, and closes or restarts it
 * when the output settings change. InitSoundSystem builds the channel group tree that listener
 * filters and volume act on; CloseSoundSystem first makes sources, filters, zones, mixers and
 * clips let go of their kit objects. A reset is a close, a new start and a reload of those users,
 * followed by a notice to scripts. Scheduled sources wait in their own list until Update moves
 * them to the active one. The frame and sound creation methods return early while m_FMODSystem is
 * null, so a failed start leaves the game running without sound.
 */
#include "Runtime/Audio/AudioManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Files/FileAccessor.h"
#include "Foundation/Files/FileOperations.h"
#include "Foundation/Utilities/CommandLine.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioHostState.h"
#include "Runtime/Audio/AudioKitResult.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/EffectPluginAdapter.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Streaming/PlayerSettings.h"

TAVIX_IMPLEMENT_CLASS(AudioManager);

namespace
{
constexpr const char* kSource = "Runtime/Audio/AudioManager";
constexpr const char* kInitFailed = "FMOD failed to initialize ... ";
constexpr const char* kGroupsFailed = "FMOD failed to setup channel groups ... ";
constexpr const char* kCapsFailed = "FMOD failed to get driver capabilities ... ";

// Zero keeps the kit's own choice. Other values are applied only when a system is created, so they
// must be set before the first InitSoundSystem.
int s_InitialOutput = 0;

// The extra driver data of the kit's iOS output.
struct IOSExtraDriverData
{
    // The kit receives this struct through an untyped pointer in init, so field order and types
    // are part of the contract.
    int audioCategory;
    bool forceSpeakerOutput;
    bool mixWithOthers;
};

// Counts each mixed block into the host tick; the signal passes unchanged.
int MasterDSPProcess(AudioEffectState* state, float* in, float* out, unsigned int length,
                     int inChannels, int)
{
    // Length counts frames, not samples: a stereo block of 1024 frames adds 1024 here but copies
    // 2048 floats below.
    state->hostState->tick += length;
    std::memmove(out, in, sizeof(float) * length * unsigned(inChannels));
    return 0;
}

AudioEffectDefinition MasterDSPDefinition()
{
    AudioEffectDefinition definition{};
    definition.structSize = 136;
    definition.paramStructSize = 64;
    // The definition starts zeroed and the copy stops one short of the array, so the name keeps
    // its terminator.
    std::strncpy(definition.name, "MasterDSP", sizeof(definition.name) - 1);
    definition.process = &MasterDSPProcess;
    return definition;
}

// Every loaded object of the class or a class derived from it.
template <class T>
dynamic_array<T*, alignof(T*)> AllObjectsOf(int classID)
{
    dynamic_array<Object*, alignof(Object*)> objects;
    Object::FindAllDerivedObjects(classID, &objects, false);
    dynamic_array<T*, alignof(T*)> typed;
    // The cast is unchecked: the class ID passed in must be that of T or of a class derived from
    // it.
    for (Object* object : objects)
        typed.push_back(static_cast<T*>(object));
    return typed;
}

// The script filter behind a unit; null (reported) when the kit cannot say.
AudioCustomFilter* CustomFilterOf(sound::DSP* dsp)
{
    AudioCustomFilter* customFilter = nullptr;
    if (AUDIO_KIT_CHECK(kSource, dsp->getUserData(reinterpret_cast<void**>(&customFilter)),
                        "result = dsp->getUserData((void**)&customFilter)") != sound::kOK)
        return nullptr;
    // This is also null for a unit that carries no user data, so callers need a path for that
    // case.
    return customFilter;
}

uint64_t ClockOf(sound::System* system)
{
    // Both halves start at zero, so a failed call reads as clock 0. With high 1 and low 5 the
    // result is 4294967301.
    unsigned int high = 0, low = 0;
    system->getDSPClock(&high, &low);
    return (uint64_t(high) << 32) + low;
}
}  // namespace

AudioManager::AudioManager(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
}

AudioManager::~AudioManager() = default;

AudioManager* GetAudioManagerPtr()
{
    return static_cast<AudioManager*>(GetManagerPtrFromContext(kAudioManagerSlot));
}

AudioManager& GetAudioManager()
{
    // There is no null test here; code that may run before or after the manager's lifetime uses
    // the pointer form.
    return *GetAudioManagerPtr();
}

void AudioManager::SetInitialOutput(int output)
{
    s_InitialOutput = output;
}

template <class TransferFunction>
void AudioManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Volume, "m_Volume", kFieldScript);
    transfer.Transfer(m_RolloffScale, "Rolloff Scale");
    transfer.Transfer(m_DopplerFactor, "Doppler Factor");
    transfer.Transfer(m_DefaultSpeakerMode, "Default Speaker Mode");
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_DSPBufferSize, "m_DSPBufferSize");
    transfer.Transfer(m_VirtualVoiceCount, "m_VirtualVoiceCount");
    transfer.Transfer(m_RealVoiceCount, "m_RealVoiceCount");
    transfer.Transfer(m_DisableAudio, "m_DisableAudio");
    transfer.Align();
}

TAVIX_IMPLEMENT_TRANSFER(AudioManager);

void AudioManager::CheckConsistency()
{
    Super::CheckConsistency();
    // 0 or less means "one" for the counts and the speaker mode.
    auto atLeastOne = [](int value, int most) { return value <= 0 ? 1 : std::min(value, most); };
    // From here on the rest of the manager can rely on these ranges, because the values are handed
    // to the kit without further checks.
    m_Volume = std::clamp(m_Volume, 0.0f, 1.0f);
    m_RolloffScale = std::clamp(m_RolloffScale, 0.0f, 10.0f);
    m_DopplerFactor = std::clamp(m_DopplerFactor, 0.0f, 10.0f);
    m_DefaultSpeakerMode = atLeastOne(m_DefaultSpeakerMode, sound::kSpeakerModeMax);
    // Zero survives for the rate and the buffer size, where ConfigureOutput takes it to mean that
    // the kit's own value stays.
    m_SampleRate = std::clamp(m_SampleRate, 0, 96000);
    m_DSPBufferSize = std::clamp(m_DSPBufferSize, 0, 8192);
    // For example, -3 becomes 1, 512 stays 512 and 5000 becomes 4095.
    m_VirtualVoiceCount = atLeastOne(m_VirtualVoiceCount, 4095);
    m_RealVoiceCount = atLeastOne(m_RealVoiceCount, 255);
}

// Lists just the settings that need a kit restart. Volume, rolloff and Doppler are absent because
// OnAfterLoad can push them to a running system.
AudioManager::OutputConfiguration AudioManager::GetRequestedConfiguration() const
{
    return {m_DefaultSpeakerMode, m_SampleRate, m_DSPBufferSize, m_VirtualVoiceCount,
            m_RealVoiceCount};
}

void AudioManager::SetLastError(sound::Result result)
{
    m_LastErrorText = sound::ErrorText(result);
    m_LastErrorCode = result;
}

bool AudioManager::CheckKitResult(sound::Result result, const char* message)
{
    if (result == sound::kOK)
        return true;
    // The error is kept as well as logged, so it can still be asked for later. The text is
    // appended directly, which is why the messages end in a space.
    SetLastError(result);
    ErrorString((EngineString(message) + m_LastErrorText).c_str());
    return false;
}

// --- Starting, configuring, closing ---

bool AudioManager::InitSoundSystem()
{
    if (m_DisableAudio)
        return false;
    EngineString level = GetFirstValueForCommandLineSwitch("fmoddebuglevel");
    // A missing switch gives level 0, and so does one that does not begin with a number.
    sound::Debug_SetLevel(level.empty() ? 0u : unsigned(std::strtol(level.c_str(), nullptr, 10)));

    // After CloseSoundSystem the system object still exists, so a reset skips this block and only
    // configures and initialises it again.
    if (m_FMODSystem == nullptr)
    {
        // The memory hooks go in before the system is created, so that its first allocation
        // already runs through them.
        sound::Memory_Initialize(nullptr, 0, &FMODMemoryAlloc, &FMODMemoryRealloc, &FMODMemoryFree,
                                 sound::kMemoryAll);
        if (!CheckKitResult(sound::System_Create(&m_FMODSystem), kInitFailed))
        {
            m_FMODSystem = nullptr;
            return false;
        }
        m_FMODSystem->setFileSystem(&FMODFileOpen, &FMODFileClose, &FMODFileRead, &FMODFileSeek,
                                    -1);
        if (s_InitialOutput != 0)
            m_FMODSystem->setOutput(s_InitialOutput);
    }

    // The steps sit in a lambda so that each failure, however far the start got, leads to the one
    // cleanup below.
    bool started = [&]
    {
        if (!ConfigureOutput())
            return false;
        if (!CheckKitResult(m_FMODSystem->setStreamBufferSize(64000, sound::kTimeUnitPCMBytes),
                            kInitFailed))
            return false;
        if (!CheckKitResult(m_FMODSystem->setCallback(&DeviceListChangedCallback),
                            "FMOD failed to setup system callbacks ... "))
            return false;
        if (!CheckKitResult(m_FMODSystem->set3DRolloffCallback(&AudioSource::RolloffCallback),
                            "FMOD failed to setup channel callbacks ... "))
            return false;
        if (!CheckKitResult(m_FMODSystem->getMasterChannelGroup(&m_ChannelGroup_FMODMaster),
                            kGroupsFailed))
            return false;

        AudioHostState& host = GetAudioHostState();
        int rate = 0, format = 0, outputs = 0, inputs = 0, resampler = 0, bits = 0;
        m_FMODSystem->getSoftwareFormat(&rate, &format, &outputs, &inputs, &resampler, &bits);
        StoreAudioHostWord(host.sampleRate, uint32_t(rate));
        // Seeded from the kit's clock before the master unit exists; from then on that unit
        // advances the tick on the mixer thread.
        host.tick = ClockOf(m_FMODSystem);

        m_MasterDSPHandle = TAVIX_NEW(EffectPluginHandle, kMemAudio)(MasterDSPDefinition(), true);
        m_MasterDSP = m_MasterDSPHandle->CreateInstance(m_FMODSystem, nullptr, nullptr);
        // A missing master unit is reported but does not stop the start: sound still plays, only
        // the host tick is not counted.
        AUDIO_KIT_CHECK(kSource,
                        m_MasterDSP ? m_ChannelGroup_FMODMaster->addDSP(m_MasterDSP, nullptr)
                                    : sound::kErrMemory,
                        "m_ChannelGroup_FMODMaster->addDSP(masterDSP, NULL)");

        struct Named
        {
            const char* name;
            sound::ChannelGroup** group;
        };
        for (Named g : {Named{"FX_IgnoreVol", &m_ChannelGroup_FX_IgnoreVolume},
                        Named{"FX_UseVol", &m_ChannelGroup_FX_UseVolume},
                        Named{"NoFX_IgnoreVol", &m_ChannelGroup_NoFX_IgnoreVolume},
                        Named{"NoFX_UseVol", &m_ChannelGroup_NoFX_UseVolume}})
            if (!CheckKitResult(m_FMODSystem->createChannelGroup(g.name, g.group), kGroupsFailed))
                return false;
        // Builds two branches under the master: FX_IgnoreVol holding FX_UseVol, and NoFX_IgnoreVol
        // holding NoFX_UseVol. Listener filters on FX_IgnoreVol therefore also process FX_UseVol,
        // while the volume, set on the two UseVol groups, leaves sources placed directly in the
        // outer groups alone.
        if (!CheckKitResult(m_ChannelGroup_FMODMaster->addGroup(m_ChannelGroup_FX_IgnoreVolume),
                            kGroupsFailed) ||
            !CheckKitResult(m_ChannelGroup_FX_IgnoreVolume->addGroup(m_ChannelGroup_FX_UseVolume),
                            kGroupsFailed) ||
            !CheckKitResult(m_ChannelGroup_FMODMaster->addGroup(m_ChannelGroup_NoFX_IgnoreVolume),
                            kGroupsFailed) ||
            !CheckKitResult(
                m_ChannelGroup_NoFX_IgnoreVolume->addGroup(m_ChannelGroup_NoFX_UseVolume),
                kGroupsFailed))
            return false;
        // Comes after the groups are attached, because it finds its target by walking the inputs
        // of the master group.
        RerouteReverbUnit();
        return true;
    }();
    // Releases whatever was made so far and nulls m_FMODSystem, which is how OnAfterLoad notices
    // the failure.
    if (!started)
    {
        ReleaseSoundSystem();
        return false;
    }
    // Records the request rather than what the driver allowed. A speaker mode lowered in
    // ConfigureOutput would otherwise differ from the request on every load and cause a reset each
    // time.
    m_Applied = GetRequestedConfiguration();
    m_SoundManager = TAVIX_NEW(SoundManager, kMemAudio)();
    return true;
}

bool AudioManager::ConfigureOutput()
{
    int drivers = 0;
    if (!CheckKitResult(m_FMODSystem->getNumDrivers(&drivers),
                        "FMOD failed to get number of drivers ... "))
        return false;
    // A machine without an audio device still gets a working kit, with output that goes nowhere.
    if (drivers == 0 && !CheckKitResult(m_FMODSystem->setOutput(sound::kOutputNoSound),
                                        "FMOD failed to initialize nosound device ... "))
        return false;
    int driver = 0;
    m_FMODSystem->getDriver(&driver);
    int controlPanelRate = 0;
    if (!CheckKitResult(m_FMODSystem->getDriverCaps(driver, &m_DriverCaps, &controlPanelRate,
                                                    &m_DriverSpeakerMode),
                        kCapsFailed))
        return false;

    m_Applied = GetRequestedConfiguration();
    // The driver's mode caps the request, except for the maximum mode, which is passed on as it
    // is.
    if (m_DriverSpeakerMode < m_Applied.speakerMode &&
        m_Applied.speakerMode != sound::kSpeakerModeMax)
        m_Applied.speakerMode = m_DriverSpeakerMode;

    bool profiler = HasCommandLineSwitch("fmodprofiler");
    IOSExtraDriverData extra{};
    if (const PlayerSettings* settings = GetPlayerSettingsPtr())
    {
        extra.audioCategory = settings->prepareIOSForRecording ? 4
                              : settings->overrideIPodMusic    ? 2
                                                               : 1;
        extra.mixWithOthers = !settings->overrideIPodMusic;
    }
    else
    {
        extra.audioCategory = 1;
        extra.mixWithOthers = true;
    }
    extra.forceSpeakerOutput = false;

    sound::Result result = m_FMODSystem->setSpeakerMode(m_Applied.speakerMode);
    // A refused speaker mode is not fatal; only when stereo is refused too does the start fail.
    if (result != sound::kOK)
    {
        WarningString("FMOD could not set speaker mode to the one specified in the project "
                      "settings. Falling back to stereo.");
        result = m_FMODSystem->setSpeakerMode(sound::kSpeakerModeStereo);
    }
    if (!CheckKitResult(result, "FMOD failed to set speaker mode ... "))
        return false;

    // Only the buffer length changes; the count is read back first because the kit sets both
    // together.
    if (m_DSPBufferSize != 0)
    {
        unsigned int length = 0;
        int count = 0;
        if (!CheckKitResult(m_FMODSystem->getDSPBufferSize(&length, &count),
                            "FMOD failed to get DSP Buffer size ... "))
            return false;
        if (!CheckKitResult(m_FMODSystem->setDSPBufferSize(unsigned(m_DSPBufferSize), count),
                            "FMOD failed to set DSP Buffer size ... "))
            return false;
    }

    int rate = 0, format = 0, outputs = 0, inputs = 0, resampler = 0, bits = 0;
    if (!CheckKitResult(
            m_FMODSystem->getSoftwareFormat(&rate, &format, &outputs, &inputs, &resampler, &bits),
            kCapsFailed))
        return false;
    // A requested rate of 0 falls back to the rate the kit just reported.
    result = m_FMODSystem->setSoftwareFormat(
        m_Applied.sampleRate != 0 ? m_Applied.sampleRate : rate, format, 0, 8, resampler);
    // The kit may reject the project's rate, so a second try uses its own rate with the same
    // format.
    if (result == sound::kErrInvalidParam)
        result = m_FMODSystem->setSoftwareFormat(rate, format, 0, 8, resampler);
    if (!CheckKitResult(result, kCapsFailed))
        return false;
    m_FMODSystem->setSoftwareChannels(m_RealVoiceCount);

    uint32_t flags = profiler ? sound::kInitProfiler : sound::kInitNormal;
    result = m_FMODSystem->init(m_VirtualVoiceCount, flags, &extra);
    // The profiler needs a socket. When that cannot be opened the kit starts without it, and the
    // flags stay changed for the last attempt below.
    if (result == sound::kErrSocket)
    {
        flags = sound::kInitNormal;
        result = m_FMODSystem->init(m_VirtualVoiceCount, flags, &extra);
    }
    // The last resort is the null output, so a broken device costs the sound but not the start.
    // Only a failure here makes the method return false.
    if (result != sound::kOK)
    {
        ErrorString("FMOD failed to initialize the output device, attempting to initialize the "
                    "null output.");
        m_FMODSystem->setOutput(sound::kOutputNoSound);
        result = m_FMODSystem->init(m_VirtualVoiceCount, flags, &extra);
    }
    return CheckKitResult(result, kInitFailed);
}

// Moves each reverb unit that feeds the parent of the master group's head to a point below that
// head, so the reverb's output passes through the master chain instead of around it. A kit error
// ends the work early and leaves the remaining units where they are.
void AudioManager::RerouteReverbUnit()
{
    if (m_FMODSystem == nullptr || m_ChannelGroup_FMODMaster == nullptr)
        return;
    AUDIO_KIT_CHECK(kSource, m_FMODSystem->update(), "m_FMODSystem->update()");
    sound::DSP* dspMaster = nullptr;
    sound::DSP* dspMasterParent = nullptr;
    sound::DSP* dspTarget = nullptr;
    // The order matters, since each call uses a pointer filled by the one before, and the chain
    // stops at the first error. The target ends up two inputs below the master head.
    if (AUDIO_KIT_CHECK(kSource, m_ChannelGroup_FMODMaster->getDSPHead(&dspMaster),
                        "m_ChannelGroup_FMODMaster->getDSPHead(&dspMaster)") != sound::kOK ||
        AUDIO_KIT_CHECK(kSource, dspMaster->getOutput(0, &dspMasterParent, nullptr),
                        "dspMaster->getOutput(0, &dspMasterParent, NULL)") != sound::kOK ||
        AUDIO_KIT_CHECK(kSource, dspMaster->getInput(0, &dspTarget, nullptr),
                        "dspMaster->getInput(0, &dspTarget, NULL)") != sound::kOK ||
        AUDIO_KIT_CHECK(kSource, dspTarget->getInput(0, &dspTarget, nullptr),
                        "dspTarget->getInput(0, &dspTarget, NULL)") != sound::kOK)
        return;
    int numInputs = 0;
    if (AUDIO_KIT_CHECK(kSource, dspMasterParent->getNumInputs(&numInputs),
                        "dspMasterParent->getNumInputs(&numInputs)") != sound::kOK)
        return;
    // With inputs A, reverb, B the reverb is found at 1. Removing it leaves A, B, so n drops to 0
    // and the count to 2, and the next round looks at B.
    for (int n = 0; n < numInputs; ++n)
    {
        sound::DSP* dspToBeRerouted = nullptr;
        if (AUDIO_KIT_CHECK(kSource, dspMasterParent->getInput(n, &dspToBeRerouted, nullptr),
                            "dspMasterParent->getInput(n, &dspToBeRerouted, NULL)") != sound::kOK)
            return;
        char namebuf[256] = {};
        if (AUDIO_KIT_CHECK(
                kSource, dspToBeRerouted->getInfo(namebuf, nullptr, nullptr, nullptr, nullptr),
                "dspToBeRerouted->getInfo(namebuf, NULL, NULL, NULL, NULL)") != sound::kOK)
            return;
        if (std::strcmp(namebuf, "SFX Reverb") != 0)
            continue;
        // Only the outputs are cut; whatever feeds the reverb stays connected.
        if (AUDIO_KIT_CHECK(kSource, dspToBeRerouted->disconnectAll(false, true),
                            "dspToBeRerouted->disconnectAll(false, true)") != sound::kOK ||
            AUDIO_KIT_CHECK(kSource, dspTarget->addInput(dspToBeRerouted, nullptr),
                            "dspTarget->addInput(dspToBeRerouted, NULL)") != sound::kOK)
            return;
        // The parent lost an input: the next one moved to this index.
        --n;
        --numInputs;
    }
}

void AudioManager::ReleaseGroupsAndMaster()
{
    // Pointers are nulled as well as released, so this can run after a partial start and again
    // after a close.
    for (sound::ChannelGroup** group :
         {&m_ChannelGroup_FX_IgnoreVolume, &m_ChannelGroup_NoFX_IgnoreVolume,
          &m_ChannelGroup_FX_UseVolume, &m_ChannelGroup_NoFX_UseVolume})
    {
        if (*group != nullptr)
            AUDIO_KIT_CHECK(kSource, (*group)->release(), "group->release()");
        *group = nullptr;
    }
    // The master unit goes with its handle.
    TAVIX_DELETE(m_MasterDSPHandle, kMemAudio);
    m_MasterDSPHandle = nullptr;
    m_MasterDSP = nullptr;
    m_ChannelGroup_FMODMaster = nullptr;
}

// Used when a start fails. Unlike CloseSoundSystem it also releases the system object, so the next
// start creates a new one and installs the hooks again.
void AudioManager::ReleaseSoundSystem()
{
    ReleaseGroupsAndMaster();
    if (m_FMODSystem != nullptr)
    {
        m_FMODSystem->close();
        m_FMODSystem->release();
    }
    m_FMODSystem = nullptr;
}

// Takes everything down in order of dependence: the users of units and channels first, then the
// groups, then the clips' sounds, and the kit last. The system object itself is kept for a
// restart.
void AudioManager::CloseSoundSystem()
{
    if (m_FMODSystem == nullptr)
        return;
    // Bypass states are read while the units still exist; ResetSoundSystem puts them back on the
    // new ones. Behaviours without a unit are skipped rather than given one.
    for (MonoBehaviour* behaviour : AllObjectsOf<MonoBehaviour>(ClassID(MonoBehaviour)))
    {
        sound::DSP* dsp = behaviour->GetFilterDSP();
        if (dsp == nullptr)
            continue;
        if (AudioCustomFilter* customFilter = CustomFilterOf(dsp))
            AUDIO_KIT_CHECK(kSource, dsp->getBypass(&customFilter->m_SavedBypassState),
                            "result = dsp->getBypass(&customFilter->m_SavedBypassState)");
    }
    for (AudioSource* source : AllObjectsOf<AudioSource>(ClassID(AudioSource)))
        source->Cleanup();
    for (AudioListener* listener : AllObjectsOf<AudioListener>(ClassID(AudioListener)))
        listener->ReleaseFilters();
    // Filters on objects without a source or listener hold units of this kit too.
    for (AudioFilter* filter : AllObjectsOf<AudioFilter>(ClassID(AudioFilter)))
        filter->ReleaseDSP();
    for (AudioReverbZone* zone : AllObjectsOf<AudioReverbZone>(ClassID(AudioReverbZone)))
        zone->ReleaseReverb();
    m_Mixers.ForEach([](AudioMixer* mixer) { mixer->ReleaseRuntime(); });
    // The groups go after the sources, filters and mixers that were attached to them.
    ReleaseGroupsAndMaster();
    for (AudioClip* clip : AllObjectsOf<AudioClip>(ClassID(AudioClip)))
        clip->ReleaseSound();
    TAVIX_DELETE(m_SoundManager, kMemAudio);
    m_SoundManager = nullptr;
    // Closed but not released: InitSoundSystem can initialise the same object again, and
    // CleanupBeforeDestroy does the final release.
    m_FMODSystem->close();
}

// Restarts the kit with the current settings and rebuilds what the close took down. It does
// nothing when the kit never started.
void AudioManager::ResetSoundSystem()
{
    if (m_FMODSystem == nullptr)
        return;
    CloseSoundSystem();
    InitSoundSystem();
    // Clips come back before sources, because the sources' reload needs sounds that belong to the
    // new kit session.
    for (AudioClip* clip : AllObjectsOf<AudioClip>(ClassID(AudioClip)))
        clip->ReloadFromDisk();
    for (AudioSource* source : AllObjectsOf<AudioSource>(ClassID(AudioSource)))
        source->OnAfterLoad(AwakeMode(0));
    m_Listeners.ForEach([](AudioListener* listener) { listener->ApplyFilters(); });
    for (MonoBehaviour* behaviour : AllObjectsOf<MonoBehaviour>(ClassID(MonoBehaviour)))
    {
        // Here the unit is made when missing, since the close may have taken the old one away.
        sound::DSP* dsp = behaviour->GetOrCreateFilterDSP();
        if (dsp == nullptr)
            continue;
        // A script filter gets back the bypass state saved at the close; a unit without such data
        // follows the enabled state of its behaviour.
        if (AudioCustomFilter* customFilter = CustomFilterOf(dsp))
            AUDIO_KIT_CHECK(kSource, dsp->setBypass(customFilter->m_SavedBypassState),
                            "dsp->setBypass(customFilter->m_SavedBypassState)");
        else
            AUDIO_KIT_CHECK(kSource, dsp->setBypass(!behaviour->GetEnabled()),
                            "dsp->setBypass(!behaviour->GetEnabled())");
    }
    m_ReverbZones.ForEach([](AudioReverbZone* zone) { zone->Init(); });
    // The device flag is left alone, so scripts receive true only when a device change was
    // recorded as well.
    m_ConfigurationChanged = true;
    InvokeConfigurationChanged();
}

ScriptFilterBuffers& AudioManager::GetScriptFilterBuffers()
{
    // Fast path without the lock. The acquire pairs with the release store below, so a thread that
    // sees the pointer also sees the finished object.
    ScriptFilterBuffers* buffers = m_ScriptFilterBuffers.load(std::memory_order_acquire);
    if (buffers != nullptr)
        return *buffers;
    std::lock_guard<std::mutex> lock(m_ScriptFilterBuffersLock);
    // Checked again under the lock, because another thread may have made the buffers between the
    // first look and here. The lock already orders this load, so relaxed is enough.
    buffers = m_ScriptFilterBuffers.load(std::memory_order_relaxed);
    if (buffers == nullptr)
    {
        buffers = TAVIX_NEW(ScriptFilterBuffers, kMemAudio)();
        m_ScriptFilterBuffers.store(buffers, std::memory_order_release);
    }
    return *buffers;
}

// The sound, with loop off; null with the kit's error kept.
sound::Sound* AudioManager::CreateKitSound(const char* name, uint32_t mode,
                                           sound::CreateSoundInfo& info)
{
    sound::Sound* created = nullptr;
    sound::Result result = m_FMODSystem->createSound(name, mode, &info, &created);
    if (result != sound::kOK)
    {
        SetLastError(result);
        return nullptr;
    }
    created->setMode(sound::kModeLoopOff);
    return created;
}

// Makes a sound whose data is pulled from the download through AudioClip's file callbacks. The raw
// download pointer is stored as user data, so the download has to stay alive as long as the kit
// reads from it.
sound::Sound* AudioManager::CreateStreamSound(WWW* download, int soundType, int sampleFormat,
                                              int frequency, int channels, bool stream,
                                              bool compressed)
{
    if (m_FMODSystem == nullptr)
        return nullptr;
    sound::CreateSoundInfo info{};
    info.size = sizeof(info);
    info.decodeBufferSize = 16384;
    info.suggestedSoundType = soundType;
    info.format = sampleFormat;
    info.defaultFrequency = frequency;
    info.numChannels = channels;
    info.userOpen = &AudioClip::DownloadFileOpen;
    info.userClose = &AudioClip::DownloadFileClose;
    info.userRead = &AudioClip::DownloadFileRead;
    info.userSeek = &AudioClip::DownloadFileSeek;
    info.userData = download;
    uint32_t mode = sound::kModeSoftware | sound::kMode3D | sound::kModeLoopNormal;
    // Streaming wins over compression: the compressed flag counts only when the whole sound is
    // loaded.
    mode |= stream       ? sound::kModeCreateStream
            : compressed ? sound::kModeCreateCompressedSample
                         : sound::kModeCreateSample;
    mode |= soundType == sound::kSoundTypeMPEG ? sound::kModeMPEGSearch : sound::kModeIgnoreTags;
    if (soundType == sound::kSoundTypeRaw)
        mode |= sound::kModeOpenRaw;
    // The kit copies names: the download goes by its address.
    char name[32];
    std::snprintf(name, sizeof(name), "%p", static_cast<void*>(download));
    return CreateKitSound(name, mode, info);
}

// Makes an endless stream that asks the clip for samples through pcmread. The clip is passed as a
// bare pointer, so it must outlive the sound.
sound::Sound* AudioManager::CreateQueuedPCMSound(AudioClip& clip)
{
    if (m_FMODSystem == nullptr)
        return nullptr;
    sound::CreateSoundInfo info{};
    info.size = sizeof(info);
    // The largest possible length keeps the stream from ending by itself. As bytes of 16-bit mono
    // at 22050 Hz it lasts about 27 hours.
    info.length = 0xffffffffu;
    info.decodeBufferSize = 4096;
    info.format = sound::kFormatPCM16;
    info.defaultFrequency = 22050;
    info.numChannels = 1;
    info.pcmReadCallback = &AudioClip::pcmread;
    info.userData = &clip;
    const uint32_t mode = sound::kModeIgnoreTags | sound::kModeOpenUser | sound::kModeCreateStream |
                          sound::kModeSoftware | sound::kMode3D | sound::kModeLoopNormal;
    return CreateKitSound(nullptr, mode, info);
}

void AudioManager::CleanupBeforeDestroy()
{
    // The nodes live inside other objects that may outlast the manager; unlinking them here keeps
    // them from pointing at list roots that are gone.
    m_Listeners.Clear();
    m_ActiveSources.Clear();
    m_ScheduledSources.Clear();
    m_ReverbZones.Clear();
    m_Mixers.Clear();
    CloseSoundSystem();
    // The close above leaves the system object in place, so it is released here.
    if (m_FMODSystem != nullptr)
        m_FMODSystem->release();
    m_FMODSystem = nullptr;
    // The exchange takes the pointer out before the delete, so the member never holds a freed
    // address.
    TAVIX_DELETE(m_ScriptFilterBuffers.exchange(nullptr), kMemAudio);
    Super::CleanupBeforeDestroy();
}

// Brings the kit in line with freshly loaded settings: start when missing, reset when the output
// settings differ, and in both cases push volume and 3D settings at the end.
void AudioManager::OnAfterLoad(AwakeMode)
{
    if (m_DisableAudio)
        return;
    if (m_FMODSystem == nullptr)
    {
        InitSoundSystem();
        m_ListenerPause = false;
        if (m_FMODSystem == nullptr)
            return;
    }
    // Right after a successful start both sides are equal, so a first load does not start the kit
    // twice.
    if (!(m_Applied == GetRequestedConfiguration()))
    {
        ResetSoundSystem();
        if (m_FMODSystem == nullptr)
            return;
    }
    m_ListenerVolume = m_Volume;
    // Only the two UseVol groups follow the volume, which is what lets a source ignore it.
    if (m_ChannelGroup_FX_UseVolume != nullptr)
        m_ChannelGroup_FX_UseVolume->setVolume(m_Volume);
    if (m_ChannelGroup_NoFX_UseVolume != nullptr)
        m_ChannelGroup_NoFX_UseVolume->setVolume(m_Volume);
    m_FMODSystem->set3DSettings(m_DopplerFactor, 1.0f, m_RolloffScale);
}

// --- Device changes and the notification to scripts ---

sound::Result AudioManager::DeviceListChangedCallback(sound::System* system, int type, void*, void*)
{
    // Other callback types are accepted without action.
    if (type != sound::kSystemCallbackDeviceListChanged)
        return sound::kOK;
    AudioManager* manager = GetAudioManagerPtr();
    int drivers = 0;
    sound::Result result = system->getNumDrivers(&drivers);
    // With no driver left there is nothing to switch to, so the current output stays and scripts
    // are not told.
    if (result != sound::kOK || drivers < 1 || manager == nullptr)
        return result;
    result = system->setDriver(0);
    // Only flags are set here; scripts hear of the change from Update, not from inside the kit's
    // callback.
    manager->m_ConfigurationChanged = true;
    manager->m_DeviceWasChanged = true;
    if (result != sound::kOK)
    {
        WarningString(
            FormatString(
                "Default audio device was changed, but the audio system failed to initialize "
                "it (%s). Attempting to reset sound system.",
                sound::ErrorText(result))
                .c_str());
        // The reset closes the very system that is making this call, so it is left to the next
        // Update.
        manager->m_ResetRequested = true;
    }
    return result;
}

void AudioManager::InvokeConfigurationChanged()
{
    if (!m_ConfigurationChanged)
        return;
    // Both flags are cleared before the call, so a change caused by the script itself raises them
    // anew instead of being wiped afterwards.
    m_ConfigurationChanged = false;
    bool deviceWasChanged = m_DeviceWasChanged;
    m_DeviceWasChanged = false;
    // The first call sees depth 0 and a nested one sees 1, and both run; a third level sees 2 and
    // only logs. The increment happens in either branch, matching the decrement at the end.
    if (m_ConfigurationChangedDepth++ < 2)
    {
        ScriptingInvocation invocation("TavixEngine.dll", "TavixEngine", "AudioSettings",
                                       "InvokeOnAudioConfigurationChanged");
        invocation.AddBoolean(deviceWasChanged);
        if (invocation.method != nullptr)
            invocation.Invoke();
    }
    else
        ErrorString("It appears that OnAudioConfigurationChanged is being called recursively and "
                    "therefore the calls "
                    "have been aborted after two recursions. Use the deviceWasChanged argument to "
                    "only call "
                    "AudioSettings.SetConfiguration in response to device changes.");
    --m_ConfigurationChangedDepth;
}

// --- Frames, pause and scheduling ---

void AudioManager::Update()
{
    if (m_FMODSystem == nullptr)
        return;
    auto* time = static_cast<TimeManager*>(GetManagerPtrFromContext(kTimeManagerSlot));
    const float deltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
    m_Mixers.ForEach([deltaTime](AudioMixer* mixer) { mixer->Update(deltaTime); });
    // Runs before the source updates below, so a source started this frame is updated in the same
    // frame.
    ProcessScheduledSources();
    // Listeners go before sources, which measure their distance to the listener and would
    // otherwise use last frame's position.
    m_Listeners.ForEach([](AudioListener* listener) { listener->Update(); });
    m_ActiveSources.ForEach([](AudioSource* source) { source->Update(); });
    m_ReverbZones.ForEach([](AudioReverbZone* zone) { zone->Update(); });
    AudioHostState& host = GetAudioHostState();
    int rate = 0, format = 0, outputs = 0, inputs = 0, resampler = 0, bits = 0;
    m_FMODSystem->getSoftwareFormat(&rate, &format, &outputs, &inputs, &resampler, &bits);
    StoreAudioHostWord(host.sampleRate, uint32_t(rate));
    // The main thread is the one writer of this word, so a plain read is enough; the store is
    // atomic for the readers on the mixer thread. Pausing turns 1 into 3, and resuming turns it
    // back into 1.
    uint32_t flags = host.flags | kAudioHostStateUpdated;
    StoreAudioHostWord(host.flags, m_PlayerPause ? flags | kAudioHostStatePaused
                                                 : flags & ~uint32_t(kAudioHostStatePaused));
    m_FMODSystem->update();
    // The request is dropped before the reset, and the kit's own update has returned by now, so
    // the system is not closed from within it.
    if (m_ResetRequested)
    {
        m_ResetRequested = false;
        ResetSoundSystem();
    }
    // Tells scripts about a device change that needed no reset. After a reset the flag is already
    // clear, so they are not told twice.
    InvokeConfigurationChanged();
}

void AudioManager::FixedUpdate()
{
    if (m_FMODSystem == nullptr)
        return;
    m_Listeners.ForEach([](AudioListener* listener) { listener->FixedUpdate(); });
    m_ActiveSources.ForEach([](AudioSource* source) { source->FixedUpdate(); });
}

void AudioManager::SetListenerPause(bool pause)
{
    if (m_ListenerPause == pause)
        return;
    m_ListenerPause = pause;
    UpdatePauseState();
}

void AudioManager::SetPlayerPause(bool pause)
{
    if (m_PlayerPause == pause)
        return;
    m_PlayerPause = pause;
    UpdatePauseState();
}

// Measures the time spent paused on the kit's clock, which keeps running, so that absolute start
// times can be shifted by it. The two pause reasons count as one span: listener pause at 1000,
// player pause at 3000, listener resume at 5000 and player resume at 9000 add 8000 ticks.
void AudioManager::UpdatePauseState()
{
    if (m_FMODSystem == nullptr)
        return;
    uint64_t clock = GetDSPClock();
    if (m_ListenerPause || m_PlayerPause)
    {
        // A separate flag marks the start, because 0 is itself a possible clock value.
        if (!m_PauseStarted)
        {
            m_PauseStartTicks = clock;
            m_PauseStarted = true;
        }
    }
    else if (m_PauseStarted)
    {
        m_PausedDSPTime += clock - m_PauseStartTicks;
        m_PauseStartTicks = 0;
        m_PauseStarted = false;
    }
    // Runs even when the overall state did not change, since each source works out its own pause.
    m_ActiveSources.ForEach([](AudioSource* source) { source->UpdatePauseState(); });
}

uint64_t AudioManager::GetDSPClock() const
{
    return m_FMODSystem != nullptr ? ClockOf(m_FMODSystem) : 0;
}

// Turns a start time in seconds into a clock tick. Positive times are absolute and shifted by the
// paused time: 2.0 at 48000 with 4800 paused ticks gives 100800. Others are a delay from the given
// clock: -0.5 gives clock + 24000.
uint64_t AudioManager::ScheduledStartTick(double startTime, int sampleRate, uint64_t clock) const
{
    if (startTime > 0)
        return uint64_t(startTime * sampleRate) + m_PausedDSPTime;
    return uint64_t(-startTime * sampleRate) + clock;
}

void AudioManager::ScheduleSource(AudioSource& source, double time)
{
    // Unlinked first because push_back ignores a node that is already in a list; scheduling again
    // therefore moves the source to the end with its new time.
    source.GetScheduledNode().RemoveFromList();
    source.m_ScheduledTime = time;
    m_ScheduledSources.push_back(source.GetScheduledNode());
}

void AudioManager::UnscheduleSource(AudioSource& source)
{
    source.GetScheduledNode().RemoveFromList();
}

void AudioManager::RemoveSource(AudioSource& source)
{
    // A source can be waiting or active, and unlinking a node that is in no list does nothing, so
    // both are tried without a test.
    source.GetScheduledNode().RemoveFromList();
    source.GetActiveNode().RemoveFromList();
}

bool AudioManager::IsActiveSource(AudioSource& source) const
{
    return m_ActiveSources.Contains(source.GetActiveNode());
}

bool AudioManager::IsScheduledSource(AudioSource& source) const
{
    return m_ScheduledSources.Contains(source.GetScheduledNode());
}

void AudioManager::ProcessScheduledSources()
{
    // Read once for the whole pass, so sources given the same relative delay in one frame get the
    // same start tick.
    const uint64_t clock = GetDSPClock();
    m_ScheduledSources.ForEach(
        [&](AudioSource* source)
        {
            // Zero means no set start: the source becomes active without a delay on its channel.
            if (source->m_ScheduledTime != 0)
            {
                int rate = 0, format = 0, outputs = 0, inputs = 0, resampler = 0, bits = 0;
                m_FMODSystem->getSoftwareFormat(&rate, &format, &outputs, &inputs, &resampler,
                                                &bits);
                const uint64_t tick = ScheduledStartTick(source->m_ScheduledTime, rate, clock);
                // The kit takes the 64-bit tick as two 32-bit halves: 4294967301 goes in as 1 and
                // 5.
                if (SoundChannelInstance* channel = source->m_Channel.Get())
                    channel->setDelay(sound::kDelayDSPClockStart, unsigned(tick >> 32),
                                      unsigned(tick));
                source->m_HasScheduledStart = true;
            }
            // Unlinking the current source is allowed during ForEach, which has already noted the
            // next one.
            source->GetScheduledNode().RemoveFromList();
            m_ActiveSources.push_back(source->GetActiveNode());
            // Comes last, once the delay is set and the source is active, so the channel is not
            // let go before its start tick is in place.
            source->UpdatePauseState();
        });
}

void AudioManager::SetListenerAttributes(const sound::Vector& position,
                                         const sound::Vector& velocity, const sound::Vector& up,
                                         const sound::Vector& forward)
{
    if (m_FMODSystem != nullptr)
        m_FMODSystem->set3DListenerAttributes(0, &position, &velocity, &forward, &up);
}

int AudioManager::GetAutomaticUpdateMode(GameObject* gameObject)
{
    constexpr int kRigidbodyClassID = 54;
    // Yields 1 when the parent search finds a rigidbody, and 2 when it finds none or there is no
    // object.
    return gameObject != nullptr &&
                   gameObject->FindComponentExactInParents(kRigidbodyClassID) != nullptr
               ? 1
               : 2;
}

// --- The kit's hooks ---

MemLabelIdentifier AudioManager::KitMemoryLabel(uint32_t type)
{
    // Only the low 16 bits choose the label; types without a case of their own share the general
    // one. Allocation, reallocation and freeing all come through here, so a type must keep mapping
    // to the same label.
    switch (type & 0xffff)
    {
        case sound::kMemoryStreamFile:
        case sound::kMemoryStreamDecode:
            return kMemFMODStream;
        case sound::kMemorySampleData:
            return kMemFMODSample;
        case sound::kMemoryDSPBuffer:
            return kMemFMODExtraDSP;
        default:
            return kMemFMOD;
    }
}

void* AudioManager::FMODMemoryAlloc(unsigned int size, uint32_t type, const char*)
{
    return TAVIX_MALLOC_ALIGNED(KitMemoryLabel(type), size, 16);
}

void* AudioManager::FMODMemoryRealloc(void* ptr, unsigned int size, uint32_t type, const char*)
{
    return TAVIX_REALLOC_ALIGNED(KitMemoryLabel(type), ptr, size, 16);
}

void AudioManager::FMODMemoryFree(void* ptr, uint32_t type, const char*)
{
    TAVIX_FREE(KitMemoryLabel(type), ptr);
}

sound::Result AudioManager::FMODFileOpen(const char* name, int, unsigned int* fileSize,
                                         void** handle, void**)
{
    FileAccessor* file = TAVIX_NEW(FileAccessor, kMemAudio)();
    if (file == nullptr)
        return sound::kErrMemory;
    // A null name counts as not found. On success the kit holds the accessor as its handle, and
    // FMODFileClose deletes it; on failure it is deleted right here.
    if (name != nullptr && file->Open(PathToAbsolutePath(name).c_str(), kReadPermission))
    {
        *fileSize = unsigned(file->Size());
        *handle = file;
        return sound::kOK;
    }
    TAVIX_DELETE(file, kMemAudio);
    return sound::kErrFileNotFound;
}

sound::Result AudioManager::FMODFileClose(void* handle, void*)
{
    if (handle == nullptr)
        return sound::kErrFileBad;
    auto* file = static_cast<FileAccessor*>(handle);
    bool closed = file->Close();
    // The accessor is deleted even when closing fails, since the kit will not offer this handle
    // again.
    TAVIX_DELETE(file, kMemAudio);
    return closed ? sound::kOK : sound::kErrFileBad;
}

sound::Result AudioManager::FMODFileRead(void* handle, void* buffer, unsigned int sizeBytes,
                                         unsigned int* bytesRead, void*)
{
    if (handle == nullptr)
        return sound::kErrFileHandle;
    uint64_t read = 0;
    if (!static_cast<FileAccessor*>(handle)->Read(sizeBytes, buffer, &read))
        return sound::kErrFileBad;
    *bytesRead = unsigned(read);
    // A short read is reported as end of file with the partial count already stored: asking for
    // 4096 bytes with 1000 left gives 1000 and kErrFileEnd.
    return read < sizeBytes ? sound::kErrFileEnd : sound::kOK;
}

sound::Result AudioManager::FMODFileSeek(void* handle, unsigned int position, void*)
{
    if (handle == nullptr)
        return sound::kErrFileHandle;
    return static_cast<FileAccessor*>(handle)->Seek(int64_t(position), kFileOriginBegin)
               ? sound::kOK
               : sound::kErrFileBad;
}

// --- Mixer helpers ---

float AudioFastPowBlend(float a, float b)
{
    // Approximates 1 - (1 - a)^(1/b) from float bits instead of calling pow. Zero or negative b
    // returns 1 at once, which also avoids the division.
    if (b <= 0)
        return 1.0f;
    float x = 1.0f - a;
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    // Splits x into exponent and mantissa. For a = 0.5, x is 0.5, so e is -1 and m ends up as 0.
    int e = int((bits >> 23) & 0xff) - 127;
    uint32_t mantissaBits = (bits & 0x007fffffu) | (127u << 23);
    float m;
    std::memcpy(&m, &mantissaBits, sizeof m);
    m -= 1.0f;
    // A cubic stands in for log2 of the mantissa. It gives 0 at m = 0 and 1 at m = 1, so the
    // result joins up where the exponent steps.
    float l = float(e) + m * 1.4379071f + m * m * (m * 0.19438113f - 0.6322882f);
    // The floor of -127 keeps the exponent bits below from going negative. At a = 1 and b = 1, t
    // is -127, the power becomes 0 and the result is exactly 1.
    float t = std::max(l / b, -127.0f);
    float i = std::floor(t);
    float f = t - i;
    uint32_t powBits = uint32_t(int(i) + 127) << 23;
    float pow2i;
    std::memcpy(&pow2i, &powBits, sizeof pow2i);
    // The quadratic approximates 2^f, running from 1 at f = 0 to 2 at f = 1. With a = 0.5 and b =
    // 0.5, t is -2, p is 0.25 and the result is 0.75.
    float p = (f * f * 0.31772992f + f * 0.6822701f + 1.0f) * pow2i;
    return 1.0f - p;
}

// Releases the chain of each other mixer whose output group belongs to the given one. The visited
// list is handed on to every ReleaseChain call, so they all share one record.
void AudioManager::ReleaseMixersRoutedTo(AudioMixer& mixer, dynamic_array<AudioMixer*>& visited)
{
    m_Mixers.ForEach(
        [&](AudioMixer* routed)
        {
            // By ID: the mixer may be on its way out and no longer resolve.
            const AudioMixerGroup* group = routed->m_OutputGroup.Deref();
            if (routed != &mixer && group != nullptr &&
                group->m_AudioMixer.GetInstanceID() == mixer.GetInstanceID())
                routed->ReleaseChain(visited);
        });
}

// Gives active sources and then mixers their output routes again; sources that are still only
// scheduled are not touched.
void AudioManager::RerouteAll()
{
    m_ActiveSources.ForEach([](AudioSource* source) { source->UpdateGroupParents(); });
    m_Mixers.ForEach([](AudioMixer* mixer) { mixer->RouteOutput(); });
}
