#include "Runtime/Audio/AudioClip.h"

#include <cstring>

#include "Platform/Sound/Sound.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioKitResult.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingThreads.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Logging.h"

TAVIX_IMPLEMENT_CLASS(SampleClip);
TAVIX_IMPLEMENT_CLASS(AudioClip);

namespace
{
constexpr const char* kSource = "Runtime/Audio/AudioClip";
constexpr const char* kNotLegacy = "Trying to call %s on non-legacy AudioClip!";

bool AudioDisabled()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager == nullptr || manager->IsAudioDisabled();
}

void ReportNotLegacy(const char* function, int instanceID)
{
    ErrorStringObject(FormatString(kNotLegacy, function).c_str(), instanceID);
}

// The clip behind a sound the sound layer made (its tagged record).
AudioClip* ClipOfTaggedSound(sound::Sound* kitSound)
{
    void* userData = nullptr;
    if (kitSound == nullptr || kitSound->getUserData(&userData) != sound::kOK)
        return nullptr;
    SoundHandle::Instance* instance = SoundUserDataGeneric::OwnerOf<SoundHandle::Instance>(userData);
    if (instance == nullptr || instance->m_Clip.clip == nullptr)
        return nullptr;
    return static_cast<AudioClip*>(instance->m_Clip.clip);
}
}  // namespace

std::mutex& GetAudioDataMutex()
{
    static std::mutex mutex;
    return mutex;
}

// --- SampleClip ---

SampleClip::SampleClip(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

template <class TransferFunction>
void SampleClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
TAVIX_IMPLEMENT_TRANSFER(SampleClip);

SoundClipInfo SampleClip::GetClipInfo()
{
    SoundClipInfo info;
    info.instanceID = GetInstanceID();
    info.compressionFormat = m_CompressionFormat;
    info.length = m_Length;
    info.frequency = m_Frequency;
    info.clip = this;
    return info;
}

void SampleClip::CleanupBeforeDestroy()
{
    m_ModifiedNode.RemoveFromList();
    Super::CleanupBeforeDestroy();
}

void SampleClip::LoadSound()
{
    if (AudioDisabled() || (!m_PreloadAudioData && !m_LoadedOnRequest) || m_Resource.m_Source.empty())
        return;
    SoundManager* sounds = GetAudioManager().GetSoundManager();
    if (sounds == nullptr)
        return;
    const uint32_t voicePath =
        m_CompressionFormat == 4 || m_CompressionFormat == 5 ? sound::kModeHardware : sound::kModeSoftware;
    uint32_t mode;
    uint32_t flags;
    if (m_IsTrackerFormat)
    {
        mode = sound::kModeAccurateTime | sound::kMode3D | sound::kModeLoopNormal | voicePath;
        flags = m_LoadType == kCompressedInMemory ? uint32_t(kSoundHandleOneChannel) : 0u;
        if (m_LoadInBackground)
            ErrorStringObject("At present background loading of tracked music files is not supported and will "
                              "therefore block the system. Consider changing the load type of the AudioClip such "
                              "that it is loaded when the scene is initialized.",
                              GetInstanceID());
    }
    else
    {
        mode = sound::kMode3D | sound::kModeLoopNormal | voicePath;
        if (m_LoadInBackground)
            mode |= sound::kModeNonBlocking;
        flags = 0;
    }
    int loadType = m_LoadType;
    if (m_Channels > 2 && loadType == kCompressedInMemory && m_CompressionFormat != 0)
        loadType = kStreaming;
    switch (loadType)
    {
    case kStreaming:
        mode |= sound::kModeCreateStream;
        flags = kSoundHandleOneChannel;
        break;
    case kCompressedInMemory:
        mode |= sound::kModeCreateCompressedSample;
        break;
    case kDecompressOnLoad:
        mode |= sound::kModeCreateSample;
        break;
    default:
        return;
    }
    m_Sound = sounds->GetHandle(m_Resource, m_SubsoundIndex, mode, flags, GetClipInfo(), false);
}

bool SampleClip::RequestAudioData()
{
    if (AudioDisabled())
        return true;
    if (m_LoadedOnRequest || m_PreloadAudioData)
        return false;
    m_LoadedOnRequest = true;
    LoadSound();
    if (SoundManager* sounds = GetAudioManager().GetSoundManager())
        sounds->RegisterModifiedClip(*this);
    return true;
}

bool SampleClip::UnloadAudioData()
{
    if (AudioDisabled())
        return true;
    if (m_PreloadAudioData)
    {
        ErrorStringObject("Currently only clips that are not pre-loaded can be unloaded via UnloadAudioData().",
                          GetInstanceID());
        return false;
    }
    if (!m_LoadedOnRequest)
        return false;
    if (m_Sound.IsValid())
    {
        SoundHandle::LoadState state = SoundHandleAPI::GetLoadState(m_Sound);
        if (state != SoundHandle::kLoadStateLoaded && state != SoundHandle::kLoadStateFailed)
            WarningStringObject("Dynamically unloading a sound that hasn't finished loading yet. If you see this "
                                "message a lot, some scripts may be doing too many dynamic load/unload operations "
                                "which will negatively affect performance.",
                                GetInstanceID());
    }
    m_LoadedOnRequest = false;
    if (SoundManager* sounds = GetAudioManager().GetSoundManager())
        sounds->UnloadDynamicClip(*this);
    else
        m_ModifiedNode.RemoveFromList();
    return true;
}

int SampleClip::GetLoadState() const
{
    if (AudioDisabled() || !m_Sound.IsValid())
        return SoundHandle::kLoadStateNone;
    return SoundHandleAPI::GetLoadState(m_Sound);
}

SoundChannel SampleClip::CreateChannel(bool paused, uint64_t startTime)
{
    if (AudioDisabled())
        return SoundChannel();
    if (!m_Sound.IsValid())
        LoadSound();
    SoundChannel channel = m_Sound.CreateChannel(paused);
    if (channel.IsValid() && startTime != 0)
        AUDIO_KIT_CHECK(kSource,
                        channel->setDelay(sound::kDelayDSPClockStart, unsigned(startTime >> 32),
                                          unsigned(startTime & 0xffffffffu)),
                        "channel->setDelay (FMOD_DELAYTYPE_DSPCLOCK_START, Tavix_HiWord(startTime), "
                        "Tavix_LoWord(startTime))");
    return channel;
}

// --- AudioClip ---

AudioClip::AudioClip(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

AudioClip::~AudioClip()
{
    TAVIX_DELETE(m_LegacyData, kMemAudio);
}

template <class TransferFunction>
void AudioClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_LoadType, "m_LoadType");
    transfer.Transfer(m_Channels, "m_Channels");
    transfer.Transfer(m_Frequency, "m_Frequency");
    transfer.Transfer(m_BitsPerSample, "m_BitsPerSample");
    transfer.Transfer(m_Length, "m_Length");
    transfer.Transfer(m_IsTrackerFormat, "m_IsTrackerFormat");
    transfer.Align();
    transfer.Transfer(m_SubsoundIndex, "m_SubsoundIndex");
    transfer.Transfer(m_PreloadAudioData, "m_PreloadAudioData");
    transfer.Transfer(m_LoadInBackground, "m_LoadInBackground");
    transfer.Transfer(m_Legacy3D, "m_Legacy3D");
    transfer.Align();
    transfer.Transfer(m_Resource, "m_Resource");
    transfer.Transfer(m_CompressionFormat, "m_CompressionFormat");
}
TAVIX_IMPLEMENT_TRANSFER(AudioClip);

void AudioClip::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    if ((awakeMode & kSkipSound) == 0)
        ReloadSound();
}

void AudioClip::CleanupBeforeDestroy()
{
    m_Sound.Release();
    Super::CleanupBeforeDestroy();
}

bool AudioClip::ReloadSound()
{
    if (AudioDisabled())
        return false;
    m_Sound.Release();
    m_Sound = CreateSound();
    return m_Sound.IsValid();
}

void AudioClip::ReleaseSound()
{
    m_Sound.Release();
}

void AudioClip::ReloadFromDisk()
{
    m_ModifiedNode.RemoveFromList();
    // A clip made at run time has no file: its sound is made again from what it holds.
    if (IsPersistent())
        GetPersistentManager().ReloadFromDisk(*this);
    else
        ReloadSound();
}

SoundHandle AudioClip::CreateSound()
{
    if (AudioDisabled())
        return SoundHandle();
    LegacyClipData* legacy = m_LegacyData;
    if (legacy == nullptr || (!legacy->hasSource && !legacy->userPCM))
    {
        LoadSound();
        return m_Sound;
    }
    AudioManager& manager = GetAudioManager();
    SoundManager* sounds = manager.GetSoundManager();
    if (legacy->hasSource)
    {
        if (legacy->queueProducer == nullptr || sounds == nullptr)
            return m_Sound;
        sound::Sound* kitSound = manager.CreateQueuedPCMSound(*this);
        return sounds->GetHandleFromFMODSound(kitSound, 0, GetClipInfo());
    }
    if (sounds == nullptr)
        return m_Sound;
    sound::CreateSoundInfo info{};
    info.size = sizeof(info);
    info.length = unsigned(m_Channels) * unsigned(legacy->userSampleCount) * 4u;
    info.numChannels = m_Channels;
    info.defaultFrequency = m_Frequency;
    info.format = legacy->sampleFormat;
    info.suggestedSoundType = legacy->soundType;
    info.pcmReadCallback = &ScriptPCMReadCallback;
    info.pcmSetPositionCallback = &ScriptPCMSetPositionCallback;
    const uint32_t mode = sound::kModeOpenUser | sound::kMode3D | sound::kModeLoopNormal | sound::kModeSoftware |
                          (legacy->userStream ? sound::kModeCreateStream : sound::kModeCreateSample);
    AUDIO_KIT_CHECK(kSource, sounds->createSound(GetName(), mode, &info, m_Sound, 0, GetClipInfo()),
                    "GetSoundManager()->createSound(GetName(), mode, &exinfo, m_Sound, 0, this)");
    return m_Sound;
}

LegacyClipData& AudioClip::CreateLegacyData()
{
    if (m_LegacyData == nullptr)
        m_LegacyData = TAVIX_NEW(LegacyClipData, kMemAudio)();
    return *m_LegacyData;
}

bool AudioClip::GetQueuedAudioData(void** buffer, unsigned int length)
{
    if (AudioDisabled())
        return false;
    if (m_LegacyData == nullptr)
    {
        ReportNotLegacy("bool AudioClip::GetQueuedAudioData(void **, unsigned int)", GetInstanceID());
        return false;
    }
    std::lock_guard<std::mutex> lock(GetAudioDataMutex());
    dynamic_array<uint8_t>& queue = m_LegacyData->queuedData;
    if (queue.size() < length)
        return false;
    std::memcpy(*buffer, queue.data(), length);
    queue.erase(queue.begin(), queue.begin() + length);
    return true;
}

int AudioClip::GetSoundTypeFromExtension(const char* extension)
{
    if (extension == nullptr)
        return sound::kSoundTypeUnknown;
    char lower[8] = {};
    size_t length = std::strlen(extension);
    if (length >= sizeof(lower))
        return sound::kSoundTypeUnknown;
    for (size_t i = 0; i < length; ++i)
        lower[i] = extension[i] >= 'A' && extension[i] <= 'Z' ? char(extension[i] - 'A' + 'a') : extension[i];
    struct Known
    {
        const char* extension;
        int type;
    };
    for (Known known : {Known{"ogg", sound::kSoundTypeOggVorbis}, Known{"mp2", sound::kSoundTypeMPEG},
                        Known{"mp3", sound::kSoundTypeMPEG}, Known{"wav", sound::kSoundTypeWAV},
                        Known{"it", sound::kSoundTypeIT}, Known{"xm", sound::kSoundTypeXM},
                        Known{"s3m", sound::kSoundTypeS3M}, Known{"mod", sound::kSoundTypeMOD}})
        if (std::strcmp(lower, known.extension) == 0)
            return known.type;
    return sound::kSoundTypeUnknown;
}

bool AudioClip::IsExtensionTypeSupported(const char* extension)
{
    int type = GetSoundTypeFromExtension(extension);
    return type != sound::kSoundTypeUnknown && type != sound::kSoundTypeOggVorbis;
}

// --- The kit's callbacks ---

sound::Result AudioClip::pcmread(sound::Sound* kitSound, void* buffer, unsigned int length)
{
    void* userData = nullptr;
    if (kitSound == nullptr || kitSound->getUserData(&userData) != sound::kOK || userData == nullptr)
        return sound::kErrFileNotFound;
    auto* clip = static_cast<AudioClip*>(userData);
    if (clip->m_LegacyData == nullptr)
    {
        ReportNotLegacy("static FMOD_RESULT AudioClip::pcmread(FMOD_SOUND *, void *, unsigned int)",
                        clip->GetInstanceID());
        return sound::kErrNotReady;
    }
    return clip->GetQueuedAudioData(&buffer, length) ? sound::kOK : sound::kErrNotReady;
}

sound::Result AudioClip::ScriptPCMReadCallback(sound::Sound* kitSound, void* buffer, unsigned int length)
{
    AudioClip* clip = ClipOfTaggedSound(kitSound);
    if (clip == nullptr)
        return sound::kErrFileEnd;
    LegacyClipData* legacy = clip->m_LegacyData;
    if (legacy == nullptr)
    {
        ReportNotLegacy("static FMOD_RESULT AudioClip::ScriptPCMReadCallback(FMOD_SOUND *, void *, unsigned int)",
                        clip->GetInstanceID());
        return sound::kErrFileEnd;
    }
    ScriptThreadAttachScope attach(legacy->scriptDomain);
    ScriptFilterBuffers& buffers = GetAudioManager().GetScriptFilterBuffers();
    std::lock_guard<std::mutex> lock(buffers.GetReaderMutex());
    ScriptingArrayPtr array = buffers.GetReaderArray(length / 4);
    ScriptingInvocation invocation(legacy->pcmReader);
    invocation.object = legacy->pcmReaderTarget;
    invocation.AddArray(array);
    if (InvokeScriptFromKit(invocation, clip->GetInstanceID()) && array != nullptr)
        std::memcpy(buffer, ScriptingArrayElementAddress(array, sizeof(float), 0), length);
    return sound::kOK;
}

sound::Result AudioClip::ScriptPCMSetPositionCallback(sound::Sound* kitSound, int, unsigned int position, uint32_t)
{
    AudioClip* clip = ClipOfTaggedSound(kitSound);
    if (clip == nullptr)
        return sound::kErrFileCouldNotSeek;
    LegacyClipData* legacy = clip->m_LegacyData;
    if (legacy == nullptr)
    {
        ReportNotLegacy("static FMOD_RESULT AudioClip::ScriptPCMSetPositionCallback(FMOD_SOUND *, int, unsigned "
                        "int, FMOD_TIMEUNIT)",
                        clip->GetInstanceID());
        return sound::kErrFileCouldNotSeek;
    }
    ScriptThreadAttachScope attach(legacy->scriptDomain);
    ScriptingInvocation invocation(legacy->pcmPositionSetter);
    invocation.object = legacy->pcmPositionTarget;
    invocation.AddInt(int32_t(position));
    InvokeScriptFromKit(invocation, clip->GetInstanceID());
    return sound::kOK;
}
