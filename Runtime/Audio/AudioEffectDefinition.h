/*
 * Fixes the binary contract between the host and effect plug-ins. A plug-in describes itself with
 * an AudioEffectDefinition, whose callbacks each receive the AudioEffectState of the instance they
 * work on. The state begins with a part shared with the plug-in and continues with fields that
 * belong to the adapter. The static asserts stop the build when an edit moves a shared field.
 */
#pragma once
// The effect plug-in records, in their native layout: a definition describes an
// effect (name, parameters, callbacks); a state belongs to one instance.

#include <cstddef>
#include <cstdint>

struct AudioHostState;
struct AudioEffectState;

using AudioEffectCreateCallback = int (*)(AudioEffectState* state);
using AudioEffectReleaseCallback = int (*)(AudioEffectState* state);
using AudioEffectResetCallback = int (*)(AudioEffectState* state);
using AudioEffectProcessCallback = int (*)(AudioEffectState* state, float* in, float* out,
                                           unsigned int length, int inChannels, int outChannels);
using AudioEffectSetPositionCallback = int (*)(AudioEffectState* state, unsigned int position);
using AudioEffectSetFloatParameterCallback = int (*)(AudioEffectState* state, int index,
                                                     float value);
using AudioEffectGetFloatParameterCallback = int (*)(AudioEffectState* state, int index,
                                                     float* value, char* valueText);
using AudioEffectGetFloatBufferCallback = int (*)(AudioEffectState* state, const char* name,
                                                  float* buffer, int numSamples);

// With 8-byte pointers the fields take 16 + 16 + 8 + 5 * 4 = 60 bytes, and pointer alignment pads
// them to 64. That size is also the stride of the paramDefs array.
struct AudioEffectParameterDefinition
{
    char name[16];
    char unit[16];
    const char* description;
    float min;
    float max;
    float defaultValue;
    float displayScale;
    float displayExponent;
};
static_assert(sizeof(AudioEffectParameterDefinition) == 64, "a parameter definition is 64 bytes");

// These bits belong to the definition's flags. The side-chain bit is 1 here but 8 in a state, so
// the two words can't be copied into each other.
enum : uint64_t
{
    kAudioEffectDefinitionIsSideChainTarget = 1,
};

// Six 4-byte fields, the 8-byte flags and the 32-byte name put create at 64. Five callbacks later
// paramDefs is at 104, and getFloatBuffer at 128 ends the record at 136.
struct AudioEffectDefinition
{
    uint32_t structSize;       // 136
    uint32_t paramStructSize;  // 64
    uint32_t apiVersion;
    uint32_t pluginVersion;
    uint32_t channels;
    uint32_t numParameters;
    uint64_t flags;  // kAudioEffectDefinition* bits
    char name[32];
    AudioEffectCreateCallback create;
    AudioEffectReleaseCallback release;
    AudioEffectResetCallback reset;
    AudioEffectProcessCallback process;
    AudioEffectSetPositionCallback setPosition;
    AudioEffectParameterDefinition* paramDefs;
    AudioEffectSetFloatParameterCallback setFloatParameter;
    AudioEffectGetFloatParameterCallback getFloatParameter;
    AudioEffectGetFloatBufferCallback getFloatBuffer;
};
static_assert(sizeof(AudioEffectDefinition) == 136, "a definition is 136 bytes");
static_assert(offsetof(AudioEffectDefinition, create) == 64 &&
                  offsetof(AudioEffectDefinition, paramDefs) == 104 &&
                  offsetof(AudioEffectDefinition, getFloatBuffer) == 128,
              "the definition's callbacks sit where plug-ins put them");

// The host mask covers bits 0 and 1, and the other flags use bits 2 and 3, so host bits can be
// replaced without touching them.
enum : uint32_t
{
    kAudioEffectStateHostFlags = 0x3,  // copied from the host state's flag word
    kAudioEffectStateMuted = 4,
    kAudioEffectStateIsSideChainTarget = 8,
};

class EffectPluginAdapter;
namespace sound
{
class DSP;
}

// Four bytes of padding follow flags, which puts hostState at 48 and reserved at 56. New fields
// can go only after the first 64 bytes.
struct AudioEffectState
{
    uint32_t structSize;  // 64: the part a plug-in sees
    uint32_t sampleRate;
    uint64_t currentDSPTick;
    uint64_t previousDSPTick;
    float* sideChainBuffer;
    void* effectData;
    uint32_t flags;  // kAudioEffectState* bits
    AudioHostState* hostState;
    void* reserved;
    // The adapter's part.
    AudioEffectState* previousInstance;  // the handle's instance list
    AudioEffectState* nextInstance;
    EffectPluginAdapter* adapter;
    sound::DSP* unit;
    uint32_t sideChainLength;      // floats in sideChainBuffer
    uint32_t previousBlockLength;  // frames of the last block processed; 0 before the first
};
static_assert(offsetof(AudioEffectState, previousInstance) == 64,
              "a plug-in sees the first 64 bytes");
