#pragma once
// Level objectives: ObjectiveBase with its completion and progress events,
// BoardEventObjective, which counts the board's applied groups towards the
// stages of a drop and tells of a drop through four class-wide events, and
// PieceDropObjective: its stages (sorted by key, one per key), the spawn
// table and cells a drop takes, and the drop itself.

#include <cstdint>

#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemDelegate.h"
#include "Kits/ScriptRuntime/ManagedRoutine.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace TavixEngine
{
class AudioClip;
}

namespace Game::Board
{
class BoardCell;
class TileGroupAction;
class DefaultTile;
class PieceSpec;
class PowerUp;
}  // namespace Game::Board

namespace Game::Data
{
class CountdownCounter;
}  // namespace Game::Data

namespace Game::Screens
{
class ObjectiveBase;

#define OBJECTIVE_HANDLER_MEMBERS(X)                                                               \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class ObjectiveHandler final : public System::TypedDelegate<ObjectiveHandler, void(ObjectiveBase*)>
{
    TAVIX_MANAGED_CLASS(ObjectiveHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(OBJECTIVE_HANDLER_MEMBERS)
};

#define OBJECTIVE_PROGRESS_HANDLER_MEMBERS(X)                                                      \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class ObjectiveProgressHandler final
    : public System::TypedDelegate<ObjectiveProgressHandler, void(ObjectiveBase*, float)>
{
    TAVIX_MANAGED_CLASS(ObjectiveProgressHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(OBJECTIVE_PROGRESS_HANDLER_MEMBERS)
};

class BoardEventObjective;

#define BOARD_EVENT_OBJECTIVE_HANDLER_MEMBERS(X)                                                   \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class BoardEventObjectiveHandler final
    : public System::TypedDelegate<BoardEventObjectiveHandler, void(BoardEventObjective*)>
{
    TAVIX_MANAGED_CLASS(BoardEventObjectiveHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(BOARD_EVENT_OBJECTIVE_HANDLER_MEMBERS)
};

#define OBJECTIVE_BASE_MEMBERS(X)                                                                  \
    X(Field, int32_t, current, kScriptingFieldPublic)                                              \
    X(Field, int32_t, target, kScriptingFieldPublic)                                               \
    X(Static, ObjectiveHandler*, Completed, kScriptingFieldPrivate)                                \
    X(Static, ObjectiveProgressHandler*, ProgressChanged, kScriptingFieldPrivate)                  \
    X(Methods, GetProgress, OnEnable, OnDisable, ResetObjective, OnScoreChanged,                   \
      OnPowerUpFinished)                                                                           \
    X(Events, Completed, ProgressChanged)

class ObjectiveBase : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(ObjectiveBase, TavixEngine::MonoBehaviour)

    // |current / target| for a positive target, else 0.
    float GetProgress();
    // The score's and the power-ups' events while enabled.
    virtual void OnEnable();
    virtual void OnDisable();
    virtual void ResetObjective() {}
    virtual void OnScoreChanged(float) {}
    virtual void OnPowerUpFinished(Game::Board::PowerUp*) {}
    void RaiseCompleted();
    void RaiseProgressChanged();

    static void add_Completed(ObjectiveHandler* handler);
    static void remove_Completed(ObjectiveHandler* handler);
    static void add_ProgressChanged(ObjectiveProgressHandler* handler);
    static void remove_ProgressChanged(ObjectiveProgressHandler* handler);

    TAVIX_MANAGED_MEMBERS(OBJECTIVE_BASE_MEMBERS)
};

#define BOARD_EVENT_OBJECTIVE_MEMBERS(X)                                                           \
    X(Field, Game::Data::CountdownCounter*, progressDisplay, kScriptingFieldPublic)                \
    X(Field, TavixEngine::Component*, screenTarget, kScriptingFieldPublic)                         \
    X(Field, int32_t, stageKey, kScriptingFieldPublic)                                             \
    X(Static, BoardEventObjectiveHandler*, DropStarted, kScriptingFieldPrivate)                    \
    X(Static, BoardEventObjectiveHandler*, PiecePlaced, kScriptingFieldPrivate)                    \
    X(Static, BoardEventObjectiveHandler*, EventCounted, kScriptingFieldPrivate)                   \
    X(Static, BoardEventObjectiveHandler*, DropFinished, kScriptingFieldPrivate)                   \
    X(Methods, OnEnable, OnDisable, ResetObjective, SetUp, SetBoardBusy, Warn, OnGroupApplied,     \
      OnLevelEnded, OnDropStarting, OnDropFinished, OnLevelSignalled, OnLevelCompleted,            \
      RaiseDropStarted, RaisePiecePlaced, RaiseEventCounted, RaiseDropFinished)                    \
    X(Events, DropStarted, PiecePlaced, EventCounted, DropFinished)

class BoardEventObjective : public ObjectiveBase
{
    TAVIX_MANAGED_CLASS(BoardEventObjective, ObjectiveBase)

    // The base's subscriptions, then the level's end (signalled and
    // completed) and every group the board's actions apply.
    void OnEnable() override;
    void OnDisable() override;
    // The base's reset, then stage key 0.
    void ResetObjective() override;
    virtual void SetUp(int32_t key, TavixEngine::Component* target);
    // Busy: one unit of board activity held and the gesture input locked.
    // Idle: the input unlocked, that one unit given back (the units of pieces
    // still falling or clearing stay theirs) and a resolve pass started.
    static void SetBoardBusy(bool busy);
    void Warn();

    // The hooks the handlers and a drop forward to. A counted group; the
    // base counts nothing.
    virtual void OnGroupApplied(Game::Board::TileGroupAction*,
                                System::Collections::Generic::List<Game::Board::DefaultTile*>*)
    {
    }
    // The level is over: the objective stops counting (disabled).
    virtual void OnLevelEnded();
    // A drop begins: DropStarted.
    virtual void OnDropStarting();
    // A drop is over: the board it held busy given back, then DropFinished.
    virtual void OnDropFinished();
    void OnLevelSignalled() { OnLevelEnded(); }
    void OnLevelCompleted() { OnLevelEnded(); }

    // The four events, each with the objective: a drop began, a dropped
    // piece was placed, a drop is over, a board event was counted.
    void RaiseDropStarted() { Raise(DropStarted); }
    void RaisePiecePlaced() { Raise(PiecePlaced); }
    void RaiseDropFinished() { Raise(DropFinished); }
    void RaiseEventCounted() { Raise(EventCounted); }
    static void add_DropStarted(BoardEventObjectiveHandler* handler);
    static void remove_DropStarted(BoardEventObjectiveHandler* handler);
    static void add_PiecePlaced(BoardEventObjectiveHandler* handler);
    static void remove_PiecePlaced(BoardEventObjectiveHandler* handler);
    static void add_DropFinished(BoardEventObjectiveHandler* handler);
    static void remove_DropFinished(BoardEventObjectiveHandler* handler);
    static void add_EventCounted(BoardEventObjectiveHandler* handler);
    static void remove_EventCounted(BoardEventObjectiveHandler* handler);

    TAVIX_MANAGED_MEMBERS(BOARD_EVENT_OBJECTIVE_MEMBERS)

private:
    void Raise(BoardEventObjectiveHandler* handler)
    {
        if (handler != nullptr)
            handler->Invoke(this);
    }
};

#define PIECE_DROP_STAGE_MEMBERS(X)                                                                \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, int32_t, key, kScriptingFieldPublic)                                                  \
    X(Field, int32_t, threshold, kScriptingFieldPublic)                                            \
    X(Field, int32_t, pieceCount, kScriptingFieldPublic)                                           \
    X(Field, float, pieceDelay, kScriptingFieldPublic)                                             \
    X(Field, float, finalDelay, kScriptingFieldPublic)                                             \
    X(Field, bool, randomTable, kScriptingFieldPublic)                                             \
    X(Field, System::Collections::Generic::List<Game::Board::PieceSpec*>*, spawnTables,            \
      kScriptingFieldPublic)                                                                       \
    X(Constructor)                                                                                 \
    X(Method, CompareTo)

class PieceDropStage : public System::Object
{
    TAVIX_MANAGED_CLASS(PieceDropStage, System::Object)

    void ctor();
    // By key; anything that is not a stage after.
    int32_t CompareTo(System::Object* other);

    TAVIX_MANAGED_MEMBERS(PIECE_DROP_STAGE_MEMBERS)
};

using PieceDropStageList = System::Collections::Generic::List<PieceDropStage*>;

#define PIECE_DROP_OBJECTIVE_MEMBERS(X)                                                            \
    X(Field, PieceDropStageList*, stages, kScriptingFieldPublic)                                   \
    X(Field, int32_t, count, kScriptingFieldPublic)                                                \
    X(Field, PieceDropStage*, currentStage, kScriptingFieldPublic)                                 \
    X(Field, int32_t, fixedIndex, kScriptingFieldPublic)                                           \
    X(Field, System::Collections::Generic::List<Game::Board::BoardCell*>*, eligibleCells,          \
      kScriptingFieldPrivate)                                                                      \
    X(Field, TavixEngine::GameObject*, startPrefab, kScriptingFieldPublic)                         \
    X(Field, TavixEngine::GameObject*, targetEffectPrefab, kScriptingFieldPublic)                  \
    X(Field, bool, dropSwitch, kScriptingFieldPublic)                                              \
    X(Field, TavixEngine::AudioClip*, startSound, kScriptingFieldPublic)                           \
    X(Field, TavixEngine::AudioClip*, placeSound, kScriptingFieldPublic)                           \
    /* A drop's routine runs (from its start hook to its finish hook). */                          \
    X(Field, bool, dropping, kScriptingFieldPrivate)                                               \
    X(Constructor)                                                                                 \
    X(Methods, Start, ResetObjective, SetUp, SetUpDisplay, ResetDisplay, CountOne, CheckDrop,      \
      OnGroupApplied, OnDropStarting, OnDropFinished, IsDropDue, GetStage, RemoveDuplicateStages,  \
      ChooseSpawnTable, BeginDrop, ChooseCell, IsCellEligible, LaunchPiece, PlacePiece)

class PieceDropObjective : public BoardEventObjective
{
    TAVIX_MANAGED_CLASS(PieceDropObjective, BoardEventObjective)

    void ctor() { dropSwitch = true; }
    // An objective placed in a scene starts at its stored stage key: reset,
    // then set up with it and its screen target.
    void Start();
    // The base's reset; the stages sorted by key, one per key.
    void ResetObjective() override;
    void SetUp(int32_t key, TavixEngine::Component* target) override;
    // The display starts at the stage's threshold.
    void SetUpDisplay();
    // The display back at the threshold, the progress told.
    void ResetDisplay();
    // One more event: the display counted down, EventCounted and the
    // progress told, then CheckDrop.
    void CountOne();
    // A drop begins when one is due and none runs.
    void CheckDrop();
    // Every applied group counts one.
    void
    OnGroupApplied(Game::Board::TileGroupAction* action,
                   System::Collections::Generic::List<Game::Board::DefaultTile*>* group) override;
    void OnDropStarting() override;
    void OnDropFinished() override;
    // A drop not yet under way goes with the level (the board is held only
    // once the pieces are made, and a held board never ends a level).
    void OnLevelEnded() override;
    // A stage, its threshold reached and the input free.
    bool IsDropDue();
    // The start hook, sound and prefab, the count back to 0 with the display
    // and the drop routine: after 2 s the board is held busy and the stage's
    // pieces are made from its tables with their cells, then each flies from
    // the screen target (0.5 s after its target effect) followed by the
    // stage's delays, and the finish hook gives the board back.
    void BeginDrop();
    // The stage of the key clamped to the stages; null without stages.
    PieceDropStage* GetStage(int32_t key);
    // Walking down from the second last, a key equal to the last one kept goes.
    void RemoveDuplicateStages();
    // At random, or the table after the fixed index (the first past the end).
    Game::Board::PieceSpec* ChooseSpawnTable();
    // A random eligible cell of the board's rows in play, drawn with
    // replacement from the cells gathered on first use; null for none.
    Game::Board::BoardCell* ChooseCell();
    // A cell holding a tile that may be shuffled and cleared, and that the
    // cell lets a dropped piece replace.
    bool IsCellEligible(Game::Board::BoardCell* cell);
    // The level controller's fly effect from the screen target to the cell's
    // tile, placing the piece on arrival.
    void LaunchPiece(Game::Board::BoardCell* cell, Game::Board::DefaultTile* piece);
    // The piece replaces the cell's tile; nothing when the cell lost its tile
    // meanwhile (the piece is destroyed, not left over the board).
    void PlacePiece(Game::Board::BoardCell* cell, Game::Board::DefaultTile* piece);
    void CollectCell(Game::Board::BoardCell* cell);

    TAVIX_MANAGED_MEMBERS(PIECE_DROP_OBJECTIVE_MEMBERS)
};

#define PIECE_DROP_ROUTINE_MEMBERS(X)                                                              \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, PieceDropObjective*, objective, kScriptingFieldPrivate)                               \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Field, int32_t, step, kScriptingFieldPrivate)                                                \
    X(Field, int32_t, index, kScriptingFieldPrivate)                                               \
    X(Field, System::Collections::Generic::List<System::Object*>*, placements,                     \
      kScriptingFieldPrivate)                                                                      \
    X(Native, ManagedRoutine, routine)

// The drop routine of BeginDrop.
class PieceDropRoutine : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(PieceDropRoutine, System::Object)

    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    // Raises System.NotSupportedException.
    void Reset() override;
    ManagedRoutine Steps();
    static int32_t& RoutineStep(PieceDropRoutine& self) { return self.step; }

    TAVIX_MANAGED_MEMBERS(PIECE_DROP_ROUTINE_MEMBERS)
};

#define PIECE_PLACEMENT_MEMBERS(X)                                                                 \
    X(Field, PieceDropObjective*, objective, kScriptingFieldPublic)                                \
    X(Field, Game::Board::BoardCell*, cell, kScriptingFieldPublic)                                 \
    X(Field, Game::Board::DefaultTile*, piece, kScriptingFieldPublic)                              \
    X(Method, Place)

// A launched piece and its cell, placed when the effect arrives.
class PiecePlacement : public System::Object
{
    TAVIX_MANAGED_CLASS(PiecePlacement, System::Object)

    void Place() { objective->PlacePiece(cell, piece); }

    TAVIX_MANAGED_MEMBERS(PIECE_PLACEMENT_MEMBERS)
};
}  // namespace Game::Screens
