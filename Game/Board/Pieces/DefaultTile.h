#pragma once
// DefaultTile: the behaviour on every piece that sits in a board cell. This is
// the part of it that the grid and the cells rely on: the piece's kind, its
// links to its cell and board, its state, its matchable and interactive flags,
// its lock, its movement-routine switch and its transform; the piece's play (falling, clearing,
// sounds, events) grows here.

#include <cstdint>

#include "Game/Board/Grid/BoardDelegates.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/ScriptRuntime/ManagedClass.h"
#include "Kits/ScriptRuntime/ManagedRoutine.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"
#include "ScriptInterface/ScriptingAPI/ValueWrappers.h"

namespace TavixEngine
{
class Animator;
class AudioClip;
class Collider;
struct AnimatorStateInfo;
}  // namespace TavixEngine

namespace Game::Board
{
class Board;
class BoardCell;
class TileEffect;
class TileGroupAction;

// The sides of a piece's match counters.
enum : int32_t
{
    kMatchLeft = 0,
    kMatchUp = 1,
    kMatchRight = 2,
    kMatchDown = 3,
    kMatchSideCount = 4,
};

// The colour of a piece; None is no kind.
enum class TileKind : int32_t
{
    None = 0,
    Red = 1,
    White = 2,
    Blue = 3,
    Yellow = 4,
    Cyan = 5,
    Orange = 6,
};
TAVIX_MANAGED_ENUM(TileKind);

// The enumeration name of a kind; null for a value without one.
const char* TileKindName(TileKind kind);

#define TILE_ANIMATOR_STATE_HANDLER_MEMBERS(X)                                                     \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// A state of a piece's animator was entered or left: the piece, the
// animator, the state and the layer.
class TileAnimatorStateHandler final
    : public System::TypedDelegate<TileAnimatorStateHandler,
                                   void(DefaultTile*, TavixEngine::Animator*,
                                        TavixEngine::AnimatorStateInfo, int32_t)>
{
    TAVIX_MANAGED_CLASS(TileAnimatorStateHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(TILE_ANIMATOR_STATE_HANDLER_MEMBERS)
};

#define DEFAULT_TILE_MEMBERS(X)                                                                    \
    /* The piece's candidate index in the tile spawner; -1 for a piece that */                     \
    /* did not come from it. */                                                                    \
    X(Field, int32_t, Id, kScriptingFieldPublic)                                                   \
    /* 0 for a plain piece, 1 to 4 for the special states. */                                      \
    X(Field, int32_t, State, kScriptingFieldPublic)                                                \
    X(Field, BoardCell*, Cell, kScriptingFieldPrivate)                                             \
    X(Field, Game::Board::Board*, Board, kScriptingFieldPrivate)                                   \
    /* The board builder that made the piece. */                                                   \
    X(Field, System::Object*, Container, kScriptingFieldPrivate)                                   \
    X(Field, bool, Locked, kScriptingFieldPrivate)                                                 \
    /* The piece is leaving play for good. */                                                      \
    X(Field, bool, Removed, kScriptingFieldPrivate)                                                \
    X(Field, TavixEngine::Transform*, CachedTransform, kScriptingFieldPrivate)                     \
    /* The clear effect: its own switch, the effect and the object it comes from. */               \
    X(Field, bool, UseClearEffect, kScriptingFieldPublic)                                          \
    X(Field, TileEffect*, ClearEffect, kScriptingFieldPublic)                                      \
    X(Field, TavixEngine::GameObject*, ClearEffectPrefab, kScriptingFieldPublic)                   \
    X(Field, bool, MatchableFlag, kScriptingFieldPrivate)                                          \
    X(Field, bool, MoveRoutineOn, kScriptingFieldPrivate)                                          \
    X(Field, TileKind, KindValue, kScriptingFieldPublic)                                           \
    X(Field, bool, Shuffleable, kScriptingFieldPublic)                                             \
    /* The motion, held, movable, interactive and second states the cells read */                  \
    /* and save, until the piece's own play states take their place. */                            \
    X(Field, int32_t, MotionState, kScriptingFieldPrivate)                                         \
    X(Field, bool, Held, kScriptingFieldPrivate)                                                   \
    X(Field, bool, Movable, kScriptingFieldPrivate)                                                \
    X(Field, bool, Interactive, kScriptingFieldPrivate)                                            \
    X(Field, bool, SecondFlag, kScriptingFieldPrivate)                                             \
    /* Left, up, right, down. */                                                                   \
    X(Field, System::ArrayOf<int32_t>*, MatchCounts, kScriptingFieldPublic)                        \
    /* A dropper made the piece and it is on its way into the cell. */                             \
    X(Field, bool, SpawnPending, kScriptingFieldPrivate)                                           \
    X(Field, bool, Dropping, kScriptingFieldPrivate)                                               \
    X(Field, bool, Falling, kScriptingFieldPrivate)                                                \
    X(Static, TileHandler*, TileSpawned, kScriptingFieldPrivate)                                   \
    X(Static, TileHandler*, TileCleared, kScriptingFieldPrivate)                                   \
    X(Static, TileHandler*, TileRemoved, kScriptingFieldPrivate)                                   \
    X(Field, bool, Matched, kScriptingFieldPrivate)                                                \
    /* In a swap: busy while set. */                                                               \
    X(Field, bool, Swapping, kScriptingFieldPrivate)                                               \
    /* A swap that makes no match is turned back only when both pieces allow it. */                \
    X(Field, bool, CanSwapBack, kScriptingFieldPublic)                                             \
    /* Activity units this piece holds in the board activity counter. */                           \
    X(Field, int32_t, HeldActivity, kScriptingFieldPrivate)                                        \
    /* The piece no longer plays. */                                                               \
    X(Field, bool, Disabled, kScriptingFieldPrivate)                                               \
    X(Static, TileHandler*, LockChanged, kScriptingFieldPrivate)                                   \
    /* The piece takes part in play. */                                                            \
    X(Field, bool, Active, kScriptingFieldPrivate)                                                 \
    /* Other pieces' effects may clear it. */                                                      \
    X(Field, bool, Clearable, kScriptingFieldPublic)                                               \
    /* A code; when set, the clear sequence marks the piece. */                                    \
    X(Field, int32_t, MarkCode, kScriptingFieldPublic)                                             \
    X(Field, bool, Marked, kScriptingFieldPrivate)                                                 \
    /* Passed to the listeners of the clear. */                                                    \
    X(Field, bool, ReportFlag, kScriptingFieldPublic)                                              \
    /* Destroyed has been raised. */                                                               \
    X(Field, bool, DestroyAnnounced, kScriptingFieldPrivate)                                       \
    /* The delay PlayClearEffect passes on once its effect is done. */                             \
    X(Field, float, ClearDelay, kScriptingFieldPrivate)                                            \
    X(Static, TileHandler*, RemovalAbsorbed, kScriptingFieldPrivate)                               \
    X(Static, TileHandler*, Destroyed, kScriptingFieldPrivate)                                     \
    /* The picture: the first child, cached when the piece wakes. */                               \
    X(Field, TavixEngine::Transform*, Visual, kScriptingFieldPrivate)                              \
    /* The piece's collider, cached when the piece wakes; Remove, Freeze and */                    \
    /* DisableCollider switch it off. */                                                           \
    X(Field, TavixEngine::Collider*, PieceCollider, kScriptingFieldPrivate)                        \
    /* Board units per second. */                                                                  \
    X(Field, float, MaxFallSpeed, kScriptingFieldPublic)                                           \
    X(Field, float, MinFallSpeed, kScriptingFieldPublic)                                           \
    X(Field, float, FallSpeed, kScriptingFieldPrivate)                                             \
    /* The speed ramp over the normalised fall time; linear without a curve. */                    \
    X(Field, TavixEngine::AnimationCurve*, FallCurve, kScriptingFieldPublic)                       \
    X(Field, float, FallRampTime, kScriptingFieldPublic)                                           \
    X(Field, float, FallTime, kScriptingFieldPrivate)                                              \
    X(Field, TavixEngine::Vector3, MoveDirection, kScriptingFieldPrivate)                          \
    X(Field, TavixEngine::Vector3, MoveTarget, kScriptingFieldPrivate)                             \
    /* The piece does not fall while set; cleared when a move ends. */                             \
    X(Field, bool, HoldFall, kScriptingFieldPrivate)                                               \
    /* The current move is a sideways slide. */                                                    \
    X(Field, bool, Sliding, kScriptingFieldPrivate)                                                \
    X(Field, bool, BounceEnabled, kScriptingFieldPublic)                                           \
    X(Field, bool, Bouncing, kScriptingFieldPrivate)                                               \
    /* Seconds of the rise, and its height in local units. */                                      \
    X(Field, float, BounceDuration, kScriptingFieldPublic)                                         \
    X(Field, float, BounceHeight, kScriptingFieldPublic)                                           \
    /* The cell the piece was detached from, until released. */                                    \
    X(Field, BoardCell*, HeldCell, kScriptingFieldPrivate)                                         \
    /* Detach's unit is still out: ReleaseHeldCell or the destruction gives it back. */            \
    X(Field, bool, HoldsDetachUnit, kScriptingFieldPrivate)                                        \
    /* A reference for piece kinds and effects: a clear effect may adopt it as */                  \
    /* the piece's own particles. */                                                               \
    X(Field, System::Object*, ExtraRef, kScriptingFieldPublic)                                     \
    X(Field, TileHandler*, CellEntered, kScriptingFieldPrivate)                                    \
    X(Field, TileHandler*, CellLeaving, kScriptingFieldPrivate)                                    \
    /* A reference kept for others; the piece does not read it. */                                 \
    X(Field, System::Object*, Payload, kScriptingFieldPrivate)                                     \
    /* Played as the clear effect starts (9 voices), by a tap that did nothing */                  \
    /* (2) and by piece kinds (2). */                                                              \
    X(Field, TavixEngine::AudioClip*, ClearSound, kScriptingFieldPublic)                           \
    X(Field, TavixEngine::AudioClip*, TouchSound, kScriptingFieldPublic)                           \
    X(Field, TavixEngine::AudioClip*, ExtraSound, kScriptingFieldPublic)                           \
    /* Set by ResetTile: the refill treats a piece that is not placed as new. */                   \
    X(Field, bool, Placed, kScriptingFieldPrivate)                                                 \
    /* Moved in front of the board by SetRaised; cleared by ResetDepth. */                         \
    X(Field, bool, Raised, kScriptingFieldPrivate)                                                 \
    /* Kept for piece kinds; cleared by ResetTile. */                                              \
    X(Field, System::Object*, ScratchRef, kScriptingFieldPrivate)                                  \
    X(Field, int32_t, ScratchCount, kScriptingFieldPrivate)                                        \
    /* Cleared by a match next to its cell; with SameKindOnly only by one of its kind. */          \
    X(Field, bool, ReactsToNearbyMatch, kScriptingFieldPublic)                                     \
    X(Field, bool, SameKindOnly, kScriptingFieldPublic)                                            \
    X(Static, TileHandler*, WasReset, kScriptingFieldPrivate)                                      \
    X(Static, TileHandler*, Changed, kScriptingFieldPrivate)                                       \
    X(Static, TileHandler*, MarkerShown, kScriptingFieldPrivate)                                   \
    X(Static, TileHandler*, Tapped, kScriptingFieldPrivate)                                        \
    X(Static, TileHandler*, TapIgnored, kScriptingFieldPrivate)                                    \
    X(Static, TileFlagHandler*, Collected, kScriptingFieldPrivate)                                 \
    X(Static, TileHandler*, Detached, kScriptingFieldPrivate)                                      \
    X(Static, TileHandler*, Arrived, kScriptingFieldPrivate)                                       \
    X(Static, TileHandler*, HeldCellReleased, kScriptingFieldPrivate)                              \
    X(Constructor)                                                                                 \
    X(Methods, get_Kind, set_Kind, get_Matchable, set_Matchable, OnLockChanged, OnLeavingCell,     \
      OnEnteredCell, Awake, get_IsInteractive, set_IsInteractive, RemoveLayer, Prepare, Show,      \
      OnPlaced, StartFall, CanMatchWith, Clear, OnNeighbourMatch, ClearMatchCounts, HasMatchCount, \
      get_Id, set_Id, get_Removed, set_Removed, get_Container, set_Container)                      \
    X(Events, TileSpawned, TileCleared, TileRemoved)                                               \
    X(Methods, get_State, set_State, get_Cell, SetCell, get_Board, set_Board, get_Locked,          \
      SetLocked, get_MoveRoutineOn, set_MoveRoutineOn, get_Shuffleable, set_Shuffleable)           \
    X(Method, MoveRoutine, kScriptingMethodPrivate)                                                \
    X(Methods, get_LocalPosition, set_LocalPosition, IsMoving, set_MotionState, get_SecondFlag,    \
      set_SecondFlag, get_IsHeld, get_IsMovable, OnSwapReverted, OnSwapCompleted, CanSwapWith,     \
      get_IsBusy, OnBusy, OnIdle, ReleaseActivity, get_IsMatched, set_Matched, get_Swapping,       \
      set_Swapping, get_CanSwapBack, set_CanSwapBack, get_Disabled, set_Disabled,                  \
      get_HeldActivity)                                                                            \
    X(Event, LockChanged)                                                                          \
    X(Methods, Remove, PlayClearEffect, DestroyAfter, OnCleared, OnDestroy)                        \
    X(Method, DestroyRoutine, kScriptingMethodPrivate)                                             \
    X(Method, FinishDestroy, kScriptingMethodPrivate)                                              \
    X(Method, OnClearEffectDone, kScriptingMethodPrivate)                                          \
    X(Methods, get_Clearable, set_Clearable, get_Active, set_Active, get_MarkCode, set_MarkCode,   \
      get_Marked)                                                                                  \
    X(Events, RemovalAbsorbed, Destroyed)                                                          \
    X(Methods, OnTapped, OnTapIgnored, RefreshMoveRoutine, Collect, SetRaised)                     \
    X(Method, FrontDepth, kScriptingMethodPrivate)                                                 \
    X(Methods, Detach, ReleaseHeldCell, MoveStep, AdvanceMove, FindFallTarget, MoveTo,             \
      get_HasArrived, OnArrived, Settle, get_CanFall, get_CanSlide, IsFedFromAbove, StartBounce,   \
      OnEnable, OnDisable, Start)                                                                  \
    X(Method, MoveFrame, kScriptingMethodPrivate)                                                  \
    X(Method, OnRowChanged, kScriptingMethodPrivate)                                               \
    X(Method, FinishBounce, kScriptingMethodPrivate)                                               \
    X(Events, CellEntered, CellLeaving, Tapped, TapIgnored, Collected, Detached, Arrived,          \
      HeldCellReleased)                                                                            \
    X(Methods, get_Sliding, set_Sliding, get_Falling, set_Falling, get_HeldCell, get_Payload,      \
      ResetTile, RegisterSounds, PlaySound, NotifyChanged, CanBeAffected, Freeze, Disable,         \
      DisableCollider, HideVisual, EnableCollider, BringForward, ResetDepth, ShowMarker,           \
      HideMarker, GetAffectedTiles)                                                                \
    X(Events, WasReset, Changed, MarkerShown)                                                      \
    X(Method, set_Payload)                                                                         \
    X(Method, StartClearEffect, kScriptingMethodPrivate)                                           \
    X(Methods, OnAnimatorStateEnter, OnAnimatorStateExit)                                          \
    X(Events, AnimatorStateEntered, AnimatorStateExited)                                           \
    X(Static, TileAnimatorStateHandler*, AnimatorStateEntered, kScriptingFieldPrivate)             \
    X(Static, TileAnimatorStateHandler*, AnimatorStateExited, kScriptingFieldPrivate)

class DefaultTile : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(DefaultTile, TavixEngine::MonoBehaviour)

    void ctor()
    {
        Id = -1;
        UseClearEffect = true;
        MatchableFlag = true;
        MoveRoutineOn = true;
        Shuffleable = true;
        Movable = true;
        Interactive = true;
        MatchCounts = System::ArrayOf<int32_t>::New(kMatchSideCount);
        CanSwapBack = true;
        Active = true;
        Clearable = true;
        MaxFallSpeed = 13.0f;
        MinFallSpeed = 1.0f;
        BounceDuration = 0.2f;
        BounceHeight = 0.075f;
    }

    virtual TileKind get_Kind() { return KindValue; }
    virtual void set_Kind(TileKind kind) { KindValue = kind; }
    // The stored flag, for a piece with a kind that is not locked.
    virtual bool get_Matchable();
    virtual void set_Matchable(bool value) { MatchableFlag = value; }
    // Runs after each change of Locked: raises LockChanged.
    virtual void OnLockChanged();
    // Told twice when the piece leaves its cell and twice when it enters the
    // new one; raise CellLeaving and CellEntered.
    virtual void OnLeavingCell();
    virtual void OnEnteredCell();
    // Caches the piece's transform and its picture.
    virtual void Awake();
    // Whether the player may act on the piece; a caged cell turns it off while
    // it holds the piece.
    virtual bool get_IsInteractive() { return Interactive; }
    virtual void set_IsInteractive(bool value) { Interactive = value; }
    // Drops the piece's current overlay layer; pieces without layers have none.
    virtual void RemoveLayer() {}
    // Set-up after the piece is made, unless it is made silently.
    virtual void Prepare() {}
    // The piece appears: raises TileSpawned.
    virtual void Show();
    // Told at the end of every placement by the board builder.
    virtual void OnPlaced() {}
    // Whether the other piece may stand in one group with this one: both
    // matchable and of one kind.
    virtual bool CanMatchWith(DefaultTile* other);
    // Nothing for a piece that is not clearable (unless forced) or already
    // removed; otherwise Remove and, when the piece left, its clear effect.
    virtual void Clear(bool force, float delay);
    // A matched group next to the piece's cell: a piece that reacts to nearby
    // matches (with SameKindOnly, only to a group of its own kind) is cleared.
    virtual void OnNeighbourMatch(TileGroupAction*,
                                  System::Collections::Generic::List<DefaultTile*>* group);
    // Starts the piece's fall into its cell: the movement routine, when it is on.
    virtual void StartFall() { RefreshMoveRoutine(); }

    int32_t get_Id() { return Id; }
    void set_Id(int32_t value) { Id = value; }
    bool get_Removed() { return Removed; }
    void set_Removed(bool value) { Removed = value; }
    System::Object* get_Container() { return Container; }
    void set_Container(System::Object* value) { Container = value; }
    int32_t get_State() { return State; }
    void set_State(int32_t value) { State = value; }
    BoardCell* get_Cell() { return Cell; }
    // Nothing but the store when the cell is the one held (engine equality).
    void SetCell(BoardCell* cell);
    Game::Board::Board* get_Board() { return Board; }
    void set_Board(Game::Board::Board* board) { Board = board; }
    bool get_Locked() { return Locked; }
    void SetLocked(bool value);
    bool get_MoveRoutineOn() { return MoveRoutineOn; }
    // Whether the board shuffler may move the piece.
    bool get_Shuffleable() { return Shuffleable; }
    void set_Shuffleable(bool value) { Shuffleable = value; }
    // Stores the switch and stops the movement routine; starts it again when on.
    void set_MoveRoutineOn(bool value);
    // The movement routine, started by name.
    System::Collections::IEnumerator* MoveRoutine();
    TavixEngine::Vector3 get_LocalPosition();
    void set_LocalPosition(TavixEngine::Vector3 value);

    // The match searches' counters, by side: how the piece was reached, or
    // how many tiles of its runs lie on each side.
    int32_t GetMatchCount(int32_t side) { return MatchCounts->Data()[side]; }
    void SetMatchCount(int32_t side, int32_t value) { MatchCounts->Data()[side] = value; }
    void ClearMatchCounts()
    {
        int32_t* counts = MatchCounts->Data();
        for (int32_t side = 0; side < kMatchSideCount; ++side)
            counts[side] = 0;
    }
    // Any counter above 0.
    bool HasMatchCount()
    {
        const int32_t* counts = MatchCounts->Data();
        for (int32_t side = 0; side < kMatchSideCount; ++side)
            if (counts[side] > 0)
                return true;
        return false;
    }
    // get_Matchable's test for a piece of the kind given.
    bool IsMatchableAs(TileKind kind) const
    {
        return MatchableFlag && kind != TileKind::None && !Locked && !Removed && !Disabled;
    }

    // Whether the piece is moving: a motion state other than 0 while the behaviour is enabled.
    bool IsMoving();
    void set_MotionState(int32_t value) { MotionState = value; }
    bool get_SecondFlag() { return SecondFlag; }
    void set_SecondFlag(bool value) { SecondFlag = value; }
    // A held piece does not block its cell.
    bool get_IsHeld() { return Held; }
    // A settled piece that cannot move blocks its cell.
    bool get_IsMovable() { return Movable; }

    static void add_TileSpawned(TileHandler* handler);
    static void remove_TileSpawned(TileHandler* handler);
    static void add_TileCleared(TileHandler* handler);
    static void remove_TileCleared(TileHandler* handler);
    static void add_TileRemoved(TileHandler* handler);
    static void remove_TileRemoved(TileHandler* handler);

    // Told on both pieces of a swap that was turned back, or kept.
    virtual void OnSwapReverted(DefaultTile*) {}
    virtual void OnSwapCompleted(DefaultTile*) {}
    // Whether the piece may swap into the target cell: false for a missing
    // target, a locked piece or one the player may not act on; else whether
    // the cells are orthogonal neighbours and the piece still plays.
    virtual bool CanSwapWith(BoardCell* target);
    // Locked or removed: the piece still has something to finish.
    virtual bool get_IsBusy() { return Locked || Removed; }
    // One activity unit taken from the board activity counter, or given back.
    virtual void OnBusy();
    virtual void OnIdle();
    // Gives every unit the piece still holds back at once.
    virtual void ReleaseActivity();

    // Matched, or two like neighbours on one axis (left + right or up + down above 1).
    bool get_IsMatched();
    void set_Matched(bool value) { Matched = value; }
    bool get_Swapping() { return Swapping; }
    // Takes or gives back one activity unit when the switch changes.
    void set_Swapping(bool value);
    bool get_CanSwapBack() { return CanSwapBack; }
    void set_CanSwapBack(bool value) { CanSwapBack = value; }
    bool get_Disabled() { return Disabled; }
    void set_Disabled(bool value) { Disabled = value; }
    int32_t get_HeldActivity() { return HeldActivity; }

    static void add_LockChanged(TileHandler* handler);
    static void remove_LockChanged(TileHandler* handler);

    // The piece leaves its cell for good: false, with RemovalAbsorbed, when
    // the cell keeps it; else the cell is told and TileRemoved is raised.
    virtual bool Remove();
    // Holds one activity unit and plays the clear effect (5 units in front of
    // the piece), or goes straight to DestroyAfter.
    virtual void PlayClearEffect(bool useEffect, float delay);
    // PlayClearEffect after its unit: the sound, then the effect or DestroyAfter.
    void StartClearEffect(bool useEffect, float delay);
    // After the delay: the cell drops the piece, OnCleared, the piece is
    // unlocked and destroyed, and the unit is given back 0.1 s later.
    virtual void DestroyAfter(bool flag, float delay);
    // Raises TileCleared.
    virtual void OnCleared(bool flag);
    // Raises Destroyed once.
    virtual void OnDestroy();
    // The delayed destruction, started by DestroyAfter.
    System::Collections::IEnumerator* DestroyRoutine(bool flag, float delay);
    void FinishDestroy(bool flag);
    // The clear effect's completion: DestroyAfter with the flag and the delay of the clear.
    void OnClearEffectDone(TileEffect* effect, DefaultTile* tile);

    bool get_Clearable() { return Clearable; }
    void set_Clearable(bool value) { Clearable = value; }
    bool get_Active() { return Active; }
    void set_Active(bool value) { Active = value; }
    int32_t get_MarkCode() { return MarkCode; }
    void set_MarkCode(int32_t value) { MarkCode = value; }
    bool get_Marked() { return Marked; }

    static void add_RemovalAbsorbed(TileHandler* handler);
    static void remove_RemovalAbsorbed(TileHandler* handler);
    static void add_Destroyed(TileHandler* handler);
    static void remove_Destroyed(TileHandler* handler);

    // The piece's play in its cell: tapping, entering and leaving cells,
    // falling and sliding into empty cells, leaving the board intact.

    // Raises Tapped.
    virtual void OnTapped();
    // Raises TapIgnored (and logs the piece's name).
    virtual void OnTapIgnored();
    // Restarts the movement routine when it is on.
    virtual void RefreshMoveRoutine() { set_MoveRoutineOn(MoveRoutineOn); }
    // Holds one unit; the piece moves in front of the board frame, the cell
    // lets it go, Collected is raised, and the piece (or only this component
    // with keepComponent) is destroyed unless a listener of Collected takes it
    // over. The unit comes back 0.1 s later.
    virtual void Collect(bool keepComponent);
    // With raise, the piece moves in front of the board frame by its own depth.
    virtual void SetRaised(bool raise);
    // Holds one unit, takes the piece off its cell (kept as HeldCell), raised
    // when asked and, with announce, raises Detached. The unit comes back 0.1 s
    // after ReleaseHeldCell, or after the piece's destruction when it never
    // released the cell (another clear took it).
    virtual void Detach(bool raise, bool announce);
    // The held cell drops the piece; HeldCellReleased; Detach's unit comes back 0.1 s later.
    virtual void ReleaseHeldCell(bool notify);
    // One frame of a move: the speed (in step with a falling piece below, else
    // the ramp), the step towards the cell, and the next target on arrival.
    virtual void MoveStep();
    // Starts the next move: a slide, a fall, or the glide back into the own cell.
    virtual void AdvanceMove();
    // The lowest free cell of the column under the piece (the cell below with
    // step-by-step gravity).
    virtual BoardCell* FindFallTarget();
    // The piece moves into the target cell at once; its picture follows.
    virtual void MoveTo(BoardCell* target, bool falling, bool sliding);
    // At the cell's position, or past it in the direction of the move.
    virtual bool get_HasArrived();
    // A moving piece that has arrived, before it is unlocked: raises Arrived.
    virtual void OnArrived();
    // The piece settles in (or leaves) a cell that holds arriving pieces; nothing here.
    virtual void Settle(bool) {}
    virtual bool get_CanFall();
    virtual bool get_CanSlide();
    // Whether a piece (with fallingOnly, a falling one) stands in the cell or
    // above it in its column before a blocked cell.
    virtual bool IsFedFromAbove(BoardCell* cell, bool fallingOnly);
    // The landing bounce, once per landing after a fall.
    virtual void StartBounce();
    // Subscribe and unsubscribe the picture's row visibility.
    virtual void OnEnable();
    virtual void OnDisable();
    // Starts the movement routine when it is on.
    void Start() { RefreshMoveRoutine(); }

    // Placed, counts cleared, WasReset, the clear effect taken from its
    // template when missing, the sounds registered.
    virtual void ResetTile();
    virtual void RegisterSounds();
    // Nothing for a missing clip.
    virtual void PlaySound(TavixEngine::AudioClip* clip);
    // Raises Changed.
    virtual void NotifyChanged();
    // Whether an effect of the type and kind may clear the piece: Clearable.
    virtual bool CanBeAffected(int32_t, int32_t) { return Clearable; }
    // The piece stays but no longer moves, matches or swaps back.
    virtual void Freeze();
    // The piece no longer plays; false for a removed one.
    virtual bool Disable();
    // Switch the piece's collider off or on; nothing without one.
    virtual void DisableCollider();
    virtual void HideVisual();
    virtual void EnableCollider();
    // Local z 2, in front of its neighbours; ResetDepth puts it back at 0.
    virtual void BringForward();
    virtual void ResetDepth();
    // Raises MarkerShown; kinds show and hide an overlay here.
    virtual void ShowMarker();
    virtual void HideMarker() {}
    // The pieces a kind's effect clears (mode 0 all, 1 and 2 the two sides of
    // a line); none for a plain piece.
    virtual System::Collections::Generic::List<DefaultTile*>* GetAffectedTiles(int32_t)
    {
        return nullptr;
    }

    static void add_WasReset(TileHandler* handler);
    static void remove_WasReset(TileHandler* handler);
    static void add_Changed(TileHandler* handler);
    static void remove_Changed(TileHandler* handler);
    static void add_MarkerShown(TileHandler* handler);
    static void remove_MarkerShown(TileHandler* handler);

    // One frame of the movement routine, while the controller's gravity is on.
    void MoveFrame();
    // Shows the picture only in a row up to one below the board's current row.
    void OnRowChanged();
    void FinishBounce() { Bouncing = false; }
    // One unit in front of the nearer of the board frame's edges; without a
    // frame, one unit in front of the board.
    static float FrontDepth();

    void add_CellEntered(TileHandler* handler);
    void remove_CellEntered(TileHandler* handler);
    void add_CellLeaving(TileHandler* handler);
    void remove_CellLeaving(TileHandler* handler);
    static void add_Tapped(TileHandler* handler);
    static void remove_Tapped(TileHandler* handler);
    static void add_TapIgnored(TileHandler* handler);
    static void remove_TapIgnored(TileHandler* handler);
    static void add_Collected(TileFlagHandler* handler);
    static void remove_Collected(TileFlagHandler* handler);
    static void add_Detached(TileHandler* handler);
    static void remove_Detached(TileHandler* handler);
    static void add_Arrived(TileHandler* handler);
    static void remove_Arrived(TileHandler* handler);
    static void add_HeldCellReleased(TileHandler* handler);
    static void remove_HeldCellReleased(TileHandler* handler);

    bool get_Sliding() { return Sliding; }
    void set_Sliding(bool value) { Sliding = value; }
    bool get_Falling() { return Falling; }
    void set_Falling(bool value) { Falling = value; }
    BoardCell* get_HeldCell() { return HeldCell; }
    System::Object* get_Payload() { return Payload; }
    void set_Payload(System::Object* value) { Payload = value; }

    // Told by the state-machine behaviours of the piece's animator; raise
    // AnimatorStateEntered and AnimatorStateExited.
    virtual void OnAnimatorStateEnter(TavixEngine::Animator* animator,
                                      TavixEngine::AnimatorStateInfo state, int32_t layer);
    virtual void OnAnimatorStateExit(TavixEngine::Animator* animator,
                                     TavixEngine::AnimatorStateInfo state, int32_t layer);
    static void add_AnimatorStateEntered(TileAnimatorStateHandler* handler);
    static void remove_AnimatorStateEntered(TileAnimatorStateHandler* handler);
    static void add_AnimatorStateExited(TileAnimatorStateHandler* handler);
    static void remove_AnimatorStateExited(TileAnimatorStateHandler* handler);

    TAVIX_MANAGED_MEMBERS(DEFAULT_TILE_MEMBERS)
};

// A piece whose removal earns the score manager's bonus points.
class BonusTile : public DefaultTile
{
    TAVIX_MANAGED_CLASS(BonusTile, DefaultTile)
};

// A piece that only droppers allowing restricted pieces drop.
class RestrictedTile : public DefaultTile
{
    TAVIX_MANAGED_CLASS(RestrictedTile, DefaultTile)
};

#define SPECIAL_TILE_MEMBERS(X)                                                                    \
    X(Static, SpecialTileHandler*, Reported, kScriptingFieldPrivate)                               \
    X(Event, Reported)

// A piece of a special kind; its static event reports a number and the overlay
// concerned (goals that count down subscribe).
class SpecialTile : public DefaultTile
{
    TAVIX_MANAGED_CLASS(SpecialTile, DefaultTile)

    static void add_Reported(SpecialTileHandler* handler);
    static void remove_Reported(SpecialTileHandler* handler);

    TAVIX_MANAGED_MEMBERS(SPECIAL_TILE_MEMBERS)
};

#define TILE_MOVE_ROUTINE_MEMBERS(X)                                                               \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, DefaultTile*, tile, kScriptingFieldPrivate)                                           \
    X(Field, bool, ending, kScriptingFieldPrivate)                                                 \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Constructor)                                                                                 \
    X(Methods, MoveNext, get_Current, Reset)

// The movement routine: one frame of the piece's move per step while its
// switch is on; found off, it waits one more frame and ends.
class TileMoveRoutine : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(TileMoveRoutine, System::Object)

    void ctor(DefaultTile* tile_) { tile = tile_; }
    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return nullptr; }
    void Reset() override {}
    ManagedRoutine Steps();

    TAVIX_MANAGED_MEMBERS(TILE_MOVE_ROUTINE_MEMBERS)
};

#define TILE_BOUNCE_ROUTINE_MEMBERS(X)                                                             \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, DefaultTile*, tile, kScriptingFieldPrivate)                                           \
    X(Field, float, duration, kScriptingFieldPrivate)                                              \
    X(Field, float, height, kScriptingFieldPrivate)                                                \
    X(Field, float, pause, kScriptingFieldPrivate)                                                 \
    X(Field, int32_t, state, kScriptingFieldPrivate)                                               \
    X(Field, TavixEngine::Transform*, picture, kScriptingFieldPrivate)                             \
    X(Field, TavixEngine::Vector3, rest, kScriptingFieldPrivate)                                   \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Constructor)                                                                                 \
    X(Methods, MoveNext, get_Current, Reset)

// The landing bounce: the picture rises, waits, and bounces back down.
class TileBounceRoutine : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(TileBounceRoutine, System::Object)

    void ctor(DefaultTile* tile_, float duration_, float height_, float pause_)
    {
        tile = tile_;
        duration = duration_;
        height = height_;
        pause = pause_;
    }
    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    void Reset() override {}
    ManagedRoutine Steps();

    TAVIX_MANAGED_MEMBERS(TILE_BOUNCE_ROUTINE_MEMBERS)
};

#define TILE_DESTROY_ROUTINE_MEMBERS(X)                                                            \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, DefaultTile*, tile, kScriptingFieldPrivate)                                           \
    X(Field, bool, flag, kScriptingFieldPrivate)                                                   \
    X(Field, float, delay, kScriptingFieldPrivate)                                                 \
    X(Field, int32_t, state, kScriptingFieldPrivate)                                               \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Constructor)                                                                                 \
    X(Methods, MoveNext, get_Current, Reset)

// Waits the delay, then finishes the piece's destruction.
class TileDestroyRoutine : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(TileDestroyRoutine, System::Object)

    void ctor(DefaultTile* tile_, bool flag_, float delay_)
    {
        tile = tile_;
        flag = flag_;
        delay = delay_;
    }
    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    void Reset() override {}
    ManagedRoutine Steps();

    TAVIX_MANAGED_MEMBERS(TILE_DESTROY_ROUTINE_MEMBERS)
};
}  // namespace Game::Board
