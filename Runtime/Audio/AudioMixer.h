#pragma once
// The audio mixer asset: its compiled description (`AudioMixerConstant`, in
// the mixer's own allocator), the group of another mixer that its master
// group feeds, its snapshots and its suspend settings. Loaded mixers join the
// audio manager's list of mixers; destroying one releases its constant and
// the constants of every mixer routed into it. Main thread only, except the
// transfer, which may run on the loading thread.

#include <cstdint>

#include "Runtime/Animation/Constants/MoviraAllocator.h"
#include "Runtime/Audio/AudioList.h"
#include "Runtime/Audio/AudioMixerGroup.h"

struct AudioMixerConstant;
class AudioMixerRuntime;
namespace sound
{
class ChannelGroup;
}  // namespace sound

class AudioMixer : public NamedObject
{
    TAVIX_DECLARE_OBJECT_CLASS(AudioMixer, NamedObject)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit AudioMixer(MemLabelIdentifier label, ObjectCreationMode mode);

    void OnAfterLoad(AwakeMode mode) override;
    void CleanupBeforeDestroy() override;
    // An unresolved start snapshot becomes the first of m_Snapshots.
    void CheckConsistency() override;

    // Called after a transition to a snapshot; nothing here.
    virtual void SnapshotTransitionHook(PPtr<AudioMixerSnapshot>) {}
    // The exposed parameter's override; false (with a warning) for a name
    // that is not exposed.
    virtual bool SetFloat(const char* name, float value);
    virtual bool ClearFloat(const char* name);
    virtual bool AcceptsFloatChanges() const { return true; }
    virtual int GetStartSnapshotIndex();
    // Called right after the runtime is built; nothing here.
    virtual void RuntimeCreatedHook() {}
    // A constant made from the mixer's authoring data; none in the player.
    virtual AudioMixerConstant* GenerateConstant() { return nullptr; }
    // Clears every exposed override, then moves to the start snapshot.
    virtual void ResetToStartSnapshot();
    virtual void ClearAllFloats();

    // Every operation below does nothing while audio is disabled; those that
    // need the runtime report "Mixer is not initialized" when it cannot be built.
    // Builds the runtime when there is none; false without a constant.
    bool EnsureRuntime();
    // Mute and solo to the runtime, then every source and mixer is re-routed.
    void UpdateMuteSolo();
    void UpdateEffectBypass();
    // The master group into the output group's channel group, else "FX_UseVol".
    void RouteOutput();
    // Null for a GUID that is none of this mixer's groups.
    sound::ChannelGroup* GetGroupChannelGroup(const GUID& guid);
    // Resumes this mixer and every mixer its output leads to.
    void WakeOutputChain();
    void Update(float deltaTime);
    void TransitionToSnapshot(PPtr<AudioMixerSnapshot> snapshot);
    // The next use builds a new runtime.
    void ReleaseRuntime();
    AudioMixerRuntime* GetRuntime() const { return m_Runtime; }

    // The index of the snapshot whose name hash is the snapshot's name's; 0
    // without a constant, for a reference that does not resolve and (with an
    // error) for a name the constant does not hold.
    int GetSnapshotIndex(PPtr<AudioMixerSnapshot> snapshot);
    // Frees the constant, then does the same to every mixer of the audio
    // manager's list whose output group belongs to this one, down the chain.
    void ReleaseRuntimeAndConstant();
    // The mixer that owns the output group, or null.
    AudioMixer* GetOutputMixer() const;

    bool IsInManagerList() const { return m_Node.IsInList(); }

    // Null until read, and after a read whose constant could not be followed.
    const AudioMixerConstant* GetConstant() const { return m_Constant; }
    // Gives a mixer without a constant an empty one, which is what writing it
    // would store: for a new mixer whose stored form is filled in afterwards.
    void SetEmptyConstantIfNone();
    movira::memory::Allocator& GetAllocator() { return m_Allocator; }

    PPtr<AudioMixerGroup> m_OutputGroup;  // null: the manager's "FX_UseVol"
    PPtr<AudioMixerGroup> m_MasterGroup;
    dynamic_array<PPtr<AudioMixerSnapshot>> m_Snapshots;
    PPtr<AudioMixerSnapshot> m_StartSnapshot;
    float m_SuspendThreshold = -80.0f;  // dB
    bool m_EnableSuspend = true;

protected:
    ~AudioMixer() override;

private:
    friend class AudioManager;
    // One step of the cascading release; `visited` stops a routing cycle.
    void ReleaseChain(dynamic_array<AudioMixer*>& visited);
    // With audio enabled, builds the runtime or reports "Mixer is not initialized".
    bool IsReady();
    // The exposed parameter's index, or -1 with a warning.
    int FindExposedParameter(const char* name);
    void FreeConstant();

    movira::memory::MoviraAllocator m_Allocator;
    AudioMixerConstant* m_Constant = nullptr;
    AudioMixerRuntime* m_Runtime = nullptr;
    AudioListNode<AudioMixer> m_Node{this};
};
