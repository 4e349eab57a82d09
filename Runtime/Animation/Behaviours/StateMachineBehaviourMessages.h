#pragma once
// State machine behaviour messages: scripts attached to a controller's states
// hear a state entered, updated, exited, moved and IK-solved, and nested state
// machines entered and left. The animator hosts them through
// IStateMachineBehaviourSender; a player made from the host for one
// evaluation delivers. Scripts may disable or rebind the animator from inside
// a message, so every delivery checks the host before each behaviour and
// stops once it is gone. Main thread only.

#include <cstdint>

#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/Animation/Controller/AnimatorInfo.h"
#include "Runtime/Animation/Controller/StateMachine.h"
#include "Runtime/Animation/Controller/StateMachineBehaviourDescription.h"
#include "Runtime/ObjectTypes/PPtr.h"

class MonoBehaviour;
class Object;
struct ScriptingArguments;

namespace movira
{
// Implemented by the animator.
class IStateMachineBehaviourSender
{
public:
    // False once the animator no longer holds its evaluation memory.
    virtual bool IsValid() const = 0;
    virtual const dynamic_array<PPtr<MonoBehaviour>>& GetBehaviours() const = 0;
    virtual const StateMachineBehaviourVectorDescription& GetBehaviourDescription() const = 0;
    virtual Object* GetAnimator() const = 0;

protected:
    ~IStateMachineBehaviourSender() = default;
};

// Made on the stack for one evaluation and handed to the controller step.
class StateMachineBehaviourPlayer final : public IBehaviourPlayer
{
public:
    explicit StateMachineBehaviourPlayer(const IStateMachineBehaviourSender& host);

    bool IsBehaviourHostAlive() const override;
    bool SendStateMachineMessage(uint32_t pathID, uint32_t messageID) override;

    const StateMachineBehaviourVectorDescription& GetDescription() const { return m_Description; }
    const dynamic_array<PPtr<MonoBehaviour>>& GetBehaviours() const { return m_Behaviours; }
    Object* GetAnimator() const { return m_Animator; }

private:
    const IStateMachineBehaviourSender& m_Host;
    const dynamic_array<PPtr<MonoBehaviour>>& m_Behaviours;
    const StateMachineBehaviourVectorDescription& m_Description;
    Object* m_Animator;
};

// The range of exactly that key, or null.
const StateRange* FindBehaviourRange(const StateMachineBehaviourVectorDescription& description,
                                     const StateKey& key);
bool IsBehaviourHostAlive(const StateMachineBehaviourPlayer& player);

// Each delivers to the behaviours registered under the key, in order; true
// when at least one method ran without raising.
bool SendBehaviourMessage(const StateMachineBehaviourPlayer& player, const StateKey& key,
                          const ScriptingArguments& arguments, uint32_t messageID);
// Key (the state's full path, layer); arguments animator, state, layer.
bool SendStateMessage(const StateMachineBehaviourPlayer& player, const AnimatorStateInfo& state,
                      int32_t layer, uint32_t messageID);
// Key (path id, layer 0); arguments animator, path id.
bool SendStateMachineMessage(const StateMachineBehaviourPlayer& player, uint32_t pathID,
                             uint32_t messageID);
}  // namespace movira
