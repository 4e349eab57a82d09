/*
 * Checks the base behaviour of LevelLimit: the reached flag and its event, the change notification
 * with its routines, and copying from another limit. CountingRoutine and RoutineMaker stand in for
 * a subscriber's animation, so a test can tell a routine that was merely made from one that was
 * started. The fixture puts a new limit into the board scene for each test and clears the static
 * Changed event, which would otherwise carry handlers from one test to the next.
 */
#include <gtest/gtest.h>

#include "Game/Board/Goals/LevelLimit.h"
#include "Game/Board/Grid/Tests/BoardScene.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace BoardTests
{
using namespace Game::Board;

namespace
{
#define COUNTING_ROUTINE_MEMBERS(X)                                                                \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, int32_t, steps, kScriptingFieldPublic)                                                \
    X(Methods, MoveNext, get_Current, Reset)

// A routine that counts its steps.
class CountingRoutine : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(CountingRoutine, System::Object)

    bool MoveNext() override
    {
        // Returning false ends the routine at its first step, so steps tells 0 for never started
        // and 1 for started.
        ++steps;
        return false;
    }
    System::Object* get_Current() override { return nullptr; }
    void Reset() override {}

    TAVIX_MANAGED_MEMBERS(COUNTING_ROUTINE_MEMBERS)
};

#define ROUTINE_MAKER_MEMBERS(X)                                                                   \
    X(Field, int32_t, made, kScriptingFieldPublic)                                                 \
    X(Field, CountingRoutine*, last, kScriptingFieldPublic)                                        \
    X(Method, Make)

// Makes one counting routine per call and keeps the last.
class RoutineMaker : public System::Object
{
    TAVIX_MANAGED_CLASS(RoutineMaker, System::Object)

    System::Collections::IEnumerator* Make()
    {
        ++made;
        // The routine is kept so that a test can read its steps after the limit has received it.
        last = New<CountingRoutine>();
        return last;
    }
    ChangeRoutineHandler* Handler()
    {
        return ChangeRoutineHandler::Bind<&RoutineMaker::Make>(this);
    }

    TAVIX_MANAGED_MEMBERS(ROUTINE_MAKER_MEMBERS)
};

class LevelLimitTest : public BoardScene
{
protected:
    void SetUp() override
    {
        BoardScene::SetUp();
        LevelLimit::Changed = nullptr;
        m_Limit = AddNew<LevelLimit>("Limit");
    }

    LevelLimit* m_Limit = nullptr;
};

TEST_F(LevelLimitTest, ReachedFiresOnceBetweenResetsAndOnlyWhenHeard)
{
    // Without a handler the call must not set the flag, or the first real notification below would
    // be swallowed.
    m_Limit->NotifyReached();  // nobody listens: stays unreached
    EXPECT_FALSE(m_Limit->get_IsReached());
    auto* reached = New<EventCounter>();
    m_Limit->add_Reached(reached->Handler());
    m_Limit->NotifyReached();
    // The flag set by the call before makes this one silent, so the count stays at 1 until
    // ResetReached.
    m_Limit->NotifyReached();
    EXPECT_EQ(reached->count, 1);
    EXPECT_TRUE(m_Limit->get_IsReached());
    m_Limit->ResetReached();
    m_Limit->NotifyReached();
    EXPECT_EQ(reached->count, 2);
}

TEST_F(LevelLimitTest, ChangesRaiseChangedAndStartTheLastRoutineMade)
{
    auto* changed = New<EventCounter>();
    LevelLimit::add_Changed(changed->Handler());
    // With no ChangeRoutine handler there is no routine to return, yet Changed is still raised.
    EXPECT_EQ(m_Limit->NotifyChanged(), nullptr);
    EXPECT_EQ(changed->count, 1);

    auto* first = New<RoutineMaker>();
    auto* second = New<RoutineMaker>();
    m_Limit->add_ChangeRoutine(first->Handler());
    m_Limit->add_ChangeRoutine(second->Handler());
    // A combined delegate calls every handler but returns only the last result. Both makers
    // therefore make a routine, while only the second one's is started; it takes its first step
    // within this call, without a frame passing.
    m_Limit->NotifyChanged();
    EXPECT_EQ(changed->count, 2);
    EXPECT_EQ(first->made, 1);
    EXPECT_EQ(second->made, 1);
    EXPECT_EQ(first->last->steps, 0);
    EXPECT_EQ(second->last->steps, 1);
}

TEST_F(LevelLimitTest, CopyFromTakesTheSettingsAndCopiesOfTheChildren)
{
    TavixEngine::GameObject* kept = NewChild(m_Limit->get_transform(), "Kept");
    // A null source must leave everything alone, both the settings and the existing child.
    m_Limit->CopyFrom(nullptr);
    EXPECT_TRUE(m_Limit->get_IsEnabled());
    ASSERT_EQ(m_Limit->get_transform()->get_childCount(), 1);
    EXPECT_EQ(m_Limit->get_transform()->GetChild(0)->get_gameObject(), kept);

    LevelLimit* source = AddNew<LevelLimit>("Source");
    source->set_IsEnabled(false);
    source->set_DisplayObject(kept);
    // The field is written directly, which sets the flag without going through NotifyReached.
    source->IsReached = true;
    NewChild(source->get_transform(), "First")->get_transform()->set_position({1.0f, 2.0f, 3.0f});
    NewChild(source->get_transform(), "Second");
    m_Limit->get_transform()->set_position({5.0f, 0.0f, 0.0f});
    // Copying replaces the children: Kept is no longer counted, and the two left are First and
    // Second in the source's order. DisplayObject is taken over as the same reference, not as a
    // copy.
    m_Limit->CopyFrom(source);
    EXPECT_FALSE(m_Limit->get_IsEnabled());
    EXPECT_TRUE(m_Limit->get_IsReached());
    EXPECT_EQ(m_Limit->get_DisplayObject(), kept);
    TavixEngine::Transform* own = m_Limit->get_transform();
    ASSERT_EQ(own->get_childCount(), 2);
    const char* names[] = {"First", "Second"};
    for (int32_t i = 0; i < 2; ++i)
    {
        TavixEngine::Transform* child = own->GetChild(i);
        EXPECT_EQ(child->get_gameObject()->get_name()->ToUTF8(), names[i]);
        // The limit stands at x 5 and First was at x 1. A result of 5 shows that a copy is placed
        // on its new parent, with neither the old position nor an offset (6) kept.
        EXPECT_EQ(child->get_position().x, 5.0f);
        EXPECT_EQ(child->get_position().y, 0.0f);
    }
    // The source keeps both children, so they were copied and not moved.
    EXPECT_EQ(source->get_transform()->get_childCount(), 2);
}
}  // namespace
}  // namespace BoardTests

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::CountingRoutine, "Game.Board.Tests",
                                 "Game.Puzzle.Tests", "CountingRoutine", COUNTING_ROUTINE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::RoutineMaker, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "RoutineMaker", ROUTINE_MAKER_MEMBERS);
