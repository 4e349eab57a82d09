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
    virtual bool AcceptsFloatChanges() const { return true; }
    virtual int GetStartSnapshotIndex();
    // Called right after the runtime is built; nothing here.
    virtual void RuntimeCreatedHook() {}
    // A constant made from the mixer's authoring data; none in the player.
    virtual AudioMixerConstant* GenerateConstant() { return nullptr; }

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
    void FreeConstant();

    movira::memory::MoviraAllocator m_Allocator;
    AudioMixerConstant* m_Constant = nullptr;
    AudioListNode<AudioMixer> m_Node{this};
};
