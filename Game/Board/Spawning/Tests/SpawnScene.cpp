/*
 * Builds and starts the level that the spawning tests share. SetUp clears the static state first,
 * then a test describes its candidates as rows or prefabs, and StartLevel wakes the whole level
 * together. The components are put on an inactive object, so none of them runs before its data is
 * in place.
 */
#include "Game/Board/Spawning/Tests/SpawnScene.h"

#include "Game/Board/Shared/BoardRandom.h"
#include "Game/Board/Spawning/TileDropper.h"
#include "Runtime/GameCode/Random.h"

namespace BoardTests
{
void SpawnScene::SetUp()
{
    BoardScene::SetUp();
    // Static events and instances outlive a test; a handler left by an earlier one would run in
    // the next.
    BoardBuilder::CellsCreating = BoardBuilder::BoardReady = nullptr;
    BoardBuilder::BoardBuilt = BoardBuilder::BuildStarted = nullptr;
    SpawnPicker::Instance = nullptr;
    SpawnWeightTable::Instance = nullptr;
    TileSpawner::SourceColours = nullptr;
    TileDropper::LastTimedDrop = 0.0f;
    TileDropper::TileEvent = nullptr;
    holder = Managed(NewGameObject(kTemplateHolderName));
    Seed(12345);
}

void SpawnScene::Seed(uint32_t seed)
{
    *GetGlobalRandomState() = MakeRandomState(seed);
    // Game code draws from two random streams, so both are seeded to make a run repeatable.
    BoardRandom::Seed(static_cast<int32_t>(seed));
}

BoardCell* SpawnScene::NewCellPrefab(BoardCellType type)
{
    // Active, as prefab assets are: copies wake at once.
    BoardCell* cell = AddScripted<BoardCell>(NewGameObject("Cell"));
    cell->CellType = type;
    return cell;
}

void SpawnScene::NewLevel(std::initializer_list<CandidateRow> rows, int32_t height, int32_t width,
                          bool generateCells)
{
    // Inactive until StartLevel: the picker copies the spawner's candidates when it is enabled, so
    // they must be added before that.
    level = &NewGameObject("Level", false);
    board = Add<Board>(*level);
    spawner = Add<TileSpawner>(*level);
    picker = Add<SpawnPicker>(*level);
    builder = Add<BoardBuilder>(*level);
    board->set_Height(height);
    board->set_Width(width);
    builder->GenerateCells = generateCells;
    spawner->CellPrefabs->Add(NewCellPrefab());
    for (const CandidateRow& row : rows)
        spawner->Candidates->Add(
            {NewTilePrefab(row.kind, row.state), row.chance, row.boardLimit, row.levelLimit, 0});
    StartLevel();
}

void SpawnScene::NewLevelOf(std::initializer_list<DefaultTile*> prefabs)
{
    level = &NewGameObject("Level", false);
    board = Add<Board>(*level);
    spawner = Add<TileSpawner>(*level);
    picker = Add<SpawnPicker>(*level);
    builder = Add<BoardBuilder>(*level);
    for (DefaultTile* prefab : prefabs)
        spawner->Candidates->Add({prefab, 1.0f, -1, -1, 0});
    StartLevel();
}

void SpawnScene::StartLevel()
{
    controller = NewController();
    Managed(*level)->SetActive(true);
    controller->Board = board;
    controller->Builder = builder;
    // One frame lets the components finish starting before the test looks at them.
    Frame();
}
}  // namespace BoardTests
