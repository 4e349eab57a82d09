#pragma once
// AudioBehaviour: the base of the audio source and listener. AudioSource: the
// component that plays clips at its game object. Its settings are clamped and
// pushed to the main channel and every one-shot channel it plays. Its channels
// hang in its dry group, under the wet group that carries its filters (or
// straight under the output group when effects are bypassed). While playing it
// places its channels in 3D each frame; the kit asks it for the distance gain
// through the rolloff callback. A source without a clip plays its first script
// filter as the sound. Main thread only.

#include <cstdint>
#include <functional>
#include <vector>

#include "Foundation/Math/AnimationCurve.h"
#include "Foundation/Math/Vector3.h"
#include "Kits/Sound/SoundTypes.h"
#include "Runtime/Audio/AudioList.h"
#include "Runtime/Audio/AudioMixerGroup.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectTypes/PPtr.h"

class AudioClip;
class AudioFilter;
class AudioManager;
class Component;
class Transform;

class AudioBehaviour : public Behaviour
{
    TAVIX_DECLARE_OBJECT_CLASS(AudioBehaviour, Behaviour)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit AudioBehaviour(MemLabelIdentifier label, ObjectCreationMode mode);

    // The kit unit a component puts into a source's or listener's chain: a
    // built-in filter's, else a script component's script filter unit (made
    // when asked); null for anything else.
    static sound::DSP* FilterUnitOf(Component& component, bool createScriptUnit);

    // The audio manager's passes: the 3D update runs per frame, or per fixed
    // step when a rigid body moves the object.
    void Update() override;
    void FixedUpdate() override;
    virtual void Update3D() = 0;

protected:
    ~AudioBehaviour() override = default;
    // The object's world rotation applied to `axis`, normalised; a length of
    // at most 0.00001 gives zero.
    static Vector3f WorldDirection(const Transform& transform, const Vector3f& axis);
    // The distance moved since `lastPosition` times the current inverse delta time.
    static Vector3f MovedVelocity(const Vector3f& position, const Vector3f& lastPosition);
    static sound::Vector ToKit(const Vector3f& v) { return {v.x, v.y, v.z}; }
    // Calls `f` for each built-in filter on the object, in component order.
    void ForEachFilter(const std::function<void(AudioFilter&)>& f);
    // Whether the 3D update runs in this pass: 1 the fixed step, 2 the frame.
    // The object's answer is asked once.
    bool UpdatesIn(int pass);

public:
    // 0 not yet known, 1 per fixed step (a rigid body moves the object), 2 per frame.
    int m_VelocityUpdateMode = 0;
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

    static void InitializeClass();
    static void CleanupClass() {}

    void CleanupBeforeDestroy() override;
    void OnAfterLoad(AwakeMode awakeMode) override;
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

    // Starts the main sound (a paused one resumes): time 0 at once, negative
    // a delay in seconds from the next audio update, positive an absolute time
    // on the mixer clock that stands still while audio is paused.
    void Play(double time);
    // One more sound of the clip beside the main one, not looping.
    void PlayOneShot(AudioClip& clip, float volumeScale);
    // Stops the main sound, and the one-shots when asked; leaves the audio
    // manager's lists once no one-shot remains.
    void Stop(bool stopOneShots);
    bool IsPlaying() const;
    // Pauses or releases every channel as the audio manager's pause and the
    // source's own request say; a delayed start moves by the time spent paused.
    void UpdatePauseState();
    void AddScheduledDelay(uint64_t ticks);
    // A channel of this source ended: it is forgotten.
    void OnChannelEnded(SoundChannelInstance* channel);

    // The signal chain.
    void CreateGroups();
    void UpdateGroupParents();
    // The units of the object's filters in component order; script filters'
    // units are made when `createScriptUnits`. Whether any was found.
    bool CollectFilterDSPs(std::vector<sound::DSP*>& units, bool createScriptUnits);
    // Moves every filter unit but the played one into the wet group.
    void ApplyFilters();
    // Stops everything and releases the filter units and both groups.
    void Cleanup();
    sound::ChannelGroup* GetDryGroup() const { return m_dryGroup; }
    sound::ChannelGroup* GetWetGroup() const { return m_wetGroup; }
    sound::DSP* GetPlayingDSP() const { return m_PlayingDSP; }

    // Places every channel at the object; nothing unless added to the manager.
    void Update3D() override;

    // The volume by distance from the listener, 0..1.
    float GetRolloffGain(float distance) const;
    // The kit's 3D rolloff: the owning source's gain, else 1.
    static float RolloffCallback(sound::Channel* channel, float distance);

    // The audio manager's lists.
    AudioListNode<AudioSource>& GetActiveNode() { return m_ActiveNode; }
    AudioListNode<AudioSource>& GetScheduledNode() { return m_ScheduledNode; }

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

    double m_ScheduledTime = 0;
    bool m_HasScheduledStart = false;
    bool m_PauseRequested = true;
    uint64_t m_PauseStartDSPClock = 0;
    bool m_PauseStarted = false;  // a pause may start at tick 0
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
    // Checks shared by both plays: the running manager, else null (a disabled
    // source warns); the groups made and the clip's data requested.
    AudioManager* PrepareToPlay(AudioClip* clip);
    // Plays the first filter unit as the sound; whether a channel was made.
    bool PlayFilterAsGenerator();
    // Steps 1-4 of the 3D placement of one channel; false when the kit no
    // longer knows it.
    bool UpdateChannel3D(SoundChannelInstance& channel, const Vector3f& position,
                         const Vector3f& velocity);
    Vector3f GetVelocity(const Vector3f& position) const;
    // The kit group this source's chain hangs under.
    sound::ChannelGroup* GetOutputGroup() const;

    sound::ChannelGroup* m_dryGroup = nullptr;
    sound::ChannelGroup* m_wetGroup = nullptr;
    sound::DSP* m_PlayingDSP = nullptr;
    AudioListNode<AudioSource> m_ActiveNode{this};
    AudioListNode<AudioSource> m_ScheduledNode{this};
};
