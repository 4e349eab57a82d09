#pragma once
// Human poses in muscle space: reset, copies, masked copies, relative poses,
// scaling, mirroring and the blends of clips and layers. A HumanPoseMask bit
// selects a part: 0 the root, k + 1 muscle k, 53-56 the goals, 57 and 58 the
// left and right hands' finger values.

#include <cstdint>

#include "Runtime/Animation/Constants/ControllerConstant.h"
#include "Runtime/Animation/Constants/HumanPose.h"

namespace movira
{
enum
{
    kMaskRootBit = 0,
    kMaskFirstMuscleBit = 1,
    kMaskFirstGoalBit = kMaskFirstMuscleBit + kMuscleCount,  // 53
    kMaskLeftHandBit = kMaskFirstGoalBit + kGoalCount,       // 57
    kMaskRightHandBit = kMaskLeftHandBit + 1,                // 58
    kMaskBitCount = kMaskRightHandBit + 1,
};

inline bool MaskBit(const HumanPoseMask& mask, uint32_t bit)
{
    return (((bit < 32 ? mask.word0 : mask.word1) >> (bit % 32)) & 1) != 0;
}
inline void SetMaskBit(HumanPoseMask& mask, uint32_t bit, bool value = true)
{
    uint32_t& word = bit < 32 ? mask.word0 : mask.word1;
    word = value ? word | (1u << (bit % 32)) : word & ~(1u << (bit % 32));
}
// Bits 0 to 58.
HumanPoseMask FullHumanPoseMask();
bool IsFullHumanPoseMask(const HumanPoseMask& mask);
inline bool MaskHasLeftFootGoal(const HumanPoseMask& mask)
{
    return MaskBit(mask, kMaskFirstGoalBit);
}
inline bool MaskHasRightFootGoal(const HumanPoseMask& mask)
{
    return MaskBit(mask, kMaskFirstGoalBit + 1);
}

// Root and goal transforms identity, muscles and finger values 0.
void ResetHumanPose(HumanPose& pose);
void CopyHandPoseDoF(HandPose& to, const HandPose& from);
// Muscles and finger values, and unless kept the root and goal transforms.
void CopyHumanPose(HumanPose& to, const HumanPose& from, bool keepRootAndGoals = false);
// Masked parts copied, the others reset.
void CopyHumanPoseMasked(HumanPose& to, const HumanPose& from, const HumanPoseMask& mask);
// Transforms base * add, values base + add.
void AddHumanPose(HumanPose& to, const HumanPose& base, const HumanPose& add);
// a relative to reference.
void SubtractHumanPose(HumanPose& to, const HumanPose& a, const HumanPose& reference);
void ScaleHumanPose(HumanPose& to, const HumanPose& from, float weight);
// Left and right exchanged across the body's x axis.
void MirrorHumanPose(HumanPose& pose);
// The weighted sum of count poses; a total weight below 1 pulls rotations
// toward identity.
void BlendHumanPoses(HumanPose& to, const HumanPose* poses, const float* weights, uint32_t count);
// Layer blends; nothing happens unless weight > 0.
void BlendHumanPoseOverride(HumanPose& to, const HumanPose& from, const HumanPoseMask& mask,
                            float weight);
void BlendHumanPoseAdditive(HumanPose& to, const HumanPose& add, const HumanPoseMask& mask,
                            float weight);
}  // namespace movira
