/*
 * Checks a settled board for a match and, when there is none, exchanges tiles until one appears or
 * the attempts run out. The controller's settled event or the delayed routine leads to
 * CheckAndShuffle, which asks NeedsShuffle and then alternates HasMatch with Shuffle. Each shuffle
 * collects the eligible cells afresh and permutes their tiles. The random generator and the two
 * events are static and so not tied to one shuffler instance, which is why Start clears the
 * generator.
 */
#include "Game/Board/Matching/BoardShuffler.h"

#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Matching/MatchRules.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "Game/Board/Shared/BoardRandom.h"
#include "Game/Board/Shared/BoardSounds.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ClassLibrary/SystemRandom.h"
#include "ScriptInterface/ScriptingAPI/Random.h"

namespace Game::Board
{
namespace
{
constexpr const char* kCheckDoneLine = "BoardShuffler: check done";
constexpr float kDelayedCheckSeconds = 3.0f;

using CellList = System::Collections::Generic::List<BoardCell*>;
}  // namespace

System::Action* BoardShuffler::ShuffleFinished = nullptr;
System::Action* BoardShuffler::ShuffleStarted = nullptr;
System::Random* BoardShuffler::Generator = nullptr;

void BoardShuffler::Start()
{
    Generator = nullptr;
    Deref(SwapController::get_Instance());
    if (SwapController::get_ShuffleEnabled())
        SwapController::add_BoardSettled(SettledHandler());
}

void BoardShuffler::OnDestroy()
{
    // On teardown the controller may already be gone, so it is tested with Live here, where Start
    // insists on it.
    if (Live(SwapController::get_Instance()) && SwapController::get_ShuffleEnabled())
        SwapController::remove_BoardSettled(SettledHandler());
    SingletonBehaviour<BoardShuffler>::OnDestroy();
}

System::Action* BoardShuffler::SettledHandler()
{
    // Every call binds a new delegate, so unsubscribing relies on delegates matching by target and
    // method.
    return System::Action::Bind<&BoardShuffler::OnBoardSettled>(this);
}

void BoardShuffler::CheckAndShuffle()
{
    // This test already uses up one forced count. With ForcedShuffleCount at 3, one goes here and
    // two in the loop, so two shuffles run before a real match can end it.
    if (NeedsShuffle())
    {
        // Set before the event so that its handlers see the flag, and so that a check started from
        // within one finds nothing to do.
        IsShuffling = true;
        if (ShuffleStarted != nullptr)
            ShuffleStarted->Invoke();
        // There is no test after the last shuffle, so the loop can end without a match. If the
        // first test finds one, no tile moves, but the sound and both events still occur.
        for (int32_t attempt = 0; attempt < AttemptLimit; ++attempt)
        {
            if (HasMatch())
                break;
            Shuffle();
        }
        BoardSounds::Play(ShuffleClip);
        if (ShuffleFinished != nullptr)
            ShuffleFinished->Invoke();
        // Cleared after the event, so ShuffleFinished handlers still read IsShuffling as true.
        IsShuffling = false;
    }
    GameLog::Log(kCheckDoneLine);
}

System::Collections::IEnumerator* BoardShuffler::DelayedCheck()
{
    return New<DelayedShuffleCheck>(this);
}

bool BoardShuffler::NeedsShuffle()
{
    SwapController* controller = Deref(SwapController::get_Instance());
    // Returns before HasMatch, so a check that is turned away uses up no forced count.
    if (controller->get_InputLocked() || controller->get_Busy() || IsShuffling)
        return false;
    return !HasMatch();
}

bool BoardShuffler::HasMatch()
{
    bool found = false;
    MatchRules* rules = Deref(SwapController::get_Instance())->get_Rules();
    // Without live rules the answer stays false, which makes the board count as having no match.
    if (Live(rules))
        found = rules->FindMatches();
    if (ForcedShuffleCount >= 1)
    {
        --ForcedShuffleCount;
        return false;
    }
    return found;
}

void BoardShuffler::Shuffle()
{
    auto* collector = New<ShuffleCellCollector>();
    Game::Board::Board* board = Deref(Deref(SwapController::get_Instance())->get_Board());
    board->ForEachCell(CellAction::Bind<&ShuffleCellCollector::Collect>(collector), true);
    ShuffleTiles(collector->Cells);
}

void BoardShuffler::ShuffleTiles(CellList* cells)
{
    int32_t n = Deref(cells)->get_Count();
    if (n < 2)
        return;
    if (Generator == nullptr)
        Generator = New<System::Random>(BoardRandom::Range(0, INT32_MAX));
    for (int32_t i = n - 1; i >= 1; --i)
    {
        // Draws k from 0 to i, so a tile may also stay where it is. With four cells the draws are
        // from 4, 3 and 2 values, which covers all 24 orders.
        int32_t k = Generator->Next(i + 1);
        BoardCell* cellK = Deref(cells->get_Item(k));
        BoardCell* cellI = Deref(cells->get_Item(i));
        // Kept first, because the next line replaces the tile in cellK.
        DefaultTile* tileK = cellK->GetTile();
        cellK->SetTile(cellI->GetTile());
        cellI->SetTile(tileK);
    }
}

void ShuffleCellCollector::Collect(BoardCell* cell)
{
    if (!Live(cell))
        return;
    // Empty cells and cells with a fixed tile are left out, so they keep their state while the
    // others trade tiles.
    DefaultTile* tile = cell->GetTile();
    if (!Live(tile) || !tile->get_Shuffleable())
        return;
    Cells->Add(cell);
}

void BoardShuffler::add_ShuffleFinished(System::Action* handler)
{
    ShuffleFinished = System::Action::Combine(ShuffleFinished, handler);
}

void BoardShuffler::remove_ShuffleFinished(System::Action* handler)
{
    // Removing the last handler leaves null, hence the null tests before each Invoke.
    ShuffleFinished = System::Action::Remove(ShuffleFinished, handler);
}

void BoardShuffler::add_ShuffleStarted(System::Action* handler)
{
    ShuffleStarted = System::Action::Combine(ShuffleStarted, handler);
}

void BoardShuffler::remove_ShuffleStarted(System::Action* handler)
{
    ShuffleStarted = System::Action::Remove(ShuffleStarted, handler);
}

ManagedRoutine DelayedShuffleCheck::Steps()
{
    // The conditions are checked only after the wait, so a board that has become busy by then is
    // left alone.
    co_yield New<TavixEngine::WaitForSeconds>(kDelayedCheckSeconds);
    shuffler->CheckAndShuffle();
}

void DelayedShuffleCheck::Reset()
{
    System::ThrowNotSupportedException();
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::BoardShuffler, "Game.Board", "Game.Puzzle",
                                 "BoardShuffler", BOARD_SHUFFLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::ShuffleCellCollector, "Game.Board", "Game.Puzzle",
                                 "ShuffleCellCollector", SHUFFLE_CELL_COLLECTOR_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::DelayedShuffleCheck, "Game.Board", "Game.Puzzle",
                                 "DelayedShuffleCheck", DELAYED_SHUFFLE_CHECK_MEMBERS);
