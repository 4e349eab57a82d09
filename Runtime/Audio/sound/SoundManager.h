#pragma once
// The sound manager turns audio data into kit sounds and hands out channels for
// them. Sounds may open in the background; channels asked for meanwhile, or
// while the kit's streaming is busy, wait as pending and start in the update.
// A sound is disposed when its last handle goes or its clip unloads it, and
// released once it finished opening. One manager exists per started kit.
//
// Main thread only: every operation checks it and stops the process otherwise.

#include <cstdint>

#include "Kits/Sound/Sound.h"
#include "Runtime/Audio/AudioList.h"
#include "Runtime/Audio/sound/SoundUserData.h"
#include "Runtime/Serialize/StreamedResource.h"

class SampleClip;
class SoundChannel;
class SoundChannelInstance;
class SoundManager;

// What the sound layer reads of the clip that owns a sound.
struct SoundClipInfo
{
    int instanceID = 0;
    int compressionFormat = 0;  // 7: loops from sample 2112
    float length = 0;           // seconds
    int frequency = 0;
    SampleClip* clip = nullptr;  // the clip itself, when a clip made the sound
};

enum SoundHandleFlags : uint32_t
{
    kSoundHandleShared = 1 << 0,      // later requests for the same data may share it
    kSoundHandleOneChannel = 1 << 1,  // plays one channel at a time; a further play opens another
};

class SoundHandle
{
public:
    enum LoadState
    {
        kLoadStateNone = 0,
        kLoadStateLoading = 1,
        kLoadStateLoadingSubSound = 2,
        kLoadStateLoaded = 3,
        kLoadStateFailed = 4,
    };

    class Instance
    {
    public:
        Instance(const SoundClipInfo& clip, uint32_t mode, uint32_t flags);
        ~Instance();
        Instance(const Instance&) = delete;
        Instance& operator=(const Instance&) = delete;

        // A channel for this sound; `handle` may be reassigned to a sibling.
        SoundChannel CreateChannel(SoundHandle& handle, bool paused);
        void UpdateLoadState();
        void Dispose();
        void ReleaseIfNotReferenced();

        SoundUserDataGeneric m_UserData;
        int m_SubSoundIndex = -1;
        sound::Sound* m_FSB = nullptr;
        sound::Sound* m_Sound = nullptr;
        LoadState m_LoadState = kLoadStateNone;
        uint32_t m_Mode;
        SoundClipInfo m_Clip;
        uint32_t m_Flags;
        StreamedResource m_Resource;
        bool m_Disposed = false;

        AudioList<SoundChannelInstance> m_Channels;
        AudioList<SoundChannelInstance> m_PendingChannels;
        AudioListNode<Instance> m_ManagerNode{this};
        Instance* m_PreviousSibling = this;
        Instance* m_NextSibling = this;
        SoundWeakTarget<Instance>* m_Shared;

        void JoinSiblingsAfter(Instance& instance);
        void LeaveSiblings();
        bool IsAlone() const { return m_NextSibling == this; }
        int GetHandleCount() const { return m_Shared->references.load() - 1; }
    };

    SoundHandle() = default;
    explicit SoundHandle(Instance* instance);
    SoundHandle(const SoundHandle& other) = default;
    SoundHandle& operator=(const SoundHandle& other);
    ~SoundHandle() { Release(); }

    SoundChannel CreateChannel(bool paused);
    // Drops the reference; the instance is disposed when it was the last.
    void Release();
    Instance* Get() const;
    bool IsValid() const { return Get() != nullptr; }

private:
    SoundWeakReference<Instance> m_Reference;
};

template <>
struct SoundUserDataText<SoundHandle::Instance>
{
    static constexpr const char* kText =
        "static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundHandle::Instance]";
};

struct SoundHandleAPI
{
    static SoundHandle::LoadState GetLoadState(const SoundHandle& handle);
};

class SoundManager
{
public:
    SoundManager();
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    SoundHandle GetHandle(const StreamedResource& resource, int subSoundIndex, uint32_t mode,
                          uint32_t flags, const SoundClipInfo& clip, bool forceNew);
    sound::Result createSound(const char* nameOrData, uint32_t mode, sound::CreateSoundInfo* info,
                              SoundHandle& handle, uint32_t flags, const SoundClipInfo& clip);
    SoundHandle GetHandleFromFMODSound(sound::Sound* sound, uint32_t flags,
                                       const SoundClipInfo& clip);
    bool AwaitLoading(SoundHandle::Instance& instance);

    void Update();
    void UpdateChannels();
    void FlushDisposedSounds();
    void DisposeSound(SoundHandle::Instance& instance);
    void DynamicUnload(SoundHandle::Instance& instance);
    // Clips whose data was loaded on request at run time.
    void RegisterModifiedClip(SampleClip& clip);
    // Unloads the clip's sound (and its siblings) and forgets the clip.
    void UnloadDynamicClip(SampleClip& clip);
    // Clips reloaded or unloaded at the end of play mode; hooked into a callback
    // list that the player never runs.
    void OnExitPlayMode();
    bool IsModified(const SampleClip& clip) const;

    size_t GetLoadingCount() const { return m_Loading.size(); }
    size_t GetLoadedCount() const { return m_Loaded.size(); }
    size_t GetDisposedCount() const { return m_Disposed.size(); }
    size_t GetChannelCount() const { return m_Channels.size(); }

    // The clock of the loop watchdog (seconds); null: the time since start-up.
    using WatchdogClock = double (*)();
    static void SetWatchdogClock(WatchdogClock clock);

private:
    friend class SoundHandle;
    friend class SoundChannelInstance;

    // Plays a channel of a loaded instance: true when it started (it leaves the
    // pending list) or ended (it is deleted), false when the kit's streaming is
    // busy and it stays as it is.
    bool StartPending(SoundHandle::Instance& instance, SoundChannelInstance& channel);
    void Destroy(SoundHandle::Instance* instance);
    void SetLoopPoints(SoundHandle::Instance& instance);

    AudioList<SoundChannelInstance> m_Channels;
    AudioList<SoundHandle::Instance> m_Loading;
    AudioList<SoundHandle::Instance> m_Loaded;
    AudioList<SoundHandle::Instance> m_Disposed;
    AudioList<SampleClip> m_ModifiedClips;
};

// The sound manager of the running kit, or null.
SoundManager* GetSoundManager();

// Stops the process when called off the main thread.
void CheckSoundMainThread(const char* function);

// Notes the time when a waiting loop begins; Check stops the process after 15
// seconds in it (status 1, by quick_exit).
class SoundLoopWatchdog
{
public:
    explicit SoundLoopWatchdog(int line);
    void Check() const;

private:
    double m_Start;
    int m_Line;
};
