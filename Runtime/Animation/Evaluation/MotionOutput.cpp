/*
 * Copies, blends and interpolates root motion, and converts between velocities and the delta of
 * one time step. The three combining operations hand their arithmetic as lambdas to one visitor,
 * which alone decides what the root-motion kinds and the mask select, so they cannot disagree
 * about it. The visitor never reaches m_DeltaTime or m_PrevMotionX, which therefore keep the
 * destination's values. The conversions read m_DeltaTime from the output itself, so it has to be
 * set before they are called.
 */
#include "Runtime/Animation/Evaluation/MotionOutput.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/Evaluation/HumanPoseOperations.h"
#include "Runtime/Animation/Evaluation/XformMath.h"

namespace movira
{
using namespace math;

namespace
{
using TransformField = xform MotionOutput::*;
using WeightField = float MotionOutput::*;

// Calls the visitor on the parts the kind and mask select: velocities(),
// transform(field) and weight(field).
template <class Velocities, class Transforms, class Weights>
void ForEachSelectedPart(bool generic, bool human, const HumanPoseMask& mask,
                         Velocities&& velocities, Transforms&& transform, Weights&& weight)
{
    if (!generic && !human)
        return;
    const bool root = MaskBit(mask, kMaskRootBit);
    // Generic motion takes the velocities whatever the mask says; humanoid motion needs the root
    // bit. With both kinds on they are still visited once, which matters for the interpolation, as
    // a second visit would apply the weight twice.
    if (generic || root)
    {
        velocities();
        weight(&MotionOutput::m_GravityWeight);
    }
    if (generic)
    {
        transform(&MotionOutput::m_MotionX);
        transform(&MotionOutput::m_MotionStartX);
        transform(&MotionOutput::m_MotionStopX);
    }
    if (human)
    {
        if (root)
        {
            transform(&MotionOutput::m_PrevRootX);
            transform(&MotionOutput::m_TargetX);
        }
        if (MaskHasLeftFootGoal(mask))
            transform(&MotionOutput::m_PrevLeftFootX);
        if (MaskHasRightFootGoal(mask))
            transform(&MotionOutput::m_PrevRightFootX);
        // Depends on the humanoid kind only, not on a mask bit.
        weight(&MotionOutput::m_PivotXZWeight);
    }
}

// sin and cos of 2 pi f from the polynomial on f folded into [-0.25, 0.25].
float SinTurns(float turns)
{
    // Dropping whole turns leaves f in [-0.5, 0.5]. The outer quarters are then mirrored onto the
    // inner ones, where the sine is the same: 0.4 becomes 0.1, as sin 144 degrees equals sin 36
    // degrees.
    float f = turns - std::nearbyint(turns);
    if (f > 0.25f)
        f = 0.5f - f;
    else if (f < -0.25f)
        f = -0.5f - f;
    const float f2 = f * f;
    return f * (6.2831855f - 41.283184f * f2 + 76.03546f * f2 * f2);
}

// For x from 0 to 1 only: above 1 the square root gives NaN. The result runs from 0 at x = 0 to
// 1.57046 at x = 1.
float ApproximateAsin(float x)
{
    return 1.57046f + std::sqrt(1 - x) * (-1.57046f + 0.202755f * x - 0.0472596f * x * x);
}
}  // namespace

MotionOutput& InitMotionOutput(MotionOutput& output)
{
    output = MotionOutput();
    return output;
}

void ResetMotionOutput(MotionOutput& output)
{
    // Saved across the reset. m_DeltaTime does go back to 0, so until it is set again the
    // conversions yield no motion.
    const xform previous = output.m_PrevMotionX;
    output = MotionOutput();
    output.m_PrevMotionX = previous;
}

void CopyMotionOutput(MotionOutput& to, const MotionOutput& from, bool generic, bool human,
                      const HumanPoseMask& mask)
{
    ForEachSelectedPart(
        generic, human, mask,
        [&]
        {
            to.m_Velocity = from.m_Velocity;
            to.m_AngularVelocity = from.m_AngularVelocity;
        },
        [&](TransformField field) { to.*field = from.*field; },
        [&](WeightField field) { to.*field = from.*field; });
}

// The destination must not be among the sources, because each selected part is cleared before the
// sources are read. The weights need not add up to 1, and each sort of part treats the total
// differently: velocities and translations are plain weighted sums, rotations are filled up with
// identity, and the weight fields are averaged.
void BlendMotionOutputs(MotionOutput& to, const MotionOutput* const* sources, const float* weights,
                        uint32_t count, bool generic, bool human, const HumanPoseMask& mask)
{
    float total = 0;
    for (uint32_t k = 0; k < count; ++k)
        total += weights[k];
    ForEachSelectedPart(
        generic, human, mask,
        [&]
        {
            to.m_Velocity = to.m_AngularVelocity = float4(0, 0, 0, 0);
            for (uint32_t k = 0; k < count; ++k)
            {
                to.m_Velocity += sources[k]->m_Velocity * weights[k];
                to.m_AngularVelocity += sources[k]->m_AngularVelocity * weights[k];
            }
        },
        [&](TransformField field)
        {
            xform& x = to.*field;
            x.t = x.q = float4(0, 0, 0, 0);
            // Scale is not blended; the result has unit scale whatever the sources hold.
            x.s = float4(1, 1, 1, 1);
            for (uint32_t k = 0; k < count; ++k)
            {
                x.t += (sources[k]->*field).t * weights[k];
                // q and -q are the same rotation, so each term is aligned with the sum so far;
                // otherwise opposite signs would cancel out.
                x.q += quatAlign(x.q, (sources[k]->*field).q * weights[k]);
            }
            // The weight lacking from 1 goes to identity: with weights 0.25 and 0.25, 0.5 is added
            // to w. At a total of 1 or more nothing is added.
            x.q = normalize(x.q + float4(0, 0, 0, std::clamp(1 - total, 0.0f, 1.0f)));
        },
        [&](WeightField field)
        {
            float sum = 0;
            for (uint32_t k = 0; k < count; ++k)
                sum += sources[k]->*field * weights[k];
            // Dividing by the total makes it an average: values 1 and 0 at weights 0.25 each give
            // 0.25 / 0.5 = 0.5. A total of 0 skips the division.
            to.*field = total > 0 ? sum / total : sum;
        });
}

void LerpMotionOutput(MotionOutput& to, const MotionOutput& from, bool generic, bool human,
                      const HumanPoseMask& mask, float weight)
{
    // Weights above 1 end here too, so the interpolation below never overshoots the source.
    if (weight >= 1)
    {
        CopyMotionOutput(to, from, generic, human, mask);
        return;
    }
    ForEachSelectedPart(
        generic, human, mask,
        [&]
        {
            to.m_Velocity = lerp(to.m_Velocity, from.m_Velocity, weight);
            to.m_AngularVelocity = lerp(to.m_AngularVelocity, from.m_AngularVelocity, weight);
        },
        [&](TransformField field)
        {
            xform& x = to.*field;
            const xform& source = from.*field;
            x.t = lerp(x.t, source.t, weight);
            x.q = quatNlerp(x.q, source.q, weight);
            x.s = lerp(x.s, source.s, weight);
        },
        [&](WeightField field) { to.*field += (from.*field - to.*field) * weight; });
}

float4 MotionDeltaTranslation(const MotionOutput& output)
{
    return output.m_Velocity * output.m_DeltaTime;
}

float4 AngularVelocityToRotation(const MotionOutput& output)
{
    const float4 omega = output.m_AngularVelocity * output.m_DeltaTime;
    const float angle = length3(omega);
    // Without a turn there is no axis, and the division by angle below would fail.
    if (angle == 0)
        return quatIdentity();
    // Half the angle, as a quaternion needs, in whole turns: an angle of 3.1416 gives 0.25, hence
    // a sine of about 1 and, a quarter turn further on, a cosine of about 0.
    const float halfTurns = angle * 0.5f * 0.15915494f;
    const float sine = SinTurns(halfTurns), cosine = SinTurns(halfTurns + 0.25f);
    // Dividing by the angle makes omega a unit axis and the sine scales it, in one factor.
    const float4 axis = omega * (sine / angle);
    return float4(axis.x, axis.y, axis.z, cosine);
}

xform MotionDeltaX(const MotionOutput& output)
{
    xform delta;
    delta.t = MotionDeltaTranslation(output);
    delta.q = AngularVelocityToRotation(output);
    return delta;
}

void SetVelocityFromDelta(MotionOutput& output, const float4& translation)
{
    output.m_Velocity =
        output.m_DeltaTime != 0 ? translation * (1 / output.m_DeltaTime) : float4(0, 0, 0, 0);
}

void SetAngularVelocityFromRotation(MotionOutput& output, const float4& rotation)
{
    const float4 q = normalize(rotation);
    const float r = length3(q);
    if (r == 0 || output.m_DeltaTime == 0)
    {
        output.m_AngularVelocity = float4(0, 0, 0, 0);
        return;
    }
    // The vector part's length is the sine of half the angle. Rounding can push it just past 1,
    // which the clamp keeps out of the square root; r = 1 gives 3.14092.
    const float angle = 2 * ApproximateAsin(std::min(r, 1.0f));
    const float4 axis = float4(q.x, q.y, q.z, 0) * (1 / r);
    output.m_AngularVelocity = axis * (angle / output.m_DeltaTime);
}

void SetVelocitiesFromDelta(MotionOutput& output, const xform& delta)
{
    SetVelocityFromDelta(output, delta.t);
    SetAngularVelocityFromRotation(output, delta.q);
}
}  // namespace movira
