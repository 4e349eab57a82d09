#pragma once
// SwapController: the level's board controller. One live controller at a time
// registers itself as the current instance when it wakes. It sets the board up
// from the level's board prefab, swaps two neighbouring pieces for the input
// hub, keeps a swap that made a match or turns it back, runs the resolve passes
// that the board activity counter starts until the board settles, and ends the
// level with a win or a failure once the board has settled after the goal or
// the limit reported. Everything it does is published through static events.

#include "Game/Board/Grid/BoardDelegates.h"
#include "Game/Board/Grid/GridPosition.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/ClassLibrary/SystemCollections.h"
#include "Kits/ClassLibrary/SystemDelegate.h"
#include "Kits/ScriptRuntime/ManagedRoutine.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::Board
{
class Board;
class LevelEndSequence;
class BoardBuilder;
class BoardCell;
class DefaultTile;
class LevelCatalogBase;
class LevelGoal;
class LevelLimit;
class MatchRules;
class TileMatch;
class TileMover;
class TileRequestList;

#define TILE_PAIR_HANDLER_MEMBERS(X)                                                               \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// A swap's two pieces.
class TilePairHandler final
    : public System::TypedDelegate<TilePairHandler, void(DefaultTile*, DefaultTile*)>
{
    TAVIX_MANAGED_CLASS(TilePairHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(TILE_PAIR_HANDLER_MEMBERS)
};

#define FLAG_HANDLER_MEMBERS(X)                                                                    \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class FlagHandler final : public System::TypedDelegate<FlagHandler, void(bool)>
{
    TAVIX_MANAGED_CLASS(FlagHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(FLAG_HANDLER_MEMBERS)
};

#define MATCH_HANDLER_MEMBERS(X)                                                                   \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class MatchHandler final : public System::TypedDelegate<MatchHandler, void(TileMatch*)>
{
    TAVIX_MANAGED_CLASS(MatchHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(MATCH_HANDLER_MEMBERS)
};

#define SWAP_CONTROLLER_MEMBERS(X)                                                                 \
    X(Field, Game::Board::Board*, Board, kScriptingFieldPrivate)                                   \
    X(Field, TavixEngine::Transform*, CachedTransform, kScriptingFieldPrivate)                     \
    X(Field, BoardBuilder*, Builder, kScriptingFieldPrivate)                                       \
    X(Field, bool, Busy, kScriptingFieldPrivate)                                                   \
    /* Matches are being applied (nested applies counted), and a pass was asked for */             \
    /* meanwhile. */                                                                               \
    X(Field, int32_t, ApplyDepth, kScriptingFieldPrivate)                                          \
    X(Field, bool, ResolveDeferred, kScriptingFieldPrivate)                                        \
    /* The player's input on the board is locked. */                                               \
    X(Field, bool, InputLocked, kScriptingFieldPrivate)                                            \
    /* The cells fed by tile droppers, each once. */                                               \
    X(Field, System::Collections::Generic::List<BoardCell*>*, SpawnPoints, kScriptingFieldPrivate) \
    /* The level's match rules. */                                                                 \
    X(Field, MatchRules*, Rules, kScriptingFieldPublic)                                            \
    X(Field, LevelGoal*, Goal, kScriptingFieldPrivate)                                             \
    X(Field, LevelLimit*, Limit, kScriptingFieldPrivate)                                           \
    X(Field, LevelCatalogBase*, Catalogue, kScriptingFieldPublic)                                  \
    X(Field, TileMover*, Mover, kScriptingFieldPrivate)                                            \
    /* Where an instantiated board prefab is placed. */                                            \
    X(Field, TavixEngine::Transform*, BoardParent, kScriptingFieldPublic)                          \
    /* (row, column) steps by direction: left, up, right, down. */                                 \
    X(Field, System::ArrayOf<GridPosition>*, Directions, kScriptingFieldPrivate)                   \
    X(Field, bool, Won, kScriptingFieldPrivate)                                                    \
    X(Field, bool, Paused, kScriptingFieldPrivate)                                                 \
    /* Played when the level is won; none until the level-end sequence exists. */                  \
    X(Field, TavixEngine::GameObject*, EndSequencePrefab, kScriptingFieldPublic)                   \
    X(Field, bool, UseBoardEndSequence, kScriptingFieldPublic)                                     \
    /* Pieces fall only while it is on. */                                                         \
    X(Field, bool, GravityOn, kScriptingFieldPrivate)                                              \
    X(Static, SwapController*, Current, kScriptingFieldPrivate)                                    \
    /* The game log writes only while this is set; nothing sets it in the game. */                 \
    X(Static, bool, LogEnabled, kScriptingFieldPublic)                                             \
    X(Static, System::Action*, BoardSettled, kScriptingFieldPrivate)                               \
    X(Static, System::Action*, AfterBoardSettled, kScriptingFieldPrivate)                          \
    X(Static, System::Action*, MatchesResolved, kScriptingFieldPrivate)                            \
    X(Static, TilePairHandler*, SwapStarted, kScriptingFieldPrivate)                               \
    X(Static, TilePairHandler*, SwapRejected, kScriptingFieldPrivate)                              \
    X(Static, System::Action*, NoMatchesLeft, kScriptingFieldPrivate)                              \
    X(Static, FlagHandler*, BusyChanged, kScriptingFieldPrivate)                                   \
    X(Static, System::Action*, PlayStarted, kScriptingFieldPrivate)                                \
    X(Static, System::Action*, PlayResumed, kScriptingFieldPrivate)                                \
    X(Static, FlagHandler*, PausedChanged, kScriptingFieldPrivate)                                 \
    X(Static, System::Action*, LimitReached, kScriptingFieldPrivate)                               \
    X(Static, System::Action*, LevelFailed, kScriptingFieldPrivate)                                \
    X(Static, System::Action*, GoalReached, kScriptingFieldPrivate)                                \
    X(Static, System::Action*, Signal, kScriptingFieldPrivate)                                     \
    X(Static, System::Action*, RecordSignal, kScriptingFieldPrivate)                               \
    X(Static, System::Action*, InputLockSet, kScriptingFieldPrivate)                               \
    /* The goals are met and the board has settled, after input is locked and before the */        \
    /* board is disabled. */                                                                       \
    X(Static, System::Action*, GoalsCompleted, kScriptingFieldPrivate)                             \
    X(Static, MatchHandler*, ApplyMatchCallback, kScriptingFieldPrivate)                           \
    X(Constructor)                                                                                 \
    X(Methods, Init, TeardownHook, StartPlay, ResumePlay, OnPieceLockChanged, HasEndSequence,      \
      CompleteLevel, PrepareEndSequence, get_Instance, Awake, OnDisable, SetUpBoard, get_Busy,     \
      get_InputLocked, get_ShuffleEnabled, get_StepwiseGravity, ExtendLimit)                       \
    X(Method, OnEndSequenceFinished, kScriptingMethodPrivate)                                      \
    X(Methods, SetPaused, SetInputLocked, SetBoardEnabled, get_GravityOn, set_GravityOn,           \
      ShowCellMarkers, CanSwap, SwapInDirection, Swap, TryActivateTile, StartResolve)              \
    X(Method, SetBusy, kScriptingMethodPrivate)                                                    \
    X(Methods, ResolveMatches, LinkGoalToLimit)                                                    \
    X(Method, HasBusyTile, kScriptingMethodPrivate)                                                \
    X(Methods, FailLevel, WinLevel, get_SpawnPoints, get_Board, get_Builder, get_Rules, set_Rules, \
      get_Goal, get_Limit, TakeQueuedEntry)                                                        \
    X(Events, BoardSettled, AfterBoardSettled, MatchesResolved, NoMatchesLeft, PlayStarted,        \
      PlayResumed, LimitReached, LevelFailed, GoalReached, Signal, InputLockSet, GoalsCompleted,   \
      SwapStarted, SwapRejected, BusyChanged, PausedChanged, RecordSignal)                         \
    X(Method, OnLimitReached, kScriptingMethodPrivate)                                             \
    X(Method, OnGoalReached, kScriptingMethodPrivate)                                              \
    X(Method, WaitAfterLimit, kScriptingMethodPrivate)                                             \
    X(Method, CheckAfterLimit, kScriptingMethodPrivate)                                            \
    X(Method, WaitAfterGoal, kScriptingMethodPrivate)                                              \
    X(Method, CheckAfterGoal, kScriptingMethodPrivate)                                             \
    X(Method, OnForwardSwapDone, kScriptingMethodPrivate)                                          \
    X(Method, OnSwapFinished, kScriptingMethodPrivate)                                             \
    X(Method, OnSwapBackDone, kScriptingMethodPrivate)                                             \
    X(Method, ApplyMatch, kScriptingMethodPrivate)

class SwapController : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(SwapController, TavixEngine::MonoBehaviour)

    void ctor();

    // Virtual operations, in their slot order.
    // Caches the transform and the mover; finds the scene's rules when unset.
    virtual void Init();
    virtual void TeardownHook() {}
    // Input unlocked, activity reset, board enabled, PlayStarted, a resolve pass.
    virtual void StartPlay();
    // As StartPlay after an interruption, unpausing first; raises PlayResumed.
    virtual void ResumePlay();
    virtual void OnPieceLockChanged(DefaultTile*) {}
    // The level has an end sequence to play when won.
    virtual bool HasEndSequence();
    // Raises Signal: the won level is over.
    virtual void CompleteLevel();
    // Raises RecordSignal with the end sequence's prefab.
    virtual void PrepareEndSequence(TavixEngine::GameObject* prefab);

    static SwapController* get_Instance() { return Current; }
    // Makes this controller the current one, then Init.
    void Awake();
    // Undoes the controller's subscriptions (when it is disabled).
    void OnDisable();

    // Builds the level's board: the board placed under the controller, or the
    // catalogue's prefab of its current level; false when the level cannot be set up.
    bool SetUpBoard();
    // "G3_Board_L12" gives group 2, level 12; false for a name that does not read.
    static bool ParseLevelName(System::String* name, int32_t* group, int32_t* level);

    bool get_Busy() { return Busy; }
    bool get_InputLocked() { return InputLocked; }
    bool get_Won() { return Won; }
    bool get_Paused() { return Paused; }
    // Whether the board shuffler checks the settled board: true without a
    // live BoardOptions, else its ShuffleEnabled switch.
    static bool get_ShuffleEnabled();
    // Pieces fall one cell at a time: the options' step-by-step switch.
    static bool get_StepwiseGravity();
    void SetPaused(bool paused);
    // Locks or unlocks the input hub; locking raises InputLockSet.
    void SetInputLocked(bool locked);
    // Switches the limit, the goal and the pieces of the rows in play.
    void SetBoardEnabled(bool enabled);
    bool get_GravityOn() { return GravityOn; }
    // Then ShowCellMarkers with the switch.
    void set_GravityOn(bool on);
    // Shows or hides the marker of every cell in play that has one.
    void ShowCellMarkers(bool on);

    // Whether the piece may swap with the piece in the target cell now.
    static bool CanSwap(DefaultTile* piece, BoardCell* target);
    // Swaps the piece with its neighbour in the direction (0 left, 1 up,
    // 2 right, 3 down), clamped to the board: at an edge the swap is refused.
    bool SwapInDirection(DefaultTile* piece, int32_t direction);
    // True when the swap started; a refusal raises nothing and changes nothing.
    bool Swap(DefaultTile* a, DefaultTile* b);
    // Applies the matches the piece makes where it stands and uses a move;
    // false when it makes none.
    bool TryActivateTile(DefaultTile* piece);
    // Starts a resolve pass unless one is being evaluated; asked while matches
    // are being applied, it starts once they are.
    void StartResolve();
    void SetBusy(bool value);
    // Applies the rules' found matches; MatchesResolved when there were any.
    void ResolveMatches();
    void LinkGoalToLimit();
    // Some piece in the rows in play is locked or removed (logged).
    bool HasBusyTile();
    void FailLevel();
    void WinLevel();

    System::Collections::Generic::List<BoardCell*>* get_SpawnPoints() { return SpawnPoints; }
    Game::Board::Board* get_Board() { return Board; }
    BoardBuilder* get_Builder() { return Builder; }
    MatchRules* get_Rules() { return Rules; }
    void set_Rules(MatchRules* rules) { Rules = rules; }
    LevelGoal* get_Goal() { return Goal; }
    LevelLimit* get_Limit() { return Limit; }
    // A ready entry of the board's queue, taken out; null when the queue is
    // missing or empty or holds none that is ready.
    TileRequestList* TakeQueuedEntry();

    // Each event's add_ and remove_, in the order of the event fields.
#define TAVIX_SWAP_CONTROLLER_EVENT(name, Handler)                                                 \
    static void add_##name(Handler* handler)                                                       \
    {                                                                                              \
        name = Handler::Combine(name, handler);                                                    \
    }                                                                                              \
    static void remove_##name(Handler* handler)                                                    \
    {                                                                                              \
        name = Handler::Remove(name, handler);                                                     \
    }
    TAVIX_SWAP_CONTROLLER_EVENT(BoardSettled, System::Action)
    TAVIX_SWAP_CONTROLLER_EVENT(AfterBoardSettled, System::Action)
    TAVIX_SWAP_CONTROLLER_EVENT(MatchesResolved, System::Action)
    TAVIX_SWAP_CONTROLLER_EVENT(SwapStarted, TilePairHandler)
    TAVIX_SWAP_CONTROLLER_EVENT(SwapRejected, TilePairHandler)
    TAVIX_SWAP_CONTROLLER_EVENT(NoMatchesLeft, System::Action)
    TAVIX_SWAP_CONTROLLER_EVENT(BusyChanged, FlagHandler)
    TAVIX_SWAP_CONTROLLER_EVENT(PlayStarted, System::Action)
    TAVIX_SWAP_CONTROLLER_EVENT(PlayResumed, System::Action)
    TAVIX_SWAP_CONTROLLER_EVENT(PausedChanged, FlagHandler)
    TAVIX_SWAP_CONTROLLER_EVENT(LimitReached, System::Action)
    TAVIX_SWAP_CONTROLLER_EVENT(LevelFailed, System::Action)
    TAVIX_SWAP_CONTROLLER_EVENT(GoalReached, System::Action)
    TAVIX_SWAP_CONTROLLER_EVENT(Signal, System::Action)
    TAVIX_SWAP_CONTROLLER_EVENT(RecordSignal, System::Action)
    TAVIX_SWAP_CONTROLLER_EVENT(InputLockSet, System::Action)
    TAVIX_SWAP_CONTROLLER_EVENT(GoalsCompleted, System::Action)
#undef TAVIX_SWAP_CONTROLLER_EVENT

    // More moves (move and step limits) or seconds (time limits) for the level's limit.
    void ExtendLimit(int32_t moves, int32_t seconds);

    // Handlers: the limit's and the goal's reports, the continuations on
    // BoardSettled and the mover's completions.
    void OnLimitReached();
    void OnGoalReached();
    void WaitAfterLimit();
    void CheckAfterLimit();
    void WaitAfterGoal();
    void CheckAfterGoal();
    void OnForwardSwapDone(TileMover* mover, DefaultTile* a, DefaultTile* b, bool forward);
    void OnSwapFinished(TileMover* mover, DefaultTile* a, DefaultTile* b, bool forward);
    void OnSwapBackDone(TileMover* mover, DefaultTile* a, DefaultTile* b, bool forward);
    static void ApplyMatch(TileMatch* match);

    TAVIX_MANAGED_MEMBERS(SWAP_CONTROLLER_MEMBERS)

private:
    // The first active goal and limit below the controller; false without both.
    bool FindGoalAndLimit();
    // Builds the board, starts the goals, subscribes to the pieces, the limit
    // and the goal, and leaves the board paused and disabled.
    void AttachLevel();
    // Plays the end sequence of a won level, or completes it at once without one.
    void PlayEndSequence();
    // The end sequence is over: the level completes and the sequence goes.
    void OnEndSequenceFinished(LevelEndSequence* sequence);
    void SetSwapping(DefaultTile* a, DefaultTile* b, bool value);

    // Counts an apply of matches while it lives; the pass asked for meanwhile
    // starts as the outermost apply ends.
    struct MatchApplyScope
    {
        explicit MatchApplyScope(SwapController* controller_) : controller(controller_)
        {
            ++controller->ApplyDepth;
        }
        ~MatchApplyScope();
        MatchApplyScope(const MatchApplyScope&) = delete;
        MatchApplyScope& operator=(const MatchApplyScope&) = delete;

        SwapController* controller;
    };
};

#define RESOLVE_ROUTINE_MEMBERS(X)                                                                 \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, int32_t, state,                                                                       \
      kScriptingFieldPrivate) /* 0 not started, 1 after the first step, -1 finished */             \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Field, SwapController*, controller, kScriptingFieldPrivate)                                  \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Constructor)                                                                                 \
    X(Methods, MoveNext, get_Current, Reset)

// One resolve pass: its first step finds and applies matches while no
// activity runs, settles the board when it is still idle, then waits one
// frame and ends.
class ResolveRoutine : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(ResolveRoutine, System::Object)

    void ctor(SwapController* controller_) { controller = controller_; }
    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    void Reset() override {}
    ManagedRoutine Steps();

    TAVIX_MANAGED_MEMBERS(RESOLVE_ROUTINE_MEMBERS)
};
}  // namespace Game::Board
