/*
 * Checks the motion computed from a clip by feeding it curves simple enough to work out by hand.
 * The generic tests store a straight-line clip in a fixture and read velocity, delta time and
 * transforms from ComputeGenericRootMotion. The humanoid tests run three calls in a fixed order:
 * previous transforms, curve sampling, then the pose and motion from the sampled output. The
 * fixtures own the allocator together with the clip data and clip memory built from it, so the
 * data lives as long as the fixture. Expected numbers follow from slope times time, with whole
 * loops added where the time passes a clip end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Animation/Evaluation/ClipRootMotion.h"
#include "Runtime/Animation/Evaluation/MuscleCurveTable.h"
#include "Runtime/Animation/Evaluation/Tests/EvaluationExpect.h"
#include "Runtime/Animation/Evaluation/Tests/EvaluationTestData.h"
#include "Runtime/Animation/Evaluation/XformMath.h"

using namespace movira;
using namespace movira::math;

namespace
{
// Lines over the clip's second [0, 1] on the seven curves of the motion
// (base kMotion) or root (base kRoot) transform: t = (vx, vy, 0) x time,
// rotation (0, yaw x time, 0, 1) normalised.
constexpr uint32_t kMotion = 0, kRoot = 7;

// Builds a seven-curve streamed clip and maps its curves to the seven index entries from base on.
// The constant points at deltas and a clip that live in the allocator, so these members must stay
// together. A new fixture also means clip memory with no earlier samples in it.
struct LineClip
{
    memory::ChainedAllocator allocator{64 * 1024};
    ClipMuscleConstant constant;
    ClipMemory* memory = nullptr;

    LineClip(uint32_t base, float vx, float vy = 0, float yaw = 0, bool loop = true)
    {
        // Curve order is translation x, y, z and then quaternion x, y, z, w. Only w starts at 1,
        // so at time 0 the transform is the identity.
        const float slopes[7] = {vx, vy, 0, 0, yaw, 0, 0};
        const float starts[7] = {0, 0, 0, 0, 0, 0, 1};
        StreamedFrame frame{0, {}};
        ValueDelta* deltas = allocator.ConstructArray<ValueDelta>(7);
        for (uint32_t i = 0; i < 7; ++i)
        {
            // A key holds the curve number and four coefficients from cubic to constant. With the
            // first two at 0 the curve is slope x time + start.
            frame.keys.push_back({i, 0, 0, slopes[i], starts[i]});
            // Start and stop values are the line at times 0 and 1. They have to agree with the key
            // above, since looping motion is put together from both: a slope of 2 gives 0 and 2.
            deltas[i] = {starts[i], starts[i] + slopes[i]};
            constant.m_IndexArray[base + i] = int32_t(i);
        }
        Clip* clip = ClipBuilder().Streamed(7, {frame}).Build(allocator);
        constant.m_Clip.Set(clip);
        constant.m_ValueArrayDeltaCount = 7;
        constant.m_ValueArrayDelta.Set(deltas);
        constant.m_LoopTime = loop;
        memory = CreateClipMemory(*clip, 7, allocator);
    }

    // Runs one step from previous to time on the fixture's own memory. The times may lie outside
    // [0, 1], which is how the loop cases cross clip ends.
    MotionOutput Evaluate(float previous, float time, float timeScale = 1)
    {
        ClipMuscleInput input;
        input.m_PreviousTime = previous;
        input.m_Time = time;
        input.m_TimeScale = timeScale;
        MotionOutput output;
        ComputeGenericRootMotion(constant, input, output, *memory);
        return output;
    }
};

float Yaw(const float4& q)
{
    // Holds for rotations about y alone, where y and w are the sine and cosine of half the angle.
    return 2 * std::atan2(q.y, q.w);
}

TEST(ClipRootMotion, ClipWithoutMotionOrRootCurvesGivesIdentityMotion)
{
    LineClip clip(kMotion, 2);
    // The clip still holds its moving curves, but with every index at -1 nothing refers to them,
    // so the result must be the identity and not the slope of 2.
    std::fill_n(clip.constant.m_IndexArray, kMuscleCurveCount, -1);
    const MotionOutput output = clip.Evaluate(0.2f, 0.6f);
    EXPECT_TRUE(output.m_MotionX == xform());
    EXPECT_EQ(output.m_Velocity, float4(0, 0, 0, 0));
    EXPECT_EQ(output.m_AngularVelocity, float4(0, 0, 0, 0));
}

TEST(ClipRootMotion, VelocityFollowsTheMotionAcrossLoopEnds)
{
    // x moves 2 per clip second; a whole loop moves it by 2.
    struct Case
    {
        // Velocity is distance over delta time, and the time scale divides the delta time. From
        // 0.75 to 2.25, x moves 0.5 to the stop, 2 for the whole loop and 0.5 from the start: 3
        // over 1.5 seconds is 2. At scale 2, a move of 1 takes 0.25 seconds, which gives 4. The
        // last two rows have a delta time of 0 and expect a velocity of 0, not a division by it.
        float previous, time, timeScale;
        float deltaTime, velocity;
    } cases[] = {
        {0.25f, 0.5f, 1, 0.25f, 2},    // inside the clip
        {0.75f, 1.25f, 1, 0.5f, 2},    // one end: prev -> stop, start -> cur
        {0.75f, 2.25f, 1, 1.5f, 2},    // two ends insert one whole loop
        {0.75f, 3.25f, 1, 2.5f, 2},    // three ends insert two
        {0.75f, 1.25f, -1, 0.5f, -2},  // reversed: start and stop swapped
        {0.75f, 1.25f, 2, 0.25f, 4},   // twice as fast
        {0.5f, 0.5f, 1, 0, 0},         // no time passed
        {0.25f, 0.5f, 0, 0, 0},        // stopped clip
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.previous << " -> " << c.time << " x" << c.timeScale);
        LineClip clip(kMotion, 2);
        const MotionOutput output = clip.Evaluate(c.previous, c.time, c.timeScale);
        EXPECT_FLOAT_EQ(output.m_DeltaTime, c.deltaTime);
        EXPECT_NEAR(output.m_Velocity.x, c.velocity, 1e-4f);
        EXPECT_NEAR(output.m_AngularVelocity.y, 0, 1e-6f);
    }
}

TEST(ClipRootMotion, EqualTimesWithoutLoopingGiveNoMotion)
{
    // A step of no length gives zero velocity, yet the motion transform is still evaluated: 2 x
    // 0.4 = 0.8 in x.
    LineClip clip(kMotion, 2, 0, 0, false);
    const MotionOutput output = clip.Evaluate(0.4f, 0.4f);
    EXPECT_EQ(output.m_Velocity, float4(0, 0, 0, 0));
    EXPECT_EQ(output.m_AngularVelocity, float4(0, 0, 0, 0));
    EXPECT_FLOAT_EQ(output.m_MotionX.t.x, 0.8f);
}

TEST(ClipRootMotion, LoopBlendFlagsRemoveTheirPartOfRootCurveMotion)
{
    LineClip turning(kRoot, 1, 3, 0.2f);
    const MotionOutput free = turning.Evaluate(0.25f, 0.5f);
    EXPECT_GT(std::fabs(free.m_AngularVelocity.y), 0.1f);
    // Root curves only move on the ground: no vertical motion from them.
    EXPECT_NEAR(free.m_Velocity.y, 3, 1e-4f);

    // The flags are set on the same fixture, so the two results differ by the flags alone. The
    // turn and the y slope of 3 drop out, while the x slope of 1 stays.
    turning.constant.m_LoopBlendOrientation = true;
    turning.constant.m_LoopBlendPositionY = true;
    const MotionOutput blended = turning.Evaluate(0.25f, 0.5f);
    EXPECT_EQ(blended.m_AngularVelocity, float4(0, 0, 0, 0));
    EXPECT_EQ(blended.m_Velocity.y, 0.0f);
    EXPECT_NEAR(blended.m_Velocity.x, 1, 1e-4f);
}

TEST(ClipRootMotion, OrientationOffsetTurnsRootMotionAboutTheVertical)
{
    const float quarter = 1.5707964f;
    struct Case
    {
        // Angles wrap into one turn: 450 - 360 = 90 and 270 - 360 = -90. A half turn comes out on
        // the negative side.
        float degrees, yaw;
    } cases[] = {{90, quarter},   {-90, -quarter},    {450, quarter},
                 {270, -quarter}, {180, -3.1415927f}, {0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.degrees);
        // Size and direction are checked apart. The sign of the quaternion's y shows the
        // direction, and multiplying it by the expected yaw gives a negative number only when the
        // two disagree.
        EXPECT_NEAR(std::fabs(Yaw(OrientationOffset(c.degrees))), std::fabs(c.yaw), 1e-5f);
        EXPECT_GE(OrientationOffset(c.degrees).y * c.yaw, 0.0f);
    }

    // The two clips differ only in the offset, so the current, start and stop transforms must each
    // be turned by the same quarter, whatever yaw the curves add.
    LineClip plain(kRoot, 1, 0, 0.3f);
    LineClip turned(kRoot, 1, 0, 0.3f);
    turned.constant.m_OrientationOffsetY = 90;
    const MotionOutput a = plain.Evaluate(0.2f, 0.7f);
    const MotionOutput b = turned.Evaluate(0.2f, 0.7f);
    EXPECT_NEAR(Yaw(b.m_MotionX.q) - Yaw(a.m_MotionX.q), quarter, 1e-4f);
    EXPECT_NEAR(Yaw(b.m_MotionStartX.q) - Yaw(a.m_MotionStartX.q), quarter, 1e-4f);
    EXPECT_NEAR(Yaw(b.m_MotionStopX.q) - Yaw(a.m_MotionStopX.q), quarter, 1e-4f);
}

TEST(ClipRootMotion, LoopDeltaComposesWholeLoopsOnce)
{
    xform start, stop, prev, cur;
    // The stop both moves and turns, so transforms composed in the wrong order land elsewhere.
    // Translations alone would add up the same either way.
    stop.t = float4(3, 0, 0, 0);
    stop.q = normalize(float4(0, 0.3f, 0, 1));
    prev.t = float4(2, 0, 0, 0);
    cur.t = float4(1, 0, 0, 0);
    const xform loop = xformInvMul(start, stop);
    for (uint32_t loops = 0; loops < 5; ++loops)
    {
        SCOPED_TRACE(loops);
        // With no loop end the delta runs straight from previous to current. Otherwise it runs
        // from previous to stop, through loops - 1 whole loops, then from start to current. Three
        // loops therefore insert two whole ones.
        xform expected = loops == 0 ? xformInvMul(prev, cur) : xformInvMul(prev, stop);
        for (uint32_t i = 1; i < loops; ++i)
            expected = xformMul(expected, loop);
        if (loops > 0)
            expected = xformMul(expected, xformInvMul(start, cur));
        EXPECT_TRUE(XformNear(ComputeLoopDelta(cur, prev, start, stop, loops), expected, 1e-4f));
    }
    EXPECT_TRUE(ComposeRepeated(loop, 0) == xform());
}

// The standing humanoid clip.
struct StandingClip
{
    memory::ChainedAllocator allocator{64 * 1024};
    ClipMuscleConstant constant;
    ClipMemory* memory;
    ClipOutput* output;

    StandingClip()
    {
        BuildStandingHumanClip(constant, allocator);
        memory = CreateClipMemory(*constant.m_Clip.Get(), 21, allocator);
        output = CreateClipOutput(21, allocator);
    }

    // Fills motion in two steps: the previous transforms first, then the current ones. The output
    // must hold the curves at 0.5, the same time as in the input, before ComputeHumanClip takes
    // it.
    MotionOutput Evaluate(bool mirror, int32_t targetIndex)
    {
        ClipMuscleInput input;
        input.m_PreviousTime = 0.25f;
        input.m_Time = 0.5f;
        input.m_Mirror = mirror;
        input.m_TargetIndex = targetIndex;
        input.m_TargetTime = 0.75f;
        MotionOutput motion;
        HumanPose pose;
        ComputeHumanPreviousTransforms(constant, input, motion, *memory);
        SampleClipCurves(*constant.m_Clip.Get(), 0.5f, *memory, *output);
        ComputeHumanClip(constant, input, *output, motion, pose, *memory);
        return motion;
    }
};

TEST(HumanClipRootMotion, MirroringSwapsThePreviousFeetAndTheTargetGoal)
{
    StandingClip clip;
    struct Case
    {
        // Mirroring exchanges the feet and negates x. The left foot at 1 and the right at 2 become
        // left at -2 and right at -1. Goal 2 has the left foot's x in both cases, so it goes from
        // 1 to -2.
        bool mirror;
        float left, right, target;
    } cases[] = {{false, 1, 2, 1}, {true, -2, -1, -2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mirror);
        const MotionOutput motion = clip.Evaluate(c.mirror, 2);
        EXPECT_NEAR(motion.m_PrevLeftFootX.t.x, c.left, 1e-6f);
        EXPECT_NEAR(motion.m_PrevRightFootX.t.x, c.right, 1e-6f);
        EXPECT_NEAR(motion.m_TargetX.t.x, c.target, 1e-6f);
        EXPECT_EQ(motion.m_Velocity, float4(0, 0, 0, 0));
        EXPECT_EQ(motion.m_PivotXZWeight, 1.0f);
    }
}

// A humanoid clip of lines, the feet in body space.
struct HumanLineClip
{
    memory::ChainedAllocator allocator{64 * 1024};
    ClipMuscleConstant constant;
    ClipMemory* memory;
    ClipOutput* output;

    HumanLineClip(const float (&values)[21], const float (&slopes)[21], bool loop)
    {
        BuildLineHumanClip(constant, values, slopes, allocator);
        constant.m_LoopTime = loop;
        memory = CreateClipMemory(*constant.m_Clip.Get(), 21, allocator);
        output = CreateClipOutput(21, allocator);
    }

    // Steps like the standing clip's Evaluate, but for any pair of times and any target.
    MotionOutput Evaluate(float previous, float time, int32_t targetIndex = 0, float targetTime = 1)
    {
        ClipMuscleInput input;
        input.m_PreviousTime = previous;
        input.m_Time = time;
        input.m_TargetIndex = targetIndex;
        input.m_TargetTime = targetTime;
        MotionOutput motion;
        HumanPose pose;
        ComputeHumanPreviousTransforms(constant, input, motion, *memory);
        // The input's time may be in a later cycle, while the curves are sampled in clip time, so
        // it is converted first.
        const float clipTime = ComputeClipMotionTime(constant, input, time).m_Time;
        SampleClipCurves(*constant.m_Clip.Get(), clipTime, *memory, *output);
        ComputeHumanClip(constant, input, *output, motion, pose, *memory);
        return motion;
    }
};

TEST(HumanClipRootMotion, TargetIsTheMotionToTheTargetTimeThenTheBody)
{
    // The body walks x at 2 per second, 1 above the ground, leaning forward.
    const float lean = 0.3f;
    // Seven values each for the body and the two feet: position, then quaternion. The sine and
    // cosine of 0.3 turn the body by twice that, 0.6 radians about x. The feet are 1 below it in
    // body space.
    const float values[21] = {
        0, 1, 0, std::sin(lean), 0, 0, std::cos(lean), 0, -1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 0, 0, 1};
    float slopes[21] = {};
    slopes[0] = 2;
    HumanLineClip clip(values, slopes, true);
    // The loop: from the start at the origin to the stop 2 further.
    clip.constant.m_LoopBlend = true;
    // The motion keeps the body's height, so a target differs from it only along x.
    clip.constant.m_KeepOriginalPositionY = false;
    clip.constant.m_StartX.t = float4(0, 1, 0, 0);
    // The delta is the start relative to the stop, 0 - 2 = -2, and has to match the x slope of 2
    // over the one-second clip.
    clip.constant.m_DeltaPose.m_RootX.t = float4(-2, 0, 0, 0);

    const float4 leaning(std::sin(lean), 0, 0, std::cos(lean));
    struct Case
    {
        // The x distance is 2 x (target time - 0.5): 0.5 for 0.75 and 2.5 for 1.75. A target time
        // of exactly 1 means the stop, 1 ahead, and does not wrap back to the start, 1 behind.
        int32_t index;
        float targetTime;
        float x;  // of the target relative to the current motion at 0.5
        float4 q;
    } cases[] = {
        {0, 0.75f, 0.5f, quatIdentity()},  {1, 0.75f, 0.5f, leaning},
        {-1, 0.75f, 0.5f, quatIdentity()},  // neither body nor goal
        {0, 1.75f, 2.5f, quatIdentity()},   // a cycle later: one whole loop on top
        {0, 1, 1, quatIdentity()},          // the stop
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.index << " at " << c.targetTime);
        const MotionOutput motion = clip.Evaluate(0.25f, 0.5f, c.index, c.targetTime);
        EXPECT_NEAR(motion.m_TargetX.t.x, c.x, 1e-4f);
        EXPECT_NEAR(motion.m_TargetX.t.y, 0, 1e-4f);
        // A quaternion and its negative are the same rotation, so the size of the dot product is
        // compared with 1.
        EXPECT_NEAR(std::fabs(dot(motion.m_TargetX.q, c.q)), 1, 1e-5f);
    }
}

TEST(HumanClipRootMotion, HeightFromFeetKeepsTheMotionOnTheLowerFoot)
{
    // The body rises 1 per second over feet that stay on the ground.
    const float values[21] = {0, 1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 0, 0, 1};
    float slopes[21] = {};
    slopes[1] = 1;
    // In body space the feet sink as fast as the body rises. At 0.5 the body is at 1.5 and the
    // feet at -1.5 from it, which puts them at 0.
    slopes[8] = slopes[15] = -1;
    struct Case
    {
        // Without the flag the motion follows the body, at 1.5 and rising by 1 per second. With it
        // the motion stays at the feet's height of 0 and has no vertical velocity.
        bool heightFromFeet;
        float y, velocity;
    } cases[] = {{false, 1.5f, 1}, {true, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.heightFromFeet);
        HumanLineClip clip(values, slopes, false);
        clip.constant.m_HeightFromFeet = c.heightFromFeet;
        const MotionOutput motion = clip.Evaluate(0.25f, 0.5f);
        EXPECT_NEAR(motion.m_MotionX.t.y, c.y, 1e-5f);
        EXPECT_NEAR(motion.m_Velocity.y, c.velocity, 1e-4f);
    }
}
}  // namespace
