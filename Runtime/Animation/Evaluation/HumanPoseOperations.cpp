/*
 * Resets, copies, mirrors and blends whole human poses, treating each as five transforms (the root
 * and four goals) plus the muscle and finger values. The ForEach helpers and CombineValues walk
 * these groups so that the operations share one layout, and Transform finds the matching transform
 * of another pose by its mask bit. Goal weights, hints and the look-at fields are outside these
 * groups, so nothing here changes them. Difference poses made by SubtractHumanPose can be scaled
 * with ScaleHumanPose and put back with AddHumanPose or BlendHumanPoseAdditive.
 */
#include "Runtime/Animation/Evaluation/HumanPoseOperations.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "Runtime/Animation/Evaluation/XformMath.h"

namespace movira
{
using namespace math;

namespace
{
// Calls op(xform, bit) for the root and the four goals.
template <class Pose, class Op>
void ForEachTransform(Pose& pose, Op&& op)
{
    op(pose.m_RootX, uint32_t(kMaskRootBit));
    for (uint32_t goal = 0; goal < kGoalCount; ++goal)
        op(pose.m_GoalArray[goal].m_X, kMaskFirstGoalBit + goal);
}

// Calls op(to, from, count) on the muscles and both hands' finger values.
template <class Op>
void ForEachValues(HumanPose& to, const HumanPose& from, Op&& op)
{
    op(to.m_DoFArray, from.m_DoFArray, kMuscleCount);
    op(to.m_LeftHandPose.m_DoFArray, from.m_LeftHandPose.m_DoFArray, kFingerDoFCount);
    op(to.m_RightHandPose.m_DoFArray, from.m_RightHandPose.m_DoFArray, kFingerDoFCount);
}

xform& Transform(HumanPose& pose, uint32_t bit)
{
    // Bits other than the root bit must be goal bits, since the offset indexes m_GoalArray
    // unchecked.
    return bit == kMaskRootBit ? pose.m_RootX : pose.m_GoalArray[bit - kMaskFirstGoalBit].m_X;
}
const xform& Transform(const HumanPose& pose, uint32_t bit)
{
    // The cast only reuses the lookup above; nothing is written, and the result is const again.
    return Transform(const_cast<HumanPose&>(pose), bit);
}

// to = op(a, b) on the muscles and both hands' finger values.
template <class Op>
void CombineValues(HumanPose& to, const HumanPose& a, const HumanPose& b, Op op)
{
    // std::transform may write over either of its inputs, so to can be the same pose as a or b.
    std::transform(a.m_DoFArray, a.m_DoFArray + kMuscleCount, b.m_DoFArray, to.m_DoFArray, op);
    const HandPose* handsA[2] = {&a.m_LeftHandPose, &a.m_RightHandPose};
    const HandPose* handsB[2] = {&b.m_LeftHandPose, &b.m_RightHandPose};
    HandPose* handsTo[2] = {&to.m_LeftHandPose, &to.m_RightHandPose};
    for (int side = 0; side < 2; ++side)
        std::transform(handsA[side]->m_DoFArray, handsA[side]->m_DoFArray + kFingerDoFCount,
                       handsB[side]->m_DoFArray, handsTo[side]->m_DoFArray, op);
}

// Calls op(to value, from value) on every masked muscle and finger value.
template <class Op>
void ForEachMaskedValue(HumanPose& to, const HumanPose& from, const HumanPoseMask& mask, Op&& op)
{
    for (uint32_t i = 0; i < kMuscleCount; ++i)
        if (MaskBit(mask, kMaskFirstMuscleBit + i))
            op(to.m_DoFArray[i], from.m_DoFArray[i]);
    if (MaskBit(mask, kMaskLeftHandBit))
        for (uint32_t i = 0; i < kFingerDoFCount; ++i)
            op(to.m_LeftHandPose.m_DoFArray[i], from.m_LeftHandPose.m_DoFArray[i]);
    if (MaskBit(mask, kMaskRightHandBit))
        for (uint32_t i = 0; i < kFingerDoFCount; ++i)
            op(to.m_RightHandPose.m_DoFArray[i], from.m_RightHandPose.m_DoFArray[i]);
}

// Calls op(to transform, from transform) on the masked root and goals.
template <class Op>
void ForEachMaskedTransform(HumanPose& to, const HumanPose& from, const HumanPoseMask& mask,
                            Op&& op)
{
    ForEachTransform(to,
                     [&](xform& target, uint32_t bit)
                     {
                         if (MaskBit(mask, bit))
                             op(target, Transform(from, bit));
                     });
}
}  // namespace

HumanPoseMask FullHumanPoseMask()
{
    HumanPoseMask mask;
    mask.word0 = 0xffffffffu;
    // Sets just the bits in use in the second word, which needs a bit count from 33 to 63. A count
    // of 35 would give (1 << 3) - 1 = 7.
    mask.word1 = (1u << (kMaskBitCount - 32)) - 1;
    return mask;
}

bool IsFullHumanPoseMask(const HumanPoseMask& mask)
{
    const HumanPoseMask full = FullHumanPoseMask();
    // An exact comparison: extra bits set above the used ones in word1 make the mask count as not
    // full.
    return mask.word0 == full.word0 && mask.word1 == full.word1;
}

void ResetHumanPose(HumanPose& pose)
{
    ForEachTransform(pose, [](xform& x, uint32_t) { x = xform(); });
    // The pose is passed as its own source only to satisfy the helper; the lambda ignores it.
    ForEachValues(pose, pose,
                  [](float* values, const float*, uint32_t count)
                  { std::fill_n(values, count, 0.0f); });
}

void CopyHandPoseDoF(HandPose& to, const HandPose& from)
{
    std::copy_n(from.m_DoFArray, kFingerDoFCount, to.m_DoFArray);
}

void CopyHumanPose(HumanPose& to, const HumanPose& from, bool keepRootAndGoals)
{
    std::copy_n(from.m_DoFArray, kMuscleCount, to.m_DoFArray);
    CopyHandPoseDoF(to.m_LeftHandPose, from.m_LeftHandPose);
    CopyHandPoseDoF(to.m_RightHandPose, from.m_RightHandPose);
    // With keepRootAndGoals set, to keeps its own root and goal transforms and takes over just the
    // muscles and fingers.
    if (!keepRootAndGoals)
        ForEachTransform(to, [&](xform& x, uint32_t bit) { x = Transform(from, bit); });
}

void CopyHumanPoseMasked(HumanPose& to, const HumanPose& from, const HumanPoseMask& mask)
{
    if (IsFullHumanPoseMask(mask))
    {
        CopyHumanPose(to, from);
        return;
    }
    // What the mask leaves out is reset, not kept: transforms go to the default and values to 0.
    // BlendHumanPoseOverride is the one that leaves unmasked parts alone.
    ForEachTransform(to, [&](xform& x, uint32_t bit)
                     { x = MaskBit(mask, bit) ? Transform(from, bit) : xform(); });
    for (uint32_t i = 0; i < kMuscleCount; ++i)
        to.m_DoFArray[i] = MaskBit(mask, kMaskFirstMuscleBit + i) ? from.m_DoFArray[i] : 0.0f;
    const bool hands[2] = {MaskBit(mask, kMaskLeftHandBit), MaskBit(mask, kMaskRightHandBit)};
    HandPose* toHands[2] = {&to.m_LeftHandPose, &to.m_RightHandPose};
    const HandPose* fromHands[2] = {&from.m_LeftHandPose, &from.m_RightHandPose};
    for (int side = 0; side < 2; ++side)
    {
        if (hands[side])
            CopyHandPoseDoF(*toHands[side], *fromHands[side]);
        else
            std::fill_n(toHands[side]->m_DoFArray, kFingerDoFCount, 0.0f);
    }
}

void AddHumanPose(HumanPose& to, const HumanPose& base, const HumanPose& add)
{
    // The base is the left factor, so the added transform is applied in the base's own space.
    ForEachTransform(to, [&](xform& x, uint32_t bit)
                     { x = xformMul(Transform(base, bit), Transform(add, bit)); });
    CombineValues(to, base, add, std::plus<float>());
}

void SubtractHumanPose(HumanPose& to, const HumanPose& a, const HumanPose& reference)
{
    ForEachTransform(to,
                     [&](xform& x, uint32_t bit)
                     {
                         const xform& value = Transform(a, bit);
                         const xform& ref = Transform(reference, bit);
                         const float4 inverse = quatConj(ref.q);
                         xform result;
                         // The offset is turned into the reference's axes, which makes the
                         // difference independent of where the reference stands and faces. Scale
                         // is not compared; result keeps the default.
                         result.t = quatMulVec(inverse, value.t - ref.t);
                         result.q = normalize(quatMul(inverse, value.q));
                         // Written only once everything is computed, so to may be the same pose as
                         // a or reference.
                         x = result;
                     });
    CombineValues(to, a, reference, std::minus<float>());
}

void ScaleHumanPose(HumanPose& to, const HumanPose& from, float weight)
{
    ForEachTransform(to,
                     [&](xform& x, uint32_t bit)
                     {
                         const xform& value = Transform(from, bit);
                         xform result;
                         result.t = value.t * weight;
                         // A weight of 0 leaves no rotation, as it leaves no translation. Scale is
                         // not carried over from the source.
                         result.q = quatWeight(value.q, weight);
                         x = result;
                     });
    ForEachValues(to, from,
                  [weight](float* target, const float* values, uint32_t count)
                  {
                      for (uint32_t i = 0; i < count; ++i)
                          target[i] = values[i] * weight;
                  });
}

// Reflects the pose in the plane x = 0, in place. Signs, swaps and goal turns each undo
// themselves, so mirroring twice gives the first pose back, up to rounding.
void MirrorHumanPose(HumanPose& pose)
{
    // Signs for the trunk, head, eye and jaw muscles. The z swing looks the same in a mirror and
    // keeps its sign, while y swing and twist reverse: for the spine, muscle 0 stays and muscles 1
    // and 2 flip.
    static const float kBodySigns[18] = {1, -1, -1, 1, -1, -1, 1,  -1, -1,
                                         1, -1, -1, 1, -1, 1,  -1, 1,  -1};
    for (uint32_t i = 0; i < 18; ++i)
        pose.m_DoFArray[i] *= kBodySigns[i];
    // Limb muscles change sides without a sign change. The arms are 34 to 42 and 43 to 51, the
    // legs 18 to 25 and 26 to 33.
    std::swap_ranges(pose.m_DoFArray + 34, pose.m_DoFArray + 43, pose.m_DoFArray + 43);
    std::swap_ranges(pose.m_DoFArray + 18, pose.m_DoFArray + 26, pose.m_DoFArray + 26);

    HumanGoal* goals = pose.m_GoalArray;
    std::swap(goals[0].m_X, goals[1].m_X);
    std::swap(goals[2].m_X, goals[3].m_X);
    ForEachTransform(pose,
                     [](xform& x, uint32_t)
                     {
                         x.t.x = -x.t.x;
                         // Under this reflection a turn about x stays as it is, while turns about
                         // y and z reverse.
                         x.q.y = -x.q.y;
                         x.q.z = -x.q.z;
                     });
    // Half turns about y and z. Multiplied on the right, they act in the goal's own frame, after
    // the reflection.
    const float4 footTurn(0, 1, 0, 0), handTurn(0, 0, 1, 0);
    for (uint32_t goal = 0; goal < kGoalCount; ++goal)
        goals[goal].m_X.q = normalize(quatMul(goals[goal].m_X.q, goal < 2 ? footTurn : handTurn));

    std::swap_ranges(pose.m_LeftHandPose.m_DoFArray,
                     pose.m_LeftHandPose.m_DoFArray + kFingerDoFCount,
                     pose.m_RightHandPose.m_DoFArray);
}

// to must not be one of the poses, because it is cleared before they are read. With count 0 it
// ends with zero values and identity rotations.
void BlendHumanPoses(HumanPose& to, const HumanPose* poses, const float* weights, uint32_t count)
{
    ForEachTransform(to, [](xform& x, uint32_t)
                     { x.t = x.q = float4(0, 0, 0, 0), x.s = float4(1, 1, 1, 1); });
    ForEachValues(to, to,
                  [](float* values, const float*, uint32_t n) { std::fill_n(values, n, 0.0f); });
    float total = 0;
    for (uint32_t k = 0; k < count; ++k)
    {
        const float weight = weights[k];
        total += weight;
        ForEachTransform(to,
                         [&](xform& x, uint32_t bit)
                         {
                             const xform& value = Transform(poses[k], bit);
                             x.t += value.t * weight;
                             // q and -q are the same rotation; aligning each one with the sum so
                             // far keeps them from cancelling out.
                             x.q += quatAlign(x.q, value.q * weight);
                         });
        ForEachValues(to, poses[k],
                      [weight](float* target, const float* values, uint32_t n)
                      {
                          for (uint32_t i = 0; i < n; ++i)
                              target[i] += values[i] * weight;
                      });
    }
    // Weights that add up to less than 1 are topped up with the identity: 0.3 and 0.2 leave 0.5 of
    // it. Translations and values are not divided by the total, so they shrink toward 0 below a
    // total of 1 and grow above it: two values of 0.5 at weight 0.8 give 0.8.
    const float4 rest(0, 0, 0, std::clamp(1 - total, 0.0f, 1.0f));
    ForEachTransform(to, [&](xform& x, uint32_t) { x.q = normalize(x.q + rest); });
}

void BlendHumanPoseOverride(HumanPose& to, const HumanPose& from, const HumanPoseMask& mask,
                            float weight)
{
    // Written so that a NaN weight also returns here and leaves the pose alone.
    if (!(weight > 0))
        return;
    // A full weight copies exactly, without the rounding of an interpolation, and also caps
    // weights above 1.
    if (weight >= 1)
    {
        ForEachMaskedValue(to, from, mask, [](float& target, float value) { target = value; });
        ForEachMaskedTransform(to, from, mask,
                               [](xform& target, const xform& value) { target = value; });
        return;
    }
    // At weight 0.25 a value of 0.4 blended toward 0.8 becomes 0.75 * 0.4 + 0.25 * 0.8 = 0.5.
    ForEachMaskedValue(to, from, mask,
                       [weight](float& target, float value)
                       { target = (1 - weight) * target + weight * value; });
    ForEachMaskedTransform(to, from, mask,
                           [weight](xform& target, const xform& value)
                           {
                               target.t = lerp(target.t, value.t, weight);
                               target.q = quatNlerp(target.q, value.q, weight);
                               target.s = lerp(target.s, value.s, weight);
                           });
}

void BlendHumanPoseAdditive(HumanPose& to, const HumanPose& add, const HumanPoseMask& mask,
                            float weight)
{
    if (!(weight > 0))
        return;
    // The weight has no upper limit here: 0.5 adds half of the difference, 2 adds it twice.
    ForEachMaskedValue(to, add, mask,
                       [weight](float& target, float value) { target += weight * value; });
    ForEachMaskedTransform(to, add, mask,
                           [weight](xform& target, const xform& value)
                           {
                               // The translation has to come first, since it is measured in the
                               // target's axes before the added rotation changes them. The
                               // target's scale is applied to it but stays unchanged.
                               target.t += quatMulVec(target.q, (value.t * target.s) * weight);
                               target.q = normalize(quatMul(target.q, quatWeight(value.q, weight)));
                           });
}
}  // namespace movira
