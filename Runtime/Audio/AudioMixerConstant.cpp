/*
 * Checks, frees and searches the flat arrays of a mixer constant. The check runs on a constant
 * that has just been read and comes before any use of it, since the searches and the runtime index
 * the arrays by the stored counts. Freeing has to cope with a constant that failed the check, so
 * it relies on less than the searches do. Names are compared by hash and groups by GUID; a search
 * returns a position that is valid in each array sharing that count.
 */
#include "Runtime/Audio/AudioMixerConstant.h"

#include <cstring>

#include "Foundation/Utilities/HashFunctions.h"

uint32_t MixerNameHash(const char* name)
{
    // The terminating zero is not part of the hash, and upper and lower case differ. The name must
    // not be null, because strlen reads it.
    return CRC32Done(CRC32Feed(CRC32Begin(), name, std::strlen(name)));
}

namespace
{
bool IsOptionalIndex(uint32_t index, uint32_t count)
{
    return index == kMixerNoIndex || index < count;
}

// An array of count elements has storage (the readers leave none for 0).
template <class T>
bool Backed(const OffsetPtr<T>& pointer, uint32_t count)
{
    return count == 0 || !pointer.IsNull();
}

// The number of zero-terminated names in the buffer; a tail without its zero
// is not a name.
uint32_t CountNames(const char* buffer, uint32_t size)
{
    // Three bytes holding A, zero, B count as one name. Two zeros in a row count an empty name, as
    // they do in MixerNameAt.
    uint32_t names = 0;
    for (uint32_t i = 0; i < size; ++i)
        names += buffer[i] == '\0';
    return names;
}
}  // namespace

const char* CheckAudioMixerConstant(const AudioMixerConstant& c)
{
    // The order of the tests matters: counts and storage are settled first, because the loops
    // below index the arrays without looking at the pointers again. Each fault is a string
    // literal, so the caller has nothing to free.
    if (c.pairedCountsDiffer)
        return "two arrays of a pair hold different counts";
    if (!Backed(c.groups, c.groupCount) || !Backed(c.groupGUIDs, c.groupCount) ||
        !Backed(c.effects, c.effectCount) || !Backed(c.effectGUIDs, c.effectCount) ||
        !Backed(c.snapshots, c.snapshotCount) || !Backed(c.snapshotGUIDs, c.snapshotCount) ||
        !Backed(c.groupNameBuffer, c.groupNameBufferSize) ||
        !Backed(c.snapshotNameBuffer, c.snapshotNameBufferSize) ||
        !Backed(c.pluginEffectNameBuffer, c.pluginEffectNameBufferSize) ||
        !Backed(c.exposedParameterNames, c.exposedParameterCount) ||
        !Backed(c.exposedParameterIndices, c.exposedParameterCount))
        return "an array has no storage for its count";

    // The first snapshot sets the size of the value table, and the loop below holds the others to
    // it, so one value index fits every snapshot.
    const uint32_t valueCount = c.snapshotCount != 0 ? c.snapshots[0].valueCount : 0;
    // Without snapshots there is no value table, and no graph reads through an index.
    auto IsValueIndex = [&c](uint32_t index, uint32_t count)
    { return c.snapshotCount == 0 || index < count; };
    // For fields that may be unset: kMixerNoIndex passes, anything else must be inside the table.
    auto IsOptionalValue = [&](uint32_t index, uint32_t count)
    { return index == kMixerNoIndex || IsValueIndex(index, count); };
    for (uint32_t s = 0; s < c.snapshotCount; ++s)
    {
        const SnapshotConstant& snapshot = c.snapshots[s];
        if (snapshot.pairedCountsDiffer)
            return "two arrays of a pair hold different counts";
        // Tested before the transition loop, which reads transitionIndices. A table of zero values
        // needs no storage, but then every value index fails.
        if (snapshot.valueCount != valueCount || !Backed(snapshot.values, valueCount) ||
            !Backed(snapshot.transitionTypes, snapshot.transitionCount) ||
            !Backed(snapshot.transitionIndices, snapshot.transitionCount))
            return "the snapshots hold different value counts";
        for (uint32_t k = 0; k < snapshot.transitionCount; ++k)
            if (!IsValueIndex(snapshot.transitionIndices[k], valueCount))
                return "a transition names a value past the table";
    }
    // Spare names are accepted, too few are not: with 3 groups and 2 terminated names, MixerNameAt
    // would give null for group 2.
    if (c.groupCount != 0 &&
        CountNames(c.groupNameBuffer.Get(), c.groupNameBufferSize) < c.groupCount)
        return "the group name buffer holds fewer names than there are groups";
    for (uint32_t g = 0; g < c.groupCount; ++g)
    {
        // Group 0 must have a negative parent and no other group may. For group 2, parents 0 and 1
        // pass, while 2, 3 and -1 are refused. The sign is tested before the cast to unsigned.
        const GroupConstant& group = c.groups[g];
        // Parents come before their children, so the group tree has no cycle.
        if ((g == 0) != (group.parentConstantIndex < 0) ||
            (g != 0 && uint32_t(group.parentConstantIndex) >= g))
            return "a group's parent is not an earlier group";
        if (!IsValueIndex(group.volumeIndex, valueCount) ||
            !IsValueIndex(group.pitchIndex, valueCount))
            return "a group names a value past the table";
    }
    for (uint32_t e = 0; e < c.effectCount; ++e)
    {
        const EffectConstant& effect = c.effects[e];
        // The group is required, so a constant with effects but no groups is refused. Send target,
        // previous effect and wet level may each be kMixerNoIndex.
        if (effect.groupConstantIndex >= c.groupCount ||
            !IsOptionalIndex(effect.sendTargetEffectIndex, c.effectCount) ||
            !IsOptionalIndex(effect.prevEffectIndex, c.effectCount) ||
            !IsOptionalValue(effect.wetMixLevelIndex, valueCount) ||
            !Backed(effect.parameterIndices, effect.parameterCount))
            return "an effect names a group, effect or value that does not exist";
        // Parameters have no unset form: kMixerNoIndex is refused here as soon as there is a
        // snapshot.
        for (uint32_t j = 0; j < effect.parameterCount; ++j)
            if (!IsValueIndex(effect.parameterIndices[j], valueCount))
                return "an effect parameter names a value past the table";
    }
    for (uint32_t i = 0; i < c.exposedParameterCount; ++i)
        if (!IsValueIndex(c.exposedParameterIndices[i], valueCount))
            return "an exposed parameter names a value past the table";
    return nullptr;
}

void FreeAudioMixerConstant(AudioMixerConstant* constant, movira::memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    // Sets the pointer to null after the release, so the same array cannot be given back twice.
    // Arrays without storage are skipped.
    auto release = [&allocator](auto& pointer)
    {
        if (!pointer.IsNull())
            allocator.Deallocate(pointer.Get());
        pointer.Set(nullptr);
    };
    // The inner arrays go first, since they can be reached only through the effect and snapshot
    // records. The null test is needed because a refused constant may hold a count with no array
    // behind it.
    for (uint32_t e = 0; e < constant->effectCount && !constant->effects.IsNull(); ++e)
        release(constant->effects[e].parameterIndices);
    for (uint32_t s = 0; s < constant->snapshotCount && !constant->snapshots.IsNull(); ++s)
    {
        SnapshotConstant& snapshot = constant->snapshots[s];
        release(snapshot.values);
        release(snapshot.transitionTypes);
        release(snapshot.transitionIndices);
    }
    release(constant->groups);
    release(constant->groupGUIDs);
    release(constant->effects);
    release(constant->effectGUIDs);
    release(constant->snapshots);
    release(constant->snapshotGUIDs);
    release(constant->groupNameBuffer);
    release(constant->snapshotNameBuffer);
    release(constant->pluginEffectNameBuffer);
    release(constant->exposedParameterNames);
    release(constant->exposedParameterIndices);
    // Comes last, because the pointers released above lie inside this block.
    allocator.Deallocate(constant);
}

int FindMixerSnapshotByName(const AudioMixerConstant& constant, const char* name)
{
    const uint32_t hash = MixerNameHash(name);
    // Only hashes are stored to compare with, so two names with equal hashes cannot be told apart
    // and the lower index wins.
    for (uint32_t s = 0; s < constant.snapshotCount; ++s)
        if (constant.snapshots[s].nameHash == hash)
            return int(s);
    return -1;
}

int FindMixerExposedParameter(const AudioMixerConstant& constant, const char* name)
{
    const uint32_t hash = MixerNameHash(name);
    // The position found also selects the entry of exposedParameterIndices, which shares the
    // count.
    for (uint32_t i = 0; i < constant.exposedParameterCount; ++i)
        if (constant.exposedParameterNames[i] == hash)
            return int(i);
    return -1;
}

int FindMixerGroupByGUID(const AudioMixerConstant& constant, const GUID& guid)
{
    // The GUIDs lie in group order, so the result is also the index into groups.
    for (uint32_t g = 0; g < constant.groupCount; ++g)
        if (constant.groupGUIDs[g] == guid)
            return int(g);
    return -1;
}

const char* MixerNameAt(const char* buffer, uint32_t size, uint32_t index)
{
    uint32_t start = 0;
    for (uint32_t i = 0; i < size; ++i)
        if (buffer[i] == '\0')
        {
            // In the five bytes A, zero, B, C, zero, index 1 first meets the zero at 1, which
            // moves start to 2, and then the zero at 4, which returns buffer + 2. The result
            // points into the buffer and lives no longer than it does.
            if (index == 0)
                return buffer + start;
            --index;
            start = i + 1;
        }
    // Also reached for a tail without its zero, which matches how CountNames counts.
    return nullptr;
}
