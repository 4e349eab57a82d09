/*
 * Exercises CheckControllerConstant, which answers null for a controller it accepts and something
 * else for one it rejects. One test damages a freshly built screen controller in a single way per
 * case and expects a rejection; the other empties parts that may be empty and expects acceptance.
 * The helpers at the top follow the OffsetPtr chain without null checks, so they work only while
 * the arrays on their path are in place.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Runtime/Animation/Constants/ControllerConstant.h"
#include "Runtime/Animation/Constants/Tests/ControllerTestData.h"

using namespace movira;

namespace
{
StateMachineConstant& Machine(ControllerConstant& controller)
{
    return *controller.m_StateMachineArray[0].Get();
}
StateConstant& State(ControllerConstant& controller, uint32_t index)
{
    return *Machine(controller).m_StateConstantArray[index].Get();
}
// The first node of the first tree of state 0, which the child index cases below turn from a clip
// leaf into a parent.
BlendTreeNodeConstant& RootNode(ControllerConstant& controller)
{
    return *State(controller, 0).m_BlendTreeConstantArray[0].Get()->m_NodeArray[0].Get();
}

// The text is printed when a damaged controller is accepted, since all cases run in one test.
struct DamageCase
{
    const char* what;
    std::function<void(ControllerConstant&)> damage;
};
}  // namespace

TEST(CheckControllerConstant, RejectsIndicesTheRuntimeWouldFollowOutOfBounds)
{
    const DamageCase cases[] = {
        {"state machine 5 of one",
         [](ControllerConstant& c) { c.m_LayerArray[0].Get()->m_StateMachineIndex = 5; }},
        {"motion set 1 of one",
         [](ControllerConstant& c) { c.m_LayerArray[0].Get()->m_StateMachineMotionSetIndex = 1; }},
        {"default state 4 of four", [](ControllerConstant& c) { Machine(c).m_DefaultState = 4; }},
        {"destination 7 of four states", [](ControllerConstant& c)
         { State(c, 1).m_TransitionConstantArray[0].Get()->m_DestinationState = 7; }},
        {"selector 0 of none",
         [](ControllerConstant& c) {
             // This is 30000 + 0, so it names selector 0, and the controller has no selectors.
             State(c, 1).m_TransitionConstantArray[0].Get()->m_DestinationState =
                 kSelectorDestination;
         }},
        {"child index past the nodes",
         [](ControllerConstant& c)
         {
             // Clearing the clip and claiming one child makes the node a parent. Its own m_ClipID
             // then doubles as the child index array, which saves separate storage.
             BlendTreeNodeConstant& node = RootNode(c);
             node.m_ClipID = kNoClip;
             node.m_ChildCount = 1;
             node.m_ChildIndices.Set(&node.m_ClipID);  // holds 0xFFFFFFFF
         }},
        {"child before its parent",
         [](ControllerConstant& c)
         {
             BlendTreeNodeConstant& node = RootNode(c);
             // Static because the node keeps pointing at it after the lambda returns, when the
             // check runs. Index 0 makes the root its own child, whereas a child has to come after
             // its parent.
             static uint32_t self = 0;
             node.m_ClipID = kNoClip;
             node.m_ChildCount = 1;
             node.m_ChildIndices.Set(&self);
         }},
        {"thresholds unlike the children",
         [](ControllerConstant& c)
         {
             BlendTreeNodeConstant& node = RootNode(c);
             static uint32_t child = 1;
             node.m_ClipID = kNoClip;
             node.m_ChildCount = 1;
             node.m_ChildIndices.Set(&child);
             // A second node for the child to name.
             BlendTreeConstant& tree = *State(c, 0).m_BlendTreeConstantArray[0].Get();
             static OffsetPtr<BlendTreeNodeConstant> nodes[2];
             nodes[0].Set(&node);
             nodes[1].Set(&node);
             // With two nodes, child index 1 is in range and comes after the root at index 0.
             tree.m_NodeCount = 2;
             tree.m_NodeArray.Set(nodes);
         }},
        {"blend tree index 1 of one",
         [](ControllerConstant& c) { State(c, 2).m_BlendTreeConstantIndexArray[0] = 1; }},
        {"value index past its array",
         [](ControllerConstant& c) { c.m_Values.Get()->m_ValueArray[1].m_Index = 2; }},
        {"float value without floats",
         [](ControllerConstant& c) { c.m_Values.Get()->m_ValueArray[0].m_Type = kFloatType; }},
        {"shared count unlike the motion sets",
         [](ControllerConstant& c) { State(c, 3).m_MotionSetCount = 0; }},
        {"leaf clips past the clip count",
         [](ControllerConstant& c) { State(c, 3).m_LeafInfoArray[0].m_IndexOffset = 4; }},
        {"missing transition",
         [](ControllerConstant& c) { State(c, 0).m_TransitionConstantArray[0].Set(nullptr); }},
        {"missing parameters", [](ControllerConstant& c) { c.m_Values.Set(nullptr); }},
    };
    for (const DamageCase& c : cases)
    {
        // Every case gets its own allocator and controller, so no damage carries over to the next
        // one.
        memory::ChainedAllocator allocator(4096);
        ControllerConstant* controller = BuildScreenController(allocator);
        // Proves that the untouched controller passes, so that the rejection below can only come
        // from the damage.
        ASSERT_EQ(CheckControllerConstant(*controller, kScreenClipCount), nullptr);
        c.damage(*controller);
        EXPECT_NE(CheckControllerConstant(*controller, kScreenClipCount), nullptr) << c.what;
    }
}

TEST(CheckControllerConstant, AcceptsLayersWithoutStateMachineAndEmptyMachines)
{
    memory::ChainedAllocator allocator(4096);
    ControllerConstant* controller = BuildScreenController(allocator);
    controller->m_LayerArray[0].Get()->m_StateMachineIndex = kNoStateMachine;
    // Has to happen before the state array is set to null below, because State reads through that
    // array.
    State(*controller, 0).m_BlendTreeConstantIndexArray[0] = -1;
    // m_DefaultState keeps its built value, and with no states left no index can be in range; the
    // check must accept that for an empty machine.
    Machine(*controller).m_StateConstantCount = 0;
    Machine(*controller).m_StateConstantArray.Set(nullptr);
    Machine(*controller).m_AnyStateTransitionConstantCount = 0;
    EXPECT_EQ(CheckControllerConstant(*controller, kScreenClipCount), nullptr);
    // The leaves of the other states must still fit the clips the caller has.
    EXPECT_NE(CheckControllerConstant(*BuildScreenController(allocator), 3), nullptr);
}
