#pragma once
// DefaultTile: the behaviour on every piece that sits in a board cell. This is
// the part of it that the grid and the cells rely on: the piece's kind, its
// links to its cell and board, its lock, its movement-routine switch and its
// transform; the piece's play (falling, clearing, sounds, events) grows here.

#include <cstdint>

#include "Platform/ScriptRuntime/ManagedClass.h"
#include "Runtime/ScriptingAPI/Behaviour.h"
#include "Runtime/ScriptingAPI/Transform.h"

namespace Game::Puzzle
{
class Board;
class BoardCell;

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

class DefaultTile : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(DefaultTile, TavixEngine::MonoBehaviour)

    void ctor()
    {
        MoveRoutineOn = true;
        Movable = true;
    }

    virtual TileKind get_Kind() { return KindValue; }
    virtual void set_Kind(TileKind kind) { KindValue = kind; }
    // Runs after each change of Locked.
    virtual void OnLockChanged() {}
    // Told twice when the piece leaves its cell and twice when it enters the new one.
    virtual void OnLeavingCell() {}
    virtual void OnEnteredCell() {}
    // Caches the piece's transform.
    virtual void Awake();

    BoardCell* get_Cell() { return Cell; }
    // Nothing but the store when the cell is the one held (engine equality).
    void SetCell(BoardCell* cell);
    Puzzle::Board* get_Board() { return Board; }
    void set_Board(Puzzle::Board* board) { Board = board; }
    bool get_Locked() { return Locked; }
    void SetLocked(bool value);
    bool get_MoveRoutineOn() { return MoveRoutineOn; }
    // Stores the switch and stops the movement routine; starts it again when on.
    void set_MoveRoutineOn(bool value);
    // The movement routine, started by name.
    System::Collections::IEnumerator* MoveRoutine();
    TavixEngine::Vector3 get_LocalPosition();
    void set_LocalPosition(TavixEngine::Vector3 value);

    // Whether the piece is moving: a motion state other than 0 while the behaviour is enabled.
    bool IsMoving();
    void set_MotionState(int32_t value) { MotionState = value; }
    // A held piece does not block its cell.
    bool get_IsHeld() { return Held; }
    // A settled piece that cannot move blocks its cell.
    bool get_IsMovable() { return Movable; }

    BoardCell* Cell;
    Puzzle::Board* Board;
    bool Locked;
    TavixEngine::Transform* CachedTransform;
    bool MoveRoutineOn;
    TileKind KindValue;
    // The motion, held and movable states the cells read, until the piece's
    // own play states take their place.
    int32_t MotionState;
    bool Held;
    bool Movable;
};

// The movement routine's steps; it ends at once until the piece's fall is built.
class TileMoveRoutine : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(TileMoveRoutine, System::Object)

    void ctor(DefaultTile* tile_) { tile = tile_; }
    bool MoveNext() override { return false; }
    System::Object* get_Current() override { return nullptr; }
    void Reset() override {}

    DefaultTile* tile;
};
}  // namespace Game::Puzzle
