/*
 * Checks how a clip's curves are sampled and how the samples reach typed value slots. Streamed
 * curves are cubic pieces read frame by frame into a memory that remembers its place, dense curves
 * are interpolated between evenly spaced frames, and constant curves keep one value. The first
 * tests sample through a fixture that keeps this memory from call to call, because the result of
 * going forward or back depends on it. Later tests cover clip time, the binding of samples to
 * slots with a fallback and a mask, and streams or counts that do not match their arrays.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Animation/Evaluation/Clip.h"
#include "Runtime/Animation/Evaluation/Tests/EvaluationExpect.h"
#include "Runtime/Animation/Evaluation/Tests/EvaluationTestData.h"

using namespace movira;
using namespace movira::math;

namespace
{
// Three streamed curves. Curve 0: x from 0, 10 from 1, 2x + 1 from 3; curve
// 1: 5 from 0, x^3 from 2; curve 2: 7 from 0, -1 from 3.
const std::vector<StreamedFrame> kFrames = {
    {0, {{0, 0, 0, 1, 0}, {1, 0, 0, 0, 5}, {2, 0, 0, 0, 7}}},
    {1, {{0, 0, 0, 0, 10}}},
    {2, {{1, 1, 0, 0, 0}}},
    {3, {{0, 0, 0, 2, 1}, {2, 0, 0, 0, -1}}},
};
// Byte offsets of the frames and of the end.
const int32_t kFrameOffsets[5] = {0, 68, 96, 124, 172};
// Word of curve 2's constant term in frame 0, and curve 1's cubic term in
// frame 2.
const uint32_t kFrame0Curve2D = 2 + 10 + 4;
// A frame is two words, time and key count, then five words a key: the curve number and four
// coefficients from cubic to constant. Frame 0 with three keys takes 2 + 15 = 17 words, or 68
// bytes, the first offset after 0. Frame 2 starts at byte 96, word 24, so its first key's cubic
// term is word 24 + 2 + 1 = 27.
const uint32_t kFrame2Curve1A = 96 / 4 + 2 + 1;

// Holds a built clip with one memory and one output, both sized for all its curves. Samples are
// returned as copies, so a later call that overwrites the output does not change an earlier
// result.
struct ClipFixture
{
    memory::ChainedAllocator allocator{64 * 1024};
    Clip* clip;
    ClipMemory* memory;
    ClipOutput* output;

    explicit ClipFixture(const ClipBuilder& builder)
    {
        clip = builder.Build(allocator);
        memory = CreateClipMemory(*clip, TotalCurveCount(*clip), allocator);
        output = CreateClipOutput(TotalCurveCount(*clip), allocator);
    }
    // Uses the fixture's memory, so the result may depend on the times sampled before.
    std::vector<float> Sample(float time)
    {
        SampleClipCurves(*clip, time, *memory, *output);
        return std::vector<float>(output->m_Values, output->m_Values + output->m_Count);
    }
    // Samples with a new memory that has read nothing, as a reference for what Sample should give
    // after any history.
    std::vector<float> SampleFresh(float time)
    {
        ClipMemory* fresh = CreateClipMemory(*clip, TotalCurveCount(*clip), allocator);
        SampleClipCurves(*clip, time, *fresh, *output);
        return std::vector<float>(output->m_Values, output->m_Values + output->m_Count);
    }
    // Changes the stream in place after it was built. Whether the change shows in a later sample
    // tells if that word was read again.
    void SetWord(uint32_t word, float value)
    {
        std::memcpy(clip->m_StreamedClip.data.Get() + word, &value, sizeof(value));
    }
};

ClipBuilder StreamedBuilder()
{
    ClipBuilder builder;
    builder.Streamed(3, kFrames);
    return builder;
}
}  // namespace

TEST(ClipSampling, StreamedFramesAreTakenUpToTheTimeIncludingTheirOwn)
{
    struct Case
    {
        // Each key's cubic runs on the time since its own frame. At 2.5 curve 1 is (2.5 - 2)^3 =
        // 0.125; at 5 it is 3^3 = 27, and curve 0 is 2 x (5 - 3) + 1 = 5. The offset is the first
        // byte after the last frame taken, so at exactly 1 it is already past frame 1.
        float time;
        std::vector<float> values;
        int32_t offset;
    };
    const Case cases[] = {
        {0, {0, 5, 7}, kFrameOffsets[1]},  {0.5f, {0.5f, 5, 7}, kFrameOffsets[1]},
        {1, {10, 5, 7}, kFrameOffsets[2]}, {2.5f, {10, 0.125f, 7}, kFrameOffsets[3]},
        {3, {1, 1, -1}, kFrameOffsets[4]}, {5, {5, 27, -1}, kFrameOffsets[4]},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.time);
        ClipFixture f(StreamedBuilder());
        EXPECT_EQ(f.Sample(c.time), c.values);
        EXPECT_EQ(f.memory->m_ReadOffset, c.offset);
        EXPECT_EQ(f.memory->m_LastTime, c.time);
    }
    // One curve alone.
    ClipFixture f(StreamedBuilder());
    EXPECT_EQ(SampleClipCurve(*f.clip, 2.5f, *f.memory, 1), 0.125f);
}

TEST(ClipSampling, ForwardReadsOnlyNewFramesAndBackRescans)
{
    ClipFixture f(StreamedBuilder());
    // This reads frames 0 and 1 and leaves the read offset at frame 2, so the word changed next
    // lies behind it.
    f.Sample(1);
    // Frames already read are not read again going forward...
    f.SetWord(kFrame0Curve2D, 99);
    EXPECT_EQ(f.Sample(2.5f), (std::vector<float>{10, 0.125f, 7}));
    // ...nor is anything at the same time...
    f.SetWord(kFrame2Curve1A, 2);
    // Same time as the last sample: the cubic term is now 2 in the stream, but the earlier 0.125
    // is kept.
    EXPECT_EQ(f.Sample(2.5f), (std::vector<float>{10, 0.125f, 7}));
    // ...but going back starts over, as a fresh memory does.
    EXPECT_EQ(f.Sample(0.5f), (std::vector<float>{0.5f, 5, 99}));
    EXPECT_EQ(f.Sample(0.5f), f.SampleFresh(0.5f));
    // After the rescan both changed words count: curve 2 is 99, and curve 1 is 2 x 0.5^3 = 0.25.
    EXPECT_EQ(f.Sample(2.5f), (std::vector<float>{10, 0.25f, 99}));
    EXPECT_EQ(f.Sample(2.5f), f.SampleFresh(2.5f));
}

TEST(ClipSampling, DenseSamplesAreClampedAndInterpolated)
{
    // Two curves at four frames a second from 0.5.
    ClipBuilder builder;
    // The samples are stored frame by frame, both curves together: {0, 100}, {1, 200}, {3, 400}.
    // Time 0.875 is frame (0.875 - 0.5) x 4 = 1.5, halfway between the last two, which gives {2,
    // 300}. The time 1e30 is far beyond what an integer frame index can hold and must still give
    // the last frame.
    builder.Dense(2, 4, 0.5f, {0, 100, 1, 200, 3, 400});
    struct Case
    {
        const char* name;
        float time;
        std::vector<float> values;
    };
    const Case cases[] = {
        {"long before", -3, {0, 100}},   {"just before", 0.3f, {0, 100}}, {"first", 0.5f, {0, 100}},
        {"at frame 1", 0.75f, {1, 200}}, {"between", 0.875f, {2, 300}},   {"last", 1.0f, {3, 400}},
        {"after", 7, {3, 400}},          {"far after", 1e30f, {3, 400}},
    };
    ClipFixture f(builder);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(f.Sample(c.time), c.values);
        EXPECT_EQ(SampleClipCurve(*f.clip, c.time, *f.memory, 1), c.values[1]);
    }
}

TEST(ClipSampling, CurvesAreNumberedStreamedDenseConstant)
{
    ClipBuilder builder;
    // Streamed curves take numbers 0 to 2, the dense one 3 and the constants 4 and 5. The dense
    // curve runs from 8 to 9 in one second, hence 8.5 at 0.5, and stays at 9 from then on.
    builder.Streamed(3, kFrames).Dense(1, 1, 0, {8, 9}).Constant({3.5f, -2});
    ClipFixture f(builder);
    EXPECT_EQ(TotalCurveCount(*f.clip), 6u);
    EXPECT_EQ(f.memory->m_ConstantCurveCount, 2u);
    EXPECT_EQ(f.Sample(0.5f), (std::vector<float>{0.5f, 5, 7, 8.5f, 3.5f, -2}));
    EXPECT_EQ(SampleClipCurve(*f.clip, 9, *f.memory, 3), 9.0f);
    EXPECT_EQ(SampleClipCurve(*f.clip, 9, *f.memory, 5), -2.0f);

    ClipBuilder constants;
    constants.Constant({1, 2});
    ClipFixture c(constants);
    // A clip with no streamed curves gets no key cache, so sampling it has to work with a null
    // one.
    EXPECT_EQ(c.memory->m_KeyCache, nullptr);
    EXPECT_EQ(c.Sample(-4), (std::vector<float>{1, 2}));
    EXPECT_EQ(c.Sample(40), (std::vector<float>{1, 2}));
}

TEST(ClipSampling, ClipTimeLoopsClampsAndReverses)
{
    struct Case
    {
        const char* name;
        bool loop;
        // Looping takes the fraction of time plus offset and adds 1 if the time itself is
        // negative: -0.25 gives 0.75, but -0.25 with offset 0.5 gives 0.25 + 1 = 1.25, past the
        // clip's end. Without looping the offset is ignored and the time is clamped. Only the sign
        // of the scale matters here, -0 included, and it turns u into 1 - u.
        float normalized, offset, scale;
        float u, cycle;
    };
    const Case cases[] = {
        {"looping past the end", true, 1.25f, 0, 1, 0.25f, 1},
        {"not looping past the end", false, 1.25f, 0, 1, 1, 1},
        {"looping before the start", true, -0.25f, 0, 1, 0.75f, -0.0f},
        {"cycle offset", true, 0.5f, 0.25f, 1, 0.75f, 0},
        {"no offset without looping", false, 0.4f, 0.3f, 1, 0.4f, 0},
        {"the sign of n alone", true, -0.25f, 0.5f, 1, 1.25f, 0},
        {"reversed", true, 0.25f, 0, -2, 0.75f, 0},
        {"reversed by -0", true, 0.25f, 0, -0.0f, 0.75f, 0},
        {"reversed and clamped", false, -1, 0, -1, 1, -1},
        {"many cycles", true, 2.5f, 0, 1, 0.5f, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The clip runs from second 1 to 3, so the duration is 2 and clip time is 1 + 2 x u.
        const ClipTime time = ComputeClipTime(c.loop, c.normalized, 1, 3, c.offset, c.scale);
        EXPECT_FLOAT_EQ(time.m_NormalizedTime, c.u);
        EXPECT_EQ(time.m_Cycle, c.cycle);
        EXPECT_EQ(time.m_Duration, 2.0f);
        EXPECT_FLOAT_EQ(time.m_Time, 1 + 2 * c.u);
    }
}

TEST(ClipSampling, SplitWholeGivesTheBitsOfModf)
{
    // Compares bit patterns, because == takes 0 and -0 as equal and a NaN as different from
    // itself.
    auto bits = [](float value)
    {
        uint32_t word;
        std::memcpy(&word, &value, sizeof word);
        return word;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // 8388607.5 is the largest float with a fraction; from 2^23 = 8388608 on, every float is
    // whole. 3e9 is beyond a signed 32-bit integer, and 1e-40 is a denormal whose whole part is
    // zero with the value's sign.
    const float values[] = {0.0f,       -0.0f,       0.5f,       -0.5f,       1.0f,
                            -1.0f,      2.75f,       -2.75f,     1e-40f,      -1e-40f,
                            8388607.5f, -8388607.5f, 8388608.0f, -8388608.0f, 3e9f,
                            -3e9f,      1e30f,       inf,        -inf,        std::nanf("")};
    for (float value : values)
    {
        SCOPED_TRACE(value);
        float expectedWhole = 0, whole = 0;
        const float expected = std::modf(value, &expectedWhole);
        const float fraction = SplitWhole(value, &whole);
        EXPECT_EQ(bits(fraction), bits(expected));
        EXPECT_EQ(bits(whole), bits(expectedWhole));
    }
}

namespace
{
// Slots: 1 position, 1 quaternion, 1 scale, 2 floats, 3 ints.
struct BoundValues
{
    memory::ChainedAllocator allocator{16 * 1024};
    ValueArrayConstant* constant;
    ValueArray* fallback;
    ValueArray* target;
    ValueArrayMask* mask;

    BoundValues()
    {
        const uint32_t types[] = {kPositionType, kQuaternionType, kScaleType, kFloatType,
                                  kFloatType,    kIntType,        kIntType,   kIntType};
        constant = CreateValueArrayConstant(kLastType, 8, allocator);
        // Counts the slots given out per type, so each slot's index is its place among values of
        // its own type. The three ints get 0, 1 and 2, although they are entries 5 to 7 of the
        // list.
        uint32_t next[kLastType + 1] = {};
        for (uint32_t i = 0; i < 8; ++i)
            constant->m_ValueArray[i] = {i, 0, types[i], next[types[i]]++};
        fallback = CreateValueArray(*constant, allocator);
        target = CreateValueArray(*constant, allocator);
        mask = CreateValueArrayMask(*constant, allocator);
        // Marks the fallback slots with values found in no sample, so a test can tell a fallback
        // from a sampled value.
        fallback->m_FloatValues[1] = 42;
        fallback->m_IntValues[1] = -5;
        fallback->m_IntValues[2] = -6;
    }
};
}  // namespace

TEST(ClipSampling, ApplyWritesBoundSlotsAndFallsBackForTheOthers)
{
    // Curves 0 to 2 are the position, 3 to 6 the quaternion, 7 to 9 the scale, 10 a float and 11
    // to 13 table selectors. A binding names the first curve of its slot, and -1 names none.
    float sampled[] = {1, 2, 3, 0.1f, 0.2f, 0.3f, 0.9f, 4, 5, 6, 7, 2.7f, 4.0f, -1.0f};
    const ClipOutput output{14, sampled};
    const int16_t positions[] = {0}, rotations[] = {3}, scales[] = {7}, floats[] = {10, -1},
                  ints[] = {11, 12, 13};
    // Four entries eight bytes apart.
    const int32_t table[8] = {100, 0, 101, 0, 102, 0, 103, 0};
    ClipBindings bindings;
    bindings.m_PositionBindings = positions;
    bindings.m_QuaternionBindings = rotations;
    bindings.m_ScaleBindings = scales;
    bindings.m_FloatBindings = floats;
    bindings.m_IntegerBindings = ints;
    bindings.m_IntegerTable = reinterpret_cast<const uint8_t*>(table);
    // The size is in bytes: 32 for four entries, whose value is in the first four bytes of each
    // eight.
    bindings.m_IntegerTableSize = sizeof(table);

    for (bool unboundMask : {false, true})
    {
        SCOPED_TRACE(unboundMask);
        // Made anew for each pass, so flags set in the mask by one pass cannot count in the next.
        BoundValues v;
        // The mask is full only when the unbound slots are flagged too.
        EXPECT_EQ(
            ApplyClipValues(*v.fallback, output, bindings, 8, *v.target, *v.mask, unboundMask),
            unboundMask);
        EXPECT_EQ(v.target->m_PositionValues[0], float4(1, 2, 3, 0));
        EXPECT_EQ(v.target->m_QuaternionValues[0], float4(0.1f, 0.2f, 0.3f, 0.9f));
        EXPECT_EQ(v.target->m_ScaleValues[0], float4(4, 5, 6, 1));
        EXPECT_EQ(v.target->m_FloatValues[0], 7.0f);
        EXPECT_EQ(v.target->m_FloatValues[1], 42.0f);
        // 2.7 selects entry 2; 4 and -1 are beyond the table.
        EXPECT_EQ(v.target->m_IntValues[0], 102);
        EXPECT_EQ(v.target->m_IntValues[1], -5);
        EXPECT_EQ(v.target->m_IntValues[2], -6);
        EXPECT_TRUE(v.mask->m_PositionValues[0] && v.mask->m_QuaternionValues[0] &&
                    v.mask->m_ScaleValues[0] && v.mask->m_FloatValues[0] && v.mask->m_IntValues[0]);
        EXPECT_EQ(v.mask->m_FloatValues[1], unboundMask);
        EXPECT_EQ(v.mask->m_IntValues[1], unboundMask);
        EXPECT_EQ(v.mask->m_IntValues[2], unboundMask);
    }
    // Every slot bound: a full mask, also without the unbound flag.
    const int16_t bothFloats[] = {10, 6}, inTable[] = {11, 11, 11};
    // Float slot 1 now reads curve 6 and all int slots use curve 11, whose 2.7 lies within the
    // table, so no slot is left to the fallback.
    bindings.m_FloatBindings = bothFloats;
    bindings.m_IntegerBindings = inTable;
    BoundValues v;
    EXPECT_TRUE(ApplyClipValues(*v.fallback, output, bindings, 8, *v.target, *v.mask, false));
    EXPECT_TRUE(IsValueArrayMaskFull(*v.mask));
}

TEST(ClipSampling, ASlotIsBoundOnlyWhenTheOutputHoldsAllItsComponents)
{
    // The output's count may claim more curves than are read: only bound
    // slots read, so a huge count with a short array shows a misread slot.
    std::vector<float> sampled(32771);
    // Every sample equals its own number, so a slot bound at k must read k, k + 1, k + 2, and a
    // shifted read shows up at once. The array ends at 32770, the last component of a quaternion
    // bound at 32767.
    for (size_t i = 0; i < sampled.size(); ++i)
        sampled[i] = float(i);
    struct Case
    {
        bool rotation;  // else a position
        // A slot is bound when it is not negative and slot + components is at most the count: 11 +
        // 3 = 14 fits in 14, but a quaternion at 11 needs 15. The count 0xFFFFFFFF with slot -1
        // shows that the sign has to be tested: in unsigned 32-bit arithmetic the sum wraps to 2
        // and would seem to fit.
        int16_t slot;
        uint32_t count;
        bool bound;
    } cases[] = {
        {false, 11, 14, true},
        {false, 12, 14, false},
        {false, -1, 14, false},
        {false, -32768, 14, false},
        {false, 32767, 32770, true},
        {false, 32767, 32769, false},
        {false, 5, 0xFFFFFFFFu, true},
        {false, -32768, 0xFFFFFFFFu, false},
        {false, -1, 0xFFFFFFFFu, false},
        {false, 0, 2, false},
        {true, 10, 14, true},
        {true, 11, 14, false},
        {true, 32767, 32771, true},
        {true, 32767, 32770, false},
        {true, -1, 0xFFFFFFFFu, false},
        {true, -32768, 0xFFFFFFFFu, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rotation << " slot " << c.slot << " of " << c.count);
        BoundValues v;
        v.fallback->m_PositionValues[0] = float4(-1, -2, -3, 0);
        v.fallback->m_QuaternionValues[0] = float4(-4, -5, -6, -7);
        const ClipOutput output{c.count, sampled.data()};
        ClipBindings bindings;
        // The address of the case's slot serves as a binding array of one entry, and the kind not
        // under test gets null.
        bindings.m_PositionBindings = c.rotation ? nullptr : &c.slot;
        bindings.m_QuaternionBindings = c.rotation ? &c.slot : nullptr;
        ApplyClipValues(*v.fallback, output, bindings, 8, *v.target, *v.mask, false);
        const float k = float(c.slot);
        if (c.rotation)
        {
            EXPECT_EQ(v.mask->m_QuaternionValues[0], c.bound);
            EXPECT_EQ(v.target->m_QuaternionValues[0],
                      c.bound ? float4(k, k + 1, k + 2, k + 3) : float4(-4, -5, -6, -7));
        }
        else
        {
            EXPECT_EQ(v.mask->m_PositionValues[0], c.bound);
            EXPECT_EQ(v.target->m_PositionValues[0],
                      c.bound ? float4(k, k + 1, k + 2, 0) : float4(-1, -2, -3, 0));
        }
    }
}

TEST(ClipSampling, StartAndStopValuesFillMaskedBoundSlots)
{
    memory::ChainedAllocator allocator(16 * 1024);
    ClipMuscleConstant& constant = *allocator.Construct<ClipMuscleConstant>();
    ValueDelta* deltas = static_cast<ValueDelta*>(allocator.Allocate(sizeof(ValueDelta) * 5, 4));
    for (uint32_t i = 0; i < 5; ++i)
        deltas[i] = {float(i), float(10 + i)};
    constant.m_ValueArrayDeltaCount = 5;
    constant.m_ValueArrayDelta.Set(deltas);
    const int16_t positions[] = {1}, floats[] = {0, 4};
    ClipBindings bindings;
    bindings.m_PositionBindings = positions;
    bindings.m_FloatBindings = floats;

    BoundValues v;
    // The fallback serves as the start array, so its 42 in float slot 1 shows whether the masked
    // slot was written.
    ValueArray& start = *v.fallback;
    ValueArray& stop = *v.target;
    FillValueArrayMask(*v.mask, true);
    // Float slot 1 is bound to curve 4, so only this cleared flag keeps it from being written.
    v.mask->m_FloatValues[1] = false;
    StoreClipStartStopValues(constant, bindings, *v.mask, start, stop);
    EXPECT_EQ(start.m_PositionValues[0], float4(1, 2, 3, 0));
    EXPECT_EQ(stop.m_PositionValues[0], float4(11, 12, 13, 0));
    EXPECT_EQ(start.m_FloatValues[0], 0.0f);
    EXPECT_EQ(stop.m_FloatValues[0], 10.0f);
    EXPECT_EQ(start.m_FloatValues[1], 42.0f);                    // masked out
    EXPECT_EQ(start.m_QuaternionValues[0], float4(0, 0, 0, 1));  // not bound
}

// Builds clips whose counts and arrays disagree and samples each at many times. The sampled values
// are not compared; what is checked is that every call returns and that the read offset stays
// within the stream.
TEST(ClipSampling, DamagedDataIsReadOnlyWithinItsArrays)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<uint32_t> words = StreamedWords(kFrames);
    struct Case
    {
        const char* name;
        ClipBuilder builder;
        uint32_t extraCurves;  // counted in but held by no array
    };
    std::vector<Case> cases;
    {
        // Three words fewer leave the last key with only its curve number and first coefficient.
        std::vector<uint32_t> cut(words.begin(), words.end() - 3);
        cases.push_back({"last frame cut short", ClipBuilder().StreamedWords(3, cut), 0});
    }
    {
        std::vector<uint32_t> huge = words;
        huge[1] = 0xffffffffu;
        cases.push_back({"key count past the end", ClipBuilder().StreamedWords(3, huge), 0});
    }
    {
        std::vector<uint32_t> stray = words;
        // Word 2 is the curve number of the first key, and the stream has only curves 0 to 2.
        stray[2] = 1000;
        cases.push_back({"curve beyond the cache", ClipBuilder().StreamedWords(3, stray), 0});
    }
    cases.push_back({"a lone frame time", ClipBuilder().StreamedWords(3, {0}), 0});
    {
        ClipBuilder dense;
        dense.Dense(2, 4, 0, {1, 2, 3});
        cases.push_back({"dense samples short of the frames", dense, 0});
    }
    cases.push_back({"more constant curves than values", ClipBuilder().Constant({1}), 3});
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SeparateBlockAllocator allocator;
        Clip* clip = c.builder.Build(allocator);
        // Raised after the build, so the clip claims 40 frames of two curves while it holds three
        // samples.
        if (std::string(c.name) == "dense samples short of the frames")
            clip->m_DenseClip.m_FrameCount = 40;
        // Memory and output are sized for the claimed curves, so for the constant clip they hold 1
        // + 3 = 4 with a single value behind them.
        const uint32_t total = TotalCurveCount(*clip) + c.extraCurves;
        ClipMemory* memory = CreateClipMemory(*clip, total, allocator);
        ClipOutput* output = CreateClipOutput(total, allocator);
        // The order matters, as one memory is used throughout: it goes forward, then back from 9
        // to 1, then through NaN, a time before the start and one too large for an integer.
        for (float time : {0.0f, 2.5f, 9.0f, 1.0f, nan, -1.0f, 1e30f})
        {
            SampleClipCurves(*clip, time, *memory, *output);
            // Also asks for two curve numbers past the last one.
            for (uint32_t curve = 0; curve < total + 2; ++curve)
                SampleClipCurve(*clip, time, *memory, curve);
        }
        // The offset is in bytes and the data size in words. The unsigned cast makes a negative
        // offset a huge number, so it fails here too.
        EXPECT_LE(uint32_t(memory->m_ReadOffset) / 4, clip->m_StreamedClip.dataSize);
    }
}

TEST(ClipSampling, KeysOfCurvesBeyondTheCacheAreSkipped)
{
    std::vector<uint32_t> words = StreamedWords(kFrames);
    // Curve 3 is the first number outside a cache of three. Its key is skipped but still passed
    // over in full, so the next key gives curve 2 its 7, while curve 1, left without a key, stays
    // 0.
    words[2 + 5] = 3;  // frame 0's key of curve 1 names curve 3
    ClipFixture f(ClipBuilder().StreamedWords(3, words));
    EXPECT_EQ(f.Sample(0.5f), (std::vector<float>{0.5f, 0, 7}));
}
