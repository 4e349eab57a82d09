#pragma once
// Root motion as it travels through an evaluation: velocities, the motion
// transforms of a clip and the humanoid root and feet, with the operations
// that copy, blend and interpolate the parts a root-motion kind and body mask
// select, and convert between velocities and a delta transform.

#include "Runtime/Animation/Constants/ControllerConstant.h"
#include "Runtime/Animation/Constants/MoviraMath.h"

namespace movira
{
struct MotionOutput
{
    float m_DeltaTime = 0;
    math::float4 m_Velocity;
    math::float4 m_AngularVelocity;
    math::xform m_PrevMotionX;
    math::xform m_MotionX;
    math::xform m_MotionStartX;
    math::xform m_MotionStopX;
    math::xform m_PrevRootX;
    math::xform m_PrevLeftFootX;
    math::xform m_PrevRightFootX;
    math::xform m_TargetX;
    float m_GravityWeight = 0;
    float m_PivotXZWeight = 0;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_DeltaTime, "m_DeltaTime");
        transfer.Transfer(m_Velocity, "m_Velocity");
        transfer.Transfer(m_AngularVelocity, "m_AngularVelocity");
        transfer.Transfer(m_PrevMotionX, "m_PrevMotionX");
        transfer.Transfer(m_MotionX, "m_MotionX");
        transfer.Transfer(m_MotionStartX, "m_MotionStartX");
        transfer.Transfer(m_MotionStopX, "m_MotionStopX");
        transfer.Transfer(m_PrevRootX, "m_PrevRootX");
        transfer.Transfer(m_PrevLeftFootX, "m_PrevLeftFootX");
        transfer.Transfer(m_PrevRightFootX, "m_PrevRightFootX");
        transfer.Transfer(m_TargetX, "m_TargetX");
        transfer.Transfer(m_GravityWeight, "m_GravityWeight");
        transfer.Transfer(m_PivotXZWeight, "m_PivotXZWeight");
    }
};
static_assert(sizeof(MotionOutput) == 448 && alignof(MotionOutput) == 16);

// Every part zero or identity; returns the output.
MotionOutput& InitMotionOutput(MotionOutput& output);
// Everything but m_PrevMotionX back to zero and identity.
void ResetMotionOutput(MotionOutput& output);
// generic: generic root motion; human: humanoid; the mask's root and foot
// goal bits select the humanoid parts.
void CopyMotionOutput(MotionOutput& to, const MotionOutput& from, bool generic, bool human,
                      const HumanPoseMask& mask);
void BlendMotionOutputs(MotionOutput& to, const MotionOutput* const* sources, const float* weights,
                        uint32_t count, bool generic, bool human, const HumanPoseMask& mask);
// By weight towards from; 1 or more copies.
void LerpMotionOutput(MotionOutput& to, const MotionOutput& from, bool generic, bool human,
                      const HumanPoseMask& mask, float weight);

math::float4 MotionDeltaTranslation(const MotionOutput& output);
math::float4 AngularVelocityToRotation(const MotionOutput& output);
math::xform MotionDeltaX(const MotionOutput& output);
// Velocities over m_DeltaTime; 0 when it is 0.
void SetVelocityFromDelta(MotionOutput& output, const math::float4& translation);
void SetAngularVelocityFromRotation(MotionOutput& output, const math::float4& rotation);
void SetVelocitiesFromDelta(MotionOutput& output, const math::xform& delta);
}  // namespace movira
