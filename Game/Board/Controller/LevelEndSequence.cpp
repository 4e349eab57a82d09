/*
 * Plays the end of a level as a chain of delayed steps: Begin locks the input and schedules Run,
 * Run leads to Finish, and Finish starts a coroutine whose last step is End. LevelEndBonus puts
 * its own coroutine between Run and Finish, converting pieces and then clearing the specials. That
 * coroutine, OnBoardQuiet and FinishIfPending share Specials and Done to decide who calls Finish.
 * Setup must come first, since it fetches the Limit that the bonus spends.
 */
#include "Game/Board/Controller/LevelEndSequence.h"

#include <algorithm>
#include <cmath>

#include "Game/Board/Controller/GestureRouter.h"
#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Goals/LevelGoal.h"
#include "Game/Board/Goals/LimitKinds.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/Grid/BoardBuilder.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "Game/Board/Shared/BoardPopups.h"
#include "Game/Board/Shared/BoardRandom.h"
#include "Game/Board/Shared/BoardReports.h"
#include "Game/Board/Shared/BoardSounds.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Board/Spawning/TileRequest.h"
#include "Game/Board/View/BoardView.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"

namespace Game::Board
{
namespace
{
// Handed to Invoke as a method name, so renaming the method means changing this string too; the
// same goes for kFinishIfPending.
constexpr const char* kRun = "Run";
// The voices of the clip each converted piece plays.
constexpr int32_t kConvertVoices = 5;
constexpr const char* kFinishIfPending = "FinishIfPending";

// State 0 is the ordinary piece that CollectCandidates looks for, so no piece counts as both
// candidate and special.
bool IsSpecialState(int32_t state)
{
    return state == 1 || state == 2 || state == 3 || state == 4;
}

// The cells of the rows in play, row by row.
template <class Visit>
void ForEachCellInPlay(Board* board, Visit visit)
{
    // An exclusive bound: with Height 9, current row 5 gives 6 rows and current row 11 gives 9.
    // The visitor must handle cells that are not live.
    int32_t rows = std::min(board->Height, board->get_CurrentRow() + 1);
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t column = 0; column < board->Width; ++column)
            visit(board->GetCell(row, column));
}
}  // namespace

void LevelEndSequence::Setup()
{
    SwapController* controller = Deref(SwapController::get_Instance());
    Goal = controller->Goal;
    Limit = controller->Limit;
    OnFinished = nullptr;
    // Without a prefab nothing is shown, but the sequence still runs; End checks Instance before
    // destroying it.
    if (!Live(Prefab))
        return;
    Instance = TavixEngine::Object::Instantiate(Prefab);
    // Shown on the board's view, at its depth.
    if (BoardFrame* host = BoardFrame::Instance; Live(host) && Live(host->get_gameObject()))
    {
        TavixEngine::Transform* shown = Instance->get_transform();
        shown->SetParent(host->get_transform());
        TavixEngine::Vector3 at = shown->get_localPosition();
        // Keeps x and y but puts the object at the parent's depth: (1.5, 2, -10) becomes (1.5, 2,
        // 0).
        shown->set_localPosition({at.x, at.y, 0.0f});
    }
}

void LevelEndSequence::Begin(EndSequenceHandler* onFinished)
{
    Deref(GestureRouter::get_Instance())->Lock();
    Setup();
    // Stored after Setup, because Setup clears OnFinished and would wipe the callback.
    OnFinished = onFinished;
    Invoke(System::String::New(kRun), StartDelay);
}

void LevelEndSequence::Run()
{
    Finish(OnFinished);
}

void LevelEndSequence::Finish(EndSequenceHandler* onFinished)
{
    StartCoroutine(New<EndSequenceRoutine>(this, onFinished));
}

void LevelEndSequence::End(EndSequenceHandler* onFinished)
{
    // The input is unlocked before the callback runs, so a handler that locks it again is not
    // undone here.
    Deref(GestureRouter::get_Instance())->Unlock();
    if (Live(Instance))
        TavixEngine::Object::Destroy(Instance);
    if (onFinished != nullptr)
        onFinished->Invoke(this);
}

ManagedRoutine EndSequenceRoutine::Steps()
{
    co_yield New<TavixEngine::WaitForSeconds>(sequence->EndDelay);
    // Drops the finished wait, so get_Current no longer returns it.
    current = nullptr;
    sequence->End(onFinished);
}

void EndSequenceRoutine::Reset()
{
    System::ThrowNotSupportedException();
}

void LevelEndBonus::Setup()
{
    LevelEndSequence::Setup();
    Ending = false;
    // While this is null, OnBoardQuiet returns without finishing; the bonus coroutine creates the
    // list.
    Specials = nullptr;
    BoardSounds::Register(ConvertClip, kConvertVoices);
    BoardSounds::PlayLoop(LoopClip);
}

void LevelEndBonus::Run()
{
    // A limit that cannot be converted, or no bonus requests, skips the bonus and ends like the
    // base sequence.
    if (CanConvert(Limit) && BonusRequests != nullptr)
    {
        Limit->SetBlocked(false);
        StartCoroutine(BonusRoutine());
        return;
    }
    Finish(OnFinished);
}

bool LevelEndBonus::CanConvert(LevelLimit* limit)
{
    return Live(limit) &&
           (Live(As<MoveLimit>(limit)) || Live(As<StepLimit>(limit)) || Live(As<TimeLimit>(limit)));
}

int32_t LevelEndBonus::RemainingUnits(LevelLimit* limit)
{
    if (!Live(limit))
        return 0;
    // One less than what is left, because the conversion loop also runs at 0: 5 moves give 4, and
    // the loop counts 4, 3, 2, 1, 0 for five conversions. A single move gives 0, which starts
    // none.
    if (auto* moves = As<MoveLimit>(limit); Live(moves))
        return moves->get_MovesLeft() - 1;
    if (auto* steps = As<StepLimit>(limit); Live(steps))
        return steps->get_StepsLeft() - 1;
    // Part of a second does not count: 3.7 seconds left give 3.
    if (auto* time = As<TimeLimit>(limit); Live(time))
        return static_cast<int32_t>(std::floor(time->get_TimeLeft()));
    return 0;
}

void LevelEndBonus::UseUnit(LevelLimit* limit)
{
    if (!Live(limit))
        return;
    if (auto* time = As<TimeLimit>(limit); Live(time))
        time->set_TimeLeft(time->get_TimeLeft() - 1.0f);
    else
        limit->UseMove();
}

System::Collections::IEnumerator* LevelEndBonus::BonusRoutine()
{
    return New<BonusRoutineSteps>(this);
}

List<BoardCell*>* LevelEndBonus::CollectCandidates()
{
    auto* cells = New<List<BoardCell*>>();
    ForEachCellInPlay(Deref(Deref(SwapController::get_Instance())->get_Board()),
                      [&](BoardCell* cell)
                      {
                          if (!Live(cell))
                              return;
                          DefaultTile* tile = cell->get_Tile();
                          if (Live(tile) && tile->get_State() == 0 && tile->MatchableFlag)
                              cells->Add(cell);
                      });
    return cells;
}

void LevelEndBonus::CollectSpecials(List<DefaultTile*>* list)
{
    ForEachCellInPlay(Deref(Deref(SwapController::get_Instance())->get_Board()),
                      [&](BoardCell* cell)
                      {
                          if (!Live(cell))
                              return;
                          DefaultTile* tile = cell->get_Tile();
                          if (Live(tile) && tile->MatchableFlag &&
                              IsSpecialState(tile->get_State()))
                              list->Add(tile);
                      });
}

void LevelEndBonus::ConvertOne(List<BoardCell*>* candidates)
{
    // The list must not be empty; the coroutine checks the count before each call.
    int32_t index = BoardRandom::Range(0, candidates->get_Count());
    BoardCell* cell = candidates->get_Item(index);
    // Read before PlaceTile puts the bonus piece in the cell, as the old piece still has to be
    // cleared below.
    DefaultTile* old = cell->get_Tile();
    DefaultTile* bonus = BonusRequests->CreateTile(false, nullptr, nullptr);
    Deref(Deref(SwapController::get_Instance())->get_Builder())
        ->PlaceTile(cell, bonus, false, false, true);
    BoardPopups::ShowNumberAt(PointsPerTile, cell, false);
    BoardReports::AddPoints(PointsPerTile);
    BoardSounds::Play(ConvertClip);
    if (Live(old))
    {
        // The payload is detached before Clear, so that clearing runs without it; the
        // constructor's default keeps it.
        if (!KeepOldTileLink)
            old->set_Payload(nullptr);
        old->Clear(false, 0.0f);
    }
    // Added even when SetOffSpecials is false: that flag governs only the specials already on the
    // board.
    Specials->Add(bonus);
    // Taken out so that a later draw cannot pick the same cell again.
    candidates->Remove(cell);
    UseUnit(Limit);
}

void LevelEndBonus::OnBoardQuiet()
{
    // Unsubscribes before any check, so each subscription reacts to one settling only. If specials
    // are still listed at that point, finishing is left to FinishIfPending.
    SwapController::remove_BoardSettled(System::Action::Bind<&LevelEndBonus::OnBoardQuiet>(this));
    if (Done || Specials == nullptr)
        return;
    if (Specials->get_Count() > 0)
        return;
    Finish(OnFinished);
    Done = true;
}

void LevelEndBonus::FinishIfPending()
{
    if (!Done)
        Finish(OnFinished);
}

ManagedRoutine BonusRoutineSteps::Steps()
{
    if (!bonus->CanConvert(bonus->Limit) || bonus->BonusRequests == nullptr)
    {
        bonus->Finish(bonus->OnFinished);
        co_yield nullptr;
        co_return;
    }
    remaining = bonus->RemainingUnits(bonus->Limit);
    candidates = bonus->CollectCandidates();
    bonus->Specials = New<List<DefaultTile*>>();
    if (bonus->SetOffSpecials)
        bonus->CollectSpecials(bonus->Specials);
    // Conversions, one each interval.
    if (remaining >= 1 && candidates->get_Count() > 0)
        while (remaining >= 0 && candidates->get_Count() != 0)
        {
            bonus->ConvertOne(candidates);
            --remaining;
            co_yield New<TavixEngine::WaitForSeconds>(bonus->ConvertInterval);
        }
    co_yield New<TavixEngine::WaitForSeconds>(bonus->PhaseDelay);
    // The specials set off, one each interval, the first one first.
    if (bonus->Specials->get_Count() >= 1 && bonus->WaitForBoard)
    {
        // Subscribed before the first special is cleared, so a settling during the loop is noticed
        // too.
        SwapController::add_BoardSettled(System::Action::Bind<&LevelEndBonus::OnBoardQuiet>(bonus));
        scheduleFinish = true;
        bonus->Ending = false;
    }
    while (bonus->Specials->get_Count() != 0)
    {
        DefaultTile* special = bonus->Specials->get_Item(0);
        if (!Live(special))
        {
            // A piece that is no longer live is dropped without waiting SetOffInterval.
            bonus->Specials->RemoveAt(0);
            co_yield nullptr;
            continue;
        }
        special->Clear(false, 0.0f);
        co_yield New<TavixEngine::WaitForSeconds>(bonus->SetOffInterval);
        // Removed only after the interval, so the list is not empty while the last special is
        // still going off, and OnBoardQuiet cannot finish early. Three live specials at 0.5
        // seconds take about 1.5 seconds.
        bonus->Specials->RemoveAt(0);
        co_yield nullptr;
    }
    current = nullptr;
    if (scheduleFinish)
    {
        bonus->Ending = true;
        // Bounds the wait for the board: EndWait seconds later FinishIfPending finishes, unless
        // OnBoardQuiet has already set Done.
        bonus->Invoke(System::String::New(kFinishIfPending), bonus->EndWait);
    }
    else
    {
        // Reached when there were no specials or WaitForBoard is off, so no settling is awaited.
        bonus->Finish(bonus->OnFinished);
    }
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::EndSequenceHandler, "Game.Board", "Game.Puzzle",
                                 "EndSequenceHandler", END_SEQUENCE_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::LevelEndSequence, "Game.Board", "Game.Puzzle",
                                 "LevelEndSequence", LEVEL_END_SEQUENCE_MEMBERS);

// The registered members come from the lists in the header, so a new field or method belongs
// there.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::LevelEndBonus, "Game.Board", "Game.Puzzle",
                                 "LevelEndBonus", LEVEL_END_BONUS_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::EndSequenceRoutine, "Game.Board", "Game.Puzzle",
                                 "EndSequenceRoutine", END_SEQUENCE_ROUTINE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::BonusRoutineSteps, "Game.Board", "Game.Puzzle",
                                 "BonusRoutineSteps", BONUS_ROUTINE_STEPS_MEMBERS);
