#pragma once
// The mixer's own effects, run through the effect plug-in adapter like native
// plug-ins: the group fader (as "EmbeddedFader" and "VUFader"), "Duck Volume"
// (a compressor keyed by a side-chain signal), "Send" and "Receive" (side-chain
// routing between groups). Their callbacks run on the kit's mixer thread.

#include <atomic>
#include <cstdint>

#include "Runtime/Audio/AudioEffectDefinition.h"

namespace sound
{
class DSP;
class DSPConnection;
}  // namespace sound

enum : int32_t
{
    kMixerFaderApplyGain = 1,
    kMixerFaderMetering = 2,
    kMixerFaderSuspendDetection = 4,
};

// A group fader's state. The main thread writes the target gain and the flags
// and reads the rest; the unit writes the current gain, the level and the
// countdown. Both sides load and store its words through the two helpers below
// (plain 32-bit accesses, no locks).
struct MixerFaderState
{
    float targetGain;            // linear
    float currentGain;           // the gain the last ramp ended at
    float averagingCoefficient;  // of the level follower
    float level;                 // power
    int32_t countdown;           // sample frames; -1 while suspended
    int32_t flags;               // kMixerFader* bits
};

// One effect of a mixer: its unit and connections, its linear wet level (a
// send's amount) and the side-chain slice it reads or a send adds into.
struct MixerEffectRecord
{
    sound::DSP* unit;
    sound::DSPConnection* wetConnection;
    sound::DSPConnection* dryConnection;
    float level;
    float* sideChainBuffer;
    uint32_t sideChainLength;  // floats in the slice: output channels x DSP buffer length
};

template <class T>
inline T LoadMixerWord(T& word)
{
    return std::atomic_ref<T>(word).load(std::memory_order_relaxed);
}
template <class T>
inline void StoreMixerWord(T& word, T value)
{
    std::atomic_ref<T>(word).store(value, std::memory_order_relaxed);
}

enum DuckVolumeParameter : int
{
    kDuckThreshold,
    kDuckRatio,
    kDuckAttackTime,
    kDuckReleaseTime,
    kDuckMakeupGain,
    kDuckKnee,
    kDuckSidechainMix,
    kDuckParameterCount
};

// The block a Duck Volume instance makes at create (zero-filled). It keeps
// the length of its side-chain slice, read from the effect's record that the
// runtime hands to create (none: no side chain is read).
struct DuckVolumeData
{
    float detectorLevel;  // power
    float currentGain;    // linear
    float parameters[kDuckParameterCount];
    uint32_t sideChainLength;  // floats in the slice
};

const AudioEffectDefinition& EmbeddedFaderDefinition();
const AudioEffectDefinition& VUFaderDefinition();
const AudioEffectDefinition& DuckVolumeDefinition();
const AudioEffectDefinition& SendDefinition();
const AudioEffectDefinition& ReceiveDefinition();
