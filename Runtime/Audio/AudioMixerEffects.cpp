/*
 * Supplies the per-block sample callbacks of the mixer's built-in effects and, through one
 * function per effect, the definition that hands them to the plug-in adapter. What effectData
 * points to depends on the effect: a fader works on a state shared with the main thread, a send or
 * receive on its effect record, and the ducker on a block that its create callback puts in the
 * record's place. Sends add into a side-chain slice that a receive or ducker reads, and neither
 * goes past the slice's length. Samples are interleaved, and input and output may be the same
 * memory.
 */
#include "Runtime/Audio/AudioMixerEffects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"

namespace
{
// Value initialisation leaves the callbacks not set here null. Copying one byte less than the name
// field holds keeps a zero at its end, so a longer name is cut.
AudioEffectDefinition MakeDefinition(const char* name, uint64_t flags,
                                     AudioEffectProcessCallback process)
{
    AudioEffectDefinition definition{};
    definition.structSize = sizeof(AudioEffectDefinition);
    definition.paramStructSize = sizeof(AudioEffectParameterDefinition);
    definition.flags = flags;
    std::strncpy(definition.name, name, sizeof(definition.name) - 1);
    definition.process = process;
    return definition;
}

int FaderProcess(AudioEffectState* state, float* in, float* out, unsigned int length, int,
                 int outChannels)
{
    auto* fader = static_cast<MixerFaderState*>(state->effectData);
    const size_t channels = size_t(std::max(outChannels, 0));
    const int32_t flags = LoadMixerWord(fader->flags);
    const float target = LoadMixerWord(fader->targetGain);
    // An empty block must not reach the division by length. A target within 0.001 of 1 passes the
    // samples through without a ramp.
    if ((flags & kMixerFaderApplyGain) != 0 && std::fabs(target - 1.0f) >= 0.001f && length > 0)
    {
        // The gain ramps in a straight line from where the last ramp ended: from 0 to 0.5 over 4
        // frames the gains are 0, 0.125, 0.25 and 0.375, and 0.5 is stored for the next ramp to
        // start at.
        const float current = LoadMixerWord(fader->currentGain);
        const float step = (target - current) / float(length);
        for (size_t frame = 0; frame < length; ++frame)
        {
            const float gain = current + float(frame) * step;
            for (size_t c = 0; c < channels; ++c)
                out[frame * channels + c] = in[frame * channels + c] * gain;
        }
        StoreMixerWord(fader->currentGain, current + float(length) * step);
    }
    else if (in != out)
        std::memcpy(out, in, size_t(length) * channels * sizeof(float));

    // Measures the output, so the gain already counts. Each frame is judged by its loudest
    // channel, and the tiny addend keeps the level from sinking to zero in silence.
    if ((flags & kMixerFaderSuspendDetection) != 0)
    {
        const float coefficient = LoadMixerWord(fader->averagingCoefficient);
        float level = LoadMixerWord(fader->level);
        for (size_t frame = 0; frame < length; ++frame)
        {
            float peak = 0.0f;
            for (size_t c = 0; c < channels; ++c)
                peak = std::max(peak, std::fabs(out[frame * channels + c]));
            level = level + (peak * peak - level) * coefficient + 1e-16f;
        }
        StoreMixerWord(fader->level, level);
        const int32_t countdown = LoadMixerWord(fader->countdown);
        // 0 (the wait is over) and -1 (suspended) are left as they are. From 48000, blocks of 1024
        // frames reach 0 at the 47th.
        if (countdown >= 1)
            StoreMixerWord(fader->countdown, std::max<int32_t>(0, countdown - int32_t(length)));
    }
    return 0;
}

// 1 - 0.00999999^(1 / (channels x time x rate)), 1 for no time.
float DetectorCoefficient(int channels, float seconds, uint32_t sampleRate)
{
    // Counts interleaved samples, as DuckProcess steps its detector once per sample, not per
    // frame. 2 channels, 0.1 s and 48000 Hz give 9600 samples and a coefficient of about 0.00048,
    // which leaves about 1% of a level step after those 9600 samples.
    const float samples = float(channels) * seconds * float(sampleRate);
    return samples <= 0.0f ? 1.0f : 1.0f - std::pow(0.00999999f, 1.0f / samples);
}

// On entry effectData is the effect's record; on return it is the new block, which the other duck
// callbacks expect there. The slice length is copied because the state no longer leads to the
// record afterwards.
int DuckCreate(AudioEffectState* state)
{
    const auto* record = static_cast<const MixerEffectRecord*>(state->effectData);
    auto* block = static_cast<DuckVolumeData*>(TAVIX_MALLOC(kMemAudio, sizeof(DuckVolumeData)));
    std::memset(block, 0, sizeof(DuckVolumeData));
    if (record != nullptr)
        block->sideChainLength = record->sideChainLength;
    state->effectData = block;
    return 0;
}

int DuckRelease(AudioEffectState* state)
{
    TAVIX_FREE(kMemAudio, state->effectData);
    state->effectData = nullptr;
    return 0;
}

// An index outside the table is ignored, yet the result is 0 as for a stored value.
int DuckSetFloatParameter(AudioEffectState* state, int index, float value)
{
    if (index >= 0 && index < kDuckParameterCount)
        static_cast<DuckVolumeData*>(state->effectData)->parameters[index] = value;
    return 0;
}

// Writes two floats whatever name and count are passed, so the buffer must hold both. The detector
// level is a power and takes 10 log10, the gain an amplitude and takes 20 log10. Before the first
// block both are 0 and come out as minus infinity.
int DuckGetFloatBuffer(AudioEffectState* state, const char*, float* buffer, int)
{
    const auto* duck = static_cast<const DuckVolumeData*>(state->effectData);
    buffer[0] = 10.0f * std::log10(duck->detectorLevel);
    buffer[1] = 20.0f * std::log10(duck->currentGain);
    return 0;
}

// One detector level serves all channels: each sample updates it, and the gain worked out from it
// scales that same input sample. The side chain steers the gain but is not mixed into the output.
int DuckProcess(AudioEffectState* state, float* in, float* out, unsigned int length, int inChannels,
                int)
{
    auto* duck = static_cast<DuckVolumeData*>(state->effectData);
    const float* p = duck->parameters;
    const float attack = DetectorCoefficient(inChannels, p[kDuckAttackTime], state->sampleRate);
    const float release = DetectorCoefficient(inChannels, p[kDuckReleaseTime], state->sampleRate);
    const float makeup = std::pow(10.0f, p[kDuckMakeupGain] * 0.05f);
    // Scales power so that q below is 1 at the threshold: -10 dB gives a factor of 10, and a level
    // of 0.1 then gives q = 1.
    const float inverseThreshold = std::pow(10.0f, p[kDuckThreshold] * -0.1f);
    const float knee = p[kDuckKnee];
    const float kneeFactor = std::pow(10.0f, knee * -0.1f);
    // The 0.5 turns a power ratio into an amplitude gain. A ratio of 2 gives -0.25: 20 dB over the
    // threshold is q = 100, the gain is 0.316 or -10 dB, and half the excess remains.
    const float exponent = (1.0f / p[kDuckRatio] - 1.0f) * 0.5f;
    // Makes the knee's curve meet the straight part at its upper end: with knee 10 and ratio 2, w
    // is 20 there and ten is raised to -0.25, just as q = 10 is. A knee of 0 leaves the middle
    // branch empty, and the divisor 1 only avoids dividing by zero.
    const float kneeSlope = exponent * 0.025f / (knee > 0.0f ? knee : 1.0f);
    const float mix = p[kDuckSidechainMix];
    const float* sideChain = state->sideChainBuffer;
    const size_t samples = size_t(length) * size_t(std::max(inChannels, 0));
    // Past the slice's end (more input channels or a longer block than it was
    // made for) nothing was sent: the side chain is silent there.
    const size_t inSlice =
        sideChain != nullptr ? std::min(samples, size_t(duck->sideChainLength)) : 0;
    float level = duck->detectorLevel;
    float gain = duck->currentGain;
    for (size_t i = 0; i < samples; ++i)
    {
        const float x = in[i];
        const float s = i < inSlice ? sideChain[i] : 0.0f;
        // A mix of 0 listens to the input alone, 1 to the side chain alone.
        const float d = x + (s - x) * mix;
        // The addend keeps the level above zero in silence, so the logarithms stay finite.
        const float power = d * d + 1e-11f;
        level += (power - level) * (power > level ? attack : release) + 1e-16f;
        const float q = level * inverseThreshold;
        if (q < kneeFactor)
            gain = makeup;
        else if (q < 1.0f / kneeFactor)
        {
            const float w = 10.0f * std::log10(q) + knee;
            gain = makeup * std::pow(10.0f, kneeSlope * w * w);
        }
        else
            gain = makeup * std::pow(q, exponent);
        out[i] = x * gain;
    }
    duck->detectorLevel = level;
    duck->currentGain = gain;
    return 0;
}

// The samples of a block that lie inside the effect's side-chain slice: a
// unit with more input channels than the slice's, or a longer block, stops at
// its end instead of writing into the next slice.
size_t SamplesInSlice(const MixerEffectRecord* record, size_t samples)
{
    // With 0 samples a receive passes its input through and a send adds nothing.
    if (record == nullptr || record->sideChainBuffer == nullptr)
        return 0;
    return std::min(samples, size_t(record->sideChainLength));
}

int ReceiveProcess(AudioEffectState* state, float* in, float* out, unsigned int length,
                   int inChannels, int)
{
    const size_t samples = size_t(length) * size_t(std::max(inChannels, 0));
    const size_t inSlice =
        state->sideChainBuffer != nullptr
            ? SamplesInSlice(static_cast<const MixerEffectRecord*>(state->effectData), samples)
            : 0;
    for (size_t i = 0; i < inSlice; ++i)
        out[i] = in[i] + state->sideChainBuffer[i];
    // Copies only the tail past the slice. When both buffers are the same the tail is already in
    // place, and memcpy may not be given overlapping memory.
    if (in != out)
        std::memcpy(out + inSlice, in + inSlice, (samples - inSlice) * sizeof(float));
    return 0;
}

int SendProcess(AudioEffectState* state, float* in, float* out, unsigned int length, int inChannels,
                int)
{
    const auto* record = static_cast<const MixerEffectRecord*>(state->effectData);
    const size_t samples = size_t(length) * size_t(std::max(inChannels, 0));
    // The send's own group carries on with its input unchanged; only a scaled copy goes to the
    // slice.
    if (in != out)
        std::memcpy(out, in, samples * sizeof(float));
    float* sideChain = state->sideChainBuffer;
    if (sideChain == nullptr || record == nullptr)
        return 0;
    const float level = record->level;
    const size_t inSlice = SamplesInSlice(record, samples);
    // Adding instead of storing lets several sends feed one receiver.
    for (size_t i = 0; i < inSlice; ++i)
        sideChain[i] += level * in[i];
    return 0;
}

AudioEffectParameterDefinition DuckParameter(const char* name, const char* unit,
                                             const char* description, float min, float max,
                                             float defaultValue, float displayScale,
                                             float displayExponent)
{
    AudioEffectParameterDefinition parameter{};
    std::strncpy(parameter.name, name, sizeof(parameter.name) - 1);
    std::strncpy(parameter.unit, unit, sizeof(parameter.unit) - 1);
    // Kept as a pointer, unlike the copied name and unit, so the text must outlive the definition;
    // the callers pass literals.
    parameter.description = description;
    parameter.min = min;
    parameter.max = max;
    parameter.defaultValue = defaultValue;
    parameter.displayScale = displayScale;
    parameter.displayExponent = displayExponent;
    return parameter;
}
}  // namespace

const AudioEffectDefinition& EmbeddedFaderDefinition()
{
    // Built once, at the first call, and kept until the program ends, so the returned reference
    // stays valid for the handles made from it.
    static const AudioEffectDefinition definition =
        MakeDefinition("EmbeddedFader", 0, &FaderProcess);
    return definition;
}

const AudioEffectDefinition& VUFaderDefinition()
{
    static const AudioEffectDefinition definition = MakeDefinition("VUFader", 0, &FaderProcess);
    return definition;
}

const AudioEffectDefinition& DuckVolumeDefinition()
{
    // The order must follow DuckVolumeParameter, as the parameter index goes straight into the
    // block's array. The table is static because the definition keeps a pointer to it.
    static AudioEffectParameterDefinition parameters[kDuckParameterCount] = {
        DuckParameter("Threshold", "dB", "Sidechain threshold above which ducking is applied", -80,
                      0, -10, 1, 1),
        DuckParameter("Ratio", "%", "Ducking ratio", 0.2f, 10, 2, 1, 1),
        DuckParameter("Attack Time", "s", "Attack time for sidechain level detector", 0, 10, 0.1f,
                      1, 3),
        DuckParameter("Release Time", "s", "Release time for sidechain level detector", 0, 10, 0.3f,
                      1, 3),
        DuckParameter("Make-up Gain", "dB", "Make-up gain", -80, 40, 0, 1, 1),
        DuckParameter("Knee", "dB", "Sharpness of compression curve knee", 0, 50, 10, 1, 1),
        DuckParameter("Sidechain Mix", "%",
                      "Sidechain/source mix. If set to 100% the compressor detects level "
                      "entirely from sidechain signal.",
                      0, 1, 1, 100, 1),
    };
    static const AudioEffectDefinition definition = []
    {
        AudioEffectDefinition d =
            MakeDefinition("Duck Volume", kAudioEffectDefinitionIsSideChainTarget, &DuckProcess);
        d.numParameters = kDuckParameterCount;
        d.paramDefs = parameters;
        d.create = &DuckCreate;
        d.release = &DuckRelease;
        d.setFloatParameter = &DuckSetFloatParameter;
        d.getFloatBuffer = &DuckGetFloatBuffer;
        return d;
    }();
    return definition;
}

const AudioEffectDefinition& SendDefinition()
{
    // Carries no side-chain target flag, as a send writes into another effect's slice and owns
    // none.
    static const AudioEffectDefinition definition = MakeDefinition("Send", 0, &SendProcess);
    return definition;
}

const AudioEffectDefinition& ReceiveDefinition()
{
    static const AudioEffectDefinition definition =
        MakeDefinition("Receive", kAudioEffectDefinitionIsSideChainTarget, &ReceiveProcess);
    return definition;
}
