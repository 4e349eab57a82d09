/*
 * Owns the runtime records needed to play one controller and steps them without a host engine. The
 * constructor makes what depends on the avatar and the clip count; Start makes the rest once the
 * caller has filled the clip entries. Each step then runs the state machines and, if wanted, the
 * layer evaluation that reads their results.
 */
#include "Runtime/Animation/Controller/Tests/LayerAnimator.h"

namespace movira
{
LayerAnimator::LayerAnimator(const ControllerConstant& controller, const ValueArrayConstant& values,
                             const ValueArray& defaults, uint32_t clipCount,
                             memory::Allocator& allocator, const AvatarConstant* avatar)
    : m_Controller(controller), m_Values(values), m_Allocator(allocator)
{
    if (avatar == nullptr)
        m_OwnAvatar = CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1,
                                           math::xform(), allocator);
    // m_OwnAvatar stays null when the caller supplies an avatar, so the destructor never destroys
    // one that belongs to the caller.
    m_Avatar = avatar != nullptr ? avatar : m_OwnAvatar;
    m_Memory = CreateAvatarMemory(*m_Avatar, allocator);
    m_Input = CreateAvatarInput(*m_Avatar, allocator);
    m_Workspace = CreateAvatarWorkspace(*m_Avatar, allocator);
    m_Output = CreateAvatarOutput(*m_Avatar, true, allocator);
    m_ClipSet = CreateClipSet(controller, clipCount, allocator);
    m_Constant.m_ValuesConstant = &values;
    m_Constant.m_DefaultValues = &defaults;
    m_Constant.m_Avatar = m_Avatar;
    m_Constant.m_Controller = &controller;
    m_Constant.m_ClipSet = m_ClipSet;
}

// Call it once, before any step. A second call would replace the pointers to the first set of
// records without freeing them.
void LayerAnimator::Start(bool rootMotion)
{
    m_ClipSet->m_HasRootMotion = rootMotion;
    m_Memory->m_ControllerMemory.Set(
        CreateControllerMemory(m_Controller, *m_Avatar, m_Values, rootMotion, m_Allocator));
    m_Workspace->m_ControllerWorkspace = CreateControllerWorkspace(
        m_Controller, *m_Avatar, *m_ClipSet, m_Values, rootMotion, m_Allocator);
    m_Output->m_DynamicValues = CreateValueArray(m_Values, m_Allocator);
    // Motion() may be used only after a start with root motion, since the record is made just in
    // that case.
    if (rootMotion)
        m_Output->m_MotionOutput = m_Allocator.Construct<MotionOutput>();
    m_Input->m_GotoStateRequests =
        m_Allocator.ConstructArray<GotoStateRequest>(m_Controller.m_LayerCount);
    m_ClipMemories = CreateClipMemorySet(*m_ClipSet, false, m_Allocator);
}

// Controller workspace and memory are reached through the avatar's records, so they are destroyed
// before their holders. The clip memories go before the clip set they were made from.
LayerAnimator::~LayerAnimator()
{
    DestroyClipMemorySet(m_ClipMemories, m_Allocator);
    DestroyControllerWorkspace(m_Workspace->m_ControllerWorkspace, m_Allocator);
    DestroyAvatarOutput(m_Output, m_Allocator);
    DestroyAvatarInput(m_Input, m_Allocator);
    DestroyControllerMemory(m_Memory->m_ControllerMemory.Get(), m_Allocator);
    FreeIfNotNull(m_Memory, m_Allocator);
    DestroyAvatarWorkspace(m_Workspace, m_Allocator);
    DestroyAvatarConstant(m_OwnAvatar, m_Allocator);
    DestroyClipSet(m_ClipSet, m_Allocator);
}

bool LayerAnimator::StepController(float deltaTime, IBehaviourPlayer* player)
{
    // Not a plain flag: the first step writes 1 and all later ones 2.
    Controller().m_FirstEval = m_Steps++ == 0 ? 1 : 2;
    m_Input->m_DeltaTime = deltaTime;
    m_Input->m_BehaviourPlayer = player;
    return EvaluateController(*m_Input, *m_Memory, *m_Workspace, &m_Controller, *m_ClipSet);
}

void LayerAnimator::Step(float deltaTime)
{
    // Has to run first, because it leaves the clip records and state machine outputs in the
    // workspace for the layers to use.
    StepController(deltaTime);
    m_Constant.m_HumanAvatar = IsHumanAvatar(*m_Avatar);
    m_Constant.m_RootMotionBone = m_Avatar->m_RootMotionBoneIndex != -1;
    EvaluateAvatarLayers(m_Constant, *m_Input, *m_Output, *m_Memory, *m_Workspace, *m_ClipMemories);
}
}  // namespace movira
