#pragma once
// One group of an audio mixer, which audio sources and other mixers play
// into, and one snapshot of a mixer. Both are found in their mixer's constant:
// a group by its GUID, a snapshot by the hash of its name.

#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/GUID.h"
#include "Runtime/ObjectModel/NamedObject.h"
#include "Runtime/ObjectTypes/PPtr.h"

class AudioMixer;

class AudioMixerGroup : public NamedObject
{
    TAVIX_DECLARE_OBJECT_CLASS(AudioMixerGroup, NamedObject)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit AudioMixerGroup(MemLabelIdentifier label, ObjectCreationMode mode);

    // A group made at run time gets a new GUID.
    void OnAfterLoad(AwakeMode mode) override;

    PPtr<AudioMixer> m_AudioMixer;
    GUID m_GroupID;
    dynamic_array<PPtr<AudioMixerGroup>> m_Children;  // stored, unused at run time

protected:
    ~AudioMixerGroup() override = default;
};

class AudioMixerSnapshot : public NamedObject
{
    TAVIX_DECLARE_OBJECT_CLASS(AudioMixerSnapshot, NamedObject)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit AudioMixerSnapshot(MemLabelIdentifier label, ObjectCreationMode mode);

    // A snapshot made at run time gets a new GUID.
    void OnAfterLoad(AwakeMode mode) override;

    PPtr<AudioMixer> m_AudioMixer;
    GUID m_SnapshotID;

protected:
    ~AudioMixerSnapshot() override = default;
};
