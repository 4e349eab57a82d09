#include "Runtime/Animation/Evaluation/ClipRootMotion.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Runtime/Animation/Evaluation/MuscleCurveTable.h"
#include "Runtime/Animation/Evaluation/XformMath.h"

namespace movira
{
using namespace math;

namespace
{
constexpr float kPi = 3.14159265f;
constexpr float kDegrees = 0.017453292f;
constexpr float kHalfAngleLimit = 1.5707954f;

// Composition of unit-scale motions.
xform Compose(const xform& a, const xform& b)
{
    xform result = xformMul(a, b);
    result.s = float4(1, 1, 1, 1);
    return result;
}

xform InverseCompose(const xform& a, const xform& b)
{
    xform result;
    result.t = quatMulVec(quatConj(a.q), b.t - a.t);
    result.q = normalize(quatMul(quatConj(a.q), b.q));
    return result;
}

struct MotionFrames
{
    xform start, stop, prev, cur;
};

// Root curves as ground motion: flattened rotations, then the offsets.
void ApplyRootOffsets(const ClipMuscleConstant& constant, MotionFrames& frames)
{
    xform* all[] = {&frames.start, &frames.stop, &frames.prev, &frames.cur};
    for (xform* x : all)
        x->q = ProjectOnVertical(x->q);
    float4 offset = OrientationOffset(constant.m_OrientationOffsetY);
    float4 shift(0, constant.m_Level, 0, 0);
    if (constant.m_KeepOriginalPositionY)
        shift.y = constant.m_Level - frames.start.t.y;
    if (constant.m_KeepOriginalPositionXZ)
    {
        shift.x = -frames.start.t.x;
        shift.z = -frames.start.t.z;
    }
    if (constant.m_KeepOriginalOrientation)
        offset = normalize(quatMul(offset, quatConj(frames.start.q)));
    for (xform* x : all)
    {
        x->t = x->t + shift;
        x->q = normalize(quatMul(offset, x->q));
    }
    for (xform* x : {&frames.stop, &frames.prev, &frames.cur})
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
}  // namespace

ClipMotionTime ComputeClipMotionTime(const ClipMuscleConstant& constant,
                                     const ClipMuscleInput& input, float normalizedTime)
{
    ClipMotionTime result;
    const float fraction =
        std::modf(normalizedTime + constant.m_CycleOffset + input.m_CycleOffset, &result.m_Cycle);
    float u;
    if (constant.m_LoopTime)
        u = input.m_Time < 0 ? fraction + 1 : fraction;
    else
        u = std::clamp(normalizedTime, 0.0f, 1.0f);
    if (std::signbit(input.m_TimeScale))
        u = 1 - u;
    result.m_Time = constant.m_StartTime + (constant.m_StopTime - constant.m_StartTime) * u;
    return result;
}

xform ComposeRepeated(const xform& x, int32_t count)
{
    xform result;
    if (count < 1)
        return result;
    result = Compose(xform(), x);
    for (int32_t i = 1; i < count; ++i)
        result = Compose(result, x);
    return result;
}

xform ComputeLoopDelta(const xform& cur, const xform& prev, const xform& start, const xform& stop,
                       uint32_t loops)
{
    if (loops == 0)
        return InverseCompose(prev, cur);
    const xform toStop = InverseCompose(prev, stop);
    const xform fromStart = InverseCompose(start, cur);
    if (loops == 1)
        return Compose(toStop, fromStart);
    const xform whole = ComposeRepeated(InverseCompose(start, stop), int32_t(loops) - 1);
    return Compose(Compose(toStop, whole), fromStart);
}

float4 ProjectOnVertical(const float4& q)
{
    const float4 up(2 * (q.x * q.y - q.z * q.w), 2 * (q.y * q.y + q.w * q.w) - 1,
                    2 * (q.y * q.z + q.x * q.w), 0);
    const float4 arc = normalize(float4(-up.z, 0, up.x, up.y + length3(up)));
    return normalize(quatMul(arc, q));
}

float4 OrientationOffset(float degrees)
{
    const float angle = degrees * kDegrees;
    const float wrapped =
        (angle < 0 ? -1.0f : 1.0f) * (std::fmod(std::fabs(angle) + kPi, 2 * kPi) - kPi);
    const float half = std::clamp(wrapped / 2, -kHalfAngleLimit, kHalfAngleLimit);
    return normalize(float4(0, std::sin(half), 0, std::cos(half)));
}

void ComputeGenericRootMotion(const ClipMuscleConstant& constant, const ClipMuscleInput& input,
                              MotionOutput& output, ClipMemory& memory)
{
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
        ApplyRootOffsets(constant, frames);
    }
    output.m_MotionX = frames.cur;
    output.m_MotionStartX = frames.start;
    output.m_MotionStopX = frames.stop;

    xform delta;
    if (constant.m_LoopTime)
    {
        const float loops = current.m_Cycle - previous.m_Cycle;
        if ((loops < 0) != (input.m_TimeScale < 0))
            std::swap(frames.start, frames.stop);
        delta = ComputeLoopDelta(frames.cur, frames.prev, frames.start, frames.stop,
                                 uint32_t(std::fabs(loops)));
    }
    else if (input.m_PreviousTime != input.m_Time)
    {
        delta = InverseCompose(frames.prev, frames.cur);
    }

    const float w = delta.q.w != 0 ? delta.q.w : 1e-6f;
    float4 v(delta.q.x / w, delta.q.y / w, delta.q.z / w, 0);
    if (hasRoot)
    {
        v = float4(0, v.y, 0, 0);
        if (constant.m_LoopBlendPositionY)
            delta.t.y = 0;
        if (constant.m_LoopBlendPositionXZ)
            delta.t.x = delta.t.z = 0;
        if (constant.m_LoopBlendOrientation)
            v = float4(0, 0, 0, 0);
    }
    delta.q = normalize(float4(v.x, v.y, v.z, 1));

    const float scale = std::fabs(input.m_TimeScale);
    output.m_DeltaTime = input.m_TimeScale == 0
                             ? 0
                             : (input.m_Time - input.m_PreviousTime) *
                                   (constant.m_StopTime - constant.m_StartTime) / scale;
    SetVelocitiesFromDelta(output, delta);
}

void ComputeHumanPreviousTransforms(const ClipMuscleConstant& constant,
                                    const ClipMuscleInput& input, MotionOutput& output,
                                    ClipMemory& memory)
{
    const float time = ComputeClipMotionTime(constant, input, input.m_PreviousTime).m_Time;
    output.m_PrevMotionX = SampleMotionX(constant, memory, time);
    output.m_PrevRootX = SampleRootX(constant, memory, time);
    output.m_PrevLeftFootX = SampleGoalX(constant, memory, time, 0);
    output.m_PrevRightFootX = SampleGoalX(constant, memory, time, 1);
}
}  // namespace movira
