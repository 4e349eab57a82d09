#pragma once
// Muscle space: a jointed node's local rotation as three limit-scaled angles
// (twist about the bone axis, two swings) through its joint frame, and back;
// the fixed angle approximations the conversions use, so that every
// processor gives the same bits.

#include <cstdint>

#include "Runtime/Animation/Evaluation/Skeleton.h"

namespace movira
{
namespace math
{
// atan2, asin, and sine and cosine of an angle given in turns.
float Atan2Approx(float y, float x);
float AsinApprox(float v);
float TurnSin(float turns);
float TurnCos(float turns);
// log2 and exp2 by short polynomials; exp2 of -127 or less is 0.
float Log2Approx(float x);
float Exp2Approx(float y);
// v * rsqrt(v), 0 for 0.
float SqrtApprox(float v);
}  // namespace math

// Angles to values by the limits (0 where that side's limit is 0), and back.
math::float4 LimitScale(const math::float4& angles, const Limit& limit);
math::float4 LimitUnscale(const math::float4& values, const Limit& limit);

// The muscle values of pose[node].q (lane w 0); a node without a joint frame
// gives the tangent form q.xyz / q.w.
math::float4 RotationToMuscles(const Skeleton& skeleton, const SkeletonPose& pose, int32_t node);
// Writes pose[node].q from the muscle values.
void MusclesToRotation(const Skeleton& skeleton, SkeletonPose& pose, const math::float4& muscles,
                       int32_t node);
// Turns q by the shortest arc that points its bone axis where reference's
// points, keeping its twist. Axes exactly opposite have no such arc: q stays.
void AlignBoneAxis(const Skeleton& skeleton, const math::float4& reference, math::float4& q,
                   int32_t node);
// The unnormalised shortest arc carrying the direction of a onto that of b:
// zero when either is zero or they are opposite.
math::float4 ShortestArc(const math::float4& a, const math::float4& b);
// The m_PostQ of the node's joint frame, the identity without one.
math::float4 NodePostQ(const Skeleton& skeleton, int32_t node);
// The bone axis (x axis of the bone's own frame) of a rotation.
math::float4 BoneAxis(const Axes& axes, const math::float4& q);
}  // namespace movira
