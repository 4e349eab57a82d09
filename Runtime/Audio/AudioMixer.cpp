#include "Runtime/Audio/AudioMixer.h"

#include <algorithm>
#include <type_traits>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioMixerConstant.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Logging.h"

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
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && !manager->IsAudioDisabled() ? manager : nullptr;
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
    if ((mode & kInstantiateOrCreateFromCodeAwakeFromLoad) != 0)
        m_GroupID = GenerateGUID();
}

template <class TransferFunction>
void AudioMixerGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AudioMixer, "m_AudioMixer");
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
    FreeConstant();
}

template <class TransferFunction>
void AudioMixer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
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
        transfer.Align();
        transfer.SetUserData(&m_Allocator);
        if constexpr (std::is_same_v<TransferFunction, TypeTreeTransfer>)
        {
            AudioMixerConstant zeroed;
            transfer.Transfer(zeroed, "m_MixerConstant");
        }
        else if constexpr (TransferFunction::IsReading())
        {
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
                FreeConstant();
            }
        }
        else
        {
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
        manager->RemoveMixer(m_Node);
        manager->AddMixer(m_Node);
    }
}

void AudioMixer::CleanupBeforeDestroy()
{
    ReleaseRuntimeAndConstant();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveMixer(m_Node);
    m_Node.RemoveFromList();
    Super::CleanupBeforeDestroy();
}

void AudioMixer::CheckConsistency()
{
    Super::CheckConsistency();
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
    if (m_Constant == nullptr)
        m_Constant = GenerateConstant();
    const AudioMixerSnapshot* snapshot = reference.Deref();
    if (m_Constant == nullptr || snapshot == nullptr)
        return 0;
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
    dynamic_array<AudioMixer*> visited(kMemTempAlloc);
    ReleaseChain(visited);
}

void AudioMixer::ReleaseChain(dynamic_array<AudioMixer*>& visited)
{
    if (std::find(visited.begin(), visited.end(), this) != visited.end())
        return;
    visited.push_back(this);
    FreeConstant();
    if (AudioManager* manager = EnabledAudio())
        manager->ReleaseMixersRoutedTo(*this, visited);
}

void AudioMixer::FreeConstant()
{
    FreeAudioMixerConstant(m_Constant, m_Allocator);
    m_Constant = nullptr;
}
