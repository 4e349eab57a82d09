// The goal and limit counters in the in-level display's scene on the virtual
// clock: a collect counter counting down as its flying pieces land, with its
// completed sound once and its done mark; the tile events counted only while
// the level controller tracks goals and until the record signal; the goals'
// keys and the counters' choice of goal; the time counter's text and the
// step counter's bursts, one per value at a time.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Game/Audio/GameSoundPlayer.h"
#include "Game/Audio/SoundSource.h"
#include "Game/Screens/InLevel/GoalCounters.h"
#include "Game/Screens/InLevel/LevelEffects.h"
#include "Game/Screens/InLevel/Tests/HudScene.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace DataTests
{
using namespace Game::Audio;
#define COUNTING_WATCHER_MEMBERS(X)                                                                \
    X(Field, int32_t, counted, kScriptingFieldPublic)                                              \
    X(Field, int32_t, applied, kScriptingFieldPublic)

// A goal counter that counts the tiles it took and the counts it applied.
class CountingWatcher : public Game::Screens::GoalWatcher
{
    TAVIX_MANAGED_CLASS(CountingWatcher, Game::Screens::GoalWatcher)

    void OnTileCounted(DefaultTile*) override { ++counted; }
    void ApplyCount(LevelGoal*, bool) override { ++applied; }

    TAVIX_MANAGED_MEMBERS(COUNTING_WATCHER_MEMBERS)
};
}  // namespace DataTests

TAVIX_MANAGED_CLASS_REGISTRATION(DataTests::CountingWatcher, "Game.Screens.Tests", "DataTests",
                                 "CountingWatcher", COUNTING_WATCHER_MEMBERS);

namespace DataTests
{
namespace
{
using namespace Game::Screens;
using TavixEngine::Vector3;

class GoalCounterTest : public HudScene
{
protected:
    void SetUp() override
    {
        HudScene::SetUp();
        SingletonBehaviour<GameSoundPlayer>::s_Instance = nullptr;
        SingletonBehaviour<GameSoundPlayer>::s_Quitting = false;
        GameObject& piece = NewGameObject("Piece", false);
        LevelController::Instance->FlyingPiecePrefab = AddScripted<FlyingGoalPiece>(piece);
        Frame(0.1);  // the clock steps 0.1 s from here on
    }
    // A collect counter of the goal at (4, 3), woken and started.
    CollectGoalCounter* NewCollectCounter(LevelGoal* goal)
    {
        GameObject& object = NewGameObject("Counter", false);
        auto* counter = Add<CollectGoalCounter>(object);
        counter->Goal = goal;
        counter->CountLabel = NewText("Count");
        counter->DoneMark = NewText("Done");
        counter->OpenIcon = NewText("Open");
        counter->CompletedSound = NewClip("Completed");
        counter->get_transform()->set_position(Vector3{4.0f, 3.0f, 0.0f});
        Managed(object)->SetActive(true);
        Frame(0.1);
        return counter;
    }
    // A tile of the state in cell (0, column), reported by the cell's tile event 1.
    DefaultTile* Report(int32_t column, int32_t state)
    {
        BoardTests::TestTile* tile = NewTile();
        tile->State = state;
        swaps->Board->GetCell(0, column)->SetTile(tile);
        swaps->Board->GetCell(0, column)->RaiseTileEvent1(tile);
        return tile;
    }
    void Run(double seconds)
    {
        for (double t = 0.0; t < seconds - 1e-6; t += 0.1)
            Frame(0.1);
    }
    SoundSource* CompletedSource()
    {
        return GameSoundPlayer::get_Instance()->FindSource(Str("Completed"));
    }
};

TEST_F(GoalCounterTest, ACollectCounterCountsDownAsItsPiecesLandAndSoundsOnceAtZero)
{
    PieceGoal* goal = NewPieceGoal(2);
    CollectGoalCounter* counter = NewCollectCounter(goal);
    EXPECT_EQ(TextOf(counter->CountLabel), "3");
    EXPECT_TRUE(counter->CountLabel->get_gameObject()->get_activeSelf());

    for (const char* shown : {"2", "1", "0"})
    {
        SCOPED_TRACE(shown);
        EXPECT_EQ(CompletedSource(), nullptr);
        Report(0, 2);
        // A piece flies to the counter; the count changes when it lands.
        EXPECT_NE(TextOf(counter->CountLabel), shown);
        Run(1.2);
        EXPECT_EQ(TextOf(counter->CountLabel), shown);
    }
    // Done: the label gives way to the done mark, and the sound played once.
    EXPECT_FALSE(counter->CountLabel->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(counter->DoneMark->get_enabled());
    EXPECT_FALSE(counter->OpenIcon->get_enabled());
    ASSERT_NE(CompletedSource(), nullptr);
    const float played = CompletedSource()->LastPlayTime;
    // A tile of another state is not the goal's.
    Report(1, 3);
    Run(1.2);
    EXPECT_EQ(CompletedSource()->LastPlayTime, played);
    // Without the done mark, a piece landing past the goal leaves the label at 0.
    counter->ShowDoneMark = false;
    Report(2, 2);
    Run(1.2);
    EXPECT_EQ(TextOf(counter->CountLabel), "0");
    EXPECT_TRUE(counter->CountLabel->get_gameObject()->get_activeSelf());
    EXPECT_EQ(CompletedSource()->LastPlayTime, played);
}

TEST_F(GoalCounterTest, TileEventsCountOnlyWhileGoalsAreTrackedAndUntilTheRecordSignal)
{
    struct Case
    {
        bool tracks;
        bool signalled;
        bool marked;
        int32_t counted;
        int32_t applied;
    };
    const Case cases[] = {
        {true, false, false, 1, 0},
        {true, true, false, 0, 0},
        {false, false, false, 0, 0},
        // A marked tile is not counted, but refreshes the count.
        {true, false, true, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.tracks << c.signalled << c.marked);
        LevelController::Instance->TracksGoals = c.tracks;
        GameObject& object = NewGameObject("Watcher", false);
        auto* watcher = Add<CountingWatcher>(object);
        watcher->Goal = NewPieceGoal(1);
        Managed(object)->SetActive(true);
        Frame(0.1);
        EXPECT_EQ(watcher->Listening, c.tracks);
        watcher->applied = 0;
        if (c.signalled)
            SwapController::RecordSignal->Invoke();
        BoardTests::TestTile* tile = NewTile();
        tile->State = 1;
        tile->Marked = c.marked;
        BoardCell* cell = swaps->Board->GetCell(1, 0);
        cell->SetTile(tile);
        cell->RaiseTileEvent3(tile);
        EXPECT_EQ(watcher->counted, c.counted);
        EXPECT_EQ(watcher->applied, c.applied);
        Managed(object)->SetActive(false);
    }
    // Without a level controller a counter warns and follows nothing.
    LevelController::Instance = nullptr;
    auto* lone = AddNew<CountingWatcher>("Lone");
    TestLog::ExpectWarning(kNoLevelControllerWarning);
    lone->Subscribe(nullptr);
}

TEST_F(GoalCounterTest, AGoalChangeShowsTheGoalsCountUnlessATrackedPieceStandsForIt)
{
    enum Change
    {
        kCounted,  // one more piece counted, raised without animation
        kReset,    // a new target and no count, raised with animation
    };
    struct Case
    {
        bool tracks;
        bool signalled;
        Change change;
        const char* shown;
    };
    const Case cases[] = {
        {false, false, kCounted, "2"},
        {false, false, kReset, "5"},
        {false, true, kReset, "5"},
        {true, false, kReset, "5"},
        {true, true, kReset, "5"},
        // Tracked and past the record signal, a change takes one off what is shown.
        {true, true, kCounted, "2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.tracks << c.signalled << c.change);
        LevelController::Instance->TracksGoals = c.tracks;
        PieceGoal* goal = NewPieceGoal(2);
        CollectGoalCounter* counter = NewCollectCounter(goal);
        ASSERT_EQ(TextOf(counter->CountLabel), "3");
        // Untracked, nothing hears the signal.
        if (c.signalled && SwapController::RecordSignal != nullptr)
            SwapController::RecordSignal->Invoke();
        if (c.change == kCounted)
            ++goal->Count;
        else
        {
            goal->TargetCount = 5;
            goal->Count = 0;
        }
        counter->OnGoalChanged(goal, c.change == kReset);
        EXPECT_EQ(TextOf(counter->CountLabel), c.shown);
        counter->get_gameObject()->SetActive(false);
    }
}

TEST_F(GoalCounterTest, GoalsGiveTheirKeysAndCountersPickTheGoalsTheirKeysMatch)
{
    auto* states = AddNew<StateSetPieceGoal>("States");
    states->States = New<GoalValueList>();
    states->States->Add(5);
    states->States->Add(6);
    auto* kinds = AddNew<KindSetPieceGoal>("Kinds");
    kinds->GoalState = 2;
    kinds->CheckKind = true;
    auto* anyKind = AddNew<PieceGoal>("Stateless");
    anyKind->CheckState = false;
    struct Case
    {
        LevelGoal* goal;
        int32_t first;
        int32_t second;
    } cases[] = {
        {NewPieceGoal(1), 1, -1}, {NewPieceGoal(1, 4), 1, 4},
        {states, 5, -1},          {kinds, 2, 8},
        {anyKind, -1, -1},        {AddNew<ValueGoal>("Value"), -1, -1},
    };
    for (const Case& c : cases)
    {
        const GoalKeys keys = GoalWatcher::KeysOf(c.goal);
        EXPECT_EQ(keys.first, c.first) << Utf8(c.goal->get_name());
        EXPECT_EQ(keys.second, c.second) << Utf8(c.goal->get_name());
    }

    // An appearance counter of first key 2 takes the second goal of a list.
    auto* first = AddNew<TemplatePieceGoal>("Like 1");
    first->Template = NewTile();
    first->Template->State = 1;
    auto* second = AddNew<TemplatePieceGoal>("Like 2");
    second->Template = NewTile();
    second->Template->State = 2;
    auto* appearance = AddNew<AppearanceGoalCounter>("Appearance");
    appearance->FirstKey = 2;
    appearance->Goal = NewGoalList({AddNew<ValueGoal>("Value"), first, second});
    appearance->ResolveGoal();
    EXPECT_EQ(appearance->get_Goal(), second);
    // A collect counter takes piece goals of its keys only.
    auto* collect = AddNew<CollectGoalCounter>("Collect");
    collect->FirstKey = 6;
    collect->SecondKey = 3;
    EXPECT_EQ(collect->Filter(first), nullptr);
    EXPECT_NE(collect->Filter(NewPieceGoal(6, 3)), nullptr);
    EXPECT_NE(collect->Filter(NewPieceGoal(6)), nullptr);  // a goal of any kind
    EXPECT_EQ(collect->Filter(NewPieceGoal(6, 4)), nullptr);
    collect->MatchSecondKey = false;
    EXPECT_NE(collect->Filter(NewPieceGoal(6, 4)), nullptr);
    EXPECT_EQ(collect->Filter(NewPieceGoal(7, 3)), nullptr);
}

TEST_F(GoalCounterTest, TheAppearanceCounterShowsItsLabelOrMarksByItsSwitches)
{
    struct Case
    {
        int32_t remaining;
        bool doneMark;
        bool iconWhileOpen;
        bool label, done, open;
    };
    const Case cases[] = {
        {2, false, false, true, false, false}, {2, false, true, false, false, true},
        {0, true, false, false, true, false},  {0, false, false, true, false, false},
        {-1, true, true, false, true, false},  {-1, false, false, true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.remaining << c.doneMark << c.iconWhileOpen);
        auto* goal = AddNew<TemplatePieceGoal>("Like");
        goal->TargetCount = 3;
        goal->Count = 3 - c.remaining;
        auto* counter = AddNew<AppearanceGoalCounter>("Appearance");
        counter->Goal = goal;
        counter->CountLabel = NewText("Count");
        counter->DoneMark = NewText("Done");
        counter->OpenIcon = NewText("Open");
        counter->ShowDoneMark = c.doneMark;
        counter->ShowIconWhileOpen = c.iconWhileOpen;
        counter->UpdateView(goal, false);
        // A goal passed by a cascade has none left, not a negative count.
        const std::string left = std::to_string(std::max(c.remaining, 0));
        EXPECT_EQ(TextOf(counter->CountLabel), left);
        EXPECT_EQ(counter->CountLabel->get_gameObject()->get_activeSelf(), c.label);
        EXPECT_EQ(counter->DoneMark->get_gameObject()->get_activeSelf(), c.done);
        EXPECT_EQ(counter->OpenIcon->get_gameObject()->get_activeSelf(), c.open);
        // Another goal is not this counter's.
        counter->UpdateView(NewPieceGoal(1), false);
        EXPECT_EQ(TextOf(counter->CountLabel), left);
    }
}

TEST_F(GoalCounterTest, TheTimeCounterShowsMinutesAndSecondsAndNothingBelowZero)
{
    struct Case
    {
        float left;
        const char* shown;
    } cases[] = {
        {-3.5f, "0:00"}, {0.0f, "0:00"}, {9.99f, "0:09"}, {75.0f, "1:15"}, {600.0f, "10:00"}};
    auto* time = AddNew<TimeLimit>("Time");
    auto* counter = AddNew<TimeCounter>("Counter");
    counter->Limit = time;
    counter->Label = NewText("Seconds");
    for (const Case& c : cases)
    {
        time->TimeLeft = c.left;
        counter->Refresh();
        EXPECT_EQ(TextOf(counter->Label), c.shown) << c.left;
    }
    // A move limit is not a time counter's.
    counter->UpdateView(NewMoves(5.0f, 5));
    EXPECT_EQ(TextOf(counter->Label), "10:00");
}

TEST_F(GoalCounterTest, StepBurstsForOneValueNeverOverlapAndMovesRefreshOnTheRecordSignal)
{
    auto* steps = AddNew<StepLimit>("Steps");
    steps->StepsLeft = 4;
    auto* counter = AddNew<StepCounter>("Steps counter");
    counter->Limit = steps;
    counter->Label = NewText("Steps left");
    counter->BurstTemplate = Managed(NewGameObject("Burst", false));
    counter->AnimateChanges = true;
    Frame(0.1);
    TavixEngine::Transform* own = counter->get_transform();
    ASSERT_EQ(own->get_childCount(), 1);
    EXPECT_EQ(Utf8(own->GetChild(0)->get_gameObject()->get_name()),
              std::string("Burst") + kStepBurstSeparator + "4");
    EXPECT_TRUE(own->GetChild(0)->get_gameObject()->get_activeSelf());
    counter->Refresh();
    Frame(0.1);
    EXPECT_EQ(own->get_childCount(), 1);
    steps->StepsLeft = 3;
    counter->Refresh();
    Frame(0.1);
    EXPECT_EQ(own->get_childCount(), 2);
    EXPECT_EQ(TextOf(counter->Label), "3");
    Run(1.5);
    EXPECT_EQ(own->get_childCount(), 0);
    EXPECT_EQ(counter->ActiveBursts->get_Count(), 0);
    counter->Refresh();
    Frame(0.1);
    EXPECT_EQ(own->get_childCount(), 1);

    MoveLimit* moves = NewMoves(20.0f, 12);
    auto* moveCounter = AddNew<MoveCounter>("Moves counter");
    moveCounter->Limit = moves;
    moveCounter->Label = NewText("Moves left");
    Frame(0.1);
    EXPECT_EQ(TextOf(moveCounter->Label), "12");
    moves->MovesLeft = 11;
    SwapController::RecordSignal->Invoke();
    EXPECT_EQ(TextOf(moveCounter->Label), "11");
}
}  // namespace
}  // namespace DataTests
