/*
 * Builds and owns the sound handle behind a clip, whose data can come from a stored resource, a
 * download, a queue of PCM bytes or script callbacks. SampleClip loads the stored resource and
 * hands out channels, while AudioClip::CreateSound chooses between the sources by looking at the
 * legacy record. InitStream has to fill that record before ReloadSound runs, since the choice
 * depends on it. The sound kit then calls back into static functions that find the clip or
 * download again and deliver its bytes. Queued bytes are shared between producer and reader under
 * one mutex, and downloads are read under their own lock.
 */
#include "Runtime/Audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Foundation/Utilities/Logging.h"
#include "Kits/Sound/Sound.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioKitResult.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingThreads.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Streaming/WWW.h"

TAVIX_IMPLEMENT_CLASS(SampleClip);
TAVIX_IMPLEMENT_CLASS(AudioClip);

namespace
{
constexpr const char* kSource = "Runtime/Audio/AudioClip";
constexpr const char* kNotLegacy = "Trying to call %s on non-legacy AudioClip!";

// A missing manager counts as disabled, so code past this check may call GetAudioManager() without
// testing it again.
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
    // The user data is a tagged record here, so it is resolved through its owner type and not cast
    // directly to a clip.
    SoundHandle::Instance* instance =
        SoundUserDataGeneric::OwnerOf<SoundHandle::Instance>(userData);
    if (instance == nullptr || instance->m_Clip.clip == nullptr)
        return nullptr;
    // The cast is unchecked. It holds because the script callbacks that come here are installed by
    // AudioClip::CreateSound, which passes its own this through GetClipInfo.
    return static_cast<AudioClip*>(instance->m_Clip.clip);
}
// Changes only A to Z, independent of the locale, so "MP3" becomes "mp3" and other bytes stay as
// they are. The text is taken by value and the caller's string is untouched.
EngineString AsciiLower(EngineString text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

// What the kit's file handle of a download points at.
struct DownloadFile
{
    // A plain pointer without a reference of its own; the clip's reference has to keep the
    // download alive while the file is open.
    WWW* download;
    unsigned int position;
    // Fixed when the file is opened and not updated as more data arrives; seeks are checked
    // against it.
    unsigned int estimatedSize;
};

// The received bytes of a download, locked for the scope.
class ReceivedData
{
public:
    explicit ReceivedData(WWW& download) : m_Download(download) { m_Download.LockReceivedData(); }
    ~ReceivedData() { m_Download.UnlockReceivedData(); }
    // A copy would unlock the same download twice.
    ReceivedData(const ReceivedData&) = delete;
    ReceivedData& operator=(const ReceivedData&) = delete;

private:
    WWW& m_Download;
};
}  // namespace

// One mutex serves the queues of all clips. As a function-local static it is constructed on first
// use, which the language makes thread-safe.
std::mutex& GetAudioDataMutex()
{
    static std::mutex mutex;
    return mutex;
}

// --- SampleClip ---

SampleClip::SampleClip(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
}

// Writes no fields of its own. The settings that LoadSound reads, such as m_LoadType and
// m_Resource, are transferred by AudioClip.
template <class TransferFunction>
void SampleClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
TAVIX_IMPLEMENT_TRANSFER(SampleClip);

// Takes a snapshot of the clip's settings for the sound layer. The clip itself goes in as a raw
// pointer, which the script callbacks later use to get back to it.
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
    // The node lives inside this object, so it must be unlinked before the object goes or the list
    // would point into freed memory.
    m_ModifiedNode.RemoveFromList();
    Super::CleanupBeforeDestroy();
}

// Turns the clip's settings into mode bits and handle flags and asks the sound manager for a
// handle. Each early return leaves m_Sound as it was, so callers have to test the handle
// afterwards.
void SampleClip::LoadSound()
{
    if (AudioDisabled() || (!m_PreloadAudioData && !m_LoadedOnRequest) ||
        m_Resource.m_Source.empty())
        return;
    SoundManager* sounds = GetAudioManager().GetSoundManager();
    if (sounds == nullptr)
        return;
    const uint32_t voicePath = m_CompressionFormat == 4 || m_CompressionFormat == 5
                                   ? sound::kModeHardware
                                   : sound::kModeSoftware;
    uint32_t mode;
    uint32_t flags;
    // Tracker music never gets the non-blocking bit, so a request for background loading is only
    // reported and the load still blocks.
    if (m_IsTrackerFormat)
    {
        mode = sound::kModeAccurateTime | sound::kMode3D | sound::kModeLoopNormal | voicePath;
        flags = m_LoadType == kCompressedInMemory ? uint32_t(kSoundHandleOneChannel) : 0u;
        if (m_LoadInBackground)
            ErrorStringObject(
                "At present background loading of tracked music files is not supported and will "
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
    // Works on a copy, so the stored load type is not changed. A six-channel clip set to stay
    // compressed in memory, with a nonzero compression format, is streamed instead.
    int loadType = m_LoadType;
    if (m_Channels > 2 && loadType == kCompressedInMemory && m_CompressionFormat != 0)
        loadType = kStreaming;
    switch (loadType)
    {
        case kStreaming:
            mode |= sound::kModeCreateStream;
            // A stream has a single read position, so its handle is limited to one channel
            // whatever the branch above chose.
            flags = kSoundHandleOneChannel;
            break;
        case kCompressedInMemory:
            mode |= sound::kModeCreateCompressedSample;
            break;
        case kDecompressOnLoad:
            mode |= sound::kModeCreateSample;
            break;
        // An unknown load type ends here without a message and without a new handle.
        default:
            return;
    }
    m_Sound = sounds->GetHandle(m_Resource, m_SubsoundIndex, mode, flags, GetClipInfo(), false);
}

// Returns true if this call started the load or audio is disabled, and false if the clip is
// preloaded or was already requested.
bool SampleClip::RequestAudioData()
{
    if (AudioDisabled())
        return true;
    if (m_LoadedOnRequest || m_PreloadAudioData)
        return false;
    // Must be set before LoadSound, which returns at once for a clip that is neither preloaded nor
    // requested.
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
    TAVIX_FAIL_IF_OBJECT(
        m_PreloadAudioData,
        "Currently only clips that are not pre-loaded can be unloaded via UnloadAudioData().",
        GetInstanceID(), false);
    // Nothing was requested, which is also what a second unload in a row finds.
    if (!m_LoadedOnRequest)
        return false;
    if (m_Sound.IsValid())
    {
        // An unfinished load only earns a warning; the unload goes ahead.
        SoundHandle::LoadState state = SoundHandleAPI::GetLoadState(m_Sound);
        if (state != SoundHandle::kLoadStateLoaded && state != SoundHandle::kLoadStateFailed)
            WarningStringObject(
                "Dynamically unloading a sound that hasn't finished loading yet. If you see this "
                "message a lot, some scripts may be doing too many dynamic load/unload operations "
                "which will negatively affect performance.",
                GetInstanceID());
    }
    // With the flag cleared, a later CreateChannel cannot quietly load the data again through
    // LoadSound.
    m_LoadedOnRequest = false;
    // Without a sound manager to do the unloading, the clip still has to leave the modified list.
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

// Loads the sound on demand if there is no handle yet. The load may be refused, so the channel can
// come back invalid and is tested before its delay is set.
SoundChannel SampleClip::CreateChannel(bool paused, uint64_t startTime)
{
    if (AudioDisabled())
        return SoundChannel();
    if (!m_Sound.IsValid())
        LoadSound();
    SoundChannel channel = m_Sound.CreateChannel(paused);
    // A start time of 0 means no delay. The kit takes the 64-bit clock as two 32-bit halves, so
    // 0x100000005 is passed as 1 and 5.
    if (channel.IsValid() && startTime != 0)
        AUDIO_KIT_CHECK(
            kSource,
            channel->setDelay(sound::kDelayDSPClockStart, unsigned(startTime >> 32),
                              unsigned(startTime & 0xffffffffu)),
            "channel->setDelay (FMOD_DELAYTYPE_DSPCLOCK_START, Tavix_HiWord(startTime), "
            "Tavix_LoWord(startTime))");
    return channel;
}

// --- AudioClip ---

AudioClip::AudioClip(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
}

AudioClip::~AudioClip()
{
    // Frees just the record; the reference to its download is given back earlier, in
    // CleanupBeforeDestroy.
    TAVIX_DELETE(m_LegacyData, kMemAudio);
}

// The order of these calls is the layout of the stored data, so a field moved or inserted here
// changes how existing data is read.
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
    // Pads after the flag so that the next field starts on an aligned position; the three flags
    // further down need the same.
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
    // The base call comes first, and loads that set the kSkipSound bit leave the clip without a
    // sound until somebody calls ReloadSound.
    if ((awakeMode & kSkipSound) == 0)
        ReloadSound();
}

void AudioClip::CleanupBeforeDestroy()
{
    // The sound goes before the download because the file callbacks read through a pointer that
    // holds no reference to it.
    m_Sound.Release();
    if (m_LegacyData != nullptr && m_LegacyData->download != nullptr)
    {
        // Clears the back pointer set in InitStream, so the download does not keep the address of
        // a destroyed clip if others still hold it.
        m_LegacyData->download->SetAudioClip(nullptr);
        m_LegacyData->download->Release();
        m_LegacyData->download = nullptr;
    }
    Super::CleanupBeforeDestroy();
}

// Returns whether there is a handle, not whether its data is ready, since a background load may
// still be running.
bool AudioClip::ReloadSound()
{
    if (AudioDisabled())
        return false;
    // Releasing first matters: several exits of CreateSound return m_Sound unchanged, and would
    // otherwise hand back the old sound as if it were new.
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
    // A record alone is not enough to leave the resource path. After an InitStream that failed its
    // checks, the record exists but has neither a source nor script PCM.
    if (legacy == nullptr || (!legacy->hasSource && !legacy->userPCM))
    {
        // LoadSound stores its result in m_Sound, so ReloadSound merely assigns the same handle
        // back.
        LoadSound();
        return m_Sound;
    }
    AudioManager& manager = GetAudioManager();
    SoundManager* sounds = manager.GetSoundManager();
    // A download or queue wins over script PCM, and a download wins over a queue.
    if (legacy->hasSource)
    {
        if (sounds == nullptr || (legacy->download == nullptr && legacy->queueProducer == nullptr))
            return m_Sound;
        sound::Sound* kitSound = nullptr;
        if (legacy->download != nullptr)
        {
            // A download that is not streamed opens once it is complete.
            if (!legacy->streamed && legacy->download->GetDownloadProgress() != 1.0f)
                return SoundHandle();
            kitSound = manager.CreateStreamSound(legacy->download, legacy->soundType,
                                                 legacy->sampleFormat, m_Frequency, m_Channels,
                                                 legacy->streamed, legacy->compressed);
        }
        else
            kitSound = manager.CreateQueuedPCMSound(*this);
        return sounds->GetHandleFromFMODSound(kitSound, 0, GetClipInfo());
    }
    if (sounds == nullptr)
        return m_Sound;
    sound::CreateSoundInfo info{};
    info.size = sizeof(info);
    // The length is in bytes, four for each sample: two channels of 44100 samples give 352800.
    // ScriptPCMReadCallback divides by the same four.
    info.length = unsigned(m_Channels) * unsigned(legacy->userSampleCount) * 4u;
    info.numChannels = m_Channels;
    info.defaultFrequency = m_Frequency;
    info.format = legacy->sampleFormat;
    info.suggestedSoundType = legacy->soundType;
    info.pcmReadCallback = &ScriptPCMReadCallback;
    info.pcmSetPositionCallback = &ScriptPCMSetPositionCallback;
    // In user mode there is no file and the samples come from the callbacks. A stream asks for
    // them while it plays, a plain sample reads them all when it is created.
    const uint32_t mode =
        sound::kModeOpenUser | sound::kMode3D | sound::kModeLoopNormal | sound::kModeSoftware |
        (legacy->userStream ? sound::kModeCreateStream : sound::kModeCreateSample);
    AUDIO_KIT_CHECK(kSource, sounds->createSound(GetName(), mode, &info, m_Sound, 0, GetClipInfo()),
                    "GetSoundManager()->createSound(GetName(), mode, &exinfo, m_Sound, 0, this)");
    return m_Sound;
}

// Creates the record on the first call and returns the same one afterwards. Its existence is what
// the callbacks test to tell a legacy clip from others.
LegacyClipData& AudioClip::CreateLegacyData()
{
    if (m_LegacyData == nullptr)
        m_LegacyData = TAVIX_NEW(LegacyClipData, kMemAudio)();
    return *m_LegacyData;
}

// Returns the text after the last dot of the last path segment: "music/theme.ogg" gives "ogg",
// while "a.b/theme" and "theme." give an empty string.
EngineString AudioClip::GetURLExtension(const EngineString& url)
{
    // i stays one above the index being tested, so the unsigned counter stops at 0 without
    // wrapping, and on a dot it already points at the first character after it.
    for (size_t i = url.size(); i > 0; --i)
    {
        const char c = url[i - 1];
        if (c == '/')
            break;
        if (c == '.')
            return EngineString(url.c_str() + i);
    }
    return EngineString();
}

// Connects the clip to a download, a producer or both. True means that the arguments were
// accepted; a download that is not streamed may still have no sound because it is incomplete.
bool AudioClip::InitStream(WWW* download, void* producer, bool streamed, bool compressed,
                           int soundType)
{
    LegacyClipData& legacy = CreateLegacyData();
    if (download != nullptr)
    {
        const EngineString extension = AsciiLower(GetURLExtension(download->GetUrlText()));
        // A type given by the caller wins, and the extension is consulted only when the type is
        // unknown.
        if (soundType == sound::kSoundTypeUnknown)
            soundType = GetSoundTypeFromExtension(extension.c_str());
        legacy.soundType = soundType;
        TAVIX_FAIL_IF_OBJECT(
            soundType == sound::kSoundTypeUnknown,
            FormatString(
                "Unable to determine the audio type from the URL (%s) . Please specify the "
                "type.",
                download->GetUrlText().c_str())
                .c_str(),
            GetInstanceID(), false);
        TAVIX_FAIL_IF_OBJECT(
            streamed && (soundType == sound::kSoundTypeIT || soundType == sound::kSoundTypeMOD ||
                         soundType == sound::kSoundTypeS3M || soundType == sound::kSoundTypeXM),
            "Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully "
            "downloaded before they can play.",
            GetInstanceID(), false);
        // Ogg Vorbis is refused whether or not streaming was asked for, in line with
        // IsExtensionTypeSupported.
        TAVIX_FAIL_IF_OBJECT(
            soundType == sound::kSoundTypeOggVorbis,
            FormatString("Streaming of '%s' on this platform is not supported", extension.c_str())
                .c_str(),
            GetInstanceID(), false);
        // This reference is matched by the Release in CleanupBeforeDestroy.
        download->AddRef();
        legacy.download = download;
        download->SetAudioClip(this);
        legacy.hasSource = true;
        legacy.streamed = streamed;
        legacy.compressed = compressed;
        {
            // The lock ends with this block, before ReloadSound. The mutex is not recursive, so
            // holding it while a sound is created would deadlock if the creation read from the
            // queue.
            std::lock_guard<std::mutex> lock(GetAudioDataMutex());
            legacy.queuedData.reserve(65536);
        }
        ReloadSound();
    }
    legacy.queueProducer = producer;
    if (producer != nullptr)
    {
        // Set before ReloadSound, since CreateSound ignores the producer until the record says it
        // has a source.
        legacy.hasSource = true;
        ReloadSound();
    }
    return true;
}

// Delivers either the full length or nothing. With 5000 bytes queued, a request for 4096 leaves
// 904; with 1000 queued it fails and the queue keeps them for the next try.
bool AudioClip::GetQueuedAudioData(void** buffer, unsigned int length)
{
    if (AudioDisabled())
        return false;
    if (m_LegacyData == nullptr)
    {
        ReportNotLegacy("bool AudioClip::GetQueuedAudioData(void **, unsigned int)",
                        GetInstanceID());
        return false;
    }
    // Size check, copy and erase form one step under the lock, so the queue cannot change between
    // them.
    std::lock_guard<std::mutex> lock(GetAudioDataMutex());
    dynamic_array<uint8_t>& queue = m_LegacyData->queuedData;
    if (queue.size() < length)
        return false;
    std::memcpy(*buffer, queue.data(), length);
    queue.erase(queue.begin(), queue.begin() + length);
    return true;
}

// Expects the extension without its dot and in any case, so "MP3" matches but ".mp3" does not.
// Null and unlisted names give the unknown type.
int AudioClip::GetSoundTypeFromExtension(const char* extension)
{
    if (extension == nullptr)
        return sound::kSoundTypeUnknown;
    const EngineString lower = AsciiLower(extension);
    struct Known
    {
        const char* extension;
        int type;
    };
    for (Known known :
         {Known{"ogg", sound::kSoundTypeOggVorbis}, Known{"mp2", sound::kSoundTypeMPEG},
          Known{"mp3", sound::kSoundTypeMPEG}, Known{"wav", sound::kSoundTypeWAV},
          Known{"it", sound::kSoundTypeIT}, Known{"xm", sound::kSoundTypeXM},
          Known{"s3m", sound::kSoundTypeS3M}, Known{"mod", sound::kSoundTypeMOD}})
        if (lower == known.extension)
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
    if (kitSound == nullptr || kitSound->getUserData(&userData) != sound::kOK ||
        userData == nullptr)
        return sound::kErrFileNotFound;
    // Here the user data is the clip itself, not the tagged record that ClipOfTaggedSound expects,
    // so the two kinds of sound cannot share callbacks.
    auto* clip = static_cast<AudioClip*>(userData);
    if (clip->m_LegacyData == nullptr)
    {
        ReportNotLegacy("static FMOD_RESULT AudioClip::pcmread(FMOD_SOUND *, void *, unsigned int)",
                        clip->GetInstanceID());
        return sound::kErrNotReady;
    }
    return clip->GetQueuedAudioData(&buffer, length) ? sound::kOK : sound::kErrNotReady;
}

sound::Result AudioClip::ScriptPCMReadCallback(sound::Sound* kitSound, void* buffer,
                                               unsigned int length)
{
    AudioClip* clip = ClipOfTaggedSound(kitSound);
    if (clip == nullptr)
        return sound::kErrFileEnd;
    LegacyClipData* legacy = clip->m_LegacyData;
    if (legacy == nullptr)
    {
        ReportNotLegacy("static FMOD_RESULT AudioClip::ScriptPCMReadCallback(FMOD_SOUND *, void *, "
                        "unsigned int)",
                        clip->GetInstanceID());
        return sound::kErrFileEnd;
    }
    // The kit may call from a thread the script runtime does not know, so the thread is attached
    // before any script object is touched.
    ScriptThreadAttachScope attach(legacy->scriptDomain);
    ScriptFilterBuffers& buffers = GetAudioManager().GetScriptFilterBuffers();
    // The reader array is shared, so the lock is held from fetching it until its contents are
    // copied; otherwise another clip's callback could overwrite the samples.
    std::lock_guard<std::mutex> lock(buffers.GetReaderMutex());
    // The kit counts in bytes and the array in floats, so 4096 bytes ask for 1024 elements.
    ScriptingArrayPtr array = buffers.GetReaderArray(length / 4);
    ScriptingInvocation invocation(legacy->pcmReader);
    invocation.object = legacy->pcmReaderTarget;
    invocation.AddArray(array);
    // The copy is skipped if the script call fails or there is no array; the result is kOK either
    // way.
    if (InvokeScriptFromKit(invocation, clip->GetInstanceID()) && array != nullptr)
        std::memcpy(buffer, ScriptingArrayElementAddress(array, sizeof(float), 0), length);
    return sound::kOK;
}

sound::Result AudioClip::ScriptPCMSetPositionCallback(sound::Sound* kitSound, int,
                                                      unsigned int position, uint32_t)
{
    AudioClip* clip = ClipOfTaggedSound(kitSound);
    if (clip == nullptr)
        return sound::kErrFileCouldNotSeek;
    LegacyClipData* legacy = clip->m_LegacyData;
    if (legacy == nullptr)
    {
        ReportNotLegacy("static FMOD_RESULT AudioClip::ScriptPCMSetPositionCallback(FMOD_SOUND *, "
                        "int, unsigned "
                        "int, FMOD_TIMEUNIT)",
                        clip->GetInstanceID());
        return sound::kErrFileCouldNotSeek;
    }
    // Seeking calls script code too, so it needs the same attachment as reading. No shared array
    // is involved, hence no reader lock.
    ScriptThreadAttachScope attach(legacy->scriptDomain);
    ScriptingInvocation invocation(legacy->pcmPositionSetter);
    invocation.object = legacy->pcmPositionTarget;
    invocation.AddInt(int32_t(position));
    InvokeScriptFromKit(invocation, clip->GetInstanceID());
    return sound::kOK;
}

// --- Reading a download ---

sound::Result AudioClip::DownloadFileOpen(const char* name, int, unsigned int* fileSize,
                                          void** handle, void** userData)
{
    // The kit opens files by name, so the name carries the address of the download as text and is
    // parsed back into a pointer here.
    void* address = nullptr;
    if (name == nullptr || std::sscanf(name, "%p", &address) != 1 || address == nullptr)
        return sound::kErrInvalidParam;
    auto* download = static_cast<WWW*>(address);
    ReceivedData lock(*download);
    const int received = download->GetReceivedSize();
    // Without a single byte there is nothing to estimate a size from, and the kit is told to try
    // later.
    if (received <= 0)
        return sound::kErrNotReady;
    // The final size, estimated from the progress so far.
    const double estimate = (1.0 / double(download->GetDownloadProgress())) * double(received);
    // 500000 bytes at a progress of 0.25 give 2000000. A progress of 0 gives infinity, which is
    // capped together with all else too big for 32 bits, because converting such a double to
    // unsigned is undefined.
    const unsigned int size =
        estimate >= 4294967295.0 || std::isnan(estimate) ? 4294967295u : unsigned(estimate);
    *fileSize = size;
    *handle = download;
    *userData = TAVIX_NEW(DownloadFile, kMemAudio)(DownloadFile{download, 0, size});
    return sound::kOK;
}

sound::Result AudioClip::DownloadFileClose(void* handle, void* userData)
{
    if (handle == nullptr)
        return sound::kErrInvalidParam;
    // Only the small record from DownloadFileOpen is freed; the download belongs to whoever holds
    // its reference.
    TAVIX_DELETE(static_cast<DownloadFile*>(userData), kMemAudio);
    return sound::kOK;
}

sound::Result AudioClip::DownloadFileRead(void* handle, void* buffer, unsigned int size,
                                          unsigned int* bytesRead, void* userData)
{
    if (handle == nullptr)
        return sound::kErrInvalidParam;
    auto* file = static_cast<DownloadFile*>(userData);
    // Held across the size query and the copy, so that the buffer cannot move or change while it
    // is being read.
    ReceivedData lock(*file->download);
    const unsigned int received = unsigned(std::max(0, file->download->GetReceivedSize()));
    // Also keeps the unsigned subtraction below from wrapping around.
    if (received < file->position)
        return sound::kErrNotReady;
    // With 1000 bytes received, the position at 900 and 400 asked for, 100 are copied and the
    // position moves to 1000.
    const unsigned int count = std::min(received - file->position, size);
    std::memcpy(buffer, file->download->GetReceivedData() + file->position, count);
    file->position += count;
    *bytesRead = count;
    // A short read is reported as the end of the file, with bytesRead telling how many bytes are
    // valid.
    return count < size ? sound::kErrFileEnd : sound::kOK;
}

sound::Result AudioClip::DownloadFileSeek(void* handle, unsigned int position, void* userData)
{
    if (handle == nullptr)
        return sound::kErrInvalidParam;
    auto* file = static_cast<DownloadFile*>(userData);
    ReceivedData lock(*file->download);
    const unsigned int received = unsigned(std::max(0, file->download->GetReceivedSize()));
    // Seeking is limited to what has arrived. A position equal to the received size is accepted,
    // and a read from there yields 0 bytes until more data comes in.
    if (position > received || position > file->estimatedSize)
        return sound::kErrFileCouldNotSeek;
    file->position = position;
    return sound::kOK;
}
