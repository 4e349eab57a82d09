#pragma once
// The controller step: every state machine of a controller advanced by one
// frame. States advance their normalised time and weight their blend tree
// leaves; transitions are tested in a fixed order, started, advanced and
// completed; go-to requests are honoured; the messages due to state machine
// behaviours are recorded as masks in the outputs. A step allocates nothing
// and writes only its own animator's records.

#include <cstdint>

#include "Runtime/Animation/Controller/ControllerRecords.h"

namespace movira
{
// What a step needs of the behaviour messages while it runs: whether the
// animator still holds its evaluation memory, and the enter and exit
// messages of nested state machines, sent at once. A step without one runs
// in a job and sends nothing.
class IBehaviourPlayer
{
public:
    virtual bool IsBehaviourHostAlive() const = 0;
    // True when a behaviour method ran without raising.
    virtual bool SendStateMachineMessage(uint32_t pathID, uint32_t messageID) = 0;

protected:
    ~IBehaviourPlayer() = default;
};

struct StateMachineInput
{
    float m_DeltaTime = 0;
    ValueArray* m_Values = nullptr;
    const float* m_MotionSetWeights = nullptr;
    GotoStateRequest* m_GotoState = nullptr;  // of the machine's own layer
    uint32_t m_FirstEval = 0;
    IBehaviourPlayer* m_BehaviourPlayer = nullptr;
};

struct TransitionTest
{
    bool m_Pass = false;
    float m_Overshoot = 0;
};

// One controller step. True when a behaviour left the animator without its
// evaluation memory: the caller stops, and the remaining state machines are
// not stepped nor the triggers reset.
bool EvaluateController(const AvatarInput& input, AvatarMemory& memory, AvatarWorkspace& workspace,
                        const ControllerConstant* controller, const ClipSet& clipSet);

void EvaluateStateMachine(const StateMachineConstant& constant, const StateMachineInput& input,
                          StateMachineOutput& output, StateMachineMemory& memory,
                          StateMachineWorkspace& workspace, const ClipSet& clipSet);

// Evaluates a state into output; the state's duration in seconds (+infinity
// at speed 0).
float EvaluateState(const ValueArrayConstant& values, const StateConstant& state,
                    const StateMachineInput& input, StateMachineMemory& memory, StateOutput& output,
                    StateWorkspace& workspace, bool current, const ClipSet& clipSet,
                    bool continueDynamicTransition);

// The state's leaves into its motion set outputs; the blended duration.
float EvaluateStateLeaves(const StateConstant& state, StateOutput& output,
                          StateWorkspace& workspace, const ValueArrayConstant& values,
                          const StateMachineInput& input, const ClipSet& clipSet,
                          float weightScale);

// Exit time and conditions of a transition over the current state's step
// from previousTime to time (normalised).
TransitionTest TestTransition(const TransitionConstant& transition, float previousTime, float time,
                              const ValueArrayConstant& constant, const ValueArray& values);
bool TestCondition(const ConditionConstant& condition, const ValueArrayConstant& constant,
                   const ValueArray& values);
bool TestConditions(const SelectorTransitionConstant& transition,
                    const ValueArrayConstant& constant, const ValueArray& values);
// Flags the trigger parameters that mode-1 conditions test.
void ConsumeTriggers(const OffsetPtr<ConditionConstant>* conditions, uint32_t count,
                     const ValueArrayConstant& constant, bool* triggerFlags);

// Tries the first count transitions of a list in order; 1 when one started.
// test receives the last TestTransition result.
int TryTransitions(const OffsetPtr<TransitionConstant>* transitions, uint32_t count,
                   float previousTime, float time, TransitionTest& test,
                   const StateMachineConstant& constant, const StateMachineInput& input,
                   StateMachineOutput& output, StateMachineMemory& memory,
                   StateMachineWorkspace& workspace, int32_t sourceStateIndex);

// A destination code to a state index through entry and exit selectors; 0
// when none resolves, the host is lost or a selector comes round again.
uint32_t ResolveDestination(const StateMachineConstant& constant, const ValueArrayConstant& values,
                            const ValueArray& parameters, uint32_t destination,
                            const StateMachineInput& input, StateMachineMemory& memory,
                            StateMachineWorkspace& workspace);

// The first state whose full path, path or name id is id, or -1.
int32_t FindStateIndex(const StateMachineConstant& constant, uint32_t id);
const TransitionConstant* GetActiveTransition(const StateMachineConstant& constant,
                                              const StateMachineMemory& memory);
bool BehaviourHostLost(const StateMachineInput& input);
}  // namespace movira
