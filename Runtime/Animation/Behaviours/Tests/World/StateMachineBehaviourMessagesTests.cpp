// State machine behaviours hearing what the controller step records, with
// scripts that record, throw, or take the animator away.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Animation/Behaviours/StateMachineBehaviourMessages.h"
#include "Runtime/Animation/Controller/Tests/ControllerDesc.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectTypes/ClassIDs.h"
#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/Scripting/Tests/ScriptWorldTestClasses.h"
#include "Runtime/Testing/LogCapture.h"

namespace BehaviourMessages
{
using TavixEngine::Animator;
using TavixEngine::AnimatorStateInfo;

// Scripts are made through the runtime and have no link to the test, so they report through this
// list and through s_HostValid, which TestSender::IsValid returns. SetUp resets both.
std::vector<std::string> s_Heard;
bool s_HostValid = true;

void Heard(const char* who, const char* what, int32_t value)
{
    s_Heard.push_back(std::string(who) + " " + what + " " + std::to_string(value));
}

// The list names no move or IK method, and the kStateIK check further down relies on that.
#define BEHAVIOUR_MESSAGES_LISTENER_MEMBERS(X)                                                     \
    X(Methods, OnStateEnter, OnStateExit, OnStateUpdate, OnStateMachineEnter, OnStateMachineExit)

class Listener : public TavixEngine::StateMachineBehaviour
{
    TAVIX_MANAGED_CLASS(Listener, TavixEngine::StateMachineBehaviour)
    void OnStateEnter(Animator*, AnimatorStateInfo state, int32_t layer) override
    {
        // The sum tells the layers apart: state 700 is heard as 700 on layer 0 and as 701 on layer
        // 1.
        Heard("listener", "enter", state.nameHash + layer);
    }
    void OnStateExit(Animator*, AnimatorStateInfo state, int32_t) override
    {
        Heard("listener", "exit", state.nameHash);
    }
    void OnStateUpdate(Animator*, AnimatorStateInfo, int32_t layer) override
    {
        Heard("listener", "update", layer);
    }
    void OnStateMachineEnter(Animator*, int32_t path) override
    {
        Heard("listener", "machine enter", path);
    }
    void OnStateMachineExit(Animator*, int32_t path) override
    {
        Heard("listener", "machine exit", path);
    }

    TAVIX_MANAGED_MEMBERS(BEHAVIOUR_MESSAGES_LISTENER_MEMBERS)
};

#define BEHAVIOUR_MESSAGES_DISABLER_MEMBERS(X) X(Methods, OnStateEnter, OnStateMachineEnter)

// Ends the host's validity from inside a message. It returns normally, so its own delivery still
// counts as completed while the behaviours after it are not reached.
class Disabler : public TavixEngine::StateMachineBehaviour
{
    TAVIX_MANAGED_CLASS(Disabler, TavixEngine::StateMachineBehaviour)
    void OnStateEnter(Animator*, AnimatorStateInfo, int32_t) override
    {
        Heard("disabler", "enter", 0);
        s_HostValid = false;
    }
    void OnStateMachineEnter(Animator*, int32_t path) override
    {
        Heard("disabler", "machine enter", path);
        s_HostValid = false;
    }

    TAVIX_MANAGED_MEMBERS(BEHAVIOUR_MESSAGES_DISABLER_MEMBERS)
};

#define BEHAVIOUR_MESSAGES_THROWER_MEMBERS(X) X(Method, OnStateEnter)

class Thrower : public TavixEngine::StateMachineBehaviour
{
    TAVIX_MANAGED_CLASS(Thrower, TavixEngine::StateMachineBehaviour)
    void OnStateEnter(Animator*, AnimatorStateInfo, int32_t) override
    {
        // Recorded before the throw, so the list shows that the method ran.
        Heard("thrower", "enter", 0);
        Throw(New<System::ArgumentException>(System::String::New("thrown by behaviour")));
    }

    TAVIX_MANAGED_MEMBERS(BEHAVIOUR_MESSAGES_THROWER_MEMBERS)
};
}  // namespace BehaviourMessages

// The third string, such as SmbListener, is the name the tests pass to Attach. Registration stands
// at global scope, outside the classes' namespace.
TAVIX_MANAGED_CLASS_REGISTRATION(BehaviourMessages::Listener, "Assembly-Game", "Game",
                                 "SmbListener", BEHAVIOUR_MESSAGES_LISTENER_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(BehaviourMessages::Disabler, "Assembly-Game", "Game",
                                 "SmbDisabler", BEHAVIOUR_MESSAGES_DISABLER_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(BehaviourMessages::Thrower, "Assembly-Game", "Game", "SmbThrower",
                                 BEHAVIOUR_MESSAGES_THROWER_MEMBERS);

namespace
{
using namespace movira;
using BehaviourMessages::s_Heard;
using Lines = std::vector<std::string>;

constexpr uint32_t kShown = 700, kMachine = 900;

// The animator's side: its behaviours and which state on which layer they
// hear.
class TestSender : public IStateMachineBehaviourSender
{
public:
    // The sender owns the behaviours that Attach creates. Players hold references into it, so
    // tests declare the sender first and it is destroyed last.
    ~TestSender()
    {
        for (PPtr<MonoBehaviour>& behaviour : m_Behaviours)
            DestroyObjectImmediate(behaviour);
    }
    bool IsValid() const override { return BehaviourMessages::s_HostValid; }
    const dynamic_array<PPtr<MonoBehaviour>>& GetBehaviours() const override
    {
        return m_Behaviours;
    }
    const StateMachineBehaviourVectorDescription& GetBehaviourDescription() const override
    {
        return m_Description;
    }
    // Scripts therefore get a null animator argument, and the warning for an unknown message is
    // logged with instance id 0.
    Object* GetAnimator() const override { return nullptr; }

    // Behaviours of the classes, heard under (state, layer); keys in order.
    void Attach(uint32_t state, int32_t layer, std::vector<const char*> classes)
    {
        // Taken before the loop, so the start is the place of the first new index: with one index
        // present and two classes the range is {1, 2}.
        StateRange range{uint32_t(m_Description.m_StateMachineBehaviourIndices.size()),
                         uint32_t(classes.size())};
        for (const char* name : classes)
        {
            auto* behaviour = static_cast<MonoBehaviour*>(CreateObjectFromClassID(
                ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
            behaviour->SetScriptFromClass(TestWorld::GameClass(name));
            behaviour->SetupNewObject();
            // The index is pushed before the behaviour, while the list's size is still the
            // position the behaviour will get.
            m_Description.m_StateMachineBehaviourIndices.push_back(uint32_t(m_Behaviours.size()));
            m_Behaviours.push_back(PPtr<MonoBehaviour>(behaviour));
        }
        // Ranges are appended without sorting, so calls must come in ascending (state, layer)
        // order, or the binary search in FindBehaviourRange can miss keys.
        m_Description.m_StateMachineBehaviourRanges.push_back({{state, layer}, range});
    }
    // Counts across all Attach calls, in the order of attachment.
    MonoBehaviour& Behaviour(size_t i) { return *m_Behaviours[i]; }

private:
    dynamic_array<PPtr<MonoBehaviour>> m_Behaviours;
    StateMachineBehaviourVectorDescription m_Description;
};

class BehaviourMessagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Heard.clear();
        BehaviourMessages::s_HostValid = true;
    }
    static AnimatorStateInfo State(uint32_t id)
    {
        AnimatorStateInfo state;
        // The full path hash forms the key for the lookup and the name hash is what Listener
        // records, so both carry the id.
        state.m_NameHash = state.m_FullPathHash = int32_t(id);
        return state;
    }
};

TEST_F(BehaviourMessagesTest, RangesAreFoundOnlyForTheirExactKey)
{
    StateMachineBehaviourVectorDescription description;
    // The ranges must be listed in ascending order. 0x80000000 is last because ids compare
    // unsigned; as a signed number it would be negative and come first.
    const StateKeyRange ranges[] = {
        {{5, 0}, {0, 1}}, {{5, 1}, {1, 2}}, {{9, 0}, {3, 1}}, {{0x80000000u, 0}, {4, 1}}};
    for (const auto& range : ranges)
        description.m_StateMachineBehaviourRanges.push_back(range);
    // The misses cover a key before the first, (1, 0), one between two states, (7, 0), and a
    // missing layer, (5, 2), which the search places at (9, 0) and then has to reject.
    const struct
    {
        StateKey key;
        int32_t start;  // -1: none
    } cases[] = {{{5, 0}, 0},  {{5, 1}, 1},           {{5, 2}, -1}, {{9, 0}, 3},
                 {{7, 0}, -1}, {{0x80000000u, 0}, 4}, {{1, 0}, -1}};
    for (const auto& c : cases)
    {
        const StateRange* range = FindBehaviourRange(description, c.key);
        EXPECT_EQ(range != nullptr ? int32_t(range->m_StartIndex) : -1, c.start)
            << c.key.m_StateID << " layer " << c.key.m_LayerIndex;
    }
}

TEST_F(BehaviourMessagesTest, StateMessagesReachTheirLayerOnlyAndSkipWhatCannotHear)
{
    TestSender host;
    host.Attach(kShown, 0, {"SmbListener"});
    host.Attach(kShown, 1, {"SmbListener", "SmbDisabler"});
    // Behaviour 2 is the disabler on layer 1. Were it called, it would add a line and turn the
    // host invalid, and the later deliveries would stop.
    host.Behaviour(2).SetEnabled(false);
    StateMachineBehaviourPlayer player(host);

    EXPECT_TRUE(SendStateMessage(player, State(kShown), 0, kStateEnter));
    EXPECT_EQ(s_Heard, (Lines{"listener enter 700"}));
    s_Heard.clear();
    EXPECT_TRUE(SendStateMessage(player, State(kShown), 1, kStateEnter));
    EXPECT_EQ(s_Heard, (Lines{"listener enter 701"}));  // the disabled one is skipped
    // Nothing is registered on layer 2, so the lookup itself fails.
    EXPECT_FALSE(SendStateMessage(player, State(kShown), 2, kStateEnter));
    // No method for the message: nothing ran, nothing completed.
    EXPECT_FALSE(SendStateMessage(player, State(kShown), 1, kStateIK));

    // Ids 2 and 4 are exit and update.
    s_Heard.clear();
    SendStateMessage(player, State(kShown), 0, kStateExit);
    SendStateMessage(player, State(kShown), 0, kStateUpdate);
    EXPECT_EQ(s_Heard, (Lines{"listener exit 700", "listener update 0"}));

    // Layer 0 has a single behaviour, hence a single warning.
    TestLog::ExpectWarning("Unknow Message ID: 3");
    EXPECT_FALSE(SendStateMessage(player, State(kShown), 0, 3));
}

TEST_F(BehaviourMessagesTest, DisablingTheAnimatorSilencesTheRest)
{
    TestSender host;
    host.Attach(kShown, 0, {"SmbDisabler", "SmbListener"});
    StateMachineBehaviourPlayer player(host);
    // True comes from the disabler, which finished without raising; the host check before the
    // second behaviour then ends the loop.
    EXPECT_TRUE(SendStateMessage(player, State(kShown), 0, kStateEnter));
    EXPECT_EQ(s_Heard, (Lines{"disabler enter 0"}));
}

TEST_F(BehaviourMessagesTest, ThrowingBehaviourIsLoggedAndTheNextStillHears)
{
    TestSender host;
    host.Attach(kShown, 0, {"SmbThrower"});
    StateMachineBehaviourPlayer player(host);
    TestLog::ExpectError("ArgumentException: thrown by behaviour");
    // The only behaviour raised, so nothing completed; with a second one that succeeds, the same
    // message returns true below.
    EXPECT_FALSE(SendStateMessage(player, State(kShown), 0, kStateEnter));

    TestSender both;
    both.Attach(kShown, 0, {"SmbThrower", "SmbListener"});
    StateMachineBehaviourPlayer second(both);
    s_Heard.clear();
    TestLog::ExpectError("ArgumentException: thrown by behaviour");
    EXPECT_TRUE(SendStateMessage(second, State(kShown), 0, kStateEnter));
    EXPECT_EQ(s_Heard, (Lines{"thrower enter 0", "listener enter 700"}));
}

// A -> (entry of machine 900) -> B; the machine's behaviours sit on layer 0.
ControllerDesc NestedMachine()
{
    MachineDesc machine;
    // The trigger, parameter 11, sends state index 0 to the machine's only selector, the entry of
    // kMachine, whose transition leads to state index 1.
    machine.states = {OneClipState(1, 0, {OnTrigger(kSelectorDestination, 11, 0)}),
                      OneClipState(2, 1)};
    machine.selectors = {{true, kMachine, {{1, {}}}}};
    ControllerDesc desc;
    desc.parameters = {{11, kTriggerType}};
    desc.machines = {machine};
    // Layer 0 has no machine here, so the enter message is addressed to layer 0 although layer 1
    // plays the machine.
    desc.layers = {{kNoStateMachine}, {0}};  // played by layer 1
    return desc;
}

TEST_F(BehaviourMessagesTest, NestedMachineEnterIsSentDuringTheStepOnLayerZeroWithAPlayer)
{
    memory::ChainedAllocator data(64 * 1024);
    memory::MoviraAllocator heap(kMemAnimation);
    uint32_t clips = 0;
    ControllerConstant* controller = BuildController(NestedMachine(), data, &clips);
    TestSender host;
    host.Attach(kMachine, 0, {"SmbListener"});
    // If both registrations heard the message the line would appear twice; the single line below
    // shows that only one did.
    host.Attach(kMachine, 1, {"SmbListener"});

    // In a job, without a player: nothing is sent.
    AnimatorRecords quiet(*controller, clips, heap);
    quiet.Step(0.1f);
    quiet.Fire(11, 0.1f);
    // The transition itself goes through without a player; only the messages are left out.
    EXPECT_EQ(quiet.Memory().m_CurrentStateIndex, 1);
    EXPECT_EQ(s_Heard, Lines{});

    AnimatorRecords animator(*controller, clips, heap);
    StateMachineBehaviourPlayer player(host);
    animator.Step(0.1f, &player);
    animator.Fire(11, 0.1f, &player);
    EXPECT_EQ(animator.Memory().m_CurrentStateIndex, 1);
    EXPECT_EQ(s_Heard, (Lines{"listener machine enter 900"}));
}

TEST_F(BehaviourMessagesTest, BehaviourTakingTheAnimatorAwayStopsTheStep)
{
    memory::ChainedAllocator data(64 * 1024);
    memory::MoviraAllocator heap(kMemAnimation);
    uint32_t clips = 0;
    ControllerDesc desc = NestedMachine();
    desc.layers = {{0}};
    ControllerConstant* controller = BuildController(desc, data, &clips);
    TestSender host;
    host.Attach(kMachine, 0, {"SmbDisabler", "SmbListener"});
    AnimatorRecords animator(*controller, clips, heap);
    StateMachineBehaviourPlayer player(host);
    animator.Step(0.1f, &player);
    // The disabler's message arrives in the middle of the transition and makes the host invalid;
    // the step then returns before its later work, which leaves trigger 11 set.
    EXPECT_TRUE(animator.Fire(11, 0.1f, &player));
    EXPECT_EQ(s_Heard, (Lines{"disabler machine enter 900"}));
    EXPECT_TRUE(animator.Bool(11));  // the step ended before triggers were reset
}
}  // namespace
