#pragma once
// Audio clips: the asset that describes one piece of encoded sound in a
// resource file and owns the sound handle made from it. SampleClip decides how
// the kit opens the data (sample, compressed sample or stream; blocking or
// not), loads and unloads it on request and hands out channels; AudioClip owns
// the stored form of both and an optional legacy record for clips fed by
// queued samples or script callbacks. Main thread only, except the kit's
// callbacks.

#include <cstdint>
#include <mutex>

#include "Foundation/Utilities/DynamicArray.h"
#include "Kits/Sound/SoundTypes.h"
#include "Runtime/Audio/AudioList.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/ObjectModel/NamedObject.h"
#include "Runtime/ObjectTypes/ScriptingTypes.h"
#include "Runtime/Serialize/StreamedResource.h"

class SoundChannel;
class WWW;

class SampleClip : public NamedObject
{
    TAVIX_DECLARE_OBJECT_CLASS(SampleClip, NamedObject)
    TAVIX_DECLARE_TRANSFER()
public:
    enum LoadType
    {
        kDecompressOnLoad = 0,
        kCompressedInMemory = 1,
        kStreaming = 2,
    };

    explicit SampleClip(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass() {}
    static void CleanupClass() {}

    void CleanupBeforeDestroy() override;

    // Makes the sound from the resource when preloaded or requested.
    void LoadSound();
    // Loads a clip that is not preloaded: false when already loaded either way.
    bool RequestAudioData();
    // Unloads what RequestAudioData loaded; a preloaded clip is refused.
    bool UnloadAudioData();
    // 0 none, 1 and 2 loading, 3 loaded, 4 failed.
    virtual int GetLoadState() const;
    // A channel for the sound (loaded first when missing); a non-zero start
    // time becomes a delay on the mixer clock.
    SoundChannel CreateChannel(bool paused, uint64_t startTime);

    const SoundHandle& GetSound() const { return m_Sound; }
    bool IsLoadedOnRequest() const { return m_LoadedOnRequest; }
    // What the sound layer keeps of the clip.
    SoundClipInfo GetClipInfo();

    int32_t m_LoadType = kDecompressOnLoad;
    int32_t m_Channels = 0;
    int32_t m_Frequency = 0;
    int32_t m_BitsPerSample = 0;
    float m_Length = 0;
    bool m_IsTrackerFormat = false;
    int32_t m_SubsoundIndex = 0;
    bool m_PreloadAudioData = true;
    bool m_LoadInBackground = false;
    bool m_Legacy3D = false;
    StreamedResource m_Resource;
    int32_t m_CompressionFormat = 0;

protected:
    ~SampleClip() override = default;

    friend class SoundManager;
    SoundHandle m_Sound;
    bool m_LoadedOnRequest = false;
    AudioListNode<SampleClip> m_ModifiedNode{this};
};

// A clip whose data does not come from a resource file: queued raw samples or
// samples that script callbacks generate.
struct LegacyClipData
{
    int soundType = 0;
    int sampleFormat = 0;
    dynamic_array<uint8_t> queuedData;
    bool userPCM = false;
    int userSampleCount = 0;
    bool userStream = false;
    WWW* download = nullptr;  // one reference held
    bool hasSource = false;
    void* queueProducer = nullptr;
    ScriptingDomainPtr scriptDomain = nullptr;
    ScriptingMethodPtr pcmReader = nullptr;
    ScriptingObjectPtr pcmReaderTarget = nullptr;
    ScriptingMethodPtr pcmPositionSetter = nullptr;
    ScriptingObjectPtr pcmPositionTarget = nullptr;
    bool streamed = false;
    bool compressed = false;
};

class AudioClip : public SampleClip
{
    TAVIX_DECLARE_OBJECT_CLASS(AudioClip, SampleClip)
    TAVIX_DECLARE_TRANSFER()
public:
    // Load-mode bit that leaves the sound unmade after a load.
    static constexpr int kSkipSound = 0x20;

    explicit AudioClip(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass() {}
    static void CleanupClass() {}

    void CleanupBeforeDestroy() override;
    void OnAfterLoad(AwakeMode awakeMode) override;
    void OnAfterLoadThreaded() override {}

    // Releases the sound and makes it again: true when it has one.
    bool ReloadSound();
    SoundHandle CreateSound();
    void ReleaseSound();
    // Leaves the modified clips and reads the clip again from its file.
    void ReloadFromDisk();

    // The legacy record, made zeroed when missing.
    LegacyClipData& CreateLegacyData();
    LegacyClipData* GetLegacyData() const { return m_LegacyData; }
    // Feeds the clip from a download (streamed while it arrives, or kept
    // compressed) or a queue producer; the sound type comes from the URL when 0.
    bool InitStream(WWW* download, void* producer, bool streamed, bool compressed, int soundType);
    // The text after the last "." of the URL's last path component (a query
    // stays in it); empty without one.
    static EngineString GetURLExtension(const EngineString& url);

    // Takes `length` bytes from the front of the queue when it holds them.
    bool GetQueuedAudioData(void** buffer, unsigned int length);

    // The kit sound type of a file extension (any letter case), 0 when unknown.
    static int GetSoundTypeFromExtension(const char* extension);
    static bool IsExtensionTypeSupported(const char* extension);

    // The kit's callbacks.
    static sound::Result pcmread(sound::Sound* sound, void* buffer, unsigned int length);
    static sound::Result ScriptPCMReadCallback(sound::Sound* sound, void* buffer,
                                               unsigned int length);
    static sound::Result ScriptPCMSetPositionCallback(sound::Sound* sound, int subSound,
                                                      unsigned int position, uint32_t timeUnit);
    // The kit reads a download through these; the name is the download's
    // address as AudioManager::CreateStreamSound writes it.
    static sound::Result DownloadFileOpen(const char* name, int unicode, unsigned int* fileSize,
                                          void** handle, void** userData);
    static sound::Result DownloadFileClose(void* handle, void* userData);
    static sound::Result DownloadFileRead(void* handle, void* buffer, unsigned int size,
                                          unsigned int* bytesRead, void* userData);
    static sound::Result DownloadFileSeek(void* handle, unsigned int position, void* userData);

protected:
    ~AudioClip() override;

private:
    LegacyClipData* m_LegacyData = nullptr;
};

// Guards every legacy record's queued data.
std::mutex& GetAudioDataMutex();
