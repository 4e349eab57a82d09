/*
 * Turns a clip's motion or root curves into the movement between two evaluations, and for
 * humanoids also rewrites the pose relative to that movement. Both root motion entry points
 * convert normalised times with ComputeClipMotionTime, gather transforms in MotionFrames, prefer
 * motion curves to root curves, and hand the frames to MotionDelta, whose result goes to
 * SetVelocitiesFromDelta. Root frames are first flattened to a turn about the vertical and
 * adjusted by ApplyRootOffsets; motion frames are used as sampled. A humanoid clip needs
 * ComputeHumanPreviousTransforms before each ComputeHumanClip, which reads the previous transforms
 * from the output and overwrites the feet.
 */
#include "Runtime/Animation/Evaluation/ClipRootMotion.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Runtime/Animation/Evaluation/HumanPoseOperations.h"
#include "Runtime/Animation/Evaluation/MuscleCurveTable.h"
#include "Runtime/Animation/Evaluation/XformMath.h"

namespace movira
{
using namespace math;

namespace
{
constexpr float kPi = 3.14159265f;
constexpr float kDegrees = 0.017453292f;
// Just under pi / 2, so the cosine of a clamped half angle stays positive even at a half turn.
constexpr float kHalfAngleLimit = 1.5707954f;

// Composition of unit-scale motions.
xform Compose(const xform& a, const xform& b)
{
    xform result = xformMul(a, b);
    // Resetting the scale keeps a scaled operand from passing its scale on to later compositions.
    result.s = float4(1, 1, 1, 1);
    return result;
}

// b as seen from a, so that Compose(a, result) leads back to b. Both scales are ignored. With a
// unrotated at x = 2 and b at x = 5, the translation is x = 3.
xform InverseCompose(const xform& a, const xform& b)
{
    xform result;
    result.t = quatMulVec(quatConj(a.q), b.t - a.t);
    result.q = normalize(quatMul(quatConj(a.q), b.q));
    return result;
}

// One clip's transform at five moments. ComputeGenericRootMotion leaves target at its default, as
// its results do not depend on it.
struct MotionFrames
{
    xform start, stop, prev, cur, target;
};

// Root transforms as ground motion: flattened rotations (done by the caller),
// then the offsets.
void ApplyRootOffsets(const ClipMuscleConstant& constant, MotionFrames& frames)
{
    xform* all[] = {&frames.start, &frames.stop, &frames.prev, &frames.cur, &frames.target};
    // Offset and shift must be worked out before the first loop, which changes start through its
    // pointer.
    float4 offset = OrientationOffset(constant.m_OrientationOffsetY);
    float4 shift(0, constant.m_Level, 0, 0);
    // With the flag, start lands at height m_Level: a start at 1.5 and a level of 0.25 give a
    // shift of -1.25. ComputeHumanClip later takes the pose's root relative to the motion, so the
    // height removed here stays in the pose.
    if (constant.m_KeepOriginalPositionY)
        shift.y = constant.m_Level - frames.start.t.y;
    if (constant.m_KeepOriginalPositionXZ)
    {
        shift.x = -frames.start.t.x;
        shift.z = -frames.start.t.z;
    }
    // Cancelling start's own rotation makes start come out as the plain offset.
    if (constant.m_KeepOriginalOrientation)
        offset = normalize(quatMul(offset, quatConj(frames.start.q)));
    for (xform* x : all)
    {
        x->t = x->t + shift;
        x->q = normalize(quatMul(offset, x->q));
    }
    // Start is already adjusted here, so copying a component from it freezes that part of the
    // motion. Stop then equals start in it, and whole loops add nothing to it.
    for (xform* x : {&frames.stop, &frames.prev, &frames.cur, &frames.target})
    {
        if (constant.m_LoopBlendOrientation)
            x->q = frames.start.q;
        if (constant.m_LoopBlendPositionY)
            x->t.y = frames.start.t.y;
        if (constant.m_LoopBlendPositionXZ)
        {
            x->t.x = frames.start.t.x;
            x->t.z = frames.start.t.z;
        }
    }
}
// Reflects across the plane x = 0. The rotation's x and w stay, so a tilt about x survives while a
// yaw of 30 degrees becomes -30.
void MirrorX(xform& x)
{
    x.t.x = -x.t.x;
    x.q.y = -x.q.y;
    x.q.z = -x.q.z;
}

// The motion from prev to cur, looping with start and stop swapped when the
// loop count and time scale disagree in sign, its rotation as a vector
// (masked to ground motion for root transforms) turned back into a rotation.
xform MotionDelta(const ClipMuscleConstant& constant, const ClipMuscleInput& input,
                  MotionFrames frames, const ClipMotionTime& previous,
                  const ClipMotionTime& current, bool groundMotion, bool mirror)
{
    // The default stands when a non-looping clip's time has not moved.
    xform delta;
    if (constant.m_LoopTime)
    {
        const float loops = current.m_Cycle - previous.m_Cycle;
        // With a negative time scale and advancing state time the clip runs backwards: it leaves
        // through start and re-enters at stop. Since frames is a copy, the caller's start and stop
        // keep their order for the target computation.
        if ((loops < 0) != (input.m_TimeScale < 0))
            std::swap(frames.start, frames.stop);
        delta = ComputeLoopDelta(frames.cur, frames.prev, frames.start, frames.stop,
                                 uint32_t(std::fabs(loops)));
    }
    else if (input.m_PreviousTime != input.m_Time)
    {
        delta = InverseCompose(frames.prev, frames.cur);
    }

    // Dividing by w gives the axis times the tangent of the half angle, the same for q and -q.
    // Normalising (v, 1) turns it back into a rotation. The small value avoids dividing by zero at
    // an exact half turn.
    const float w = delta.q.w != 0 ? delta.q.w : 1e-6f;
    float4 v(delta.q.x / w, delta.q.y / w, delta.q.z / w, 0);
    if (groundMotion)
    {
        // Dropping x and z before normalising leaves the twist about the vertical.
        v = float4(0, v.y, 0, 0);
        if (constant.m_LoopBlendPositionY)
            delta.t.y = 0;
        if (constant.m_LoopBlendPositionXZ)
            delta.t.x = delta.t.z = 0;
        if (constant.m_LoopBlendOrientation)
            v = float4(0, 0, 0, 0);
    }
    if (mirror)
    {
        delta.t.x = -delta.t.x;
        v.y = -v.y;
        v.z = -v.z;
    }
    delta.q = normalize(float4(v.x, v.y, v.z, 1));
    return delta;
}

// Turns the step in normalised time into seconds of play. From 0.25 to 0.5 in a 2 s clip at time
// scale -2 gives 0.25 s; a zero scale gives 0 instead of a division by zero.
void SetDeltaTime(const ClipMuscleConstant& constant, const ClipMuscleInput& input,
                  MotionOutput& output)
{
    output.m_DeltaTime = input.m_TimeScale == 0 ? 0
                                                : (input.m_Time - input.m_PreviousTime) *
                                                      (constant.m_StopTime - constant.m_StartTime) /
                                                      std::fabs(input.m_TimeScale);
}

// The lower of x's height and its two feet's (each placed by x).
void LowerToFeet(xform& x, const xform& left, const xform& right)
{
    // Both feet are placed with x's old height, because the minimum is complete before the
    // assignment.
    x.t.y = std::min({x.t.y, xformMul(x, left).t.y, xformMul(x, right).t.y});
}
}  // namespace

ClipMotionTime ComputeClipMotionTime(const ClipMuscleConstant& constant,
                                     const ClipMuscleInput& input, float normalizedTime)
{
    ClipMotionTime result;
    // modf truncates towards zero: 2.25 splits into cycle 2 and fraction 0.25, but -0.25 into
    // fraction -0.25, which the looping branch lifts to 0.75.
    const float fraction =
        std::modf(normalizedTime + constant.m_CycleOffset + input.m_CycleOffset, &result.m_Cycle);
    float u;
    // Clamping leaves out both cycle offsets. They still enter m_Cycle, which affects results here
    // only for looping clips.
    if (constant.m_LoopTime)
        u = input.m_Time < 0 ? fraction + 1 : fraction;
    else
        u = std::clamp(normalizedTime, 0.0f, 1.0f);
    // signbit also catches -0, which a comparison with zero would miss. A fraction of 0.25 becomes
    // 0.75, so a clip from 1 s to 3 s is read at 2.5 s.
    if (std::signbit(input.m_TimeScale))
        u = 1 - u;
    result.m_NormalizedTime = u;
    result.m_Time = constant.m_StartTime + (constant.m_StopTime - constant.m_StartTime) * u;
    return result;
}

xform ComposeRepeated(const xform& x, int32_t count)
{
    xform result;
    if (count < 1)
        return result;
    // The first factor goes through Compose as well, so x's scale is dropped even for a count of
    // 1.
    result = Compose(xform(), x);
    for (int32_t i = 1; i < count; ++i)
        result = Compose(result, x);
    return result;
}

xform ComputeLoopDelta(const xform& cur, const xform& prev, const xform& start, const xform& stop,
                       uint32_t loops)
{
    // Without a crossed loop end, start and stop play no part, so their order does not matter.
    if (loops == 0)
        return InverseCompose(prev, cur);
    const xform toStop = InverseCompose(prev, stop);
    const xform fromStart = InverseCompose(start, cur);
    if (loops == 1)
        return Compose(toStop, fromStart);
    // The two partial stretches make up one loop, so three loops need two whole passes between
    // them. The order of the factors matters, as each step is expressed in the frame the previous
    // one reached.
    const xform whole = ComposeRepeated(InverseCompose(start, stop), int32_t(loops) - 1);
    return Compose(Compose(toStop, whole), fromStart);
}

float4 ProjectOnVertical(const float4& q)
{
    // The vertical axis after rotation by q.
    const float4 up(2 * (q.x * q.y - q.z * q.w), 2 * (q.y * q.y + q.w * q.w) - 1,
                    2 * (q.y * q.z + q.x * q.w), 0);
    // The shortest arc that stands the tilted axis upright again: the cross product as axis, and
    // length plus cosine term as w, which halves the angle once normalised. Applied after q it
    // removes the tilt and leaves the yaw. A pure yaw gives (0, 0, 0, 2), the identity, and comes
    // back unchanged.
    const float4 arc = normalize(float4(-up.z, 0, up.x, up.y + length3(up)));
    return normalize(quatMul(arc, q));
}

float4 OrientationOffset(float degrees)
{
    const float angle = degrees * kDegrees;
    // Wraps to half a turn either way: 270 degrees becomes -90, so half is -45 degrees and the
    // result has y = -0.707 and w = 0.707.
    const float wrapped =
        (angle < 0 ? -1.0f : 1.0f) * (std::fmod(std::fabs(angle) + kPi, 2 * kPi) - kPi);
    const float half = std::clamp(wrapped / 2, -kHalfAngleLimit, kHalfAngleLimit);
    return normalize(float4(0, std::sin(half), 0, std::cos(half)));
}

void ComputeGenericRootMotion(const ClipMuscleConstant& constant, const ClipMuscleInput& input,
                              MotionOutput& output, ClipMemory& memory)
{
    // Set before the early return, so that a clip without either kind of curve reports no
    // movement. Start, stop and delta time are then left as the output held them.
    output.m_MotionX = xform();
    output.m_Velocity = output.m_AngularVelocity = float4(0, 0, 0, 0);
    const bool hasMotion = HasMotionCurves(constant);
    const bool hasRoot = HasRootCurves(constant);
    if (!hasMotion && !hasRoot)
        return;

    const ClipMotionTime previous = ComputeClipMotionTime(constant, input, input.m_PreviousTime);
    const ClipMotionTime current = ComputeClipMotionTime(constant, input, input.m_Time);
    MotionFrames frames;
    if (hasMotion)
    {
        frames.start = MotionStartX(constant);
        frames.stop = MotionStopX(constant);
        frames.prev = SampleMotionX(constant, memory, previous.m_Time);
        frames.cur = SampleMotionX(constant, memory, current.m_Time);
    }
    else
    {
        frames.start = RootStartX(constant);
        frames.stop = RootStopX(constant);
        frames.prev = SampleRootX(constant, memory, previous.m_Time);
        frames.cur = SampleRootX(constant, memory, current.m_Time);
        // Flattening comes before the offsets, so that start's tilt cannot enter the orientation
        // offset derived from it.
        for (xform* x : {&frames.start, &frames.stop, &frames.prev, &frames.cur})
            x->q = ProjectOnVertical(x->q);
        ApplyRootOffsets(constant, frames);
    }
    output.m_MotionX = frames.cur;
    output.m_MotionStartX = frames.start;
    output.m_MotionStopX = frames.stop;

    const xform delta = MotionDelta(constant, input, frames, previous, current, hasRoot, false);
    // SetVelocitiesFromDelta is given no time of its own, so the interval is stored in the output
    // first.
    SetDeltaTime(constant, input, output);
    SetVelocitiesFromDelta(output, delta);
}

void ComputeHumanPreviousTransforms(const ClipMuscleConstant& constant,
                                    const ClipMuscleInput& input, MotionOutput& output,
                                    ClipMemory& memory)
{
    // The root is sampled even for clips with motion curves, because ComputeHumanClip needs it to
    // place the previous feet.
    const float time = ComputeClipMotionTime(constant, input, input.m_PreviousTime).m_Time;
    output.m_PrevMotionX = SampleMotionX(constant, memory, time);
    output.m_PrevRootX = SampleRootX(constant, memory, time);
    output.m_PrevLeftFootX = SampleGoalX(constant, memory, time, 0);
    output.m_PrevRightFootX = SampleGoalX(constant, memory, time, 1);
}
}  // namespace movira

namespace movira
{
void ComputeHumanClip(const ClipMuscleConstant& constant, const ClipMuscleInput& input,
                      const ClipOutput& values, MotionOutput& output, HumanPose& pose,
                      ClipMemory& memory)
{
    const ClipMotionTime previous = ComputeClipMotionTime(constant, input, input.m_PreviousTime);
    const ClipMotionTime current = ComputeClipMotionTime(constant, input, input.m_Time);
    // Two mirrors cancel out.
    const bool mirror = input.m_Mirror != constant.m_Mirror;
    HumanPoseFromClipOutput(constant, values, pose);

    // In a looping clip without offsets, time 1 splits into cycle 1 and fraction 0, which would
    // sample the start. The end is therefore handled apart.
    const bool targetIsStop = input.m_TargetTime == 1;
    const ClipMotionTime target = ComputeClipMotionTime(constant, input, input.m_TargetTime);
    const bool hasMotion = HasMotionCurves(constant);
    MotionFrames frames;
    if (hasMotion)
    {
        frames.start = MotionStartX(constant);
        frames.stop = MotionStopX(constant);
        frames.prev = output.m_PrevMotionX;
        frames.cur = SampleMotionX(constant, memory, current.m_Time);
        frames.target = targetIsStop ? frames.stop : SampleMotionX(constant, memory, target.m_Time);
        output.m_PivotXZWeight = 1;
    }
    else
    {
        // The delta pose leads from stop to start, so stop is start followed by the delta's
        // inverse. Without rotation, a start at x = 0 and a delta of x = -2 put stop at x = 2.
        xform inverseDelta;
        inverseDelta.q = quatConj(constant.m_DeltaPose.m_RootX.q);
        inverseDelta.t = quatMulVec(inverseDelta.q, -constant.m_DeltaPose.m_RootX.t);
        frames.start = constant.m_StartX;
        frames.stop = Compose(constant.m_StartX, inverseDelta);
        frames.prev = output.m_PrevRootX;
        frames.cur = pose.m_RootX;
        frames.target = targetIsStop ? frames.stop : SampleRootX(constant, memory, target.m_Time);
        // The feet are relative to the root, so this must precede the flattening: placing them
        // needs the root's full tilt.
        if (constant.m_HeightFromFeet)
        {
            const HumanGoal* goals = pose.m_GoalArray;
            const xform& leftDelta = constant.m_DeltaPose.m_GoalArray[0].m_X;
            const xform& rightDelta = constant.m_DeltaPose.m_GoalArray[1].m_X;
            const auto inverse = [](const xform& x)
            {
                xform result;
                result.q = quatConj(x.q);
                result.t = quatMulVec(result.q, -x.t);
                return result;
            };
            LowerToFeet(frames.start, constant.m_LeftFootStartX, constant.m_RightFootStartX);
            LowerToFeet(frames.stop, Compose(constant.m_LeftFootStartX, inverse(leftDelta)),
                        Compose(constant.m_RightFootStartX, inverse(rightDelta)));
            LowerToFeet(frames.prev, output.m_PrevLeftFootX, output.m_PrevRightFootX);
            LowerToFeet(frames.cur, goals[0].m_X, goals[1].m_X);
            if (!targetIsStop)
                LowerToFeet(frames.target, SampleGoalX(constant, memory, target.m_Time, 0),
                            SampleGoalX(constant, memory, target.m_Time, 1));
        }
        for (xform* x : {&frames.start, &frames.stop, &frames.prev, &frames.cur, &frames.target})
            x->q = ProjectOnVertical(x->q);
        ApplyRootOffsets(constant, frames);
        output.m_PivotXZWeight = constant.m_LoopBlendPositionXZ ? 0.0f : 1.0f;
    }

    // Adds a share of the stop-to-start difference that grows with the cycle: a quarter of it at
    // 0.25, nearly all at the end, where the pose meets the start. frames.cur was taken before
    // this, so the correction shows in the pose, not in the motion.
    if (constant.m_LoopTime && constant.m_LoopBlend)
    {
        HumanPose delta;
        ScaleHumanPose(delta, constant.m_DeltaPose, current.m_NormalizedTime);
        AddHumanPose(pose, pose, delta);
    }

    // Root and goals relative to the motion.
    xform root = InverseCompose(frames.cur, pose.m_RootX);
    pose.m_RootX = root;
    // The goals were relative to the old root; multiplying by the new one makes them relative to
    // the motion.
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_X = xformMul(root, goal.m_X);
    // m_PrevRootX is still the raw sample while frames.prev may be flattened and shifted, so the
    // difference goes into the feet. They are overwritten in place, so a second call needs fresh
    // previous transforms.
    output.m_PrevLeftFootX =
        xformMul(InverseCompose(frames.prev, output.m_PrevRootX), output.m_PrevLeftFootX);
    output.m_PrevRightFootX =
        xformMul(InverseCompose(frames.prev, output.m_PrevRootX), output.m_PrevRightFootX);

    const xform delta = MotionDelta(constant, input, frames, previous, current, !hasMotion, mirror);

    // Target: across whole loops when it lies in a later cycle of a blended loop.
    const float targetLoops = target.m_Cycle - current.m_Cycle;
    xform targetX = constant.m_LoopTime && constant.m_LoopBlend && targetLoops > 0 && !targetIsStop
                        ? ComputeLoopDelta(frames.target, frames.cur, frames.start, frames.stop,
                                           uint32_t(targetLoops))
                        : InverseCompose(frames.cur, frames.target);
    // A mirrored left foot serves as the right one, hence the swap besides the reflection.
    // MotionDelta has already mirrored its own result.
    if (mirror)
    {
        MirrorHumanPose(pose);
        std::swap(output.m_PrevLeftFootX, output.m_PrevRightFootX);
        MirrorX(output.m_PrevLeftFootX);
        MirrorX(output.m_PrevRightFootX);
        MirrorX(targetX);
    }
    const float targetTime = targetIsStop ? constant.m_StopTime : target.m_Time;
    if (input.m_TargetIndex >= 1)
    {
        // Brings back what flattening and offsets took from the root. A mirrored product equals
        // the product of its mirrored factors, so body and goal are each mirrored before they are
        // multiplied in.
        xform body = InverseCompose(frames.target, SampleRootX(constant, memory, targetTime));
        if (mirror)
            MirrorX(body);
        targetX = xformMul(targetX, body);
    }
    if (input.m_TargetIndex >= 2)
    {
        // Index 2 is goal 0. Goals are relative to the root, so they build on the body step above,
        // which these indices also pass through. Mirroring swaps sides within a pair: index 3
        // samples goal 0 instead of 1.
        uint32_t goalIndex = uint32_t(input.m_TargetIndex - 2);
        if (mirror)
            goalIndex ^= 1;
        xform goal = SampleGoalX(constant, memory, targetTime, goalIndex);
        if (mirror)
            MirrorX(goal);
        targetX = xformMul(targetX, goal);
    }
    output.m_TargetX = targetX;
    output.m_MotionX = frames.cur;
    SetDeltaTime(constant, input, output);
    SetVelocitiesFromDelta(output, delta);
}
}  // namespace movira
