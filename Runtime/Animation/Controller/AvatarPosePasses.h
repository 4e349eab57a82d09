#pragma once
// The passes that put a humanoid's evaluated pose onto its skeletons: the
// human pose onto the human skeleton with the goals for the limb solver
// (foot goals held steady when asked), then the human skeleton written into
// the avatar's pose with the limbs' twist shared out.

#include <cstdint>

#include "Runtime/Animation/Controller/ControllerRecords.h"

namespace movira
{
// Goal 0 (left) or 1 (right) of the output's second pose: full weights, held
// near the foot's last stable transform when the input stabilises feet, then
// set apart by the feet spacing.
void ComputeFootIKGoal(uint32_t foot, const AvatarConstant& avatar, const AvatarInput& input,
                       AvatarMemory& memory, const AvatarWorkspace& workspace,
                       AvatarOutput& output);
// Nothing without a controller or for an avatar that is not human.
void PrepareHumanSkeletonPose(const AvatarConstant& avatar, const AvatarInput& input,
                              AvatarOutput& output, AvatarMemory& memory,
                              AvatarWorkspace& workspace, const ControllerConstant* controller);
// The IK of the all-layer pose solved on the human skeleton when some goal
// or look-at weight asks for it, the feet transforms taken from its foot
// goals, the knee and elbow positions given as hints when asked, then every
// IK weight cleared. Nothing without a controller or for an avatar that is
// not human.
void ApplyHumanIK(const AvatarConstant& avatar, AvatarOutput& output, AvatarMemory& memory,
                  AvatarWorkspace& workspace, const ControllerConstant* controller, bool hints);
// Nothing for an avatar that is not human.
void WriteHumanSkeletonToAvatarPose(const AvatarConstant& avatar, AvatarOutput& output,
                                    const AvatarMemory& memory, AvatarWorkspace& workspace);
}  // namespace movira
