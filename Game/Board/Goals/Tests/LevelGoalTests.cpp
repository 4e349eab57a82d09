/*
 * Checks the evaluation rules that goals share, using a TestGoal whose condition is a flag, and
 * then how a LevelGoalList gathers goals and settles its own state from theirs. Evaluate raises
 * the static Changed event and, for an unblocked goal whose condition holds, may go on to raise
 * Completed. Goals start out blocked, so most tests call SetBlocked(false) before they expect a
 * completion. A list collects its goals when it is added to its object, which is why children are
 * built before their list. GoalScene clears the static goal events in SetUp, so recorders do not
 * hear raises left over from another test.
 */
#include <gtest/gtest.h>

#include "Game/Board/Goals/Tests/GoalScene.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace BoardTests
{
// The recorders keep the pointer to the list they are given, so those sharing one list write their
// tags into it in the order they are called.
OrderRecorder* OrderRecorder::Make(int32_t tag_,
                                   System::Collections::Generic::List<int32_t>* order_)
{
    auto* recorder = New<OrderRecorder>();
    recorder->tag = tag_;
    recorder->order = order_;
    return recorder;
}

// This list is expanded in the class body, where it declares the fields, and again by the
// registration at the end of the file.
#define REEVALUATOR_MEMBERS(X)                                                                     \
    X(Field, LevelGoal*, goal, kScriptingFieldPublic)                                              \
    X(Field, int32_t, count, kScriptingFieldPublic)                                                \
    X(Method, Reevaluate)

// Counts its goal's Completed and, the first time, evaluates the goal again,
// as a score added by the resolve that the completion starts does.
class Reevaluator : public System::Object
{
    TAVIX_MANAGED_CLASS(Reevaluator, System::Object)

    void Reevaluate()
    {
        // The count goes up before the nested Evaluate, so a second Completed would end the
        // recursion with a count of 2 and fail the test instead of looping.
        if (++count == 1)
            goal->Evaluate();
    }

    TAVIX_MANAGED_MEMBERS(REEVALUATOR_MEMBERS)
};

namespace
{
using LevelGoalTest = GoalScene;

TEST_F(LevelGoalTest, ABlockedGoalCompletesOnTheFirstEvaluationAfterUnblocking)
{
    auto* changes = New<GoalChangeRecorder>();
    LevelGoal::add_Changed(changes->Handler());
    EventCounter* completed = nullptr;
    auto* goal = NewCountedGoal<TestGoal>("Goal", &completed);
    goal->done = true;
    EXPECT_TRUE(goal->get_IsBlocked());
    // The condition already holds, but a blocked goal does not complete; the evaluation still
    // raises Changed.
    goal->Evaluate();
    EXPECT_EQ(completed->count, 0);
    EXPECT_FALSE(goal->get_IsCompleted());

    goal->SetBlocked(false);
    goal->Evaluate();
    EXPECT_EQ(completed->count, 1);
    EXPECT_TRUE(goal->get_IsCompleted());
    EXPECT_TRUE(goal->get_IsBlocked());  // it stops counting
    goal->Evaluate();
    EXPECT_EQ(completed->count, 1);
    // The three raises match the three Evaluate calls, so neither SetBlocked nor the completion
    // itself adds one.
    EXPECT_EQ(changes->count, 3);  // every evaluation, blocked and completed ones too
    EXPECT_EQ(changes->goal, goal);
}

TEST_F(LevelGoalTest, AGoalEvaluatedAgainWhileItCompletesCompletesOnce)
{
    auto* goal = NewGoal<TestGoal>("Goal");
    auto* again = New<Reevaluator>();
    again->goal = goal;
    // The handler runs while the outer Evaluate is still raising Completed, which makes its own
    // Evaluate a nested one.
    goal->add_Completed(System::Action::Bind<&Reevaluator::Reevaluate>(again));
    goal->done = true;
    goal->SetBlocked(false);
    goal->Evaluate();
    EXPECT_EQ(again->count, 1);
    EXPECT_TRUE(goal->get_IsCompleted());
    EXPECT_TRUE(goal->get_IsBlocked());
}

TEST_F(LevelGoalTest, GoalsInAListAndOptionalGoalsNeverCompleteByThemselves)
{
    struct Case
    {
        const char* name;
        bool partOfList;
        bool optional;
    } cases[] = {{"in a list", true, false}, {"optional", false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EventCounter* completed = nullptr;
        auto* goal = NewCountedGoal<TestGoal>("Goal", &completed);
        // The condition holds and the block is lifted below, so just the flag of the case can hold
        // the completion back.
        goal->done = true;
        goal->IsPartOfList = c.partOfList;
        goal->IsOptional = c.optional;
        goal->SetBlocked(false);
        goal->Evaluate();
        EXPECT_EQ(completed->count, 0);
        goal->ForceComplete();  // forced, whatever the goal is
        EXPECT_EQ(completed->count, 1);
    }
}

TEST_F(LevelGoalTest, WhileEnabledAGoalHearsTheCellsTileEventsOneAndThree)
{
    // Adding the goal is enough to subscribe it. The null checks below rely on no other listener
    // being attached to these static events.
    auto* goal = NewGoal<TestGoal>("Goal");
    EXPECT_NE(BoardCell::TileEvent1, nullptr);
    EXPECT_NE(BoardCell::TileEvent3, nullptr);
    EXPECT_EQ(BoardCell::TileEvent2, nullptr);
    // Removing the last handler turns the event back into null, so this shows that the goal has
    // unsubscribed.
    goal->set_enabled(false);
    EXPECT_EQ(BoardCell::TileEvent1, nullptr);
    EXPECT_EQ(BoardCell::TileEvent3, nullptr);
}

class LevelGoalListTest : public GoalScene
{
protected:
    // A list whose child goals are complete as told, collected when it is added.
    LevelGoalList* NewList(std::initializer_list<bool> done, EventCounter** completed)
    {
        GameObject& listObject = NewGameObject("List");
        // The children must be in place before the list is added below, since that is when it
        // collects them.
        for (bool isDone : done)
            NewGoal<TestGoal>("Child", Managed(listObject)->get_transform())->done = isDone;
        auto* list = Add<LevelGoalList>(listObject);
        *completed = New<EventCounter>();
        list->add_Completed((*completed)->Handler());
        return list;
    }
    // The cast is unchecked: use it only where the item at that index is a TestGoal, not for a
    // nested list.
    static TestGoal* Child(LevelGoalList* list, int32_t index)
    {
        return static_cast<TestGoal*>(list->get_Goals()->get_Item(index));
    }
};

TEST_F(LevelGoalListTest, AnEmptyListCompletesWhenEvaluatedUnblocked)
{
    EventCounter* completed = nullptr;
    LevelGoalList* list = NewList({}, &completed);
    list->Evaluate();
    EXPECT_EQ(completed->count, 0);
    list->SetBlocked(false);
    list->Evaluate();
    EXPECT_EQ(completed->count, 1);
    // An empty list has no unfinished goal and therefore completes, yet its progress reads 0, not
    // 1.
    EXPECT_EQ(list->Progress(), 0.0f);
    EXPECT_EQ(list->RemainingCount(), 0);
}

TEST_F(LevelGoalListTest, TheListCollectsItsChildGoalsAndCountsWholeGoals)
{
    EventCounter* completed = nullptr;
    LevelGoalList* list = NewList({true, false, true}, &completed);
    ASSERT_EQ(list->get_Goals()->get_Count(), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(Child(list, i)->IsPartOfList);
    // Two of the three goals are done, so one remains, and progress stays at 0 until that one is
    // done too.
    EXPECT_EQ(list->RemainingCount(), 1);
    EXPECT_EQ(list->Progress(), 0.0f);
    EXPECT_FALSE(list->IsComplete());

    // Unblocking the list passes on to its children.
    list->SetBlocked(false);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_FALSE(Child(list, i)->get_IsBlocked());
    Child(list, 1)->done = true;
    Child(list, 1)->Evaluate();  // the list hears the change and completes
    EXPECT_EQ(completed->count, 1);
    EXPECT_EQ(list->RemainingCount(), 0);
    EXPECT_EQ(list->Progress(), 1.0f);
    // The child's condition holds, but as part of a list it does not complete by itself. The list
    // goes by the condition, not by the child's completed state.
    EXPECT_EQ(Child(list, 1)->get_IsCompleted(), false);
}

TEST_F(LevelGoalListTest, OptionalGoalsCountAsDoneAndMissingOnesDoNot)
{
    EventCounter* completed = nullptr;
    LevelGoalList* list = NewList({false}, &completed);
    // The child's done flag is still false; being optional is what lets the list count it as done.
    Child(list, 0)->IsOptional = true;
    EXPECT_TRUE(list->IsComplete());
    // The null entry counts as an unfinished goal, and it alone makes up the remaining 1.
    list->get_Goals()->Add(nullptr);
    EXPECT_FALSE(list->IsComplete());
    EXPECT_EQ(list->RemainingCount(), 1);
    list->set_Goals(nullptr);
    EXPECT_EQ(list->RemainingCount(), 0);  // made empty on reading
}

TEST_F(LevelGoalListTest, ForceCompleteCompletesEachChildBeforeTheList)
{
    EventCounter* completed = nullptr;
    LevelGoalList* list = NewList({false, false}, &completed);
    auto* order = New<System::Collections::Generic::List<int32_t>>();
    Child(list, 0)->add_Completed(OrderRecorder::Make(1, order)->Handler());
    Child(list, 1)->add_Completed(OrderRecorder::Make(2, order)->Handler());
    list->add_Completed(OrderRecorder::Make(3, order)->Handler());
    // No child is done and nothing has been unblocked, so forcing passes over both the conditions
    // and the blocks.
    list->ForceComplete();
    ASSERT_EQ(order->get_Count(), 3);
    // The children carry tags 1 and 2 and the list carries 3, so the expected order is 1, 2, 3.
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(order->get_Item(i), i + 1);
    EXPECT_TRUE(list->get_IsCompleted());
}

TEST_F(LevelGoalListTest, NestedListsSettleAfterOneRoundOfEvaluation)
{
    GameObject& outerObject = NewGameObject("Outer");
    GameObject& innerObject = NewGameObject("Inner");
    Managed(innerObject)->get_transform()->set_parent(Managed(outerObject)->get_transform());
    NewGoal<TestGoal>("Goal", Managed(innerObject)->get_transform())->done = true;
    // The inner list is added after its goal and before the outer list, so that each finds
    // everything below it when it collects.
    auto* inner = Add<LevelGoalList>(innerObject);
    auto* outer = Add<LevelGoalList>(outerObject);
    auto* changes = New<GoalChangeRecorder>();
    LevelGoal::add_Changed(changes->Handler());
    auto* completed = New<EventCounter>();
    outer->add_Completed(completed->Handler());

    EXPECT_EQ(inner->get_Goals()->get_Count(), 1);
    // Collection reaches through the whole subtree, so the inner goal belongs to both lists.
    EXPECT_EQ(outer->get_Goals()->get_Count(), 2);  // the inner list and its goal
    outer->SetBlocked(false);
    outer->Evaluate();
    // The goal itself is not evaluated, and the two lists do not keep answering each other's
    // Changed.
    EXPECT_EQ(changes->count, 2);  // one evaluation of each list
    EXPECT_EQ(completed->count, 1);
    // The inner list is itself part of a list, so it does not complete by itself although its goal
    // is done.
    EXPECT_FALSE(inner->get_IsCompleted());
}
}  // namespace
}  // namespace BoardTests

// Each registration names the same member macro that its class body expands, so a member added to
// the macro reaches both.
TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::TestGoal, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "TestGoal", TEST_GOAL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::GoalChangeRecorder, "Game.Board.Tests",
                                 "Game.Puzzle.Tests", "GoalChangeRecorder",
                                 GOAL_CHANGE_RECORDER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::Reevaluator, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "Reevaluator", REEVALUATOR_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::OrderRecorder, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "OrderRecorder", ORDER_RECORDER_MEMBERS);
