#pragma once
// A level for the spawning tests: a board game object with its board, tile
// spawner, spawn picker and builder, a swap controller that knows them, tile
// and cell prefabs, the template holder in the scene (no camera exists) and a
// seeded random stream.

#include <initializer_list>

#include "Game/Board/Grid/BoardBuilder.h"
#include "Game/Board/Grid/Tests/BoardScene.h"
#include "Game/Board/Spawning/SpawnPicker.h"
#include "Game/Board/Spawning/TileRequest.h"

namespace BoardTests
{
using namespace Game::Board;

// One candidate row: its prefab's kind and state, chance and limits.
struct CandidateRow
{
    TileKind kind;
    float chance = 1.0f;
    int32_t boardLimit = -1;
    int32_t levelLimit = -1;
    int32_t state = 0;
};

class SpawnScene : public BoardScene
{
protected:
    void SetUp() override;

    // An inactive tile prefab of class T.
    template <class T = TestTile>
    T* NewTilePrefab(TileKind kind, int32_t state = 0)
    {
        T* prefab = AddScripted<T>(NewGameObject(TileKindName(kind), false));
        prefab->set_Kind(kind);
        prefab->State = state;
        prefab->MoveRoutineOn = false;
        return prefab;
    }
    BoardCell* NewCellPrefab(BoardCellType type = BoardCellType::Normal);

    // The level with a prefab per row (or the given prefabs), started: the
    // spawner has initialised and parked its templates. A board of the given
    // size; the builder generates its cells from a cell prefab unless told.
    void NewLevel(std::initializer_list<CandidateRow> rows, int32_t height = 8, int32_t width = 8,
                  bool generateCells = true);
    void NewLevelOf(std::initializer_list<DefaultTile*> prefabs);
    // Starts the components of the level game object, then one frame.
    void StartLevel();
    static void Seed(uint32_t seed);

    // The candidate prefab at the index.
    DefaultTile* Prefab(int32_t index) { return spawner->GetPrefabAt(index); }
    // A live clone of the candidate's template, counted or not by the picker.
    DefaultTile* Clone(int32_t index) { return spawner->Spawn<DefaultTile>(Prefab(index)); }

    GameObject* level = nullptr;
    TavixEngine::GameObject* holder = nullptr;
    Board* board = nullptr;
    TileSpawner* spawner = nullptr;
    SpawnPicker* picker = nullptr;
    BoardBuilder* builder = nullptr;
    SwapController* controller = nullptr;
};
}  // namespace BoardTests
