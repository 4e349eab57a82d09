/*
 * Lays small boards from rows of letters for the power-up tests, then taps cells and steps time
 * over them. SetUp must run before Lay, which hands each new board to the shared controller,
 * builder and match rules. Tap sends a gesture through the hub, Run lets the effects play out, and
 * cleared pieces note their place and time in static lists that the tests read.
 */
#include "Game/Board/PowerUps/Tests/PowerUpScene.h"

#include <cmath>
#include <cstring>

#include "Game/Board/Grid/BoardBuilder.h"
#include "Game/Board/Matching/MatchSearches.h"
#include "Game/Board/PowerUps/PowerUpInventory.h"
#include "Game/Board/Shared/BoardConstants.h"
#include "Game/Board/Shared/BoardReports.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Time.h"

namespace BoardTests
{
// Entry i here and in ClearedAt belong to the same clear; emptying only one list breaks that
// pairing.
std::vector<std::string> NotingTile::ClearedOrder;
std::vector<float> NotingTile::ClearedAt;

void NotingTile::Clear(bool, float)
{
    // Needs a piece that sits in a cell. The piece is only marked as removed here, not taken out
    // of its cell.
    GridPosition at = Cell->get_Position();
    ClearedOrder.push_back(std::to_string(at.Row) + "," + std::to_string(at.Column));
    ClearedAt.push_back(TavixEngine::Time::get_time());
    Removed = true;
}

void PowerUpScene::SetUp()
{
    SpawnScene::SetUp();
    // These hooks are static, so a handler left by one test would otherwise still be called in the
    // next.
    PowerUp::Activated = PowerUp::Armed = PowerUp::Finished = PowerUp::Cancelled = nullptr;
    PowerUp::Deactivated = PowerUp::Consumed = nullptr;
    GestureRouter::TapReceived = nullptr;
    GestureRouter::Current = nullptr;
    BoardReports::ItemCounter = nullptr;
    NotingTile::ClearedOrder.clear();
    NotingTile::ClearedAt.clear();
    NewLevel({{TileKind::Red},
              {TileKind::White},
              {TileKind::Blue},
              {TileKind::Yellow},
              {TileKind::White, 1.0f, -1, -1, 36}});
    controller->set_GravityOn(true);
    templates = Managed(NewGameObject("Templates", false));

    GameObject& hubObject = NewGameObject("Hub");
    Add<Tavix::Gestures::TapRecognizer>(hubObject);
    raycaster = Add<Tavix::Gestures::ScreenRaycaster>(hubObject);
    hub = Add<DragSwapInput>(hubObject);
}

void PowerUpScene::TearDown()
{
    BoardReports::ItemCounter = nullptr;
    SpawnScene::TearDown();
}

Board* PowerUpScene::Lay(std::initializer_list<const char*> rows, int32_t currentRow)
{
    // The first row sets the width for all, so rows must not be empty and no later row may be
    // longer.
    std::vector<std::string> shape(rows.size(), std::string(std::strlen(*rows.begin()), '#'));
    std::vector<const char*> lines;
    // The pointers lead into shape, which must stay unchanged until NewBoard returns.
    for (const std::string& line : shape)
        lines.push_back(line.c_str());
    grid = NewBoard(lines);
    if (currentRow >= 0)
        grid->CurrentRow = currentRow;
    grid->set_Spawner(spawner);
    controller->Board = grid;
    builder->Board = grid;
    auto* rules = AddNew<LineMatchRules>("Rules");
    rules->set_Board(grid);
    controller->Rules = rules;
    int32_t cellLayer = BoardConstants::get_Instance()->get_CellLayer();
    int32_t pieceLayer = BoardConstants::get_Instance()->get_PieceLayer();
    int32_t row = 0;
    for (const char* line : rows)
    {
        for (int32_t column = 0; line[column] != '\0'; ++column)
        {
            BoardCell* cell = grid->GetCell(row, column);
            cell->get_gameObject()->set_layer(cellLayer);
            // Rows run downwards: row 2, column 3 stands at (3, -2).
            cell->get_transform()->set_position(
                {static_cast<float>(column), -static_cast<float>(row), 0.0f});
            char letter = line[column];
            if (letter == '.')
                continue;
            auto* tile = AddNew<NotingTile>("Piece");
            tile->MoveRoutineOn = false;
            tile->get_gameObject()->set_layer(pieceLayer);
            // Letters other than W, B and Y give a red piece, so "RSskfR" is six reds that differ
            // only in state, lock or cell.
            tile->set_Kind(letter == 'W'   ? TileKind::White
                           : letter == 'B' ? TileKind::Blue
                           : letter == 'Y' ? TileKind::Yellow
                                           : TileKind::Red);
            tile->Locked = letter == 'k';
            tile->Clearable = letter != 'n';
            tile->Removed = letter == 'x';
            tile->State = letter == 'S' ? 36 : letter == 's' ? 12 : 0;
            // Set on the cell, not the piece: the piece on an 'f' stays clearable.
            cell->RemovalAllowed = letter != 'f';
            cell->SetTile(tile);
        }
        ++row;
    }
    return grid;
}

TavixEngine::GameObject* PowerUpScene::NewTemplate(const char* name)
{
    return NewChild(templates->get_transform(), name);
}

void PowerUpScene::Tap(int32_t row, int32_t column)
{
    auto* gesture = New<Tavix::Gestures::Gesture>();
    gesture->Selection = CellAt(row, column)->get_gameObject();
    gesture->Phase = Tavix::Gestures::GesturePhase::Ended;
    // The qualified name calls GestureRouter's own OnTap even if the hub's class overrides it; no
    // raycast is made here.
    hub->GestureRouter::OnTap(gesture);
}

void PowerUpScene::Run(double seconds)
{
    // Rounding keeps a quotient just under a whole number from losing a frame: 1.05 s gives 105
    // frames.
    for (long i = std::lround(seconds / 0.01); i > 0; --i)
        Frame(0.01);
}

float PowerUpScene::Now()
{
    return TavixEngine::Time::get_time();
}
}  // namespace BoardTests

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::NotingTile, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "NotingTile", NOTING_TILE_MEMBERS);
