// The mixer's own effects, called as the adapter calls them: the fader's ramp
// and level follower, Duck Volume's curve and detector, and the side-chain
// routing of Send and Receive within their slices.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Audio/AudioMixerEffects.h"

namespace
{
AudioEffectState StateFor(void* effectData, float* sideChain = nullptr, uint32_t rate = 48000)
{
    AudioEffectState state{};
    state.structSize = 64;
    state.sampleRate = rate;
    state.effectData = effectData;
    state.sideChainBuffer = sideChain;
    return state;
}

int Process(const AudioEffectDefinition& definition, AudioEffectState& state, float* in, float* out,
            unsigned length, int channels)
{
    return definition.process(&state, in, out, length, channels, channels);
}

TEST(MixerFader, RampsFromTheLastGainOrPassesAudioThroughAtAGainNearOne)
{
    struct Case
    {
        const char* name;
        int32_t flags;
        float current, target;
        std::vector<float> expectedGains;  // per frame
        float currentAfter;
    };
    const Case cases[] = {
        {"first block after building",
         kMixerFaderApplyGain,
         0.0f,
         0.5f,
         {0.0f, 0.125f, 0.25f, 0.375f},
         0.5f},
        {"within 0.001 of 1", kMixerFaderApplyGain, 0.3f, 1.0009f, {1, 1, 1, 1}, 0.3f},
        {"gain off", 0, 0.3f, 0.5f, {1, 1, 1, 1}, 0.3f},
        {"down from a gain", kMixerFaderApplyGain, 1.0f, 0.0f, {1.0f, 0.75f, 0.5f, 0.25f}, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const AudioEffectDefinition* definition :
             {&EmbeddedFaderDefinition(), &VUFaderDefinition()})
        {
            MixerFaderState fader{};
            fader.flags = c.flags;
            fader.currentGain = c.current;
            fader.targetGain = c.target;
            AudioEffectState state = StateFor(&fader);
            std::vector<float> in = {1, -2, 1, -2, 1, -2, 1, -2}, out(8, 9.0f);
            EXPECT_EQ(Process(*definition, state, in.data(), out.data(), 4, 2), 0);
            for (size_t frame = 0; frame < 4; ++frame)
            {
                EXPECT_FLOAT_EQ(out[2 * frame], c.expectedGains[frame]) << frame;
                EXPECT_FLOAT_EQ(out[2 * frame + 1], -2 * c.expectedGains[frame]) << frame;
            }
            EXPECT_FLOAT_EQ(fader.currentGain, c.currentAfter);
        }
    }
}

TEST(MixerFader, FollowsThePeakLevelAndCountsDownOnlyWhileCounting)
{
    struct Case
    {
        int32_t countdown, countdownAfter;
    };
    for (const Case& c : {Case{10, 6}, Case{3, 0}, Case{0, 0}, Case{-1, -1}})
    {
        MixerFaderState fader{};
        fader.flags = kMixerFaderSuspendDetection;
        fader.averagingCoefficient = 0.5f;
        fader.countdown = c.countdown;
        AudioEffectState state = StateFor(&fader);
        // Peaks 0.5, 1, 0, 0 over two channels, processed in place.
        std::vector<float> buffer = {0.5f, -0.25f, 0.0f, -1.0f, 0, 0, 0, 0};
        Process(VUFaderDefinition(), state, buffer.data(), buffer.data(), 4, 2);
        float level = 0;
        for (float peak : {0.5f, 1.0f, 0.0f, 0.0f})
            level = level + (peak * peak - level) * 0.5f + 1e-16f;
        EXPECT_FLOAT_EQ(fader.level, level);
        EXPECT_EQ(fader.countdown, c.countdownAfter) << c.countdown;
        EXPECT_FLOAT_EQ(buffer[3], -1.0f);
    }
}

// A Duck Volume instance made and given its parameters as the runtime does,
// over a side-chain slice of sliceLength floats.
struct Duck
{
    Duck(float threshold, float ratio, float attack, float makeup, float knee, float mix,
         uint32_t sliceLength = 2)
    {
        MixerEffectRecord record{};
        record.sideChainLength = sliceLength;
        state = StateFor(&record, nullptr, 1000);
        EXPECT_EQ(DuckVolumeDefinition().create(&state), 0);
        const float values[kDuckParameterCount] = {threshold, ratio, attack, 0.3f,
                                                   makeup,    knee,  mix};
        for (int i = 0; i < kDuckParameterCount; ++i)
            DuckVolumeDefinition().setFloatParameter(&state, i, values[i]);
        DuckVolumeDefinition().setFloatParameter(&state, kDuckParameterCount, 123.0f);
    }
    ~Duck() { DuckVolumeDefinition().release(&state); }
    // The gain applied to a unit sample with the side chain at s, the
    // detector following at once.
    float GainFor(float s)
    {
        float in = 1.0f, out = 0.0f;
        state.sideChainBuffer = &s;
        Process(DuckVolumeDefinition(), state, &in, &out, 1, 1);
        return out;
    }
    DuckVolumeData& Data() { return *static_cast<DuckVolumeData*>(state.effectData); }
    AudioEffectState state;
};

TEST(DuckVolume, AppliesOnlyTheMakeupBelowTheKneeAndIsContinuousAtBothEnds)
{
    // Threshold -20 dB, ratio 4, knee 10 dB, make-up 6 dB, level from the side
    // chain alone, attack 0: the detector holds the side chain's power.
    Duck duck(-20, 4, 0, 6, 10, 1);
    EXPECT_FLOAT_EQ(duck.Data().parameters[kDuckRatio], 4.0f);
    const float makeup = std::pow(10.0f, 6 * 0.05f);
    // q = power x 10^2 crosses the knee at 10^-1 and 10^1.
    auto sideChainFor = [](float q) { return std::sqrt(q / 100.0f - 1e-11f); };
    EXPECT_NEAR(duck.GainFor(sideChainFor(0.01f)), makeup, 1e-5f);
    EXPECT_NEAR(duck.GainFor(sideChainFor(0.1f * 0.999f)), makeup, 1e-5f);
    EXPECT_NEAR(duck.GainFor(sideChainFor(0.1f * 1.001f)), makeup, 1e-3f);
    const float aboveKnee = makeup * std::pow(10.0f, (1.0f / 4 - 1) * 0.5f);
    EXPECT_NEAR(duck.GainFor(sideChainFor(10.0f * 0.999f)), aboveKnee, 1e-3f);
    EXPECT_NEAR(duck.GainFor(sideChainFor(10.0f * 1.001f)), aboveKnee, 1e-3f);
    // Well above: the ratio's curve, q^((1/ratio - 1) / 2).
    EXPECT_NEAR(duck.GainFor(sideChainFor(1000.0f)),
                makeup * std::pow(1000.0f, (1.0f / 4 - 1) * 0.5f), 1e-4f);
    float levels[2] = {};
    DuckVolumeDefinition().getFloatBuffer(&duck.state, "", levels, 2);
    EXPECT_NEAR(levels[0], 10 * std::log10(10.0f), 1e-3f);  // the last power, 1000 / 100
    EXPECT_NEAR(levels[1], 20 * std::log10(duck.Data().currentGain), 1e-4f);
}

TEST(DuckVolume, AnAttackTimeFollowsGraduallyAndAMixOfZeroListensToItsOwnInput)
{
    Duck slow(-20, 4, 0.1f, 0, 0, 1);
    const float first = slow.GainFor(1.0f);
    EXPECT_LT(slow.Data().detectorLevel, 0.1f);  // far below the side chain's power 1
    EXPECT_GE(first, slow.GainFor(1.0f));        // the gain keeps falling as the level rises

    Duck own(-20, 4, 0, 0, 0, 0);
    float in[2] = {1.0f, 1.0f}, out[2] = {}, sideChain[2] = {0.0f, 0.0f};
    own.state.sideChainBuffer = sideChain;
    Process(DuckVolumeDefinition(), own.state, in, out, 2, 1);
    // Its own level 1 is 20 dB over the threshold: q = 100.
    EXPECT_NEAR(out[1], std::pow(100.0f, (1.0f / 4 - 1) * 0.5f), 1e-4f);
}

// A Duck Volume with more input channels than its slice was made for (four
// against two) listens to a silent side chain past the slice's end instead of
// reading the next slice, here a loud one that would duck the whole block.
TEST(DuckVolume, AUnitWithMoreChannelsThanItsSliceReadsNothingPastIt)
{
    Duck duck(-20, 4, 0, 0, 0, 1, 8);
    std::vector<float> storage(16, 0.0f);
    for (size_t i = 8; i < 16; ++i)
        storage[i] = 10.0f;  // the next slice
    duck.state.sideChainBuffer = storage.data();
    std::vector<float> in(16, 0.5f), out(16, 0.0f);
    Process(DuckVolumeDefinition(), duck.state, in.data(), out.data(), 4, 4);
    for (size_t i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(out[i], 0.5f) << i;
}

TEST(SendAndReceive, ReceiveAddsWhatTheSendsAddedAndPassesItsInputWithoutThem)
{
    std::vector<float> slice(8, 0.0f);
    MixerEffectRecord receiver{}, sendA{}, sendB{};
    receiver.sideChainBuffer = sendA.sideChainBuffer = sendB.sideChainBuffer = slice.data();
    receiver.sideChainLength = sendA.sideChainLength = sendB.sideChainLength = 8;
    sendA.level = 0.5f;
    sendB.level = 0.25f;
    AudioEffectState receive = StateFor(&receiver, slice.data());
    std::vector<float> in = {1, 2, 3, 4, 5, 6, 7, 8}, out(8);

    Process(ReceiveDefinition(), receive, in.data(), out.data(), 4, 2);
    EXPECT_EQ(out, in);

    AudioEffectState a = StateFor(&sendA, slice.data()), b = StateFor(&sendB, slice.data());
    std::vector<float> inA(8, 2.0f), inB(8, 4.0f), outA(8), outB(8);
    Process(SendDefinition(), a, inA.data(), outA.data(), 4, 2);
    Process(SendDefinition(), b, inB.data(), outB.data(), 4, 2);
    EXPECT_EQ(outA, inA);
    EXPECT_EQ(outB, inB);
    Process(ReceiveDefinition(), receive, in.data(), out.data(), 4, 2);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(out[i], in[i] + 0.5f * 2.0f + 0.25f * 4.0f) << i;
}

// A unit with more input channels than the slice was made for (four against
// two) stays inside its slice: the next slice of the storage keeps its values.
TEST(SendAndReceive, AUnitWithMoreChannelsThanItsSliceStaysInsideIt)
{
    std::vector<float> storage(16, 0.0f);
    for (size_t i = 8; i < 16; ++i)
        storage[i] = 100.0f + float(i);  // the next slice
    MixerEffectRecord record{};
    record.sideChainBuffer = storage.data();
    record.sideChainLength = 8;
    record.level = 1.0f;
    std::vector<float> in(16, 1.0f), out(16, 0.0f);
    AudioEffectState send = StateFor(&record, storage.data());
    send.effectData = &record;
    Process(SendDefinition(), send, in.data(), out.data(), 4, 4);
    EXPECT_EQ(out, in);
    AudioEffectState receive = StateFor(&record, storage.data());
    Process(ReceiveDefinition(), receive, in.data(), out.data(), 4, 4);
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_FLOAT_EQ(storage[i], 1.0f) << i;
        EXPECT_FLOAT_EQ(out[i], 2.0f) << i;
    }
    for (size_t i = 8; i < 16; ++i)
    {
        EXPECT_FLOAT_EQ(storage[i], 100.0f + float(i)) << i;
        EXPECT_FLOAT_EQ(out[i], 1.0f) << i;
    }
}
}  // namespace
