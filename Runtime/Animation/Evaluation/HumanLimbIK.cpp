/*
 * Solves the limbs' position, hint and rotation goals analytically on top of the look-at result.
 * SolveHumanIK drives it: for each limb it refreshes the globals, stretches, bends and aims, then
 * swings the bend toward the hint; a second loop over the limbs sets the end rotations. The steps
 * share the local and global poses, and local is the one that counts. A step may leave globals
 * below the changed joint out of date, so NodeToGlobal has to run before the next step reads them.
 */
#include "Runtime/Animation/Evaluation/HumanLimbIK.h"

#include "Runtime/Animation/Evaluation/HumanLookAt.h"
#include "Runtime/Animation/Evaluation/MuscleSpace.h"
#include "Runtime/Animation/Evaluation/TwistDistribution.h"
#include "Runtime/Animation/Evaluation/XformMath.h"

namespace movira
{
using namespace math;

namespace
{
struct Limb
{
    uint32_t top, middle, end;
};
// Left foot, right foot, left hand, right hand.
const Limb kLimbs[kGoalCount] = {{kLeftUpperLeg, kLeftLowerLeg, kLeftFoot},
                                 {kRightUpperLeg, kRightLowerLeg, kRightFoot},
                                 {kLeftUpperArm, kLeftLowerArm, kLeftHand},
                                 {kRightUpperArm, kRightLowerArm, kRightHand}};

float Clamp(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}
float Length(const float4& v)
{
    return SqrtApprox(dot3(v, v));
}
// normalise(from + (±to - from) * w), to taken into from's hemisphere.
float4 BlendToward(const float4& from, const float4& to, float w)
{
    return normalize(from + (quatAlign(from, to) - from) * w);
}
}  // namespace

// Scales the local translations in place, so repeated calls on one pose can compound. The global
// pose is only read; the caller has to refresh it from top before using the new lengths.
void StretchLimb(const Skeleton&, int32_t top, int32_t middle, int32_t end, const float4* target,
                 const float* stretch, SkeletonPose& local, SkeletonPose& global)
{
    const float4 pT = global.m_X[top].t, pM = global.m_X[middle].t, pE = global.m_X[end].t;
    const float length = Length(pM - pT) + Length(pE - pM);
    const float h = *stretch;
    if (!(length > 0) || !(h > 0))
        return;
    const float r = Length(*target - pT) / length;
    if (!(r > 1 - h))
        return;
    // Eases in quadratically over r from 1 - h to 1 + h. With h = 0.1, r = 1 gives t = 0.5 and s =
    // 1 + 0.1 * 0.25 = 1.025; from r = 1.1 on, t is 1 and s stays at 1.1.
    const float t = Clamp((r - (1 - h)) / (2 * h), 0, 1);
    const float s = 1 + h * t * t;
    local.m_X[middle].t = local.m_X[middle].t * s;
    local.m_X[end].t = local.m_X[end].t * s;
}

void SolveTwoBoneLimb(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end,
                      const float4* goal, SkeletonPose& local, SkeletonPose& global, float w)
{
    const float4 pT = global.m_X[top].t, pM = global.m_X[middle].t;
    const float g = Length(*goal - pT);
    // Coincident joints or a goal at the top joint give no triangle and no aim.
    if (!(Length(pM - pT) > 0) || !(Length(global.m_X[end].t - pM) > 0) || !(g > 0))
        return;
    // Both input rotations are kept because the steps below overwrite them, and the blends by w
    // need them.
    const float4 inputTop = local.m_X[top].q, inputMiddle = local.m_X[middle].q;

    float4 m = RotationToMuscles(skeleton, local, middle);
    // Drops the middle joint's y swing and moves its z muscle a tenth toward 0. A joint at z = 1
    // goes to 0.9, so a limb straight at the end of its range can still get a bend plane for the
    // cross product below.
    MusclesToRotation(skeleton, local, float4(m.x, 0, 0.9f * m.z, 0), middle);
    NodeToGlobal(skeleton, local, global, end, middle);

    const float4 pE = global.m_X[end].t;
    const float a = Length(pM - pT), b = Length(pE - pM), c = Length(pE - pT);
    // Law of cosines: the angle at the middle joint when top and end are x apart, with acos
    // written as pi/2 - asin. For a = b = 1, x = 1 gives asin(0.5) and so 60 degrees. An x out of
    // reach, such as 3, gives -3.5, is clamped to -1 and means a straight limb.
    auto interior = [&](float x)
    { return 1.5707964f - AsinApprox(Clamp(((a * a + b * b - x * x) / (a * b)) / 2, -1, 1)); };
    // Positive when the goal is nearer than the end is now. Turning the lower bone by delta about
    // normal then folds the limb further, which brings the middle angle to interior(g).
    const float delta = interior(c) - interior(g);
    const float4 normal = cross(pM - pT, pE - pM);
    // A straight limb has no bend plane.
    if (dot3(normal, normal) > 0)
    {
        const float4 n = normalize3(normal);
        // Half the angle, converted from radians to turns for TurnSin and TurnCos: a delta of pi/2
        // gives u = 0.125.
        const float u = 0.5f * delta * 0.15915494f;
        const float sinU = TurnSin(u);
        const float4 bend(n.x * sinU, n.y * sinU, n.z * sinU, TurnCos(u));
        global.m_X[middle].q = normalize(quatMul(bend, global.m_X[middle].q));
        ChainToLocal(skeleton, global, local, middle, middle);
    }
    local.m_X[middle].q = BlendToward(inputMiddle, local.m_X[middle].q, w);

    // The aim has to start from where the end lies after the blended bend, so the globals are
    // rebuilt first.
    NodeToGlobal(skeleton, local, global, end, middle);
    const float4 aim = ShortestArc(global.m_X[end].t - pT, *goal - pT);
    if (dot(aim, aim) > 0)
    {
        global.m_X[top].q = normalize(quatMul(normalize(aim), global.m_X[top].q));
        ChainToLocal(skeleton, global, local, top, top);
    }
    // Approximates (1 - w)^4, the share of the input rotation that returns to the top bone. At w =
    // 0.5 it is 0.0625, so the aim takes hold much faster than the bend.
    const float k = Exp2Approx(4 * Log2Approx(1 - w));
    local.m_X[top].q = BlendToward(local.m_X[top].q, inputTop, k);
}

void SwingLimbToHint(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end,
                     const float4* hint, SkeletonPose& local, SkeletonPose& global, float w,
                     float tolerance)
{
    const float4 pT = global.m_X[top].t;
    const float4 l = global.m_X[end].t - pT;
    const float lengthL = Length(l);
    if (!(lengthL > 0))
        return;
    const float4 axis = l / float4(lengthL, lengthL, lengthL, lengthL);
    const float4 toMiddle = global.m_X[middle].t - pT, toHint = *hint - pT;
    // The parts of the middle joint's and the hint's offsets perpendicular to the axis. Their
    // cross product lies along the axis, so the turn leaves the end joint where it is.
    const float4 bend = toMiddle - axis * dot3(toMiddle, axis);
    const float4 wanted = toHint - axis * dot3(axis, toHint);
    const float k = Length(bend);
    if (!(k > 0) || !(Length(wanted) > 0))
        return;
    const float e =
        (Length(toMiddle) + Length(global.m_X[end].t - global.m_X[middle].t)) * tolerance;
    if (!(k > e))
        return;
    // Fades the turn in as the bend grows from e to 2e, so a nearly straight limb does not snap
    // round. For a limb of length 1 and tolerance 0.05, a bend of 0.075 gives 0.5 and one of 0.1
    // or more gives 1, each times w.
    const float f = (k > 2 * e ? 1 : 1 - (2 * e - k) / e) * w;
    float4 r = cross(bend, wanted) * f;
    // An unnormalised half-angle quaternion. For perpendicular unit vectors, f = 1 turns the full
    // 90 degrees and f = 0.5 about 53.
    r.w = dot3(bend, wanted) + SqrtApprox(dot3(bend, bend) * dot3(wanted, wanted));
    // Opposite bend and hint with no weight left nothing to turn by.
    if (!(dot(r, r) > 0))
        return;
    global.m_X[top].q = normalize(quatMul(r, global.m_X[top].q));
    ChainToLocal(skeleton, global, local, top, top);
}

void SetGoalRotation(const Human& human, const float4* q, uint32_t goal, SkeletonPose& local,
                     SkeletonPose& global, SkeletonPose& scratch)
{
    const Skeleton& skeleton = *human.m_Skeleton.Get();
    const Limb& limb = kLimbs[goal];
    const int32_t node = human.m_HumanBoneIndex[limb.end];
    const int32_t parent = skeleton.m_Node[node].m_ParentId;
    // The parent's global must be current here, since it converts q into the parent's space.
    local.m_X[node].q = normalize(quatMul(quatConj(global.m_X[parent].q), *q));
    ShiftTwistToParent(human, local, scratch, limb.middle, limb.end, 1, 0.05f);
}

void SolveHumanIK(const Human& human, const HumanPose& pose, SkeletonPose& local,
                  SkeletonPose& global, SkeletonPose& scratch)
{
    SolveHumanLookAt(human, pose, local, global);
    const Skeleton& skeleton = *human.m_Skeleton.Get();
    const int32_t* bones = human.m_HumanBoneIndex;
    const int32_t hips = bones[kHips];
    for (uint32_t i = 0; i < kGoalCount; ++i)
    {
        const HumanGoal& goal = pose.m_GoalArray[i];
        const int32_t top = bones[kLimbs[i].top], middle = bones[kLimbs[i].middle];
        const int32_t end = bones[kLimbs[i].end];
        if (goal.m_WeightT > 0)
        {
            const float wT = goal.m_WeightT < 1 ? goal.m_WeightT : 1;
            NodeToGlobal(skeleton, local, global, end, hips);
            // The stretch works with the weighted target, while SolveTwoBoneLimb gets the full
            // goal and applies wT to the rotations itself.
            const float4 target = global.m_X[end].t + (goal.m_X.t - global.m_X[end].t) * wT;
            const float stretch = wT * (i < 2 ? human.m_LegStretch : human.m_ArmStretch);
            StretchLimb(skeleton, top, middle, end, &target, &stretch, local, global);
            NodeToGlobal(skeleton, local, global, end, top);
            SolveTwoBoneLimb(skeleton, top, middle, end, &goal.m_X.t, local, global, wT);
        }
        if (goal.m_HintWeightT > 0)
        {
            const float wH = goal.m_HintWeightT < 1 ? goal.m_HintWeightT : 1;
            // Without a position goal the limb's parents may still hold their
            // globals from before the look-at turned the body.
            NodeToGlobal(skeleton, local, global, end, goal.m_WeightT > 0 ? top : hips);
            SwingLimbToHint(skeleton, top, middle, end, &goal.m_HintT, local, global, wH, 0.05f);
        }
    }
    // Runs after all positions and hints because those still turn the bones above the end bones.
    for (uint32_t i = 0; i < kGoalCount; ++i)
    {
        const HumanGoal& goal = pose.m_GoalArray[i];
        if (!(goal.m_WeightR > 0))
            continue;
        const float wR = goal.m_WeightR < 1 ? goal.m_WeightR : 1;
        const int32_t node = bones[kLimbs[i].end];
        NodeToGlobal(skeleton, local, global, node, hips);
        // Goal rotations are compared in the bone's frame with postQ applied. The blend happens
        // there, and the conjugate then removes postQ to give a plain node rotation.
        const float4 postQ = NodePostQ(skeleton, node);
        const float4 current = normalize(quatMul(global.m_X[node].q, postQ));
        const float4 wanted = BlendToward(current, goal.m_X.q, wR);
        const float4 q = normalize(quatMul(wanted, quatConj(postQ)));
        SetGoalRotation(human, &q, i, local, global, scratch);
    }
}
}  // namespace movira
