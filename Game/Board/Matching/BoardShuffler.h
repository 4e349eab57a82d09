#pragma once
// BoardShuffler: when the board has come to rest and the level's match rules
// find no match on it, redistributes the shuffle-eligible tiles over the cells
// that hold them until the rules find one or the attempt limit is used up.
// ShuffleStarted and ShuffleFinished bracket a check that shuffles; tiles and
// board code read IsShuffling through the singleton instance. The shuffles
// draw from one generator of their own, seeded from the engine's random
// sequence on the first shuffle after a shuffler starts, so a level replays
// from its seed.

#include "Game/Board/Shared/SingletonBehaviour.h"
#include "Platform/ClassLibrary/GenericList.h"
#include "Platform/ClassLibrary/SystemCollections.h"
#include "Platform/ClassLibrary/SystemDelegate.h"
#include "Platform/ScriptRuntime/ManagedRoutine.h"
#include "Runtime/ScriptingAPI/AudioClip.h"

namespace System
{
class Random;
}

namespace Game::Puzzle
{
class BoardCell;

class BoardShuffler : public SingletonBehaviour<BoardShuffler>
{
    TAVIX_MANAGED_CLASS(BoardShuffler, SingletonBehaviour<BoardShuffler>)

    void ctor() { AttemptLimit = 5; }

    // When NeedsShuffle: IsShuffling, ShuffleStarted, up to AttemptLimit
    // shuffles each after a HasMatch that ends the loop, ShuffleFinished,
    // IsShuffling false. In every case one log line at the end.
    void CheckAndShuffle();
    // The handler of SwapController::BoardSettled.
    void OnBoardSettled() { CheckAndShuffle(); }
    // Waits 3 seconds, then checks once.
    System::Collections::IEnumerator* DelayedCheck();
    // False while the swap controller is locked or busy or a check shuffles,
    // else whether the board has no match.
    bool NeedsShuffle();
    // The rules' search runs when the controller has rules; while
    // ForcedShuffleCount is above 0 it is used up by one and the answer is false.
    bool HasMatch();
    void MarkShuffling() { IsShuffling = true; }
    void ClearShuffling() { IsShuffling = false; }
    bool get_IsShuffling() { return IsShuffling; }
    void set_IsShuffling(bool value) { IsShuffling = value; }

    // One shuffle of the live cells up to the current row whose tile is live
    // and shuffleable.
    static void Shuffle();
    // Exchanges the cells' tiles at random (Fisher-Yates, through SetTile);
    // fewer than two cells are left alone.
    static void ShuffleTiles(System::Collections::Generic::List<BoardCell*>* cells);

    static void add_ShuffleFinished(System::Action* handler);
    static void remove_ShuffleFinished(System::Action* handler);
    static void add_ShuffleStarted(System::Action* handler);
    static void remove_ShuffleStarted(System::Action* handler);

    int32_t AttemptLimit;
    TavixEngine::AudioClip* ShuffleClip;
    // The coming match tests that answer no match whatever the board holds.
    int32_t ForcedShuffleCount;
    bool IsShuffling;

    static System::Action* ShuffleFinished;
    static System::Action* ShuffleStarted;
    // The shuffles' generator; null until the first shuffle after a start.
    static System::Random* Generator;

private:
    // Subscribes OnBoardSettled when the controller's shuffle switch is on.
    void Start();
    // Unsubscribes under the same test, then the singleton's destroy step.
    void OnDestroy();
    System::Action* SettledHandler();
};

// Collects the cells that a shuffle moves.
class ShuffleCellCollector : public System::Object
{
    TAVIX_MANAGED_CLASS(ShuffleCellCollector, System::Object)

    void ctor() { Cells = New<System::Collections::Generic::List<BoardCell*>>(); }
    void Collect(BoardCell* cell);

    System::Collections::Generic::List<BoardCell*>* Cells;
};

// The steps of BoardShuffler::DelayedCheck: the wait, then the check.
class DelayedShuffleCheck : public System::Object,
                            public System::Collections::IEnumerator,
                            public System::IDisposable
{
    TAVIX_MANAGED_CLASS(DelayedShuffleCheck, System::Object)

    void ctor(BoardShuffler* shuffler_) { shuffler = shuffler_; }
    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    // Raises System.NotSupportedException.
    void Reset() override;
    ManagedRoutine Steps();
    void Dispose() override { state = -1; }

    int32_t state;  // 0 before the wait, 1 waiting, -1 finished
    System::Object* current;
    BoardShuffler* shuffler;
    ManagedRoutine routine;
};
}  // namespace Game::Puzzle
