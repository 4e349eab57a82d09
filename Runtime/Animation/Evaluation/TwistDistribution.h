#pragma once
// Twist moved between a limb segment and the bone below it, the lower bone's
// orientation relative to the pair's parent kept: the share of its own twist
// a segment keeps, and a hand's or foot's twist moved up onto its parent.
// The scratch pose receives rotations relative to the upper bone's parent.

#include <cstdint>

#include "Runtime/Animation/Evaluation/Human.h"

namespace movira
{
// The upper bone keeps share times its twist muscle.
void ShareTwist(const Human& human, SkeletonPose& local, SkeletonPose& scratch, uint32_t upper,
                uint32_t lower, const float& share);
// The forearms, arms, lower legs and upper legs with the human's shares.
void ApplyTwistShares(const Human& human, SkeletonPose& local, SkeletonPose& scratch);
// Up to passes passes, stopping once the lower bone's twist is under the
// tolerance (degrees) or, from the third pass, grows.
void ShiftTwistToParent(const Human& human, SkeletonPose& local, SkeletonPose& scratch,
                        uint32_t upper, uint32_t lower, int32_t passes, float tolerance);
}  // namespace movira
