/*
 * Loads and saves a mixer with its groups and snapshots, and drives the runtime built from the
 * mixer's constant. Transfer fills m_Constant and refuses one that CheckAudioMixerConstant faults;
 * EnsureRuntime later turns it into m_Runtime on first use, mostly by way of IsReady. Routing
 * follows m_OutputGroup from mixer to mixer, so the walks along that chain keep a visited list
 * against loops. Release runs the other way, from a mixer to those routed into it, and drops the
 * runtime before the constant. Both blocks come from m_Allocator and go back to it.
 */
#include "Runtime/Audio/AudioMixer.h"

#include <algorithm>
#include <type_traits>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioMixerConstant.h"
#include "Runtime/Audio/AudioMixerMath.h"
#include "Runtime/Audio/AudioMixerRuntime.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(AudioMixer);
TAVIX_IMPLEMENT_TRANSFER(AudioMixer);
TAVIX_IMPLEMENT_CLASS(AudioMixerGroup);
TAVIX_IMPLEMENT_TRANSFER(AudioMixerGroup);
TAVIX_IMPLEMENT_CLASS(AudioMixerSnapshot);
TAVIX_IMPLEMENT_TRANSFER(AudioMixerSnapshot);

namespace
{
// The manager while audio runs; every mixer operation does nothing otherwise.
AudioManager* EnabledAudio()
{
    // A missing manager and disabled audio give the same null, so callers need one test for both.
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && !manager->IsAudioDisabled() ? manager : nullptr;
}

// Whether following the outputs from `from` reaches `to`; a cycle that does
// not pass through `to` ends the walk.
bool LeadsBackTo(AudioMixer* from, const AudioMixer* to)
{
    dynamic_array<AudioMixer*> visited(kMemTempAlloc);
    for (AudioMixer* at = from; at != nullptr; at = at->GetOutputMixer())
    {
        if (at == to)
            return true;
        // With B feeding C and C feeding B, a walk from B that looks for A meets B a second time
        // here and answers false instead of running on forever.
        if (std::find(visited.begin(), visited.end(), at) != visited.end())
            return false;
        visited.push_back(at);
    }
    return false;
}
}  // namespace

// ---- AudioMixerGroup, AudioMixerSnapshot ----

AudioMixerGroup::AudioMixerGroup(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode), m_Children(label)
{
}

void AudioMixerGroup::OnAfterLoad(AwakeMode mode)
{
    Super::OnAfterLoad(mode);
    // An instantiated or code-created group takes a fresh ID so that it does not share one with
    // its source. A group loaded from storage keeps its ID, because GetGroupChannelGroup finds
    // groups by it.
    if ((mode & kInstantiateOrCreateFromCodeAwakeFromLoad) != 0)
        m_GroupID = GenerateGUID();
}

template <class TransferFunction>
void AudioMixerGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AudioMixer, "m_AudioMixer");
    // A remapping pass is about object references, and the ID is plain data, so it is left out
    // there.
    if constexpr (!TransferFunction::IsRemapping())
        transfer.Transfer(m_GroupID, "m_GroupID");
    transfer.Transfer(m_Children, "m_Children");
}

AudioMixerSnapshot::AudioMixerSnapshot(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void AudioMixerSnapshot::OnAfterLoad(AwakeMode mode)
{
    Super::OnAfterLoad(mode);
    // The same rule as for groups: copies get their own ID, stored snapshots keep theirs.
    // GetSnapshotIndex matches by name, so a new ID does not change which snapshot is found.
    if ((mode & kInstantiateOrCreateFromCodeAwakeFromLoad) != 0)
        m_SnapshotID = GenerateGUID();
}

template <class TransferFunction>
void AudioMixerSnapshot::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AudioMixer, "m_AudioMixer");
    if constexpr (!TransferFunction::IsRemapping())
        transfer.Transfer(m_SnapshotID, "m_SnapshotID");
}

// ---- AudioMixer ----

AudioMixer::AudioMixer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode), m_Snapshots(label), m_Allocator(label)
{
}

AudioMixer::~AudioMixer()
{
    // Audio may have been disabled when the mixer was cleaned up.
    ReleaseRuntime();
    FreeConstant();
}

template <class TransferFunction>
void AudioMixer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The object references come first because a remapping pass needs them and leaves before the
    // plain data below.
    transfer.Transfer(m_OutputGroup, "m_OutputGroup");
    transfer.Transfer(m_MasterGroup, "m_MasterGroup");
    transfer.Transfer(m_Snapshots, "m_Snapshots");
    transfer.Transfer(m_StartSnapshot, "m_StartSnapshot");
    if constexpr (TransferFunction::IsRemapping())
        return;  // the constant holds no object references
    else
    {
        transfer.Transfer(m_SuspendThreshold, "m_SuspendThreshold");
        transfer.Transfer(m_EnableSuspend, "m_EnableSuspend");
        // Pads after the single-byte bool so that the constant begins on an aligned position.
        // Reading and writing share this line and so stay in step.
        transfer.Align();
        // FreeConstant returns the constant's arrays to m_Allocator, so the transfer has to be
        // given this allocator before any array is read.
        transfer.SetUserData(&m_Allocator);
        if constexpr (std::is_same_v<TransferFunction, TypeTreeTransfer>)
        {
            // A type tree describes only the layout, so a default constant is enough and
            // m_Constant stays untouched.
            AudioMixerConstant zeroed;
            transfer.Transfer(zeroed, "m_MixerConstant");
        }
        else if constexpr (TransferFunction::IsReading())
        {
            // A second read into the same mixer replaces the earlier constant, which would leak
            // without this.
            FreeConstant();
            m_Constant = m_Allocator.Construct<AudioMixerConstant>();
            if (m_Constant == nullptr)
                return;
            transfer.Transfer(*m_Constant, "m_MixerConstant");
            // The runtime follows every count and index without checking them.
            if (const char* fault = CheckAudioMixerConstant(*m_Constant))
            {
                ErrorStringObject(FormatString("AudioMixer %s: the stored constant is refused: %s.",
                                               GetName(), fault)
                                      .c_str(),
                                  GetInstanceID());
                // After a refusal m_Constant is null again, so EnsureRuntime has only
                // GenerateConstant left as a source, and the base version of that returns null.
                FreeConstant();
            }
        }
        else
        {
            // A generated constant is kept in m_Constant, so later writes and the runtime use the
            // same one.
            if (m_Constant == nullptr)
                m_Constant = GenerateConstant();
            if (m_Constant != nullptr)
                transfer.Transfer(*m_Constant, "m_MixerConstant");
            else
            {
                ErrorStringObject(FormatString("Unable to generate valid runtime data for "
                                               "serialization of AudioMixer: %s.",
                                               GetName())
                                      .c_str(),
                                  GetInstanceID());
                // The field is written even without a constant, with zero counts, so that the
                // stream keeps the layout a reader expects.
                AudioMixerConstant empty;
                transfer.Transfer(empty, "m_MixerConstant");
            }
        }
    }
}

void AudioMixer::OnAfterLoad(AwakeMode mode)
{
    Super::OnAfterLoad(mode);
    if (AudioManager* manager = GetAudioManagerPtr())
    {
        // Removing before adding keeps the node in the list once when the same mixer is loaded
        // again.
        manager->RemoveMixer(m_Node);
        manager->AddMixer(m_Node);
    }
}

void AudioMixer::CleanupBeforeDestroy()
{
    // The cascade comes before the base cleanup, while this mixer can still be matched as the
    // output of others. With audio disabled it does nothing, and the destructor then releases this
    // mixer's own memory.
    ReleaseRuntimeAndConstant();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveMixer(m_Node);
    // Unlinks the node even when no manager is left to do it, so the list does not keep a node
    // inside a destroyed object.
    m_Node.RemoveFromList();
    Super::CleanupBeforeDestroy();
}

void AudioMixer::CheckConsistency()
{
    Super::CheckConsistency();
    // Tests the resolved object, not the reference, so a reference to a snapshot that is gone is
    // replaced too. With no snapshots it stays as it is.
    const bool resolves = m_StartSnapshot.Deref() != nullptr;
    if (!resolves && !m_Snapshots.empty())
        m_StartSnapshot = m_Snapshots[0];
}

int AudioMixer::GetStartSnapshotIndex()
{
    return GetSnapshotIndex(m_StartSnapshot);
}

int AudioMixer::GetSnapshotIndex(PPtr<AudioMixerSnapshot> reference)
{
    if (EnabledAudio() == nullptr)
        return 0;
    // The name lookup needs the constant but no runtime, so none is built here. That lets
    // EnsureRuntime call this through GetStartSnapshotIndex without recursion.
    if (m_Constant == nullptr)
        m_Constant = GenerateConstant();
    const AudioMixerSnapshot* snapshot = reference.Deref();
    if (m_Constant == nullptr || snapshot == nullptr)
        return 0;
    // The match is by name, so the snapshot object must carry the name the constant was compiled
    // with. Callers cannot tell a found index 0 from the fallback 0.
    const int index = FindMixerSnapshotByName(*m_Constant, snapshot->GetName());
    if (index >= 0)
        return index;
    ErrorStringObject(FormatString("Snapshot name does not exist: %s", snapshot->GetName()).c_str(),
                      GetInstanceID());
    return 0;
}

AudioMixer* AudioMixer::GetOutputMixer() const
{
    const AudioMixerGroup* group = m_OutputGroup.Deref();
    return group != nullptr ? group->m_AudioMixer.Deref() : nullptr;
}

void AudioMixer::ReleaseRuntimeAndConstant()
{
    if (EnabledAudio() == nullptr)
        return;
    // One list is shared by the whole cascade, so a mixer reached by two paths is released once.
    dynamic_array<AudioMixer*> visited(kMemTempAlloc);
    ReleaseChain(visited);
}

bool AudioMixer::EnsureRuntime()
{
    AudioManager* manager = EnabledAudio();
    if (manager == nullptr)
        return false;
    if (m_Runtime != nullptr)
        return true;
    // GenerateConstant is asked only when nothing was read; a stored constant always wins here.
    if (m_Constant == nullptr)
        m_Constant = GenerateConstant();
    if (m_Constant == nullptr)
        return false;
    // The start index is worked out while m_Runtime is still null, which is fine because the
    // lookup uses only m_Constant, known to be non-null by now.
    m_Runtime = AudioMixerRuntime::Build(*m_Constant, manager->GetFMODSystem(), m_Allocator,
                                         GetStartSnapshotIndex(), m_EnableSuspend);
    if (m_Runtime == nullptr)
        return false;
    // These steps need m_Runtime set: both updates return at once while it is null. It also means
    // that a call coming back into EnsureRuntime during the rerouting finds the runtime instead of
    // building a second one.
    RuntimeCreatedHook();
    UpdateMuteSolo();
    UpdateEffectBypass();
    return true;
}

void AudioMixer::UpdateMuteSolo()
{
    AudioManager* manager = EnabledAudio();
    if (manager == nullptr || m_Runtime == nullptr)
        return;
    const AudioMixerConstant& c = *m_Constant;
    // A single soloed group switches the whole mixer to solo mode, so this has to be known before
    // the first group is decided.
    bool soloMode = false;
    for (uint32_t g = 0; g < c.groupCount; ++g)
        soloMode = soloMode || c.groups[g].solo;
    // Parents come before their children (the constant's check), so each
    // group's chain ends at the master.
    for (uint32_t g = 0; g < c.groupCount; ++g)
    {
        bool soloed = false, muted = false;
        for (int32_t at = int32_t(g); at >= 0; at = c.groups[at].parentConstantIndex)
        {
            soloed = soloed || c.groups[at].solo;
            muted = muted || c.groups[at].mute;
        }
        // In solo mode the mute flags are ignored and a group passes if it or an ancestor is
        // soloed. Take master 0, group 1 under 0 with solo, group 2 under 1 and group 3 under 0:
        // groups 1 and 2 get false, groups 0 and 3 get true. Without any solo, a mute on a group
        // reaches all its descendants.
        m_Runtime->SetGroupMuted(g, soloMode ? !soloed : muted);
    }
    manager->RerouteAll();
}

void AudioMixer::UpdateEffectBypass()
{
    if (EnabledAudio() != nullptr && m_Runtime != nullptr)
        m_Runtime->ApplyEffectBypass();
}

void AudioMixer::RouteOutput()
{
    if (!IsReady())
        return;
    // The fallback for no output group, a loop, or a group that is not found. Only the last two
    // report an error.
    sound::ChannelGroup* target = GetAudioManager().GetChannelGroup_FX_UseVolume();
    if (const AudioMixerGroup* group = m_OutputGroup.Deref())
    {
        // A route back into this mixer would make the kit's group tree a loop.
        AudioMixer* output = group->m_AudioMixer.Deref();
        // Must be known before the output mixer is asked for its group. That request goes through
        // IsReady and builds the output mixer's runtime if it has none yet.
        const bool cycle = LeadsBackTo(output, this);
        sound::ChannelGroup* found =
            output != nullptr && !cycle ? output->GetGroupChannelGroup(group->m_GroupID) : nullptr;
        if (found != nullptr)
            target = found;
        else
            ErrorStringObject(FormatString("Invalid AudioMixerGroup output for mixer: %s, routing "
                                           "directly to device output.",
                                           GetName())
                                  .c_str(),
                              GetInstanceID());
    }
    m_Runtime->ConnectOutput(target);
}

sound::ChannelGroup* AudioMixer::GetGroupChannelGroup(const GUID& guid)
{
    if (!IsReady())
        return nullptr;
    return m_Runtime->GetGroupChannelGroup(guid);
}

void AudioMixer::WakeOutputChain()
{
    if (EnabledAudio() == nullptr)
        return;
    dynamic_array<AudioMixer*> visited(kMemTempAlloc);
    for (AudioMixer* at = this; at != nullptr; at = at->GetOutputMixer())
    {
        // A routing loop ends the walk once every mixer on it has been resumed.
        if (std::find(visited.begin(), visited.end(), at) != visited.end())
            return;
        visited.push_back(at);
        // IsReady may build the runtime of a mixer further down the chain. If that fails, the
        // mixers beyond it are not resumed by this call.
        if (!at->IsReady())
            return;
        at->m_Runtime->SetSuspended(false);
    }
}

void AudioMixer::Update(float deltaTime)
{
    if (!IsReady())
        return;
    // The threshold is in dB, and a tenth of it is the exponent of a power ratio: the default -80
    // gives exponent -8, about 0.00000001. With suspending off, 0 is passed.
    const float threshold = m_EnableSuspend ? MixerFastPow10(m_SuspendThreshold / 10.0f) : 0.0f;
    m_Runtime->Update(GetAudioManager().GetFMODSystem(), deltaTime, threshold);
}

void AudioMixer::TransitionToSnapshot(PPtr<AudioMixerSnapshot> snapshot)
{
    if (!IsReady())
        return;
    // A reference that does not resolve becomes index 0, so the transition then goes to the first
    // snapshot. The hook still receives the reference as it was passed in.
    m_Runtime->StartTransition(GetSnapshotIndex(snapshot), 0.0f);
    SnapshotTransitionHook(snapshot);
}

int AudioMixer::FindExposedParameter(const char* name)
{
    // Reads m_Constant without a null test, so callers go through IsReady first.
    const int index = FindMixerExposedParameter(*m_Constant, name);
    if (index < 0)
        WarningStringObject(FormatString("Exposed name does not exist: %s", name).c_str(),
                            GetInstanceID());
    return index;
}

bool AudioMixer::SetFloat(const char* name, float value)
{
    // A refusal by AcceptsFloatChanges is silent, while an unknown name logs a warning; both
    // return false.
    if (!IsReady() || !AcceptsFloatChanges())
        return false;
    const int index = FindExposedParameter(name);
    if (index >= 0)
        m_Runtime->SetExposedOverride(index, value);
    return index >= 0;
}

bool AudioMixer::ClearFloat(const char* name)
{
    if (!IsReady())
        return false;
    // True means that the name is exposed, not that an override was set. Unlike SetFloat, this
    // does not ask AcceptsFloatChanges.
    const int index = FindExposedParameter(name);
    if (index >= 0)
        m_Runtime->ClearExposedOverride(index);
    return index >= 0;
}

bool AudioMixer::IsReady()
{
    // EnsureRuntime also returns false for disabled audio, so that case is sorted out first to
    // keep it from logging an error on every call.
    if (EnabledAudio() == nullptr)
        return false;
    if (EnsureRuntime())
        return true;
    ErrorStringObject("Mixer is not initialized", GetInstanceID());
    return false;
}

void AudioMixer::ResetToStartSnapshot()
{
    if (EnabledAudio() == nullptr)
        return;
    // Without a runtime there are no overrides to clear; the transition below builds one if it
    // can.
    if (m_Runtime != nullptr)
        m_Runtime->ClearAllExposedOverrides();
    TransitionToSnapshot(m_StartSnapshot);
}

void AudioMixer::ClearAllFloats()
{
    // Does not build a runtime just to clear it.
    if (EnabledAudio() != nullptr && m_Runtime != nullptr)
        m_Runtime->ClearAllExposedOverrides();
}

void AudioMixer::ReleaseRuntime()
{
    if (m_Runtime == nullptr)
        return;
    // Takes the manager even when audio is disabled, unlike EnabledAudio, so the memory is still
    // returned then. Without a manager, Release gets a null system.
    AudioManager* manager = GetAudioManagerPtr();
    AudioMixerRuntime::Release(m_Runtime, manager != nullptr ? manager->GetFMODSystem() : nullptr,
                               m_Allocator);
    m_Runtime = nullptr;
}

void AudioMixer::ReleaseChain(dynamic_array<AudioMixer*>& visited)
{
    if (std::find(visited.begin(), visited.end(), this) != visited.end())
        return;
    // Joins the list before the cascade. With A and B routed into each other, releasing A visits
    // A, then B, and the return to A stops at the test above.
    visited.push_back(this);
    ReleaseRuntime();
    FreeConstant();
    if (AudioManager* manager = EnabledAudio())
        manager->ReleaseMixersRoutedTo(*this, visited);
}

void AudioMixer::SetEmptyConstantIfNone()
{
    // An existing constant is never replaced. Once the empty one is set, EnsureRuntime and the
    // write path no longer ask GenerateConstant.
    if (m_Constant == nullptr)
        m_Constant = m_Allocator.Construct<AudioMixerConstant>();
}

void AudioMixer::FreeConstant()
{
    FreeAudioMixerConstant(m_Constant, m_Allocator);
    // Cleared so that a later call, such as the destructor's after a cleanup, finds null and frees
    // nothing twice.
    m_Constant = nullptr;
}
