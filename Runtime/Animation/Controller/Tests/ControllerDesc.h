#pragma once
// Fixtures of the controller step tests: controllers described by small
// descriptions and built in an allocator, and an animator's records made and torn
// down in the set-up order, stepped directly.

#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/Animation/Constants/ControllerConstant.h"
#include "Runtime/Animation/Constants/MoviraAllocator.h"
#include "Runtime/Animation/Controller/StateMachine.h"
#include "Runtime/Animation/Controller/Tests/LayerAnimator.h"

namespace movira
{
struct ConditionDesc
{
    uint32_t mode = kConditionIf;
    uint32_t parameter = 0;
    float threshold = 0;
};

struct TransitionDesc
{
    uint32_t destination = 0;
    std::vector<ConditionDesc> conditions;
    float duration = 0;
    bool fixed = false;
    bool hasExitTime = false;
    float exitTime = 0;
    float offset = 0;
    int32_t interruptionSource = 0;
    bool ordered = false;
    bool toSelf = false;
};

struct NodeDesc
{
    uint32_t type = kBlend1d;
    uint32_t parameter = kNoParameter;
    uint32_t parameterY = kNoParameter;
    std::vector<uint32_t> children;
    std::vector<float> thresholds;
    std::vector<Vector2f> positions;
    std::vector<uint32_t> directParameters;
    bool normalized = false;
    uint32_t clip = kNoClip;
    float duration = 1;
    float cycleOffset = 0;
    bool mirror = false;
};

// A leaf node playing clip for duration.
NodeDesc Leaf(uint32_t clip, float duration = 1);
// True when the bool or trigger parameter is set.
ConditionDesc If(uint32_t parameter);
// A fixed-duration transition on a trigger.
TransitionDesc OnTrigger(uint32_t destination, uint32_t trigger, float duration);

struct StateDesc
{
    uint32_t id = 0;  // name, path and full path id
    // Per motion set its tree's nodes; empty: no tree.
    std::vector<std::vector<NodeDesc>> trees;
    std::vector<TransitionDesc> transitions;
    float speed = 1;
    uint32_t speedParameter = 0;
    uint32_t mirrorParameter = 0;
    uint32_t cycleParameter = 0;
    float cycleOffset = 0;
    bool mirror = false;
    bool ikOnFeet = false;
};

struct SelectorDesc
{
    bool entry = true;
    uint32_t id = 0;
    struct Route
    {
        uint32_t destination;
        std::vector<ConditionDesc> conditions;
    };
    std::vector<Route> routes;
};

struct MachineDesc
{
    std::vector<StateDesc> states;
    std::vector<TransitionDesc> anyState;
    std::vector<SelectorDesc> selectors;
    uint32_t defaultState = 0;
    uint32_t motionSets = 1;
};

struct LayerDesc
{
    uint32_t machine = 0;
    uint32_t motionSet = 0;
    float weight = 1;
    bool syncedTiming = false;
};

struct ParameterDesc
{
    uint32_t id = 0;
    uint32_t type = kFloatType;
    float value = 0;  // default; bools and triggers true when not 0
};

struct ControllerDesc
{
    std::vector<ParameterDesc> parameters;
    std::vector<MachineDesc> machines;
    std::vector<LayerDesc> layers;
};

// Leaf bases run over every state and motion set in order; the ClipSet of a
// built controller needs as many entries as it has leaves.
ControllerConstant* BuildController(const ControllerDesc& desc, memory::Allocator& allocator,
                                    uint32_t* leafCount = nullptr);
BlendTreeConstant* BuildBlendTree(const std::vector<NodeDesc>& nodes, memory::Allocator& allocator);

// A state playing one clip.
StateDesc OneClipState(uint32_t id, uint32_t clip, std::vector<TransitionDesc> transitions = {});

// One controller with one motion set: a state per desc, played by one layer.
ControllerDesc SingleMachine(std::vector<ParameterDesc> parameters, MachineDesc machine);

// An animator without avatar playing a controller: its records made in the
// set-up order, clip lengths settable, stepped with the first-evaluation
// flag of an animator.
class AnimatorRecords
{
public:
    AnimatorRecords(const ControllerConstant& controller, uint32_t clipCount,
                    memory::Allocator& allocator);
    ~AnimatorRecords();
    AnimatorRecords(const AnimatorRecords&) = delete;
    AnimatorRecords& operator=(const AnimatorRecords&) = delete;

    // True when the host was lost.
    bool Step(float deltaTime, IBehaviourPlayer* player = nullptr);
    // Sets the trigger, then steps.
    bool Fire(uint32_t trigger, float deltaTime, IBehaviourPlayer* player = nullptr);
    void SetClipLength(uint32_t entry, float seconds);

    StateMachineOutput& Output(uint32_t machine = 0);
    StateMachineMemory& Memory(uint32_t machine = 0);
    ControllerMemory& Controller() { return m_Animator->Controller(); }
    ControllerWorkspace& Workspace() { return m_Animator->Workspace(); }
    GotoStateRequest& Request(uint32_t layer = 0)
    {
        return m_Animator->Input().m_GotoStateRequests[layer];
    }
    AvatarWorkspace& Avatar() { return m_Animator->Avatar(); }
    ClipSet& Clips() { return m_Animator->Clips(); }
    bool Bool(uint32_t parameter) const;
    void SetBool(uint32_t parameter, bool value);
    void SetFloat(uint32_t parameter, float value);

private:
    const ControllerConstant& m_Controller;
    memory::Allocator& m_Allocator;
    ValueArrayConstant* m_BoundValues = nullptr;
    ValueArray* m_Defaults = nullptr;
    std::unique_ptr<LayerAnimator> m_Animator;
    std::vector<ClipMuscleConstant*> m_Clips;
};
}  // namespace movira
