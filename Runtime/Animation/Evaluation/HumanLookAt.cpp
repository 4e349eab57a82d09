/*
 * Turns the spine, chest, neck, head and eyes toward a target, one pass after another, with
 * weights from m_LookAtWeight: x limits the target, y drives the body, z the neck and head, w the
 * eyes. WeightedAimRotation computes each turn and LookAtRig::Apply writes it to the bone's global
 * and local rotation. Apply leaves the globals of the bones below as they were, so later passes
 * call NodeToGlobal before they measure again. The limited target from the first pass is the one
 * all later passes use.
 */
#include "Runtime/Animation/Evaluation/HumanLookAt.h"

#include "Runtime/Animation/Evaluation/MuscleSpace.h"
#include "Runtime/Animation/Evaluation/XformMath.h"

namespace movira
{
using namespace math;

namespace
{
float Clamp01(float v)
{
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

struct LookAtRig
{
    const Skeleton& skeleton;
    SkeletonPose& local;
    SkeletonPose& global;
    int32_t head;
    float4 headPostQ;

    float4 HeadFrame() const { return normalize(quatMul(global.m_X[head].q, headPostQ)); }

    // Turns the bone's global rotation by r and stores its local rotation.
    void Apply(int32_t node, const float4& r)
    {
        global.m_X[node].q = normalize(quatMul(r, global.m_X[node].q));
        ChainRotationToLocal(skeleton, global, local, node, node);
    }
};
}  // namespace

float4 WeightedAimRotation(const xform& bone, const float4* origin, const float4* frame,
                           const float4* axis, const float4* target, const float* weight)
{
    const float4 toTarget = *target - *origin;
    const float d = SqrtApprox(dot3(toTarget, toTarget));
    // The point now being looked at, as far away as the target. The view runs against axis: with
    // an identity frame, origin 0, axis (0, 1, 0) and d = 2 it is (0, -2, 0).
    const float4 look = *origin - quatMulVec(*frame, *axis * d);
    // Both directions are taken from the bone, not from origin, so turning a spine also accounts
    // for how far it carries the head.
    const float4 arc = ShortestArc(look - bone.t, *target - bone.t);
    // A target or a look point at the bone leaves no arc to normalise.
    if (dot(arc, arc) == 0)
        return quatIdentity();
    const float4 u = normalize(arc);
    return quatWeight(u, *weight);
}

void SolveHumanLookAt(const Human& human, const HumanPose& pose, SkeletonPose& local,
                      SkeletonPose& global)
{
    const float4 w(Clamp01(pose.m_LookAtWeight.x), Clamp01(pose.m_LookAtWeight.y),
                   Clamp01(pose.m_LookAtWeight.z), Clamp01(pose.m_LookAtWeight.w));
    if (w.x <= 0 && w.y <= 0 && w.z <= 0 && w.w <= 0)
        return;
    const Skeleton& skeleton = *human.m_Skeleton.Get();
    const int32_t* bones = human.m_HumanBoneIndex;
    const int32_t spine = bones[kSpine], chest = bones[kChest], neck = bones[kNeck];
    const int32_t head = bones[kHead];
    const int32_t eyes[2] = {bones[kLeftEye], bones[kRightEye]};
    LookAtRig rig{skeleton, local, global, head, NodePostQ(skeleton, head)};

    const bool bothEyes = eyes[0] >= 0 && eyes[1] >= 0;
    auto headOrigin = [&]
    {
        const xform& h = global.m_X[head];
        if (!bothEyes)
            return h.t;
        const SkeletonPose& reference = *human.m_SkeletonPose.Get();
        // The eyes' midpoint comes from the reference pose as an offset in the head's space, so it
        // does not depend on how the eyes are turned now. It is used only when both eyes are
        // bound.
        const float4 centre = (reference.m_X[eyes[0]].t + reference.m_X[eyes[1]].t) * 0.5f;
        return h.t + quatMulVec(h.q, h.s * centre);
    };
    const float4 up(0, 1, 0, 0);
    float4 target = pose.m_LookAtPosition;

    if (w.x > 0)
    {
        const float4 eye = headOrigin();
        const float4 toTarget = target - eye;
        const float d = SqrtApprox(dot3(toTarget, toTarget));
        const float4 view = quatMulVec(rig.HeadFrame(), float4(0, -d, 0, 0));
        const float4 arc = ShortestArc(view, toTarget);
        // A target at the head's look origin has no direction: it stays.
        if (dot(arc, arc) != 0)
        {
            float4 r = normalize(arc);
            // Half the allowed angle, in turns. w.x = 0.5 allows 90 degrees from the view, so u =
            // 0.125 and cosLimit is about 0.707; a smaller r.w means a wider angle.
            const float u = (1 - w.x) * 180 * 0.017453292f * 0.5f * 0.15915494f;
            const float cosLimit = TurnCos(u);
            if (cosLimit > r.w)
            {
                // Starts at 0 on the limit, so there is no jump. Further out the target is pulled
                // back past the limit toward the view: one straight behind has r.w = 0, so t = 1
                // and r becomes the identity.
                const float t = (cosLimit - r.w) / cosLimit;
                r = float4(r.x * (1 - t), r.y * (1 - t), r.z * (1 - t),
                           cosLimit + (1 - cosLimit) * t);
            }
            target = eye + quatMulVec(r, view);
        }
    }

    if (w.y > 0)
    {
        // The spine does half the turn when a chest follows; the chest then aims with the full w.y
        // from the position the spine left.
        const float spineWeight = chest >= 0 ? 0.5f * w.y : w.y;
        float4 origin = global.m_X[head].t, frame = rig.HeadFrame();
        rig.Apply(spine, WeightedAimRotation(global.m_X[spine], &origin, &frame, &up, &target,
                                             &spineWeight));
        if (chest >= 0)
        {
            NodeToGlobal(skeleton, local, global, head, spine);
            origin = global.m_X[head].t;
            frame = rig.HeadFrame();
            rig.Apply(chest,
                      WeightedAimRotation(global.m_X[chest], &origin, &frame, &up, &target, &w.y));
        }
    }

    if (w.z > 0)
    {
        // Runs even without a neck, because the body pass may have moved the head without updating
        // its global.
        NodeToGlobal(skeleton, local, global, head, spine);
        if (neck >= 0)
        {
            const float neckWeight = 0.5f * w.z;
            float4 origin = headOrigin(), frame = rig.HeadFrame();
            rig.Apply(neck, WeightedAimRotation(global.m_X[neck], &origin, &frame, &up, &target,
                                                &neckWeight));
        }
        // The head's global still holds its place before the neck turned for
        // the first of these.
        const float headWeight = w.z * w.z;
        // The look origin can sit off the head joint and so moves as the head turns; each further
        // pass aims again from the new place. The squared weight keeps the repeats from
        // overshooting a partial weight: w.z = 0.5 uses 0.25 per pass.
        for (int pass = 0; pass < 3; ++pass)
        {
            float4 origin = headOrigin(), frame = rig.HeadFrame();
            rig.Apply(head, WeightedAimRotation(global.m_X[head], &origin, &frame, &up, &target,
                                                &headWeight));
            NodeToGlobal(skeleton, local, global, head, head);
        }
    }

    if (w.w > 0)
    {
        // The view runs against the axis, so an eye looks along its frame's +x, whereas the head's
        // view is -y.
        const float4 eyeAxis(-1, 0, 0, 0);
        for (int32_t eye : eyes)
        {
            if (eye < 0)
                continue;
            // Starts at the spine so that the turns of all earlier passes reach the eye.
            NodeToGlobal(skeleton, local, global, eye, spine);
            float4 origin = global.m_X[eye].t;
            float4 frame = normalize(quatMul(global.m_X[eye].q, NodePostQ(skeleton, eye)));
            rig.Apply(eye, WeightedAimRotation(global.m_X[eye], &origin, &frame, &eyeAxis, &target,
                                               &w.w));
        }
    }
}
}  // namespace movira
