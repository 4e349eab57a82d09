#pragma once
// An animator without avatar that plays a controller into bound values: its
// records made in the set-up order, the controller step and the layer
// evaluation run per step. Fill the ClipSet's entries (clips, and bindings
// from the same allocator) between construction and Start.

#include <cstdint>

#include "Runtime/Animation/Controller/LayerEvaluation.h"
#include "Runtime/Animation/Controller/StateMachine.h"

namespace movira
{
class LayerAnimator
{
public:
    // Without an avatar the animator makes an empty one.
    LayerAnimator(const ControllerConstant& controller, const ValueArrayConstant& values,
                  const ValueArray& defaults, uint32_t clipCount, memory::Allocator& allocator,
                  const AvatarConstant* avatar = nullptr);
    ~LayerAnimator();
    LayerAnimator(const LayerAnimator&) = delete;
    LayerAnimator& operator=(const LayerAnimator&) = delete;

    ClipSet& Clips() { return *m_ClipSet; }
    void Start(bool rootMotion);
    // The controller step alone; true when the host was lost.
    bool StepController(float deltaTime, IBehaviourPlayer* player = nullptr);
    // The controller step and the layers.
    void Step(float deltaTime);

    ValueArray& Values() { return *m_Output->m_DynamicValues; }
    const MotionOutput& Motion() const { return *m_Output->m_MotionOutput; }
    AvatarInput& Input() { return *m_Input; }
    AvatarWorkspace& Avatar() { return *m_Workspace; }
    AvatarMemory& Memory() { return *m_Memory; }
    AvatarOutput& Output() { return *m_Output; }
    ControllerMemory& Controller() { return *m_Memory->m_ControllerMemory.Get(); }
    ControllerWorkspace& Workspace() { return *m_Workspace->m_ControllerWorkspace; }

private:
    const ControllerConstant& m_Controller;
    const ValueArrayConstant& m_Values;
    memory::Allocator& m_Allocator;
    AvatarConstant* m_OwnAvatar = nullptr;
    const AvatarConstant* m_Avatar = nullptr;
    AvatarMemory* m_Memory = nullptr;
    AvatarInput* m_Input = nullptr;
    AvatarWorkspace* m_Workspace = nullptr;
    AvatarOutput* m_Output = nullptr;
    ClipSet* m_ClipSet = nullptr;
    ClipMemorySet* m_ClipMemories = nullptr;
    EvaluationConstant m_Constant;
    uint32_t m_Steps = 0;
};
}  // namespace movira
