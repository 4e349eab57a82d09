#pragma once
// The compiled description of an audio mixer: groups, effects, snapshots and
// exposed parameters as flat arrays of indices into one table of float values.
// Every array lives in the mixer's allocator behind an OffsetPtr; arrays that
// belong together (a record array and its GUIDs, the exposed names and their
// value indices, a snapshot's transition kinds and indices) share one count.

#include <cstdint>

#include "Foundation/Utilities/GUID.h"
#include "Runtime/Animation/Constants/BlobTransfer.h"

// "sendTargetEffectIndex", "wetMixLevelIndex" and "prevEffectIndex" without a target.
constexpr uint32_t kMixerNoIndex = 0xFFFFFFFFu;

// Effect kinds ("type"); any other negative kind is the kit's plain mixing
// unit, 1..999 a kit unit of that DSP type, 0 and 1000 on a native plug-in.
enum MixerEffectKind : int32_t
{
    kMixerEffectDuckVolume = -5,
    kMixerEffectReceive = -4,
    kMixerEffectSend = -3,
    kMixerEffectEmbeddedFader = -2,
    kMixerEffectFirstPlugin = 1000,
};

struct GroupConstant
{
    int32_t parentConstantIndex = 0;  // negative for the master
    uint32_t volumeIndex = 0;         // value index of the volume in dB
    uint32_t pitchIndex = 0;          // value index of the pitch factor
    bool mute = false;
    bool solo = false;
    bool bypassEffects = false;

    static const char* GetTypeString() { return "GroupConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(parentConstantIndex, "parentConstantIndex");
        transfer.Transfer(volumeIndex, "volumeIndex");
        transfer.Transfer(pitchIndex, "pitchIndex");
        transfer.Transfer(mute, "mute");
        transfer.Transfer(solo, "solo");
        transfer.Transfer(bypassEffects, "bypassEffects");
        transfer.Align();
    }
};

struct EffectConstant
{
    int32_t type = 0;
    uint32_t groupConstantIndex = 0;
    uint32_t sendTargetEffectIndex = kMixerNoIndex;
    uint32_t wetMixLevelIndex = kMixerNoIndex;  // value index of the wet level in dB
    uint32_t prevEffectIndex = kMixerNoIndex;
    bool bypass = false;
    uint32_t parameterCount = 0;
    OffsetPtr<uint32_t> parameterIndices;  // value index of each unit parameter

    static const char* GetTypeString() { return "EffectConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(type, "type");
        transfer.Transfer(groupConstantIndex, "groupConstantIndex");
        transfer.Transfer(sendTargetEffectIndex, "sendTargetEffectIndex");
        transfer.Transfer(wetMixLevelIndex, "wetMixLevelIndex");
        transfer.Transfer(prevEffectIndex, "prevEffectIndex");
        transfer.Transfer(bypass, "bypass");
        transfer.Align();
        TAVIX_TRANSFER_BLOB_ARRAY(transfer, parameterCount, parameterIndices, "parameterIndices");
    }
};

// A pair of blob arrays read with one shared count: the second array's count
// is read into `second` so that a pair stored with two counts is seen.
#define TAVIX_TRANSFER_MIXER_PAIR(transfer, count, first, firstName, second, secondName,           \
                                  secondCount)                                                     \
    do                                                                                             \
    {                                                                                              \
        TAVIX_TRANSFER_BLOB_ARRAY(transfer, count, first, firstName);                              \
        secondCount = TransferFunction::IsReading() ? 0 : count;                                   \
        TAVIX_TRANSFER_BLOB_ARRAY(transfer, secondCount, second, secondName);                      \
        if (secondCount != count)                                                                  \
            pairedCountsDiffer = true;                                                             \
    } while (false)

struct SnapshotConstant
{
    uint32_t nameHash = 0;
    uint32_t valueCount = 0;
    OffsetPtr<float> values;  // one per entry of the value table
    uint32_t transitionCount = 0;
    OffsetPtr<uint32_t> transitionTypes;
    OffsetPtr<uint32_t> transitionIndices;
    // Not stored: set when a read found the two transition arrays' counts apart.
    bool pairedCountsDiffer = false;

    static const char* GetTypeString() { return "SnapshotConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(nameHash, "nameHash");
        TAVIX_TRANSFER_BLOB_ARRAY(transfer, valueCount, values, "values");
        uint32_t indexCount;
        TAVIX_TRANSFER_MIXER_PAIR(transfer, transitionCount, transitionTypes, "transitionTypes",
                                  transitionIndices, "transitionIndices", indexCount);
    }
};

struct AudioMixerConstant
{
    uint32_t groupCount = 0;
    OffsetPtr<GroupConstant> groups;  // group 0 is the master
    OffsetPtr<GUID> groupGUIDs;
    uint32_t effectCount = 0;
    OffsetPtr<EffectConstant> effects;
    OffsetPtr<GUID> effectGUIDs;
    uint32_t numSideChainBuffers = 0;
    uint32_t snapshotCount = 0;
    OffsetPtr<SnapshotConstant> snapshots;
    OffsetPtr<GUID> snapshotGUIDs;
    uint32_t groupNameBufferSize = 0;
    OffsetPtr<char> groupNameBuffer;  // zero-terminated names in group order
    uint32_t snapshotNameBufferSize = 0;
    OffsetPtr<char> snapshotNameBuffer;
    uint32_t pluginEffectNameBufferSize = 0;
    OffsetPtr<char> pluginEffectNameBuffer;
    uint32_t exposedParameterCount = 0;
    OffsetPtr<uint32_t> exposedParameterNames;  // name hashes
    OffsetPtr<uint32_t> exposedParameterIndices;
    // Not stored: set when a read found the two arrays of a pair apart.
    bool pairedCountsDiffer = false;

    static const char* GetTypeString() { return "AudioMixerConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        uint32_t secondCount;
        TAVIX_TRANSFER_MIXER_PAIR(transfer, groupCount, groups, "groups", groupGUIDs, "groupGUIDs",
                                  secondCount);
        TAVIX_TRANSFER_MIXER_PAIR(transfer, effectCount, effects, "effects", effectGUIDs,
                                  "effectGUIDs", secondCount);
        transfer.Transfer(numSideChainBuffers, "numSideChainBuffers");
        TAVIX_TRANSFER_MIXER_PAIR(transfer, snapshotCount, snapshots, "snapshots", snapshotGUIDs,
                                  "snapshotGUIDs", secondCount);
        TAVIX_TRANSFER_BLOB_ARRAY(transfer, groupNameBufferSize, groupNameBuffer,
                                  "groupNameBuffer");
        transfer.Align();
        TAVIX_TRANSFER_BLOB_ARRAY(transfer, snapshotNameBufferSize, snapshotNameBuffer,
                                  "snapshotNameBuffer");
        transfer.Align();
        TAVIX_TRANSFER_BLOB_ARRAY(transfer, pluginEffectNameBufferSize, pluginEffectNameBuffer,
                                  "pluginEffectNameBuffer");
        transfer.Align();
        TAVIX_TRANSFER_MIXER_PAIR(transfer, exposedParameterCount, exposedParameterNames,
                                  "exposedParameterNames", exposedParameterIndices,
                                  "exposedParameterIndices", secondCount);
    }
};

// The hash of snapshot and exposed parameter names: the CRC-32 of the bytes.
uint32_t MixerNameHash(const char* name);

// Null when the runtime can follow every count and index of the constant
// without leaving its arrays, else the first fault found.
const char* CheckAudioMixerConstant(const AudioMixerConstant& constant);

// Gives every array of the constant, then the constant, back to the allocator.
void FreeAudioMixerConstant(AudioMixerConstant* constant, movira::memory::Allocator& allocator);

// The first snapshot or exposed parameter whose hash is that of the name, or -1.
int FindMixerSnapshotByName(const AudioMixerConstant& constant, const char* name);
int FindMixerExposedParameter(const AudioMixerConstant& constant, const char* name);
// The first group whose GUID equals this one in all four words, or -1.
int FindMixerGroupByGUID(const AudioMixerConstant& constant, const GUID& guid);
// String number `index` (from 0) of a buffer of zero-terminated names; null
// past its end.
const char* MixerNameAt(const char* buffer, uint32_t size, uint32_t index);
