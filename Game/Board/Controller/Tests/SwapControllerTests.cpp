/*
 * Plays swaps, drags and taps on an 8 x 8 board and checks how the swap controller resolves them
 * and how a level is won or lost. One notes object is bound to the controller's static events, and
 * the pieces and the limit write into it too, so a single string shows the order in which things
 * happened. Swaps and clearings take time and hold units of a shared activity counter, so a test
 * starts an action, runs some frames and only then compares the notes, the board, the moves used
 * and the units still held. Since the events are static, the fixture clears them before each test
 * and binds its own handlers. The tests of the input classes raise gestures directly on the
 * recognisers, without any touch or raycast.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Game/Board/Controller/GestureRouter.h"
#include "Game/Board/Controller/LevelEndSequence.h"
#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Goals/LevelGoal.h"
#include "Game/Board/Goals/LevelLimit.h"
#include "Game/Board/Matching/Tests/MatchScene.h"
#include "Game/Board/Pieces/TileMover.h"
#include "Game/Board/Shared/BoardConstants.h"
#include "GameKits/Gestures/Gestures.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/Testing/LogCapture.h"

namespace BoardTests
{
// The methods listed are those bound to events, in Listen or by single tests. Add, Text and Take
// are called directly from C++ and are not listed.
#define LEVEL_NOTES_MEMBERS(X)                                                                     \
    X(Field, System::String*, notes, kScriptingFieldPublic)                                        \
    X(Methods, SwapStarted, SwapRejected, MatchesResolved, BoardSettled, AfterBoardSettled,        \
      NoMatchesLeft, LimitReached, LevelFailed, GoalReached, Signal, InputEnabled, Tapped,         \
      TapIgnored, TapUnused)

// Writes each event of a level into one line of notes, in the order raised.
class LevelNotes : public System::Object
{
    TAVIX_MANAGED_CLASS(LevelNotes, System::Object)

    void Add(const char* what) { notes = System::String::New((Text() + what + " ").c_str()); }
    // A null string stands for empty notes: the field starts as null and Take sets it back to
    // null.
    std::string Text() { return notes == nullptr ? std::string() : notes->ToUTF8(); }
    // Reading also empties the notes, so the next comparison sees only what came after this one.
    // Each entry ends in a space, which is why expected texts end in one too.
    std::string Take()
    {
        std::string text = Text();
        notes = nullptr;
        return text;
    }

    void SwapStarted(DefaultTile*, DefaultTile*) { Add("SwapStarted"); }
    void SwapRejected(DefaultTile*, DefaultTile*) { Add("SwapRejected"); }
    void MatchesResolved() { Add("MatchesResolved"); }
    void BoardSettled() { Add("BoardSettled"); }
    void AfterBoardSettled() { Add("AfterBoardSettled"); }
    void NoMatchesLeft() { Add("NoMatchesLeft"); }
    void LimitReached() { Add("LimitReached"); }
    void LevelFailed() { Add("LevelFailed"); }
    void GoalReached() { Add("GoalReached"); }
    void Signal() { Add("Signal"); }
    // The flag goes into the word itself, so a change in the wrong direction shows up in the text.
    void InputEnabled(bool on) { Add(on ? "InputOn" : "InputOff"); }
    void Tapped(DefaultTile*) { Add("Tapped"); }
    void TapIgnored(DefaultTile*) { Add("TapIgnored"); }
    void TapUnused(DefaultTile*) { Add("TapUnused"); }

    TAVIX_MANAGED_MEMBERS(LEVEL_NOTES_MEMBERS)
};

#define CLEARING_TILE_MEMBERS(X)                                                                   \
    X(Field, LevelNotes*, notes, kScriptingFieldPublic)                                            \
    X(Methods, Clear, OnSwapCompleted)

// A piece that leaves its cell when cleared and holds one activity unit for 0.1 s.
class ClearingTile : public TestTile
{
    TAVIX_MANAGED_CLASS(ClearingTile, TestTile)

    void Clear(bool, float) override
    {
        ++cleared;
        // The unit is taken before the cell is emptied, so the board already counts as busy when
        // it first changes. It comes straight from the counter and not through the piece, so
        // HeldActivity does not show it.
        BoardActivityCounter::get_Instance()->Increment();
        Cell->ClearTileIf(this);
        Removed = true;
        // At 0.0625 s a frame, 0.1 s ends within the second frame, so the board cannot settle in
        // the very frame of the clearing.
        BoardActivityCounter::get_Instance()->ReleaseLater(0.1f);
    }
    // Both pieces of a swap write this, so a kept swap leaves the word twice.
    void OnSwapCompleted(DefaultTile*) override { Deref(notes)->Add("OnSwapCompleted"); }

    TAVIX_MANAGED_MEMBERS(CLEARING_TILE_MEMBERS)
};

// Used and allowed are both 0 in a new object. The first comparison already sees a used count of
// 1, so an allowed count left at 0 is not met.
#define COUNTING_LIMIT_MEMBERS(X)                                                                  \
    X(Field, int32_t, used, kScriptingFieldPublic)                                                 \
    X(Field, int32_t, allowed, kScriptingFieldPublic)                                              \
    X(Field, bool, BlockedSeen, kScriptingFieldPublic)                                             \
    X(Field, LevelNotes*, notes, kScriptingFieldPublic)                                            \
    X(Methods, UseMove, SetBlocked)

// A limit that counts its moves and runs out after Allowed of them.
class CountingLimit : public LevelLimit
{
    TAVIX_MANAGED_CLASS(CountingLimit, LevelLimit)

    void UseMove() override
    {
        ++used;
        // Written before the report below, so the notes of a last move read UseMove and then
        // LimitReached.
        Deref(notes)->Add("UseMove");
        if (used == allowed)
            NotifyReached();
    }

    // Only the last value is kept, and the base is not called. A test can therefore see whether a
    // pause reached the limit, but not how often.
    void SetBlocked(bool value) override { BlockedSeen = value; }

    TAVIX_MANAGED_MEMBERS(COUNTING_LIMIT_MEMBERS)
};

#define FLAG_GOAL_MEMBERS(X)                                                                       \
    X(Field, bool, complete, kScriptingFieldPublic)                                                \
    X(Method, IsComplete)

// A goal that is complete when a test says so. Setting the flag reports nothing by itself;
// Evaluate has to be called afterwards.
class FlagGoal : public LevelGoal
{
    TAVIX_MANAGED_CLASS(FlagGoal, LevelGoal)

    bool IsComplete() override { return complete; }

    TAVIX_MANAGED_MEMBERS(FLAG_GOAL_MEMBERS)
};

#define COUNTING_ACTION_MEMBERS(X)                                                                 \
    X(Field, int32_t, applied, kScriptingFieldPublic)                                              \
    X(Method, Apply)

// Counts the applications of a group action.
class CountingAction : public TileGroupAction
{
    TAVIX_MANAGED_CLASS(CountingAction, TileGroupAction)

    void Apply(TileList* group) override
    {
        // Counted before the base runs, because handlers called from inside the base can start
        // another pass. A second application nested in the first would make the count 2.
        ++applied;
        TileGroupAction::Apply(group);
    }

    TAVIX_MANAGED_MEMBERS(COUNTING_ACTION_MEMBERS)
};

#define GOAL_COMPLETER_MEMBERS(X)                                                                  \
    X(Field, FlagGoal*, goal, kScriptingFieldPublic)                                               \
    X(Method, Complete)

// Completes its goal when a group action applies a group, as a goal that
// counts the cleared pieces or the score does.
class GoalCompleter : public System::Object
{
    TAVIX_MANAGED_CLASS(GoalCompleter, System::Object)

    void Complete(TileGroupAction*, TileList*)
    {
        // The flag has to be set first, since Evaluate decides by asking IsComplete. The goal must
        // be assigned before the handler is bound, as it is used here without a check.
        goal->complete = true;
        goal->Evaluate();
    }

    TAVIX_MANAGED_MEMBERS(GOAL_COMPLETER_MEMBERS)
};

#define SWAP_VETO_MEMBERS(X)                                                                       \
    X(Field, bool, answer, kScriptingFieldPublic)                                                  \
    X(Field, int32_t, asked, kScriptingFieldPublic)                                                \
    X(Field, int32_t, direction, kScriptingFieldPublic)                                            \
    X(Method, Ask)

// Answers the swaps it is asked about as told, and keeps the last direction.
class SwapVeto : public System::Object
{
    TAVIX_MANAGED_CLASS(SwapVeto, System::Object)

    bool Ask(DefaultTile*, DefaultTile*, int32_t direction_)
    {
        // Refused swaps are counted as well, which lets a test tell a swap that was refused from
        // one that never got as far as the question.
        ++asked;
        direction = direction_;
        // True lets the swap go on and false stops it. A new object answers false until a test
        // sets the field.
        return answer;
    }

    TAVIX_MANAGED_MEMBERS(SWAP_VETO_MEMBERS)
};

#define TAP_RECORDER_MEMBERS(X)                                                                    \
    X(Field, int32_t, count, kScriptingFieldPublic)                                                \
    X(Field, Tavix::Gestures::Gesture*, gesture, kScriptingFieldPublic)                            \
    X(Methods, Tapped, Received)

// Counts taps on pieces and keeps the last tap that reached TapReceived.
class TapRecorder : public System::Object
{
    TAVIX_MANAGED_CLASS(TapRecorder, System::Object)

    void Tapped(DefaultTile*) { ++count; }
    // The gesture itself is kept, so a test can check that the very same object was passed on.
    void Received(Tavix::Gestures::Gesture* gesture_) { gesture = gesture_; }

    TAVIX_MANAGED_MEMBERS(TAP_RECORDER_MEMBERS)
};

namespace
{
using Tavix::Gestures::Gesture;
using Tavix::Gestures::GestureHandler;
using Tavix::Gestures::GesturePhase;
using Tavix::Gestures::ScreenRaycaster;

// One sixteenth of a second is exact in binary, so adding up frames brings no rounding: 8 frames
// are exactly 0.5 s.
constexpr double kStep = 0.0625;

// The lookup needs the tag manager that the fixture holds, so call this only from inside a test
// and not to initialise a constant.
int32_t PieceLayer()
{
    return BoardConstants::get_Instance()->get_PieceLayer();
}

// No run of three anywhere; swapping (3, 2) down makes "RRR" in row 3, and
// swapping (0, 0) right makes nothing.
const std::initializer_list<const char*> kLevel = {
    "RWBYCRWB", "BYCRWBYC", "CRWBYCRW", "RRYCRWBY", "YCRWBYCR", "RWBYCRWB", "BYCRWBYC", "CRWBYCRW",
};

class SwapControllerTest : public MatchScene
{
protected:
    void SetUp() override
    {
        MatchScene::SetUp();
        // Has to come before anything is built or bound, so that no handler of an earlier test
        // hears this one and Listen starts from empty events.
        ResetStatics();
        Frame(kStep);
        Frame(kStep);
        notes = New<LevelNotes>();
        // The board is made with cells but no pieces, because the pieces have to be of the
        // clearing kind that the loop below puts in.
        std::vector<const char*> empty(kLevel.size(), "........");
        NewMatchBoard(
            {empty[0], empty[1], empty[2], empty[3], empty[4], empty[5], empty[6], empty[7]});
        int32_t row = 0;
        for (const char* line : kLevel)
        {
            for (int32_t column = 0; line[column] != '\0'; ++column)
            {
                auto* tile = AddNew<ClearingTile>("Piece");
                tile->set_Kind(KindOf(line[column]));
                tile->MoveRoutineOn = false;
                tile->notes = notes;
                // The inputs take an object for a piece by its layer. Without this, drags and taps
                // on it would be passed over.
                tile->get_gameObject()->set_layer(PieceLayer());
                m_Board->GetCell(row, column)->SetTile(tile);
            }
            ++row;
        }
        // The action is kept as well as given to the rules, so tests can read how often it was
        // applied and reuse it in other rules.
        action = NewAction<CountingAction>();
        rules = NewRules<LineMatchRules>({action});

        GameObject& object = NewGameObject("Controller");
        mover = Add<TileMover>(object);
        swaps = Add<SwapController>(object);
        // The hub takes the controller when it is enabled.
        GameObject& hubObject = NewGameObject("Hub");
        // The recognisers are added before the input, which the tests then use through its
        // DragRecognizer and TapRecognizer without assigning either.
        Add<Tavix::Gestures::DragRecognizer>(hubObject);
        Add<Tavix::Gestures::TapRecognizer>(hubObject);
        Add<ScreenRaycaster>(hubObject);
        input = Add<DragSwapInput>(hubObject);
        // Both fields point to one object: hub is used for the locks, input for what is particular
        // to dragging.
        hub = input;
        swaps->Board = m_Board;
        limit = AddNew<CountingLimit>("Limit");
        limit->notes = notes;
        // Far more moves than a test makes, so the limit runs out only where a test lowers this or
        // reports it by hand.
        limit->allowed = 100;
        goal = AddNew<FlagGoal>("Goal");
        swaps->Limit = limit;
        swaps->Goal = goal;
        // These tests do not go through SetUpBoard, so the limit and the goal are connected to the
        // controller here.
        limit->add_Reached(System::Action::Bind<&SwapController::OnLimitReached>(swaps));
        goal->add_Completed(System::Action::Bind<&SwapController::OnGoalReached>(swaps));
        Listen();
        swaps->StartPlay();
        // A quarter of a second for the events of the start to pass. Their notes are then thrown
        // away, so each test begins with an empty text.
        Frames(4);
        notes->Take();
    }

    // A test that adds a handler to an event not cleared here has to remove it again itself, as
    // those using GroupApplied and TapUnused do. Otherwise the handler would live on into later
    // tests.
    static void ResetStatics()
    {
        SwapController::BoardSettled = SwapController::AfterBoardSettled = nullptr;
        SwapController::MatchesResolved = SwapController::NoMatchesLeft = nullptr;
        SwapController::PlayStarted = SwapController::PlayResumed = nullptr;
        SwapController::LimitReached = SwapController::LevelFailed = nullptr;
        SwapController::GoalReached = SwapController::Signal = nullptr;
        SwapController::RecordSignal = SwapController::InputLockSet = nullptr;
        SwapController::SwapStarted = SwapController::SwapRejected = nullptr;
        SwapController::BusyChanged = SwapController::PausedChanged = nullptr;
        GestureRouter::InputEnabledChanged = nullptr;
        GestureRouter::TapReceived = nullptr;
        DefaultTile::LockChanged = nullptr;
        DefaultTile::Tapped = DefaultTile::TapIgnored = nullptr;
    }

    // Only the controller's own events are bound for every test. Input and tap events are bound
    // where they are needed, because they would add words to all the exact texts.
    void Listen()
    {
        using N = LevelNotes;
        SwapController::add_SwapStarted(TilePairHandler::Bind<&N::SwapStarted>(notes));
        SwapController::add_SwapRejected(TilePairHandler::Bind<&N::SwapRejected>(notes));
        SwapController::add_MatchesResolved(System::Action::Bind<&N::MatchesResolved>(notes));
        SwapController::add_BoardSettled(System::Action::Bind<&N::BoardSettled>(notes));
        SwapController::add_AfterBoardSettled(System::Action::Bind<&N::AfterBoardSettled>(notes));
        SwapController::add_NoMatchesLeft(System::Action::Bind<&N::NoMatchesLeft>(notes));
        SwapController::add_LimitReached(System::Action::Bind<&N::LimitReached>(notes));
        SwapController::add_LevelFailed(System::Action::Bind<&N::LevelFailed>(notes));
        SwapController::add_GoalReached(System::Action::Bind<&N::GoalReached>(notes));
        SwapController::add_Signal(System::Action::Bind<&N::Signal>(notes));
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame(kStep);
    }
    // Gives null for a cell whose piece was cleared, so callers that walk the whole board have to
    // check for it.
    DefaultTile* PieceAt(int32_t row, int32_t column)
    {
        return m_Board->GetCell(row, column)->Tile;
    }
    // A gesture that began on the piece at (100, 100) and is now moved by the offset.
    static Gesture* GestureOn(DefaultTile* piece, TavixEngine::Vector2 moved, GesturePhase phase)
    {
        // The selection is set directly to the piece's object, so no raycast takes part. Screen y
        // grows upwards while rows grow downwards: an offset of (0, -20) is a drag to the next
        // row.
        auto* gesture = New<Gesture>();
        gesture->Selection = piece->get_gameObject();
        gesture->Phase = phase;
        gesture->StartPosition = {100.0f, 100.0f};
        gesture->Position = {100.0f + moved.x, 100.0f + moved.y};
        return gesture;
    }
    // Every piece left on the board holds no activity unit.
    void ExpectNoHeldActivity()
    {
        // The pieces are checked one by one, because a total of zero could hide one piece holding
        // a unit too many and another that gave back one too many.
        for (int32_t row = 0; row < m_Board->get_Height(); ++row)
        {
            for (int32_t column = 0; column < m_Board->get_Width(); ++column)
            {
                if (DefaultTile* tile = PieceAt(row, column); tile != nullptr)
                {
                    EXPECT_EQ(tile->HeldActivity, 0) << "at " << row << "," << column;
                }
            }
        }
    }

    LevelNotes* notes = nullptr;
    CountingAction* action = nullptr;
    LineMatchRules* rules = nullptr;
    // The engine's layers, which the pieces' layer is looked up in.
    ScopedManager<TagManager> tags{kTagManagerSlot};
    GestureRouter* hub = nullptr;
    DragSwapInput* input = nullptr;
    TileMover* mover = nullptr;
    SwapController* swaps = nullptr;
    CountingLimit* limit = nullptr;
    FlagGoal* goal = nullptr;
};

TEST_F(SwapControllerTest, AMatchingSwapIsKeptAndResolvedUntilTheBoardSettles)
{
    // This piece is Y and the one below it is R. After the swap, row 3 begins with R R R, so the
    // second piece is the one that gets cleared and the first stays in row 4.
    DefaultTile* a = PieceAt(3, 2);
    DefaultTile* b = PieceAt(4, 2);
    // Directions are 0 for left, 1 for up, 2 for right and 3 for down, so this swaps (3, 2) with
    // (4, 2).
    ASSERT_TRUE(swaps->SwapInDirection(a, 3));
    Frames(12);
    // The pass that the swap's last unit starts sees the old board and settles
    // before the outcome; the match then clears and the next pass finds nothing.
    EXPECT_EQ(notes->Take(),
              "SwapStarted BoardSettled AfterBoardSettled NoMatchesLeft OnSwapCompleted "
              "OnSwapCompleted MatchesResolved UseMove BoardSettled AfterBoardSettled "
              "NoMatchesLeft ");
    EXPECT_EQ(action->applied, 1);
    EXPECT_EQ(limit->used, 1);
    EXPECT_TRUE(b->Removed);
    EXPECT_EQ(PieceAt(4, 2), a);
    // The matched piece moved here and was cleared, and nothing in this scene fills the cell
    // again.
    EXPECT_EQ(PieceAt(3, 2), nullptr);
    EXPECT_EQ(Counter()->get_Count(), 0);
    EXPECT_EQ(a->HeldActivity, 0);
    ExpectNoHeldActivity();
}

TEST_F(SwapControllerTest, ASwapWithoutMatchIsTurnedBackOrLeftByTheSwapBackSwitch)
{
    for (bool swapBack : {true, false})
    {
        SCOPED_TRACE(swapBack ? "swap-back allowed" : "no swap-back");
        DefaultTile* a = PieceAt(0, 0);
        DefaultTile* b = PieceAt(0, 1);
        // The switch is set on one of the two pieces only, which is enough to decide what happens
        // to both.
        b->set_CanSwapBack(swapBack);
        ASSERT_TRUE(swaps->Swap(a, b));
        Frames(12);
        std::string text = notes->Take();
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix. What follows it depends on the case.
        EXPECT_EQ(text.rfind("SwapStarted BoardSettled AfterBoardSettled NoMatchesLeft ", 0), 0u)
            << text;
        EXPECT_EQ(text.find("SwapRejected") != std::string::npos, swapBack) << text;
        EXPECT_EQ(text.find("MatchesResolved"), std::string::npos) << text;
        EXPECT_EQ(PieceAt(0, 0), swapBack ? a : b);
        EXPECT_EQ(PieceAt(0, 1), swapBack ? b : a);
        // A swap without a match costs no move, even when the pieces stay where they were put.
        EXPECT_EQ(limit->used, 0);
        EXPECT_EQ(Counter()->get_Count(), 0);
        ExpectNoHeldActivity();
        // Back to the start for the next case.
        if (!swapBack)
            Board::SwapTiles(a, b);
        // The piece is used again by the next case, so its switch goes back as well.
        b->set_CanSwapBack(true);
    }
}

TEST_F(SwapControllerTest, RefusedSwapsRaiseNothingAndChangeNothing)
{
    DefaultTile* corner = PieceAt(0, 0);
    // The first five are refused because of the pieces named: no neighbour on that side, the same
    // piece twice, a diagonal, or no piece at all.
    EXPECT_FALSE(swaps->SwapInDirection(corner, 0));  // off the left edge
    EXPECT_FALSE(swaps->SwapInDirection(corner, 1));  // off the top edge
    EXPECT_FALSE(swaps->Swap(corner, corner));
    EXPECT_FALSE(swaps->Swap(corner, PieceAt(1, 1)));  // not a neighbour
    EXPECT_FALSE(swaps->Swap(nullptr, corner));
    Counter()->Increment();  // a piece falls somewhere
    // These two are neighbours and could be swapped on a quiet board, so only the activity unit
    // taken above can be the reason for the refusal.
    EXPECT_FALSE(swaps->Swap(corner, PieceAt(0, 1)));
    Counter()->Reset();
    // Gives anything raised late the time to show up in the notes.
    Frames(2);
    EXPECT_EQ(notes->Take(), "");
    EXPECT_EQ(PieceAt(0, 0), corner);
    ExpectNoHeldActivity();
    EXPECT_FALSE(corner->get_Swapping());
}

// A kept swap gives back only the units its pieces took: another piece's unit
// held during the swap still counts afterwards.
TEST_F(SwapControllerTest, AKeptSwapLeavesAnotherActivitysUnitCounted)
{
    DefaultTile* a = PieceAt(3, 2);
    DefaultTile* other = PieceAt(7, 7);
    ASSERT_TRUE(swaps->SwapInDirection(a, 3));
    // Locking takes one activity unit for this piece. It has to come after the swap was accepted,
    // since a busy board refuses new swaps.
    other->SetLocked(true);
    // The mover's tween ends and the outcome runs while the other piece holds its unit.
    Frames(6);
    EXPECT_EQ(notes->Text().find("MatchesResolved") != std::string::npos, true) << notes->Text();
    EXPECT_EQ(a->HeldActivity, 0);
    EXPECT_EQ(PieceAt(4, 2)->HeldActivity, 0);
    EXPECT_EQ(other->HeldActivity, 1);
    // At least one and not exactly one, because other work may still hold units at this moment.
    EXPECT_GE(Counter()->get_Count(), 1);
    other->SetLocked(false);
    Frames(6);
    EXPECT_EQ(Counter()->get_Count(), 0);
    ExpectNoHeldActivity();
}

// On the last move the limit's report starts a pass; the swap's match is still applied once.
TEST_F(SwapControllerTest, TheLastMoveAppliesItsMatchOnce)
{
    // The first move is now also the last: UseMove reports the limit from inside the outcome of
    // the swap.
    limit->allowed = 1;
    ASSERT_TRUE(swaps->SwapInDirection(PieceAt(3, 2), 3));
    Frames(12);
    EXPECT_EQ(action->applied, 1);
    std::string text = notes->Take();
    EXPECT_NE(text.find("UseMove LimitReached"), std::string::npos) << text;
    EXPECT_NE(text.find("LevelFailed"), std::string::npos) << text;
}

// A goal that the swap's match completes starts a pass from inside the
// match's apply: the match is still applied once, and the level is won.
TEST_F(SwapControllerTest, AGoalReachedWhileTheSwapsMatchIsAppliedAppliesItOnce)
{
    auto* completer = New<GoalCompleter>();
    completer->goal = goal;
    // The handler is kept in a variable so that the same one can be removed below. The event is
    // static and ResetStatics does not clear it.
    TileGroupHandler* handler = TileGroupHandler::Bind<&GoalCompleter::Complete>(completer);
    TileGroupAction::add_GroupApplied(handler);
    ASSERT_TRUE(swaps->SwapInDirection(PieceAt(3, 2), 3));
    Frames(12);
    TileGroupAction::remove_GroupApplied(handler);
    // A pass that took up the group again while it was being applied would make this 2.
    EXPECT_EQ(action->applied, 1);
    std::string text = notes->Take();
    EXPECT_NE(text.find("GoalReached"), std::string::npos) << text;
    EXPECT_NE(text.find("Signal"), std::string::npos) << text;
    EXPECT_TRUE(swaps->get_Won());
}

TEST_F(SwapControllerTest, RunningOutFailsOnlyAfterTheBoardSettlesWithNoBusyPiece)
{
    DefaultTile* falling = PieceAt(7, 7);
    // The lock stands for a fall: the piece holds one activity unit until it is unlocked.
    falling->SetLocked(true);
    // Reported by hand, with no move made. The event comes at once, while the failure has to wait
    // for the board.
    limit->NotifyReached();
    EXPECT_EQ(notes->Take(), "LimitReached ");
    Frames(4);
    EXPECT_EQ(notes->Take(), "");  // the piece still falls: no pass settles
    falling->SetLocked(false);     // it lands: a pass settles with nothing busy
    Frames(4);
    std::string text = notes->Take();
    EXPECT_NE(text.find("LevelFailed"), std::string::npos) << text;
    // A failed level leaves input locked, with exactly one lock on the hub.
    EXPECT_TRUE(swaps->get_InputLocked());
    EXPECT_EQ(hub->get_LockCount(), 1);
}

// A place with no cell comes to the board's walks as null: switching the
// board and searching it for a busy piece pass over it.
TEST_F(SwapControllerTest, ABoardWithAnEmptyPlaceIsSwitchedAndSearchedPastIt)
{
    // The dot is the place without a cell, at (0, 1). The other three places get a piece each
    // below.
    Board* holed = NewBoard({"#.", "##"});
    std::vector<DefaultTile*> tiles;
    for (auto [row, column] : {std::pair{0, 0}, {1, 0}, {1, 1}})
    {
        auto* tile = AddNew<ClearingTile>("Piece");
        tile->MoveRoutineOn = false;
        tile->notes = notes;
        holed->GetCell(row, column)->SetTile(tile);
        tiles.push_back(tile);
    }
    swaps->Board = holed;

    swaps->SetBoardEnabled(false);
    for (DefaultTile* tile : tiles)
        EXPECT_FALSE(tile->get_enabled());
    swaps->SetBoardEnabled(true);
    for (DefaultTile* tile : tiles)
        EXPECT_TRUE(tile->get_enabled());

    // No warning is announced for this call, since the search logs only when it finds a busy
    // piece.
    EXPECT_FALSE(swaps->HasBusyTile());
    tiles.back()->SetLocked(true);  // after the empty place in the walk
    // The text holds the object's name and its row and column, and must be announced before the
    // search that logs it.
    TestLog::ExpectWarning("Busy piece Piece at [1,1]");
    EXPECT_TRUE(swaps->HasBusyTile());
    tiles.back()->SetLocked(false);
}

TEST_F(SwapControllerTest, AGoalReachedBeforeTheSettleWinsOverRunningOut)
{
    DefaultTile* falling = PieceAt(7, 7);
    // Keeps the board from settling, so that both the limit and the goal are reported before
    // either can decide the level.
    falling->SetLocked(true);
    limit->NotifyReached();
    goal->complete = true;
    goal->Evaluate();
    falling->SetLocked(false);
    Frames(4);
    std::string text = notes->Take();
    EXPECT_NE(text.find("LimitReached GoalReached"), std::string::npos) << text;
    // Without an end sequence the win completes at once.
    EXPECT_NE(text.find("Signal"), std::string::npos) << text;
    EXPECT_EQ(text.find("LevelFailed"), std::string::npos) << text;
    EXPECT_TRUE(swaps->get_Won());
    // Once the level is won, even a direct call to fail it raises nothing.
    swaps->FailLevel();
    EXPECT_EQ(notes->Take().find("LevelFailed"), std::string::npos);
}

// A won level with an end sequence reports only once the sequence is over,
// with input locked until then; the sequence's object goes with it.
TEST_F(SwapControllerTest, AWinWithAnEndSequenceSignalsWhenTheSequenceEnds)
{
    GameObject& prefab = NewGameObject("EndSequence");
    auto* sequence = AddScripted<LevelEndSequence>(prefab);
    // The two delays make 1 s, which is 16 frames.
    sequence->StartDelay = 0.5f;
    sequence->EndDelay = 0.5f;
    swaps->EndSequencePrefab = Managed(prefab);
    auto sequences = []
    {
        // The prefab is an ordinary object of the scene and is found as well, so one result means
        // that no sequence is playing.
        return TavixEngine::Object::FindObjectsOfType(System::TypeOf<LevelEndSequence>())
            ->get_Length();
    };
    goal->complete = true;
    goal->Evaluate();
    // A quarter of a second is still inside the start delay, so the win has been reported but its
    // signal has not.
    Frames(4);
    std::string text = notes->Take();
    EXPECT_NE(text.find("GoalReached"), std::string::npos) << text;
    EXPECT_EQ(text.find("Signal"), std::string::npos) << text;
    EXPECT_EQ(sequences(), 2);  // the prefab and the one playing
    EXPECT_GE(hub->get_LockCount(), 1);
    // With the 4 frames before, this makes 1.25 s: the delays take 1 s, and the rest covers the
    // time the board needs to settle first.
    Frames(16);  // past both delays
    EXPECT_EQ(notes->Take(), "Signal ");
    EXPECT_EQ(sequences(), 1);
}

TEST_F(SwapControllerTest, AGoalReachedWhileInputIsLockedDoesNothing)
{
    swaps->SetInputLocked(true);
    goal->complete = true;
    // Unblocked by hand, so that a blocked goal cannot be the reason why nothing happens. It is
    // the controller that has to ignore the report.
    goal->IsBlocked = false;
    goal->Evaluate();
    Frames(4);
    EXPECT_EQ(notes->Take(), "");
    EXPECT_FALSE(swaps->get_Won());
}

TEST_F(SwapControllerTest, TappingAPieceThatMakesNoMatchAppliesNothingAndUsesNoMove)
{
    swaps->Rules = NewRules<GroupMatchRules>({action});  // the group search answers taps
    // The R in the corner has W to its right and B below it, so its group is that one piece.
    EXPECT_FALSE(swaps->TryActivateTile(PieceAt(0, 0)));
    EXPECT_FALSE(swaps->TryActivateTile(nullptr));
    EXPECT_EQ(limit->used, 0);
    EXPECT_EQ(action->applied, 0);
}

// Pausing while input is locked leaves the limit's own state alone.
TEST_F(SwapControllerTest, PausingMovesTheLimitOnlyWhileInputIsUnlocked)
{
    swaps->SetPaused(true);
    EXPECT_TRUE(limit->BlockedSeen);
    swaps->SetPaused(false);
    EXPECT_FALSE(limit->BlockedSeen);
    swaps->SetInputLocked(true);
    swaps->SetPaused(true);
    // Still false: a pause that had reached the limit would have made it true. The pause itself is
    // recorded all the same, as the next line checks.
    EXPECT_FALSE(limit->BlockedSeen);
    EXPECT_TRUE(swaps->get_Paused());
}

TEST_F(SwapControllerTest, HubLocksNestAndReportOnlyRealChanges)
{
    GestureRouter::add_InputEnabledChanged(FlagHandler::Bind<&LevelNotes::InputEnabled>(notes));
    // Locking works by switching this object off, so its active state is checked along with the
    // count.
    TavixEngine::GameObject* object = hub->get_gameObject();
    struct Step
    {
        const char* call;
        const char* notes;
        bool active;
        int32_t count;
    };
    // An unlock at zero changes nothing and the count does not go below 0. ResetLocks drops all
    // the locks silently and leaves the object off; the next unlock switches it on and reports it,
    // with the count staying at 0.
    const Step steps[] = {
        {"Lock", "InputOff ", false, 1}, {"Lock", "", false, 2},  {"Unlock", "", false, 1},
        {"Unlock", "InputOn ", true, 0}, {"Unlock", "", true, 0}, {"Lock", "InputOff ", false, 1},
        {"Lock", "", false, 2},          {"Lock", "", false, 3},  {"ResetLocks", "", false, 0},
        {"Unlock", "InputOn ", true, 0},
    };
    for (const Step& step : steps)
    {
        std::string call = step.call;
        if (call == "Lock")
            hub->Lock();
        else if (call == "Unlock")
            hub->Unlock();
        else
            hub->ResetLocks();
        EXPECT_EQ(notes->Take(), step.notes) << call;
        EXPECT_EQ(object->get_activeSelf(), step.active) << call;
        EXPECT_EQ(hub->get_LockCount(), step.count) << call;
    }
}

// Drags that start on a piece swap it with its neighbour in their main
// direction, once, when they start; the rest do nothing.
TEST_F(SwapControllerTest, ADragThatStartsOnAPieceSwapsInItsMainDirection)
{
    struct Direction
    {
        float x, y;
        int32_t code;
    };
    // The larger of the two offsets decides. When they are equal the horizontal one wins: (5, 5)
    // gives 2 for right and (-5, -5) gives 0 for left.
    const Direction directions[] = {
        {10.0f, 3.0f, 2}, {-10.0f, 3.0f, 0}, {3.0f, 10.0f, 1},  {3.0f, -10.0f, 3},
        {5.0f, 5.0f, 2},  {-5.0f, 5.0f, 0},  {-5.0f, -5.0f, 0}, {5.0f, -5.0f, 2},
    };
    for (const Direction& d : directions)
        EXPECT_EQ(DragSwapInput::DirectionOf(d.x, d.y), d.code) << d.x << "," << d.y;

    struct Case
    {
        const char* what;
        GesturePhase phase;
        bool onPieceLayer, blocked, vetoed;
        bool swaps;
    };
    // Each of the first four cases breaks one condition and leaves the board as it was. The start
    // that does swap comes last, because it moves the pieces the others need.
    const Case cases[] = {
        {"an update", GesturePhase::Updated, true, false, false, false},
        {"off the piece layer", GesturePhase::Started, false, false, false, false},
        {"while blocked", GesturePhase::Started, true, true, false, false},
        {"vetoed", GesturePhase::Started, true, false, true, false},
        {"a start", GesturePhase::Started, true, false, false, true},
    };
    for (const Case& c : cases)
    {
        DefaultTile* a = PieceAt(3, 2);
        DefaultTile* b = PieceAt(4, 2);
        // Selects a piece beforehand, so that it shows whether the input cleared the selection.
        input->Selected = b;
        if (!c.onPieceLayer)
            a->get_gameObject()->set_layer(0);
        if (c.blocked)
            input->Block();
        // A new one for each case, so the number of questions starts at 0.
        auto* veto = New<SwapVeto>();
        veto->answer = !c.vetoed;
        input->Filter = SwapFilter::Bind<&SwapVeto::Ask>(veto);
        input->DragRecognizer->Raise(GestureOn(a, {0.0f, -20.0f}, c.phase));
        Frames(12);
        std::string text = notes->Take();
        EXPECT_EQ(text.rfind("SwapStarted", 0) == 0, c.swaps) << c.what << ": " << text;
        EXPECT_EQ(PieceAt(4, 2) == a, c.swaps) << c.what;
        // A drag that gets as far as the veto has cleared the selection.
        bool reachedVeto = c.onPieceLayer && !c.blocked && c.phase == GesturePhase::Started;
        // The filter is the last thing asked: an update, a wrong layer or a block ends the drag
        // before it.
        EXPECT_EQ(veto->asked, reachedVeto ? 1 : 0) << c.what;
        if (reachedVeto)
        {
            EXPECT_EQ(veto->direction, 3) << c.what;
        }
        // Blocking clears the selection too, so it is gone in that case although the filter was
        // not asked.
        EXPECT_EQ(input->Selected == nullptr, reachedVeto || c.blocked) << c.what;
        // Undoes the block and, on the next line, the layer for the following case. In cases that
        // changed neither, both calls leave things as they are.
        input->Unblock();
        a->get_gameObject()->set_layer(PieceLayer());
    }
}

// The hub listens while it is enabled: after a lock and an unlock a drag still
// swaps; a hub that was enabled before the controller woke takes it then.
TEST_F(SwapControllerTest, ARelockedHubStillHearsItsRecognisers)
{
    // The lock switches the object off and the unlock switches it on again, so the input has to
    // take up its recognisers anew.
    input->Lock();
    input->Unlock();
    // Puts the hub in the state of one that found no controller when it was enabled; the drag has
    // to work all the same.
    input->Controller = nullptr;
    DefaultTile* a = PieceAt(3, 2);
    input->DragRecognizer->Raise(GestureOn(a, {0.0f, -20.0f}, GesturePhase::Started));
    Frames(12);
    EXPECT_EQ(PieceAt(4, 2), a);
}

TEST_F(SwapControllerTest, TwoTapsSelectAPieceAndSwapItWithTheSecond)
{
    auto* tapped = New<TapRecorder>();
    DefaultTile::add_Tapped(TileHandler::Bind<&TapRecorder::Tapped>(tapped));
    struct Case
    {
        const char* what;
        GridPosition first, second;
        bool swaps;
        GridPosition selected;  // (-1, -1): none
        int32_t taps;
    };
    // A second tap that cannot swap selects the piece it hit, so both taps are reported. A second
    // tap that swaps clears the selection and is not reported as a tap, which leaves 1. That case
    // comes last because it changes the board.
    const Case cases[] = {
        {"a piece that cannot swap", {0, 0}, {1, 1}, false, {1, 1}, 2},
        {"the same piece", {0, 0}, {0, 0}, false, {0, 0}, 2},
        {"a matching neighbour", {3, 2}, {4, 2}, true, {-1, -1}, 1},
    };
    for (const Case& c : cases)
    {
        tapped->count = 0;
        DefaultTile* first = PieceAt(c.first.Row, c.first.Column);
        DefaultTile* second = PieceAt(c.second.Row, c.second.Column);
        input->TapRecognizer->Raise(GestureOn(first, {}, GesturePhase::Ended));
        EXPECT_EQ(input->Selected, first) << c.what;
        input->TapRecognizer->Raise(GestureOn(second, {}, GesturePhase::Ended));
        DefaultTile* selected =
            c.selected.Row < 0 ? nullptr : PieceAt(c.selected.Row, c.selected.Column);
        EXPECT_EQ(input->Selected, selected) << c.what;
        EXPECT_EQ(tapped->count, c.taps) << c.what;
        // Lets the swap finish before the notes are read and the next case begins.
        Frames(12);
        EXPECT_EQ(notes->Take().rfind("SwapStarted", 0) == 0, c.swaps) << c.what;
        // Without this, the first tap of the next case would count as a second one.
        input->Selected = nullptr;
    }
}

// A first tap on a piece's picture selects the piece; a tap off the pieces
// goes to TapReceived and leaves the selection.
TEST_F(SwapControllerTest, TapsOnAPictureOrOffThePiecesReachTheirTargets)
{
    DefaultTile* piece = PieceAt(0, 0);
    TavixEngine::GameObject* picture = NewChild(piece->get_transform(), "Picture");
    // The child needs the pieces' layer itself, since it is the object that the tap selects. The
    // piece is then found from it through its parent.
    picture->set_layer(PieceLayer());
    auto* tap = GestureOn(piece, {}, GesturePhase::Ended);
    tap->Selection = picture;
    input->TapRecognizer->Raise(tap);
    EXPECT_EQ(input->Selected, piece);

    auto* received = New<TapRecorder>();
    GestureRouter::add_TapReceived(GestureHandler::Bind<&TapRecorder::Received>(received));
    auto* elsewhere = GestureOn(PieceAt(5, 5), {}, GesturePhase::Ended);
    // Moves that piece to another layer, so a tap on it counts as a tap beside the pieces.
    elsewhere->Selection->set_layer(0);
    input->TapRecognizer->Raise(elsewhere);
    EXPECT_EQ(received->gesture, elsewhere);
    EXPECT_EQ(input->Selected, piece);
    // A newly bound handler removes the earlier one, because handlers are equal when their target
    // and method are.
    GestureRouter::remove_TapReceived(GestureHandler::Bind<&TapRecorder::Received>(received));
}

// A tap that activates nothing tells the piece it was tapped and then ignored,
// and uses no move.
TEST_F(SwapControllerTest, ATapThatActivatesNothingIsIgnoredByThePiece)
{
    swaps->Rules = NewRules<GroupMatchRules>({action});
    // Switches off the fixture's own input, so that only the one made below is at work.
    input->get_gameObject()->SetActive(false);
    GameObject& object = NewGameObject("Taps");
    Add<Tavix::Gestures::TapRecognizer>(object);
    auto* taps = Add<TapActivateInput>(object);
    DefaultTile::add_Tapped(TileHandler::Bind<&LevelNotes::Tapped>(notes));
    DefaultTile::add_TapIgnored(TileHandler::Bind<&LevelNotes::TapIgnored>(notes));
    taps->TapRecognizer->Raise(GestureOn(PieceAt(0, 0), {}, GesturePhase::Ended));
    // The exact text also shows that no swap or pass was started by the tap.
    EXPECT_EQ(notes->Take(), "Tapped TapIgnored ");
    EXPECT_EQ(taps->Selected, nullptr);
    EXPECT_EQ(limit->used, 0);
}

// The notifying kind reports such a tap with TapUnused instead of the
// piece's ignored-tap feedback.
TEST_F(SwapControllerTest, ATapThatActivatesNothingIsReportedAsUnused)
{
    swaps->Rules = NewRules<GroupMatchRules>({action});
    input->get_gameObject()->SetActive(false);
    GameObject& object = NewGameObject("Taps");
    Add<Tavix::Gestures::TapRecognizer>(object);
    auto* taps = Add<TapNotifyInput>(object);
    DefaultTile::add_Tapped(TileHandler::Bind<&LevelNotes::Tapped>(notes));
    DefaultTile::add_TapIgnored(TileHandler::Bind<&LevelNotes::TapIgnored>(notes));
    // This event is not among those that ResetStatics clears, so the handler is taken off again
    // right after the tap, before the checks.
    TapNotifyInput::add_TapUnused(TileHandler::Bind<&LevelNotes::TapUnused>(notes));
    taps->TapRecognizer->Raise(GestureOn(PieceAt(0, 0), {}, GesturePhase::Ended));
    TapNotifyInput::remove_TapUnused(TileHandler::Bind<&LevelNotes::TapUnused>(notes));
    // TapIgnored is bound too, so its absence here shows that the piece was not told.
    EXPECT_EQ(notes->Take(), "Tapped TapUnused ");
    EXPECT_EQ(taps->Selected, nullptr);
    EXPECT_EQ(limit->used, 0);
}

TEST_F(SwapControllerTest, ALayerSwitchedOffIsIgnoredByTheRaycaster)
{
    auto* raycaster = input->get_gameObject()->GetComponent<ScreenRaycaster>();
    struct Step
    {
        int32_t layer;
        bool enabled;
        int32_t mask;
    };
    // Switching a layer off sets its bit in the ignore mask and switching it on clears it. Layers
    // 8 and 9 together make 3 << 8. Layer 41 wraps round at 32 to bit 9, which is set already, so
    // the mask stays the same.
    const Step steps[] = {
        {8, false, 1 << 8},  {9, false, 3 << 8}, {8, true, 1 << 9},
        {41, false, 1 << 9}, {9, true, 0},
    };
    for (const Step& step : steps)
    {
        GestureRouter::SetLayerRaycast(input, step.layer, step.enabled);
        EXPECT_EQ(raycaster->IgnoreLayerMask, step.mask) << step.layer << step.enabled;
    }
}

// Needs no fixture, because the parser is static and works on the text alone.
TEST(SwapControllerNames, LevelNamesGiveGroupAndLevel)
{
    struct Case
    {
        const char* name;
        bool reads;
        int32_t group;
        int32_t level;
    };
    // Groups count from 1 in a name and from 0 in the result, so G3 reads as 2, while the level
    // number is taken as it stands. Text after the level number is allowed. A missing number, a
    // missing level part, or letters straight after the group number make the name unreadable.
    const Case cases[] = {
        {"G3_Board_L12", true, 2, 12}, {"G1_x_L1_extra", true, 0, 1}, {"G3_Board", false, 0, 0},
        {"G_Board_L12", false, 0, 0},  {"G3_Board_Lx", false, 0, 0},  {"G3x_Board_L1", false, 0, 0},
    };
    for (const Case& c : cases)
    {
        int32_t group = 0;
        int32_t level = 0;
        EXPECT_EQ(SwapController::ParseLevelName(System::String::New(c.name), &group, &level),
                  c.reads)
            << c.name;
        // The two results are compared only for names that can be read; what they hold after a
        // failed parse is left open.
        if (c.reads)
        {
            EXPECT_EQ(group, c.group) << c.name;
            EXPECT_EQ(level, c.level) << c.name;
        }
    }
}
}  // namespace
}  // namespace BoardTests

// The registrations stand outside the namespaces and name each class in full. Each passes the same
// member list that the class body expands, so a change to a list reaches both places.
TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::LevelNotes, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "LevelNotes", LEVEL_NOTES_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::GoalCompleter, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "GoalCompleter", GOAL_COMPLETER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::SwapVeto, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "SwapVeto", SWAP_VETO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::TapRecorder, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "TapRecorder", TAP_RECORDER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::ClearingTile, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "ClearingTile", CLEARING_TILE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::CountingLimit, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "CountingLimit", COUNTING_LIMIT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::FlagGoal, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "FlagGoal", FLAG_GOAL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::CountingAction, "Game.Board.Tests",
                                 "Game.Puzzle.Tests", "CountingAction", COUNTING_ACTION_MEMBERS);
