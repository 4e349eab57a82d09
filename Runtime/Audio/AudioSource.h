#pragma once
// AudioBehaviour: the base of the audio source and listener. AudioSource: the
// component that plays clips at its game object. Its settings are clamped and
// pushed to the main channel and every one-shot channel it plays; the kit asks
// it for the distance gain through the rolloff callback. Main thread only.

#include <cstdint>
#include <vector>

#include "Runtime/Audio/AudioList.h"
#include "Runtime/Audio/AudioMixerGroup.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Vector3.h"

class AudioClip;

class AudioBehaviour : public Behaviour
{
    TAVIX_DECLARE_OBJECT_CLASS(AudioBehaviour, Behaviour)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit AudioBehaviour(MemLabelIdentifier label, ObjectCreationMode mode);

protected:
    ~AudioBehaviour() override = default;
};

class AudioSource : public AudioBehaviour
{
    TAVIX_DECLARE_OBJECT_CLASS(AudioSource, AudioBehaviour)
    TAVIX_DECLARE_TRANSFER()
public:
    enum RolloffMode
    {
        kRolloffLogarithmic = 0,
        kRolloffLinear = 1,
        kRolloffCustom = 2,
    };

    explicit AudioSource(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass() {}
    static void CleanupClass() {}

    void CleanupBeforeDestroy() override {}
    void CheckConsistency() override;
    void Reset() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Setters: clamp, store, then push to every channel the source plays.
    void SetConeOutsideAngle(float angle);
    void SetConeInsideAngle(float angle);
    void SetConeOutsideVolume(float volume);
    void SetDopplerLevel(float level);
    void SetPitch(float pitch);
    void SetPriority(int priority);
    void SetMinDistance(float distance);
    void SetMaxDistance(float distance);
    void SetPan(float pan);
    void SetVolume(float volume);
    void SetLoop(bool loop);
    void SetMute(bool mute);
    void SetPlayOnAwake(bool play) { m_PlayOnAwake = play; }
    // Another clip stops everything first; the same clip changes nothing.
    void SetClip(AudioClip* clip);
    AudioClip* GetClip() const;

    float GetVolume() const { return m_Volume; }
    float GetPitch() const { return m_Pitch; }
    int GetPriority() const { return m_Priority; }
    bool GetLoop() const { return m_Loop; }
    bool GetMute() const { return m_Mute; }
    bool GetPlayOnAwake() const { return m_PlayOnAwake; }
    float GetMinDistance() const { return m_MinDistance; }
    float GetMaxDistance() const { return m_MaxDistance; }
    float GetDopplerLevel() const { return m_DopplerLevel; }
    float GetPan() const { return m_Pan2D; }
    int GetRolloffMode() const { return m_RolloffMode; }
    AnimationCurve& GetCustomRolloffCurve() { return m_RolloffCustomCurve; }

    // Every stored setting through its setter, in a fixed order.
    void ApplyParameters();

    // Stops the main sound, and the one-shots when asked; leaves the audio
    // manager's active list once no one-shot remains.
    void Stop(bool stopOneShots);
    // A channel of this source ended: it is forgotten.
    void OnChannelEnded(SoundChannelInstance* channel);

    // The volume by distance from the listener, 0..1.
    float GetRolloffGain(float distance) const;

    // Stored settings (type-tree names in the transfer).
    PPtr<AudioMixerGroup> m_OutputAudioMixerGroup;
    PPtr<AudioClip> m_AudioClip;
    bool m_PlayOnAwake;
    float m_Volume;
    float m_Pitch;
    bool m_Loop;
    bool m_Mute;
    int m_Priority;
    float m_DopplerLevel;
    float m_MinDistance;
    float m_MaxDistance;
    float m_Pan2D;
    int m_RolloffMode;
    bool m_BypassEffects;
    bool m_BypassListenerEffects;
    bool m_BypassReverbZones;
    AnimationCurve m_RolloffCustomCurve;
    AnimationCurve m_PanLevelCustomCurve;
    AnimationCurve m_SpreadCustomCurve;
    AnimationCurve m_ReverbZoneMixCustomCurve;

    float m_ConeInsideAngle = 360.0f;
    float m_ConeOutsideAngle = 360.0f;
    float m_ConeOutsideVolume = 1.0f;

    struct OneShot
    {
        SoundChannel channel;
    };
    SoundChannel m_Channel;
    std::vector<OneShot> m_OneShots;

    bool m_HasScheduledStart = false;
    bool m_PauseRequested = true;
    uint64_t m_PauseStartDSPClock = 0;
    int m_VelocityUpdateMode = 0;
    Vector3f m_LastPosition{0.0f, 0.0f, 0.0f};
    bool m_UpgradedFromOldVersion = false;

protected:
    ~AudioSource() override;

private:
    // Every setting but the curves to its default.
    void ResetSettings();
    // Calls `apply` (instance, isOneShot) for the main channel and every one-shot.
    template <class Apply>
    void ForEachChannel(Apply apply);
    // The settings of data written before distances were normalised.
    template <class TransferFunction>
    void TransferFirstVersion(TransferFunction& transfer);

    AudioListNode<AudioSource> m_ActiveNode{this};
};
