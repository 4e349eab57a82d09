/*
 * Verifies that the per-frame animation functions make no allocator calls once their working
 * records exist. Every record is created through a counting allocator, the call count is noted,
 * and fifty frames of sampling, blending and pose work must leave it unchanged. The skeleton and
 * clip are input data and come from a separate allocator.
 */
#include <gtest/gtest.h>

#include <random>

#include "Runtime/Animation/Evaluation/Clip.h"
#include "Runtime/Animation/Evaluation/HumanPoseOperations.h"
#include "Runtime/Animation/Evaluation/MotionOutput.h"
#include "Runtime/Animation/Evaluation/Skeleton.h"
#include "Runtime/Animation/Evaluation/Tests/EvaluationTestData.h"
#include "Runtime/Animation/Evaluation/ValueArrayOperations.h"

using namespace movira;

TEST(AnimationKernels, AllocateNothingOnceTheirRecordsExist)
{
    memory::MoviraAllocator heap(kMemAnimation);
    CountingAllocator counting(heap);
    memory::ChainedAllocator data(64 * 1024);

    // A fixed seed gives the same skeleton and pose on each run.
    std::mt19937 random(7);
    Skeleton* skeleton = RandomSkeleton(20, random, data);
    SkeletonPose* local = AllocPoseFor(*skeleton, counting);
    SkeletonPose* global = AllocPoseFor(*skeleton, counting);
    RandomPose(*local, random);

    ClipBuilder builder;
    // Three streamed curves, one dense and one constant make five, matching the five floats in the
    // value arrays and the binding table below.
    builder
        .Streamed(
            3, {{0, {{0, 1, 2, 3, 4}, {1, 0, 0, 1, 0}, {2, 0, 0, 0, 1}}}, {1, {{0, 0, 0, 0, 1}}}})
        .Dense(1, 10, 0, {1, 2, 3})
        .Constant({5});
    Clip* clip = builder.Build(data);
    ClipMemory* memory = CreateClipMemory(*clip, TotalCurveCount(*clip), counting);
    ClipOutput* output = CreateClipOutput(TotalCurveCount(*clip), counting);

    ValueArrayConstant* constant = CreateValueArrayConstant(kFloatType, 5, counting);
    ValueArray* a = CreateValueArray(*constant, counting);
    ValueArray* b = CreateValueArray(*constant, counting);
    ValueArray* out = CreateValueArray(*constant, counting);
    ValueArrayMask* mask = CreateValueArrayMask(*constant, counting);
    ValueArrayMask* pending = CreateValueArrayMask(*constant, counting);
    FillValueArrayMask(*mask, true);
    const int16_t floats[5] = {0, 1, 2, 3, 4};
    ClipBindings bindings;
    // The bindings point at the local array, which has to stay alive through the loop.
    bindings.m_FloatBindings = floats;

    HumanPose poses[2];
    HumanPose pose;
    MotionOutput motions[2], motion;
    const MotionOutput* motionSources[2] = {&motions[0], &motions[1]};
    const ValueArray* sources[2] = {a, b};
    // The weights add up to 0.8, so the blends also run with part of the weight missing.
    const float weights[2] = {0.3f, 0.5f};

    // Must come after the last creation call, or the setup itself would be counted.
    const uint64_t before = counting.GetCalls();
    for (int frame = 0; frame < 50; ++frame)
    {
        // Time climbs to 19 * 0.07 = 1.33, past the last streamed key at 1, then jumps back to 0
        // at frames 20 and 40. Sampling thus has to move its stored position backwards as well as
        // forwards.
        const float time = float(frame % 20) * 0.07f;
        SampleClipCurves(*clip, time, *memory, *output);
        // Shares the clip memory with the full sampling above but asks for an earlier time, which
        // forces another step back within the frame.
        SampleClipCurve(*clip, time * 0.5f, *memory, 1);
        ApplyClipValues(*b, *output, bindings, 4, *a, *mask, false);
        BlendValueArrays(b, *out, sources, weights, 2, *mask);
        BlendValueArrayLayer(*b, *a, *mask, frame % 2 == 0, *out, *pending, 0.5f);
        PoseToGlobal(*skeleton, *local, *global);
        // Works in place, with the same pose as source and target. PoseToGlobal refills it in the
        // next frame.
        ChainToLocal(*skeleton, *global, *global, 19, -1);
        BlendHumanPoses(pose, poses, weights, 2);
        MirrorHumanPose(pose);
        BlendMotionOutputs(motion, motionSources, weights, 2, true, true, FullHumanPoseMask());
    }
    EXPECT_EQ(counting.GetCalls(), before);

    // Records go back to the allocator that made them, in reverse order of creation.
    DestroyValueArrayMask(pending, counting);
    DestroyValueArrayMask(mask, counting);
    DestroyValueArray(out, counting);
    DestroyValueArray(b, counting);
    DestroyValueArray(a, counting);
    DestroyValueArrayConstant(constant, counting);
    DestroyClipOutput(output, counting);
    DestroyClipMemory(memory, counting);
    FreePose(global, counting);
    FreePose(local, counting);
}
