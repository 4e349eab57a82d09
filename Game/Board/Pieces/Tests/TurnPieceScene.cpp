/*
 * Builds boards for tests of spreading pieces and chameleons, and plays their turns without real
 * swaps. SetUp clears static events left by earlier tests and prepares the templates, the level
 * and the move limit. Lay then turns rows of letters into a linked board and connects it to the
 * spawner, builder, rules and controller, so it has to follow SetUp. Turn and Run advance the play
 * and the time, and Letters reads back the grid that Lay made last.
 */
#include "Game/Board/Pieces/Tests/TurnPieceScene.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "Game/Board/Goals/LevelGoal.h"
#include "Game/Board/Matching/MatchSearches.h"
#include "Game/Board/PowerUps/PowerUp.h"
#include "GameKits/Gestures/Gestures.h"

namespace BoardTests
{
void TurnPieceScene::SetUp()
{
    SpawnScene::SetUp();
    PowerUp::Activated = PowerUp::Deactivated = nullptr;
    LevelGoal::Changed = nullptr;
    SwapController::PlayStarted = nullptr;
    GestureRouter::Current = nullptr;
    // Templates kept switched off, as scene data keeps them out of play.
    chameleonTemplate =
        AddScripted<ChameleonController>(NewGameObject("ChameleonController", false));
    spreadTemplate = AddScripted<SpreadController>(NewGameObject("SpreadController", false));
    // The prefab gets its controller template before the level takes it in.
    spreaderPrefab = NewTilePrefab<SpreadingTile>(TileKind::None, kSpreadingTileState);
    spreaderPrefab->ControllerPrefab = spreadTemplate;
    NewLevelOf({NewTilePrefab(TileKind::Red), NewTilePrefab(TileKind::White),
                NewTilePrefab(TileKind::Blue), NewTilePrefab(TileKind::Yellow),
                NewTilePrefab(TileKind::White, 36), spreaderPrefab});

    GameObject& hubObject = NewGameObject("Hub");
    Add<Tavix::Gestures::DragRecognizer>(hubObject);
    hub = Add<DragSwapInput>(hubObject);
    // Turn(true) spends its moves from this limit.
    limit = AddNew<MoveLimit>("Limit");
    limit->Allowance = 30.0f;
    limit->Begin();
    controller->Limit = limit;
}

Board* TurnPieceScene::Lay(std::initializer_list<const char*> rows)
{
    // Each row gets the first row's length in '#', so the board is a full rectangle and a '.'
    // means an empty cell, not a missing one. There must be at least one row, and none longer than
    // the first.
    std::vector<std::string> shape(rows.size(), std::string(std::strlen(*rows.begin()), '#'));
    // Holds pointers into the strings of shape, which must stay unchanged until NewBoard returns.
    std::vector<const char*> lines;
    for (const std::string& line : shape)
        lines.push_back(line.c_str());
    grid = NewBoard(lines);
    grid->set_Spawner(spawner);
    controller->Board = grid;
    builder->Board = grid;
    auto* rules = AddNew<LineMatchRules>("Rules");
    rules->set_Board(grid);
    controller->Rules = rules;
    int32_t row = 0;
    for (const char* line : rows)
    {
        for (int32_t column = 0; line[column] != '\0'; ++column)
        {
            BoardCell* cell = grid->GetCell(row, column);
            const char letter = line[column];
            DefaultTile* tile = nullptr;
            if (letter == 'S')
                tile = builder->InstantiateTile(kSpreadingTileState, TileKind::None, false);
            else if (letter == 'C')
                tile = NewChameleon(chameleonFigures);
            else if (letter != '.')
            {
                tile = NewTile(letter == 'W'   ? TileKind::White
                               : letter == 'B' ? TileKind::Blue
                               : letter == 'Y' ? TileKind::Yellow
                                               : TileKind::Red);
                // The letters 'a' and 'b' match no kind above, so they give red pieces with state
                // 36 and 12; other pieces made here get state 0.
                tile->State = letter == 'a' ? 36 : letter == 'b' ? 12 : 0;
            }
            if (tile == nullptr)
                continue;
            tile->MoveRoutineOn = false;
            cell->SetTile(tile);
        }
        ++row;
    }
    // Linking waits until the whole board is laid; with no missing cells, each one can be used
    // without a check.
    for (row = 0; row < grid->get_Height(); ++row)
        for (int32_t column = 0; column < grid->get_Width(); ++column)
            grid->GetCell(row, column)->LinkNeighbours();
    Frame();  // the pieces and the controllers start
    // Raised after that frame, so handlers added while the pieces start are called too. The event
    // is null while nobody listens.
    if (startPlay && SwapController::PlayStarted != nullptr)
        SwapController::PlayStarted->Invoke();
    return grid;
}

ChameleonTile* TurnPieceScene::NewChameleon(int32_t figures, TileKind kind)
{
    GameObject& gameObject = NewGameObject("Chameleon", false);
    TavixEngine::GameObject* piece = Managed(gameObject);
    TavixEngine::GameObject* figure = NewChild(piece->get_transform(), "Figure");
    auto* chameleon = Add<ChameleonTile>(gameObject);
    chameleon->set_Kind(kind);
    chameleon->MoveRoutineOn = false;
    chameleon->ControllerPrefab = chameleonTemplate;
    chameleon->Variants = System::ArrayOf<TavixEngine::GameObject*>::New(figures);
    for (int32_t i = 0; i < figures; ++i)
    {
        TavixEngine::GameObject* variant = NewChild(figure->get_transform(), "Variant");
        variant->SetActive(false);
        (*chameleon->Variants)[i] = variant;
    }
    // Switched on last, so the chameleon wakes with its kind, controller template and variants
    // already set.
    piece->SetActive(true);
    return chameleon;
}

void TurnPieceScene::Turn(bool useMove)
{
    // The move is spent first, so listeners to the settled board see the limit already reduced.
    if (useMove)
        limit->UseMove();
    if (SwapController::AfterBoardSettled != nullptr)
        SwapController::AfterBoardSettled->Invoke();
}

void TurnPieceScene::Run(double seconds)
{
    // Rounded because the quotient can fall just short: 0.29 / 0.01 is slightly below 29 in
    // doubles, and truncating it would run 28 frames.
    for (long i = std::lround(seconds / 0.01); i > 0; --i)
        Frame(0.01);
}

std::string TurnPieceScene::Letters()
{
    return PiecesLeft(grid,
                      [](DefaultTile* tile)
                      {
                          // The class is tested before the kind, so a red chameleon reads 'C', not
                          // 'R'.
                          if (Live(As<SpreadingTile>(tile)))
                              return 'S';
                          if (Live(As<ChameleonTile>(tile)))
                              return 'C';
                          // Indexed by kind, which must lie between 0 and 6; kind 5 also reads
                          // 'C'. The state is not shown, so a piece laid as 'a' reads like a plain
                          // red one.
                          return "-RWBYCO"[static_cast<int32_t>(tile->get_Kind())];
                      });
}
}  // namespace BoardTests
