#pragma once
// The frame's output of an animator from its controller step: every layer's
// clip leaves sampled, given root motion and blended into the layer, the
// layers merged into the animator's values and root motion, and the root
// motion applied to the avatar transform. Runs on the animator's thread;
// constants and clips are only read, and nothing allocates.

#include <cstdint>

#include "Runtime/Animation/Controller/ControllerRecords.h"
#include "Runtime/Animation/Evaluation/PoseValues.h"

namespace movira
{
// What an animator evaluates with, shared by its evaluations.
struct EvaluationConstant
{
    const ValueArrayConstant* m_ValuesConstant = nullptr;  // the output values
    const ValueArray* m_DefaultValues = nullptr;
    const AvatarConstant* m_Avatar = nullptr;
    const ControllerConstant* m_Controller = nullptr;
    const ClipSet* m_ClipSet = nullptr;
    const uint8_t* m_LayerRootMotion = nullptr;       // per layer, null: all set
    const NodeValueSlots* m_SkeletonSlots = nullptr;  // per avatar node
    // The avatar's kind, noted when it was bound: a human (IsHumanAvatar), and
    // a root-motion bone.
    bool m_HumanAvatar = false;
    bool m_RootMotionBone = false;
};

// Slots used by a layer, and whether its one clip wrote the output directly.
struct LayerResult
{
    uint32_t m_SlotCount = 0;
    bool m_WroteOutput = false;
    bool m_MaskFull = false;  // the layer mask has every flag set
};

// Every layer into the output values and motion, after the controller step.
void EvaluateAvatarLayers(const EvaluationConstant& constant, const AvatarInput& input,
                          AvatarOutput& output, AvatarMemory& memory, AvatarWorkspace& workspace,
                          ClipMemorySet& clips);
// Writes layer 0's held values into its blending state when the last
// evaluation left them in the output values; before anything else reads or
// copies the controller memory.
void SettleHeldLayerValues(ControllerMemory& memory, ControllerWorkspace& workspace,
                           const ValueArray& output);
// Moves the avatar transform by the output motion.
void ApplyAvatarRootMotion(const AvatarConstant& avatar, const AvatarInput& input,
                           const AvatarOutput& output, AvatarMemory& memory);
// The root-motion bone chain of the start, stop and sampled values.
void ApplyRootMotionToBoneSets(const EvaluationConstant& constant, const MotionOutput& motion,
                               ValueArray& values, AvatarWorkspace& workspace);
}  // namespace movira
