#pragma once
// The goals' tests: a goal whose condition the test sets, recorders of the
// goals' events, and a scene whose goal statics start afresh.

#include "Game/Board/Goals/GoalKinds.h"
#include "Game/Board/Goals/LevelGoal.h"
#include "Game/Board/Grid/Tests/BoardScene.h"

namespace BoardTests
{
using namespace Game::Board;
#define TEST_GOAL_MEMBERS(X)                                                                       \
    X(Field, bool, done, kScriptingFieldPublic)                                                    \
    X(Method, IsComplete)

// A goal that is complete while its done flag is set.
class TestGoal : public LevelGoal
{
    TAVIX_MANAGED_CLASS(TestGoal, LevelGoal)

    bool IsComplete() override { return done; }

    TAVIX_MANAGED_MEMBERS(TEST_GOAL_MEMBERS)
};

#define GOAL_CHANGE_RECORDER_MEMBERS(X)                                                            \
    X(Field, int32_t, count, kScriptingFieldPublic)                                                \
    X(Field, LevelGoal*, goal, kScriptingFieldPublic)                                              \
    X(Method, Record)

// Records the raises of LevelGoal::Changed.
class GoalChangeRecorder : public System::Object
{
    TAVIX_MANAGED_CLASS(GoalChangeRecorder, System::Object)

    void Record(LevelGoal* goal_, bool)
    {
        ++count;
        goal = goal_;
    }
    GoalChangedHandler* Handler()
    {
        return GoalChangedHandler::Bind<&GoalChangeRecorder::Record>(this);
    }

    TAVIX_MANAGED_MEMBERS(GOAL_CHANGE_RECORDER_MEMBERS)
};

#define ORDER_RECORDER_MEMBERS(X)                                                                  \
    X(Field, int32_t, tag, kScriptingFieldPublic)                                                  \
    X(Field, System::Collections::Generic::List<int32_t>*, order, kScriptingFieldPublic)           \
    X(Method, Record)

// Appends its tag to a shared list each time it is called.
class OrderRecorder : public System::Object
{
    TAVIX_MANAGED_CLASS(OrderRecorder, System::Object)

    static OrderRecorder* Make(int32_t tag, System::Collections::Generic::List<int32_t>* order);
    void Record() { order->Add(tag); }
    System::Action* Handler() { return System::Action::Bind<&OrderRecorder::Record>(this); }

    TAVIX_MANAGED_MEMBERS(ORDER_RECORDER_MEMBERS)
};

class GoalScene : public BoardScene
{
protected:
    void SetUp() override
    {
        BoardScene::SetUp();
        LevelGoal::Changed = nullptr;
        LevelGoalList::ListChanged = nullptr;
    }

    // A goal of class T on a new game object, optionally under a parent.
    template <class T>
    T* NewGoal(const char* name, TavixEngine::Transform* parent = nullptr)
    {
        GameObject& gameObject = NewGameObject(name);
        if (parent != nullptr)
            Managed(gameObject)->get_transform()->set_parent(parent);
        return Add<T>(gameObject);
    }
    // A goal with its Completed counted.
    template <class T>
    T* NewCountedGoal(const char* name, EventCounter** completed)
    {
        T* goal = NewGoal<T>(name);
        *completed = New<EventCounter>();
        goal->add_Completed((*completed)->Handler());
        return goal;
    }
    // A goal of class T, unblocked and begun, with its Completed counted.
    template <class T>
    T* NewStartedGoal(EventCounter** completed)
    {
        T* goal = NewCountedGoal<T>("Goal", completed);
        goal->SetBlocked(false);
        goal->Begin();
        return goal;
    }
};
}  // namespace BoardTests
