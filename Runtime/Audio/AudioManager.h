#pragma once
// AudioManager: the project's audio settings and the one sound kit system it
// starts from them: its channel-group tree, the pass-through master unit that
// counts mixed frames, the kit's reverb routed into the master chain, and the
// sound manager of each start. Resets follow a changed output configuration or
// a failed switch to a new default device; scripts hear of both through
// AudioSettings. The frame update, the pause accounting and scheduled starts
// are here too. Main thread only, except the kit's hooks.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/EngineString.h"
#include "Kits/Sound/Sound.h"
#include "Runtime/Audio/AudioList.h"
#include "Runtime/ObjectModel/GameManager.h"

class AudioClip;
class AudioListener;
class AudioMixer;
class AudioReverbZone;
class AudioSource;
class EffectPluginHandle;
class ScriptFilterBuffers;
class SoundManager;
class GameObject;
class WWW;

class AudioManager : public GlobalGameManager
{
    TAVIX_DECLARE_OBJECT_CLASS(AudioManager, GlobalGameManager)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit AudioManager(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass() {}
    static void CleanupClass() {}

    void CleanupBeforeDestroy() override;
    // Starts or reconfigures the kit and applies the volume and 3D settings.
    void OnAfterLoad(AwakeMode awakeMode) override;
    void CheckConsistency() override;

    // The output configuration the settings ask for.
    struct OutputConfiguration
    {
        int speakerMode = sound::kSpeakerModeStereo;
        int sampleRate = 0;
        int dspBufferSize = 0;
        int virtualVoiceCount = 512;
        int realVoiceCount = 32;
        bool operator==(const OutputConfiguration&) const = default;
    };

    bool InitSoundSystem();
    bool ConfigureOutput();
    void CloseSoundSystem();
    void ResetSoundSystem();
    void InvokeConfigurationChanged();
    void RerouteReverbUnit();
    // True for kOK; otherwise keeps the kit's text and code and reports
    // `message` followed by the text.
    bool CheckKitResult(sound::Result result, const char* message);

    // Per frame and per fixed step (the audio module calls them).
    void Update();
    void FixedUpdate();

    void SetListenerPause(bool pause);
    void SetPlayerPause(bool pause);
    bool GetListenerPause() const { return m_ListenerPause; }
    bool GetPlayerPause() const { return m_PlayerPause; }
    bool IsPausedFor(bool ignoresListenerPause) const
    {
        return m_PlayerPause || (m_ListenerPause && !ignoresListenerPause);
    }
    uint64_t GetPausedDSPTime() const { return m_PausedDSPTime; }
    void UpdatePauseState();
    // The kit's mixer clock; 0 without a system.
    uint64_t GetDSPClock() const;
    // The mixer tick at which a start time begins: positive, absolute seconds on
    // the clock that stands still while paused; negative, a delay from `clock`.
    uint64_t ScheduledStartTick(double startTime, int sampleRate, uint64_t clock) const;

    // The registries the components join while enabled (each node lives in its
    // member; joining twice does nothing). The last listener joined is active.
    void AddListener(AudioListNode<AudioListener>& node) { m_Listeners.push_back(node); }
    void RemoveListener(AudioListNode<AudioListener>& node) { node.RemoveFromList(); }
    AudioListener* GetActiveListener() const { return m_Listeners.back(); }
    void AddActiveSource(AudioListNode<AudioSource>& node) { m_ActiveSources.push_back(node); }
    void RemoveActiveSource(AudioListNode<AudioSource>& node) { node.RemoveFromList(); }
    // The source (re)joins the end of the scheduled list with its start time.
    void ScheduleSource(AudioSource& source, double time);
    void UnscheduleSource(AudioSource& source);
    // Leaves the scheduled and the active list.
    void RemoveSource(AudioSource& source);
    // Gives each scheduled source's main channel its start tick and moves the
    // source to the active list.
    void ProcessScheduledSources();
    bool IsActiveSource(AudioSource& source) const;
    bool IsScheduledSource(AudioSource& source) const;
    void AddReverbZone(AudioListNode<AudioReverbZone>& node) { m_ReverbZones.push_back(node); }
    void RemoveReverbZone(AudioListNode<AudioReverbZone>& node) { node.RemoveFromList(); }
    void AddMixer(AudioListNode<AudioMixer>& node) { m_Mixers.push_back(node); }
    void RemoveMixer(AudioListNode<AudioMixer>& node) { node.RemoveFromList(); }
    // Releases the runtime and constant of every listed mixer whose output
    // group belongs to `mixer`, and of the mixers routed into those; a mixer
    // in `visited` is passed over, so a routing cycle ends.
    void ReleaseMixersRoutedTo(AudioMixer& mixer, dynamic_array<AudioMixer*>& visited);
    // Every active source's groups, then every mixer's master, to their outputs again.
    void RerouteAll();

    void SetListenerAttributes(const sound::Vector& position, const sound::Vector& velocity,
                               const sound::Vector& up, const sound::Vector& forward);
    // 1 when the object or an ancestor is driven by a rigid body, else 2.
    static int GetAutomaticUpdateMode(GameObject* gameObject);

    sound::System* GetFMODSystem() const { return m_FMODSystem; }
    sound::ChannelGroup* GetChannelGroup_FMODMaster() const { return m_ChannelGroup_FMODMaster; }
    sound::ChannelGroup* GetChannelGroup_FX_IgnoreVolume() const
    {
        return m_ChannelGroup_FX_IgnoreVolume;
    }
    sound::ChannelGroup* GetChannelGroup_FX_UseVolume() const
    {
        return m_ChannelGroup_FX_UseVolume;
    }
    sound::ChannelGroup* GetChannelGroup_NoFX_IgnoreVolume() const
    {
        return m_ChannelGroup_NoFX_IgnoreVolume;
    }
    sound::ChannelGroup* GetChannelGroup_NoFX_UseVolume() const
    {
        return m_ChannelGroup_NoFX_UseVolume;
    }
    SoundManager* GetSoundManager() const { return m_SoundManager; }
    // The arrays of script filters and script-fed clips, made on first request
    // (from any thread).
    ScriptFilterBuffers& GetScriptFilterBuffers();
    // A user stream read from the clip's queued data; null on failure (the kit's
    // error is kept as the last error).
    sound::Sound* CreateQueuedPCMSound(AudioClip& clip);
    // A sound read from a download through the clip's download file hooks;
    // null on failure, as above.
    sound::Sound* CreateStreamSound(WWW* download, int soundType, int sampleFormat, int frequency,
                                    int channels, bool stream, bool compressed);
    sound::DSP* GetMasterDSP() const { return m_MasterDSP; }
    float GetListenerVolume() const { return m_ListenerVolume; }
    bool IsAudioDisabled() const { return m_DisableAudio; }
    const OutputConfiguration& GetAppliedConfiguration() const { return m_Applied; }
    OutputConfiguration GetRequestedConfiguration() const;
    const EngineString& GetLastErrorText() const { return m_LastErrorText; }
    sound::Result GetLastErrorCode() const { return m_LastErrorCode; }
    void SetLastError(sound::Result result);

    // Settings, as loaded (CheckConsistency clamps them).
    float m_Volume = 1.0f;
    float m_RolloffScale = 1.0f;
    float m_DopplerFactor = 1.0f;
    int m_DefaultSpeakerMode = sound::kSpeakerModeStereo;
    int m_SampleRate = 0;
    int m_DSPBufferSize = 0;
    int m_VirtualVoiceCount = 512;
    int m_RealVoiceCount = 32;
    bool m_DisableAudio = false;

    // The output a new kit system starts on before the driver is asked
    // (0: the kit's choice). Tests ask for the memory output.
    static void SetInitialOutput(int output);

    // The kit's hooks. Memory goes under a label by the low 16 bits of its type.
    static MemLabelIdentifier KitMemoryLabel(uint32_t type);
    static void* FMODMemoryAlloc(unsigned int size, uint32_t type, const char* source);
    static void* FMODMemoryRealloc(void* ptr, unsigned int size, uint32_t type, const char* source);
    static void FMODMemoryFree(void* ptr, uint32_t type, const char* source);
    static sound::Result FMODFileOpen(const char* name, int unicode, unsigned int* fileSize,
                                      void** handle, void** userData);
    static sound::Result FMODFileClose(void* handle, void* userData);
    static sound::Result FMODFileRead(void* handle, void* buffer, unsigned int sizeBytes,
                                      unsigned int* bytesRead, void* userData);
    static sound::Result FMODFileSeek(void* handle, unsigned int position, void* userData);
    static sound::Result DeviceListChangedCallback(sound::System* system, int type, void* data1,
                                                   void* data2);

protected:
    ~AudioManager() override;

private:
    // Releases what a failed start made, so audio runs as never started.
    void ReleaseSoundSystem();
    void ReleaseGroupsAndMaster();
    sound::Sound* CreateKitSound(const char* name, uint32_t mode, sound::CreateSoundInfo& info);

    sound::System* m_FMODSystem = nullptr;
    sound::ChannelGroup* m_ChannelGroup_FMODMaster = nullptr;
    sound::ChannelGroup* m_ChannelGroup_FX_IgnoreVolume = nullptr;
    sound::ChannelGroup* m_ChannelGroup_FX_UseVolume = nullptr;
    sound::ChannelGroup* m_ChannelGroup_NoFX_IgnoreVolume = nullptr;
    sound::ChannelGroup* m_ChannelGroup_NoFX_UseVolume = nullptr;
    EffectPluginHandle* m_MasterDSPHandle = nullptr;
    sound::DSP* m_MasterDSP = nullptr;
    SoundManager* m_SoundManager = nullptr;
    std::atomic<ScriptFilterBuffers*> m_ScriptFilterBuffers{nullptr};
    std::mutex m_ScriptFilterBuffersLock;

    unsigned int m_DriverCaps = 0;
    int m_DriverSpeakerMode = sound::kSpeakerModeStereo;
    OutputConfiguration m_Applied;
    float m_ListenerVolume = 1.0f;
    EngineString m_LastErrorText;
    sound::Result m_LastErrorCode = sound::kOK;

    bool m_ConfigurationChanged = false;
    bool m_DeviceWasChanged = false;
    bool m_ResetRequested = false;
    int m_ConfigurationChangedDepth = 0;

    AudioList<AudioListener> m_Listeners;
    AudioList<AudioSource> m_ActiveSources;
    AudioList<AudioSource> m_ScheduledSources;
    AudioList<AudioReverbZone> m_ReverbZones;
    AudioList<AudioMixer> m_Mixers;

    bool m_ListenerPause = false;
    bool m_PlayerPause = false;
    uint64_t m_PausedDSPTime = 0;
    uint64_t m_PauseStartTicks = 0;
    bool m_PauseStarted = false;  // a pause may start at tick 0
};

// The manager in slot 3, or null.
AudioManager* GetAudioManagerPtr();
AudioManager& GetAudioManager();

// Approximately 1 - (1 - a)^(1 / b); 1 when b <= 0.
float AudioFastPowBlend(float a, float b);
