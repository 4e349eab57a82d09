// The scene controller base of a level scene: its one-frame set-up routine,
// its own level for testing, the stars by value, the limit it reports, and the
// swap controller's goals-met and signal events turned into its own.

#include <gtest/gtest.h>

#include <string>

#include "Game/Board/Controller/GestureRouter.h"
#include "Game/Board/Controller/LevelCatalogBase.h"
#include "Game/Board/Controller/SceneControllerBase.h"
#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Goals/CountingGoals.h"
#include "Game/Board/Goals/LimitKinds.h"
#include "Game/Board/Grid/Tests/BoardScene.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Testing/LogCapture.h"

namespace BoardTests
{
using namespace Game::Board;
// The list is expanded twice, in the class and in the registration at the end of the file. It is
// also the only declaration of the field, so a new field has to be added here.
#define PLAY_COUNTER_MEMBERS(X) X(Field, int32_t, started, kScriptingFieldPublic)

// A swap controller that only counts the starts of play.
class PlayCounter : public SwapController
{
    // StartPlay does not call the base version, so none of the real start of play runs in these
    // tests.
    TAVIX_MANAGED_CLASS(PlayCounter, SwapController)

    void StartPlay() override { ++started; }

    TAVIX_MANAGED_MEMBERS(PLAY_COUNTER_MEMBERS)
};

// Each handler below raises its own counter, so a test can tell which event came and how often.
#define SCENE_NOTES_MEMBERS(X)                                                                     \
    X(Field, int32_t, completed, kScriptingFieldPublic)                                            \
    X(Field, int32_t, signalled, kScriptingFieldPublic)                                            \
    X(Field, int32_t, values, kScriptingFieldPublic)

// Counts the scene controller's class-wide events.
class SceneNotes : public System::Object
{
    TAVIX_MANAGED_CLASS(SceneNotes, System::Object)

    void Completed() { ++completed; }
    void Signalled() { ++signalled; }
    // The value passed is dropped; only the number of reports is kept.
    void Value(float) { ++values; }

    TAVIX_MANAGED_MEMBERS(SCENE_NOTES_MEMBERS)
};

namespace
{
class SceneControllerBaseTest : public BoardScene
{
protected:
    void SetUp() override
    {
        BoardScene::SetUp();
        // These events are static and keep their handlers from one test to the next. Starting from
        // null also lets a test check that the scene controller removed its own handler.
        SwapController::Signal = SwapController::GoalsCompleted = nullptr;
        SingletonBehaviour<LevelCatalogBase>::s_Instance = nullptr;
        SingletonBehaviour<LevelCatalogBase>::s_Quitting = false;
        // A new object for each test, so its counts start at zero.
        notes = New<SceneNotes>();
        SceneControllerBase::add_LevelCompleted(
            System::Action::Bind<&SceneNotes::Completed>(notes));
        SceneControllerBase::add_Signalled(System::Action::Bind<&SceneNotes::Signalled>(notes));
        SceneControllerBase::add_ValueChanged(ValueHandler::Bind<&SceneNotes::Value>(notes));
    }
    // A counting swap controller with the catalogue base, and a gesture
    // router holding one lock.
    PlayCounter* NewLevelScene()
    {
        auto* swaps = AddNew<PlayCounter>("Controller");
        swaps->Catalogue = LevelCatalogBase::get_Instance();
        router = AddNew<GestureRouter>("Hub");
        // The lock is there to be released: the set-up routine has to bring the count from 1 to 0.
        router->Lock();
        return swaps;
    }

    SceneNotes* notes = nullptr;
    GestureRouter* router = nullptr;
};

TEST_F(SceneControllerBaseTest, TheSetUpRoutineSetsUpAndStartsPlayInItsFirstFrame)
{
    PlayCounter* swaps = NewLevelScene();
    auto* scene = AddNew<SceneControllerBase>("Scene");
    EXPECT_EQ(SceneControllerBase::get_Instance(), scene);
    // No board for the catalogue's level: the set-up reports it and play starts all the same.
    TestLog::ExpectError("No board prefab for group 0, level 1");
    // The routine is stepped by hand instead of being handed to the engine, so each MoveNext
    // stands for one frame.
    System::Collections::IEnumerator* routine = scene->SetUpRoutine();
    EXPECT_TRUE(routine->MoveNext());
    EXPECT_EQ(swaps->started, 1);
    EXPECT_EQ(router->get_LockCount(), 0);
    // A null current value asks for a wait of one frame. All the work was done before it, so the
    // next step only ends the routine.
    EXPECT_EQ(routine->get_Current(), nullptr);
    EXPECT_FALSE(routine->MoveNext());
    // A finished routine stays finished: further steps return false and do not start play again.
    EXPECT_FALSE(routine->MoveNext());
    EXPECT_EQ(swaps->started, 1);
    ExpectManagedException([&] { routine->Reset(); },
                           System::NotSupportedException::GetScriptingClassStatic());
}

TEST_F(SceneControllerBaseTest, AnOverriddenLevelIsSelectedOnlyWithBothNumbers)
{
    struct Case
    {
        int32_t group, level;
        int32_t selectedGroup, selectedLevel;
    };
    // A negative number counts as not given. With {2, -1} or {-1, 7} the whole override is
    // dropped, and the catalogue keeps the (0, 0) chosen below instead of taking half of the pair.
    const Case cases[] = {{2, 7, 2, 7}, {2, -1, 0, 0}, {-1, 7, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        LevelCatalogBase* catalog = LevelCatalogBase::get_Instance();
        catalog->SetCurrent(0, 0);
        NewLevelScene();
        auto* scene = AddNew<SceneControllerBase>("Scene");
        scene->OverrideLevel = true;
        scene->GroupId = c.group;
        scene->LevelNumber = c.level;
        // The message names the level that was really looked up, so it checks the selection a
        // second time. It has to be announced before the frame that logs it.
        TestLog::ExpectError("No board prefab for group " + std::to_string(c.selectedGroup) +
                             ", level " + std::to_string(c.selectedLevel));
        Frame();  // the scene's start
        EXPECT_EQ(catalog->get_CurrentGroup(), c.selectedGroup);
        EXPECT_EQ(catalog->get_CurrentLevel(), c.selectedLevel);
        // Both objects go at once, because the next case creates its own and looks the controller
        // up through get_Instance.
        TavixEngine::Object::DestroyImmediate(scene->get_gameObject());
        TavixEngine::Object::DestroyImmediate(SwapController::get_Instance()->get_gameObject());
    }
}

TEST_F(SceneControllerBaseTest, StarsLimitsAndValues)
{
    auto* scene = AddNew<SceneControllerBase>("Scene");
    // The steps are at 5000, 10000 and 20000, and each bound belongs to the higher count: 4999.9
    // gives 0 stars and 5000 gives 1. Values past the last step stay at 3, and negative ones give
    // 0.
    const std::pair<float, float> stars[] = {{4999.9f, 0.0f},  {5000.0f, 1.0f},  {10000.0f, 2.0f},
                                             {20000.0f, 3.0f}, {25000.0f, 3.0f}, {-1.0f, 0.0f}};
    for (auto [value, expected] : stars)
        EXPECT_EQ(scene->StarsForValue(value), expected) << value;
    // Adding zero still raises the event.
    scene->AddValue(0.0f);
    EXPECT_EQ(notes->values, 1);
    // The total is now 12000, between 10000 and 20000, which makes two stars.
    scene->AddValue(12000.0f);
    EXPECT_EQ(scene->GetStars(), 2.0f);

    // No controller, no limit, a time limit: -1; steps and moves: what is left.
    EXPECT_EQ(scene->GetLimitRemaining(), -1);
    // The controller is created after the scene and never handed to it, so the scene has to find
    // it when it is asked.
    auto* swaps = AddNew<PlayCounter>("Controller");
    EXPECT_EQ(scene->GetLimitRemaining(), -1);
    // A time limit has no count of steps or moves to report, so the answer is the same as with no
    // limit.
    swaps->Limit = AddNew<TimeLimit>("Time");
    EXPECT_EQ(scene->GetLimitRemaining(), -1);
    auto* steps = AddNew<StepLimit>("Steps");
    steps->StepsLeft = 4;
    swaps->Limit = steps;
    EXPECT_EQ(scene->GetLimitRemaining(), 4);
    auto* moves = AddNew<MoveLimit>("Moves");
    moves->MovesLeft = 9;
    swaps->Limit = moves;
    EXPECT_EQ(scene->GetLimitRemaining(), 9);
}

// The goal target is a value goal's target, truncated toward zero; -1 for
// another goal kind or no goal.
TEST_F(SceneControllerBaseTest, TheGoalTargetIsAValueGoalsTargetTruncated)
{
    auto* scene = AddNew<SceneControllerBase>("Scene");
    EXPECT_EQ(scene->GetGoalTarget(), -1);
    auto* swaps = AddNew<PlayCounter>("Controller");
    EXPECT_EQ(scene->GetGoalTarget(), -1);
    // Truncation shows best below zero: -2.5 gives -2, where rounding down would give -3.
    for (auto [target, expected] : {std::pair{100.0f, 100}, {99.9f, 99}, {-2.5f, -2}})
    {
        auto* goal = AddNew<ValueGoal>("Value");
        goal->Target = target;
        swaps->Goal = goal;
        EXPECT_EQ(scene->GetGoalTarget(), expected) << target;
    }
    swaps->Goal = AddNew<PieceGoal>("Pieces");
    EXPECT_EQ(scene->GetGoalTarget(), -1);
}

TEST_F(SceneControllerBaseTest, GoalsMetAndSignalsBecomeTheScenesEventsWhileEnabled)
{
    auto* scene = AddNew<SceneControllerBase>("Scene");
    // Set-up left both delegates null, so they can be invoked here only because the scene
    // subscribed when it was added.
    SwapController::GoalsCompleted->Invoke();
    SwapController::Signal->Invoke();
    EXPECT_EQ(notes->completed, 1);
    EXPECT_EQ(notes->signalled, 1);
    scene->set_enabled(false);
    // The scene's handler was the only one, so removing it leaves the delegate null rather than an
    // empty list.
    EXPECT_EQ(SwapController::GoalsCompleted, nullptr);
    EXPECT_EQ(SwapController::Signal, nullptr);
    EXPECT_EQ(notes->completed, 1);
}
}  // namespace
}  // namespace BoardTests

// The macro named here has to be the one that the class body expands, or the registered members
// would differ from the real ones.
TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::PlayCounter, "Game.Board.Tests", "BoardTests",
                                 "PlayCounter", PLAY_COUNTER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::SceneNotes, "Game.Board.Tests", "BoardTests",
                                 "SceneNotes", SCENE_NOTES_MEMBERS);
