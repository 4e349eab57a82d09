// A stored audio mixer over untrusted bytes. The first byte picks the reader
// (0 native, 1 byte-swapped, 2 matched against the class's own type tree, 3
// matched against a stored tree the input carries); the rest is the stored
// form. Whatever the bytes, no reader reads past them, and a constant the
// mixer keeps can be followed: every count is backed by its array and every
// index names an element that exists.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Fuzz/FuzzBlocks.h"
#include "Fuzz/FuzzSeeds.h"
#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Audio/AudioMixerConstant.h"
#include "Runtime/Audio/Tests/AudioMixerTestData.h"
#include "Runtime/Serialize/ObjectStreams.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
// Reads every element the runtime reads, so that a sanitizer sees an overrun.
uint32_t Follow(const AudioMixerConstant& c)
{
    uint32_t sum = 0;
    const uint32_t values = c.snapshotCount != 0 ? c.snapshots[0].valueCount : 0;
    for (uint32_t s = 0; s < c.snapshotCount; ++s)
    {
        const SnapshotConstant& snapshot = c.snapshots[s];
        for (uint32_t v = 0; v < values; ++v)
            sum += uint32_t(snapshot.values[v] != 0);
        for (uint32_t k = 0; k < snapshot.transitionCount; ++k)
            sum += uint32_t(snapshot.values[snapshot.transitionIndices[k]] != 0) +
                   snapshot.transitionTypes[k];
    }
    for (uint32_t g = 0; g < c.groupCount; ++g)
    {
        sum += c.groupGUIDs[g].data[0];
        if (MixerNameAt(c.groupNameBuffer.Get(), c.groupNameBufferSize, g) == nullptr)
            __builtin_trap();
        if (values != 0)
            sum += uint32_t(c.snapshots[0].values[c.groups[g].volumeIndex] != 0);
    }
    for (uint32_t e = 0; e < c.effectCount; ++e)
    {
        const EffectConstant& effect = c.effects[e];
        sum += c.groups[effect.groupConstantIndex].volumeIndex + c.effectGUIDs[e].data[0];
        if (effect.sendTargetEffectIndex != kMixerNoIndex)
            sum += uint32_t(c.effects[effect.sendTargetEffectIndex].type);
        for (uint32_t j = 0; j < effect.parameterCount && values != 0; ++j)
            sum += uint32_t(c.snapshots[0].values[effect.parameterIndices[j]] != 0);
    }
    for (uint32_t i = 0; i < c.exposedParameterCount && values != 0; ++i)
        sum += c.exposedParameterNames[i] +
               uint32_t(c.snapshots[0].values[c.exposedParameterIndices[i]] != 0);
    return sum;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartClasses();
    if (size == 0)
        return 0;
    AudioMixer* mixer = FuzzNewObject<AudioMixer>();
    if (data[0] % 4 == 3)
        FuzzReadObjectWithStoredTree(data + 1, size - 1, *mixer);
    else
        FuzzReadObject(data[0] % 4, data + 1, size - 1, *mixer, &FuzzNewObject<AudioMixer>);
    mixer->CheckConsistency();
    if (const AudioMixerConstant* constant = mixer->GetConstant())
    {
        volatile uint32_t sum = Follow(*constant);
        (void)sum;
        WriteObjectToBytes(*mixer);
    }
    DestroySingleObject(mixer);
    return 0;
}

// The mixer as written, swapped, against the class's tree, cut, and with the
// group GUIDs one short of the groups.
FuzzSeeds MakeFuzzSeeds()
{
    FuzzStartClasses();
    auto stored = [](const mixertest::ConstantShape& shape, bool bigEndian)
    {
        ByteBuilder b(bigEndian);
        mixertest::MixerHead(b);
        mixertest::Constant(b, shape);
        return b.Get();
    };
    const std::vector<uint8_t> written = stored({}, false);
    mixertest::ConstantShape unequal;
    unequal.groupGUIDs = 1;
    return {
        {"mixer-native", FuzzJoin({0}, written)},
        {"mixer-swapped", FuzzJoin({1}, stored({}, true))},
        {"mixer-type-tree", FuzzJoin({2}, written)},
        {"mixer-cut", FuzzJoin({0}, std::vector<uint8_t>(written.begin(), written.begin() + 90))},
        {"mixer-unequal-pair", FuzzJoin({0}, stored(unequal, false))},
    };
}
