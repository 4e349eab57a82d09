#pragma once
// Level objectives: ObjectiveBase with its completion and progress events,
// BoardEventObjective, which counts board events towards the stages of a
// drop, and PieceDropObjective's stages: sorted by key, one per key, the
// stage of a key and the spawn table a drop takes.

#include <cstdint>

#include "Platform/ClassLibrary/GenericList.h"
#include "Platform/ClassLibrary/SystemDelegate.h"
#include "Runtime/ScriptingAPI/Behaviour.h"

namespace TavixEngine
{
class AudioClip;
}

namespace Game::Puzzle
{
class BoardCell;
class CountdownCounter;
class DefaultTile;
class PieceSpec;
class PowerUp;
}  // namespace Game::Puzzle

namespace Game::Screens
{
class ObjectiveBase;

class ObjectiveHandler final : public System::TypedDelegate<ObjectiveHandler, void(ObjectiveBase*)>
{
    TAVIX_MANAGED_CLASS(ObjectiveHandler, System::MulticastDelegate)
};

class ObjectiveProgressHandler final
    : public System::TypedDelegate<ObjectiveProgressHandler, void(ObjectiveBase*, float)>
{
    TAVIX_MANAGED_CLASS(ObjectiveProgressHandler, System::MulticastDelegate)
};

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
    virtual void OnPowerUpFinished(Puzzle::PowerUp*) {}
    void RaiseCompleted();
    void RaiseProgressChanged();

    static void add_Completed(ObjectiveHandler* handler);
    static void remove_Completed(ObjectiveHandler* handler);
    static void add_ProgressChanged(ObjectiveProgressHandler* handler);
    static void remove_ProgressChanged(ObjectiveProgressHandler* handler);

    int32_t current;
    int32_t target;

    static ObjectiveHandler* Completed;
    static ObjectiveProgressHandler* ProgressChanged;
};

class BoardEventObjective : public ObjectiveBase
{
    TAVIX_MANAGED_CLASS(BoardEventObjective, ObjectiveBase)

    // The base's reset, then stage key 0.
    void ResetObjective() override;
    virtual void SetUp(int32_t key, TavixEngine::Component* target);
    // Busy: one unit of board activity held and the gesture input locked.
    // Idle: the input unlocked, that one unit given back (the units of pieces
    // still falling or clearing stay theirs) and a resolve pass started.
    static void SetBoardBusy(bool busy);

    Puzzle::CountdownCounter* progressDisplay;
    TavixEngine::Component* screenTarget;
    int32_t stageKey;
};

class PieceDropStage : public System::Object
{
    TAVIX_MANAGED_CLASS(PieceDropStage, System::Object)

    void ctor();
    // By key; anything that is not a stage after.
    int32_t CompareTo(System::Object* other);

    int32_t key;
    int32_t threshold;
    int32_t pieceCount;
    float pieceDelay;
    float finalDelay;
    bool randomTable;
    System::Collections::Generic::List<Puzzle::PieceSpec*>* spawnTables;
};

using PieceDropStageList = System::Collections::Generic::List<PieceDropStage*>;

class PieceDropObjective : public BoardEventObjective
{
    TAVIX_MANAGED_CLASS(PieceDropObjective, BoardEventObjective)

    void ctor() { dropSwitch = true; }
    // The base's reset; the stages sorted by key, one per key.
    void ResetObjective() override;
    void SetUp(int32_t key, TavixEngine::Component* target) override;
    // The display starts at the stage's threshold.
    void SetUpDisplay();
    void CountOne();
    // A stage, its threshold reached and the input free.
    bool IsDropDue();
    // The start sound and prefab, the count back to 0 and the drop routine:
    // after 2 s the stage's pieces are made from its tables with their cells,
    // then each flies from the screen target (0.5 s after its target effect)
    // followed by the stage's delays.
    void BeginDrop();
    // The stage of the key clamped to the stages; null without stages.
    PieceDropStage* GetStage(int32_t key);
    // Walking down from the second last, a key equal to the last one kept goes.
    void RemoveDuplicateStages();
    // At random, or the table after the fixed index (the first past the end).
    Puzzle::PieceSpec* ChooseSpawnTable();
    // A random eligible cell of the board's rows in play, drawn with
    // replacement from the cells gathered on first use; null for none.
    Puzzle::BoardCell* ChooseCell();
    // A cell holding a tile that may be shuffled and cleared, and that the
    // cell lets a dropped piece replace.
    bool IsCellEligible(Puzzle::BoardCell* cell);
    // The level controller's fly effect from the screen target to the cell's
    // tile, placing the piece on arrival.
    void LaunchPiece(Puzzle::BoardCell* cell, Puzzle::DefaultTile* piece);
    // The piece replaces the cell's tile; nothing when the cell lost its tile
    // meanwhile (the piece is destroyed, not left over the board).
    void PlacePiece(Puzzle::BoardCell* cell, Puzzle::DefaultTile* piece);
    void CollectCell(Puzzle::BoardCell* cell);

    PieceDropStageList* stages;
    int32_t count;
    PieceDropStage* currentStage;
    int32_t fixedIndex;
    System::Collections::Generic::List<Puzzle::BoardCell*>* eligibleCells;
    TavixEngine::GameObject* startPrefab;
    TavixEngine::GameObject* targetEffectPrefab;
    bool dropSwitch;
    TavixEngine::AudioClip* startSound;
    TavixEngine::AudioClip* placeSound;
};

// The drop routine of BeginDrop.
class PieceDropRoutine : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(PieceDropRoutine, System::Object)

    bool MoveNext() override;
    System::Object* get_Current() override { return current; }
    // Raises System.NotSupportedException.
    void Reset() override;

    PieceDropObjective* objective;
    System::Object* current;
    int32_t step;
    int32_t index;
    System::Collections::Generic::List<System::Object*>* placements;
};

// A launched piece and its cell, placed when the effect arrives.
class PiecePlacement : public System::Object
{
    TAVIX_MANAGED_CLASS(PiecePlacement, System::Object)

    void Place() { objective->PlacePiece(cell, piece); }

    PieceDropObjective* objective;
    Puzzle::BoardCell* cell;
    Puzzle::DefaultTile* piece;
};
}  // namespace Game::Screens
