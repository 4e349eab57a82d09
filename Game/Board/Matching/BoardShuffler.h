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
#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemCollections.h"
#include "Kits/ClassLibrary/SystemDelegate.h"
#include "Kits/ScriptRuntime/ManagedRoutine.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"

namespace System
{
class Random;
}

namespace Game::Board
{
class BoardCell;

#define BOARD_SHUFFLER_MEMBERS(X)                                                                  \
    X(Field, int32_t, AttemptLimit, kScriptingFieldPublic)                                         \
    X(Field, TavixEngine::AudioClip*, ShuffleClip, kScriptingFieldPublic)                          \
    /* The coming match tests that answer no match whatever the board holds. */                    \
    X(Field, int32_t, ForcedShuffleCount, kScriptingFieldPublic)                                   \
    X(Field, bool, IsShuffling, kScriptingFieldPrivate)                                            \
    X(Static, System::Action*, ShuffleFinished, kScriptingFieldPrivate)                            \
    X(Static, System::Action*, ShuffleStarted, kScriptingFieldPrivate)                             \
    /* The shuffles' generator; null until the first shuffle after a start. */                     \
    X(Static, System::Random*, Generator, kScriptingFieldPrivate)                                  \
    X(Constructor)                                                                                 \
    X(Methods, CheckAndShuffle, OnBoardSettled, DelayedCheck, NeedsShuffle, HasMatch,              \
      MarkShuffling, ClearShuffling, get_IsShuffling, set_IsShuffling, Shuffle, ShuffleTiles)      \
    X(Events, ShuffleFinished, ShuffleStarted)                                                     \
    X(Method, Start, kScriptingMethodPrivate)                                                      \
    X(Method, OnDestroy, kScriptingMethodPrivate)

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

    TAVIX_MANAGED_MEMBERS(BOARD_SHUFFLER_MEMBERS)

private:
    // Subscribes OnBoardSettled when the controller's shuffle switch is on.
    void Start();
    // Unsubscribes under the same test, then the singleton's destroy step.
    void OnDestroy();
    System::Action* SettledHandler();
};

#define SHUFFLE_CELL_COLLECTOR_MEMBERS(X)                                                          \
    X(Field, System::Collections::Generic::List<BoardCell*>*, Cells, kScriptingFieldPublic)        \
    X(Constructor)                                                                                 \
    X(Method, Collect)

// Collects the cells that a shuffle moves.
class ShuffleCellCollector : public System::Object
{
    TAVIX_MANAGED_CLASS(ShuffleCellCollector, System::Object)

    void ctor() { Cells = New<System::Collections::Generic::List<BoardCell*>>(); }
    void Collect(BoardCell* cell);

    TAVIX_MANAGED_MEMBERS(SHUFFLE_CELL_COLLECTOR_MEMBERS)
};

#define DELAYED_SHUFFLE_CHECK_MEMBERS(X)                                                           \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Interface, System::IDisposable)                                                              \
    X(Field, int32_t, state,                                                                       \
      kScriptingFieldPrivate) /* 0 before the wait, 1 waiting, 2 or -1 finished */                 \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Field, BoardShuffler*, shuffler, kScriptingFieldPrivate)                                     \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Constructor)                                                                                 \
    X(Methods, MoveNext, get_Current, Reset, Dispose)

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

    TAVIX_MANAGED_MEMBERS(DELAYED_SHUFFLE_CHECK_MEMBERS)
};
}  // namespace Game::Board
