/*
 * Builds the board in one pass started by Build: cells are gathered or generated, the per-state
 * tile counts go to zero, and the cells are linked, positioned and filled. The Board holds the
 * grid, so the steps hand cells to each other through its places, and a cell's place also stands
 * in its object name. Tiles made here pass through InstantiateTile, which counts them, and
 * PlaceTile, which puts them in a cell either directly or with the full SetTile handling. When a
 * BoardOptions object is live, a last step takes the directly placed tiles through that full
 * handling and shows them. Awake must have run first, because the later steps use the Board and
 * Transform it finds.
 */
#include "Game/Board/Grid/BoardBuilder.h"

#include <algorithm>
#include <string>

#include "Game/Board/Grid/Board.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Grid/BoardDecorator.h"
#include "Game/Board/Grid/BoardOptions.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Board/Spawning/TileDropper.h"
#include "Game/Board/Spawning/TileRequest.h"
#include "Game/Board/Spawning/TileSpawner.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Board
{
namespace
{
constexpr float kDefaultSpacing = 1.008f;
// Row 5 lies at depth 0.5 and row 10 at depth 1, unless FlatDepth is set.
constexpr float kDepthPerRow = 10.0f;
constexpr const char* kNoPieceSetError =
    "BoardBuilder: borders are to be decorated, but the board has no border piece set";
}  // namespace

// Row 2, column 3 and the name "Cell" give "[2,3] Cell". CollectChildCells gets a cell's place
// back by parsing such a name, so the two forms must stay in step. A null name leaves the place
// and a trailing space.
System::String* BoardBuilder::PlaceName(int32_t row, int32_t column, System::String* name)
{
    std::string text = GridPosition{row, column}.ToString()->ToUTF8() + " " +
                       (name != nullptr ? name->ToUTF8() : std::string());
    return System::String::New(text.c_str(), text.size());
}

// Static, so one handler list serves every builder, and a handler stays subscribed after a builder
// is gone until it is removed.
BuilderHandler* BoardBuilder::CellsCreating = nullptr;
BuilderHandler* BoardBuilder::BoardReady = nullptr;
System::Action* BoardBuilder::BoardBuilt = nullptr;
System::Action* BoardBuilder::BuildStarted = nullptr;

void BoardBuilder::ctor()
{
    StateCounts = New<System::Collections::Generic::Dictionary<int32_t, int32_t>>();
    ColumnSpacing = kDefaultSpacing;
    RowSpacing = kDefaultSpacing;
}

void BoardBuilder::Awake()
{
    Transform = get_transform();
    Board = GetComponent<Game::Board::Board>();
    Decorator = TavixEngine::Object::FindObjectOfType<BoardDecorator>();
}

TileSpawner* BoardBuilder::Spawner()
{
    return Deref(Deref(Board)->Spawner);
}

// Current row 5 on a board of height 9 gives 6 rows, 0 to 5; current row 20 gives all 9.
int32_t BoardBuilder::RowsInPlay()
{
    return std::min(Board->Height, Board->get_CurrentRow() + 1);
}

void BoardBuilder::Build()
{
    if (BuildStarted != nullptr)
        BuildStarted->Invoke();
    // The order matters: layout reads the cells from the Board, and the tiles it makes are
    // counted, so the cells must exist and the counts must be zero before it starts.
    CreateCells();
    ResetStateCounts();
    LayOutCells();
    // Raised even when LayOutCells stopped early at a missing cell, so a handler can't take a full
    // board for granted.
    RaiseBoardReady();
}

void BoardBuilder::RaiseBoardReady()
{
    if (BoardReady != nullptr)
        BoardReady->Invoke(this);
}

void BoardBuilder::CreateCells()
{
    if (CellsCreating != nullptr)
        CellsCreating->Invoke(this);
    // Read after the CellsCreating handlers have run, so a handler may still switch the mode for
    // this build.
    if (GenerateCells)
        GenerateAllCells();
    else
        CollectChildCells();
}

void BoardBuilder::ResetStateCounts()
{
    if (StateCounts == nullptr)
        StateCounts = New<System::Collections::Generic::Dictionary<int32_t, int32_t>>();
    // The dictionary is not cleared: a state counted earlier that has no group among the spawner's
    // prefabs keeps its number.
    for (auto group : *Spawner()->get_PrefabsByState())
        StateCounts->set_Item(group.key, 0);
}

void BoardBuilder::CollectChildCells()
{
    // The argument true takes in inactive cells as well, which are then switched on below.
    for (BoardCell* cell : *get_gameObject()->GetComponentsInChildren<BoardCell>(true))
    {
        TileRequestList* requests = Deref(cell->RequestList);
        if (requests->Requests == nullptr)
            requests->Requests = New<List<TileRequest*>>();
        cell->get_gameObject()->SetActive(true);
        cell->Attach(this);
        // A tile placed by hand survives only in a cell whose request list is empty; otherwise it
        // would compete with the tile that SpawnInitialTile makes later in the build.
        if (Live(cell->Tile))
        {
            // The request list makes the cell's tile.
            if (requests->Requests->get_Count() > 0)
                TavixEngine::Object::DestroyImmediate(cell->Tile->get_gameObject());
            else
                cell->Tile->get_gameObject()->SetActive(true);
        }
        // The place comes from the cell's name alone, not from its position in the scene, so a
        // cell named "[2,3] Cell" goes to row 2, column 3.
        Deref(Board)->PlaceCell(GridPosition::Parse(cell->get_name()), cell);
    }
}

void BoardBuilder::GenerateAllCells()
{
    for (int32_t row = 0; row < Deref(Board)->Height; ++row)
        for (int32_t column = 0; column < Board->Width; ++column)
            CreateCell(row, column, BoardCellType::Normal, true);
    // These droppers go on row 0 whether or not a cell is a spawn point. AttachDroppers handles
    // the spawn points later and passes over cells that already have one.
    if (DroppersWanted())
        for (int32_t column = 0; column < Board->Width; ++column)
            if (BoardCell* cell = Board->GetCell(0, column); Live(cell))
                cell->get_gameObject()->AddComponent<TileDropper>();
    MarkBottomRow();
}

bool BoardBuilder::DroppersWanted()
{
    return Live(BoardOptions::get_Instance()) && Game::Board::Board::GetOptionsFlag();
}

void BoardBuilder::AttachDroppers()
{
    int32_t rows = RowsInPlay();
    for (int32_t row = 0; row < rows; ++row)
    {
        for (int32_t column = 0; column < Board->Width; ++column)
        {
            BoardCell* cell = Board->GetCell(row, column);
            // The component check lets this run more than once in a build, as LayOutCells does,
            // without giving a cell a second dropper.
            if (Live(cell) && DroppersWanted() && !Live(cell->GetComponent<TileDropper>()) &&
                cell->IsSpawnPoint)
                cell->get_gameObject()->AddComponent<TileDropper>();
        }
    }
}

void BoardBuilder::MarkBottomRow()
{
    int32_t last = Board->Height - 1;
    // With height 9 the last row is 8, so nothing is marked while the current row is below 8. A
    // mark already set is not taken back here.
    if (last > Board->get_CurrentRow())
        return;
    for (int32_t column = 0; column < Board->Width; ++column)
        if (BoardCell* cell = Board->GetCell(last, column); Live(cell))
            cell->IsBottomRow = true;
}

BoardCell* BoardBuilder::CreateCell(int32_t row, int32_t column, BoardCellType type,
                                    bool destroyOld)
{
    TileSpawner* spawner = Spawner();
    if (!spawner->HasCellPrefab(type))
    {
        std::string text =
            "BoardBuilder: no cell prefab of type " + std::to_string(static_cast<int32_t>(type));
        GameLog::LogError(text.c_str());
        return nullptr;
    }
    BoardCell* cell = spawner->CreateCell(type);
    cell->get_transform()->set_position({0.0f, 0.0f, 0.0f});
    cell->set_name(PlaceName(row, column, cell->get_name()));
    cell->Attach(this);
    // The old cell is looked up before PlaceCell gives its place to the new one; afterwards the
    // Board could no longer name it.
    BoardCell* old = Board->GetCell(row, column);
    if (destroyOld && Live(old))
        TavixEngine::Object::Destroy(old->get_gameObject());
    Board->PlaceCell(row, column, cell);
    return cell;
}

void BoardBuilder::LayOutCells()
{
    // The result is dropped: the call is there for its null check, since the code below and the
    // helpers it calls use Board directly.
    Deref(Board);
    if (GenerateCells)
    {
        AttachDroppers();
        MarkBottomRow();
    }
    // Runs before any cell is positioned or filled, so BoardBuilt handlers see linked cells but
    // not yet the finished layout.
    FinishCells();
    for (int32_t i = 0; i < Board->Height; ++i)
    {
        for (int32_t j = 0; j < Board->Width; ++j)
        {
            BoardCell* cell = Board->GetCell(i, j);
            // Returning here also skips the later cells and the adoption of placed tiles at the
            // end.
            if (!Live(cell))
            {
                std::string text = "BoardBuilder: no cell at row " + std::to_string(i) +
                                   ", column " + std::to_string(j) + "; the build stops";
                GameLog::LogError(text.c_str());
                return;
            }
            // With spacing 1.008 and origin 0, row 2, column 3 lands at x 3.024, y -2.016. Rows
            // run downwards, hence the negated index.
            float x = static_cast<float>(j) * ColumnSpacing + OriginX;
            float y = static_cast<float>(-i) * RowSpacing + OriginY;
            float z = FlatDepth ? 0.0f : static_cast<float>(i) / kDepthPerRow;
            cell->SetLocalPosition({x, y, z});
            // A hole gets its position but no tile.
            if (cell->get_IsHole())
                continue;
            if (GenerateCells)
            {
                // Placed directly, so the tile is neither prepared nor shown at this point;
                // AdoptPlacedTiles does both.
                if (!Live(cell->Tile))
                    CreateRandomTile(i, j, false, true);
                continue;
            }
            TileRequestList* requests = Deref(cell->RequestList);
            // A flag already set is kept; otherwise it is worked out before the list is asked for
            // its first tile.
            if (!requests->SingleFixedKind)
                requests->SingleFixedKind = requests->IsSingleFixedKind();
            cell->SpawnInitialTile();
        }
    }
    if (Live(BoardOptions::get_Instance()))
    {
        if (BoardOptions::get_Instance()->Droppers)
            AttachDroppers();
        // Gathered cells get their mark here, as the earlier call covers only generated ones.
        MarkBottomRow();
        AdoptPlacedTiles();
    }
}

void BoardBuilder::FinishCells()
{
    // Without an options object there is nothing to decorate.
    BoardOptions* options = BoardOptions::get_Instance();
    bool decorate = Live(options) && options->DecorateBorders;
    bool hasPieceSet = Live(Board->get_BorderPieceSet());
    if (decorate && !hasPieceSet)
        GameLog::LogError(kNoPieceSetError);
    int32_t rows = RowsInPlay();
    for (int32_t row = 0; row < rows; ++row)
    {
        for (int32_t column = 0; column < Board->Width; ++column)
        {
            BoardCell* cell = Board->GetCell(row, column);
            if (!Live(cell))
                continue;
            // Linking and decorating share one walk, so when a cell is decorated the cells after
            // it have not yet run their own linking.
            if (cell->RelinkOnBuild)
                cell->LinkNeighbours();
            if (cell->Decorate && hasPieceSet && decorate)
                cell->DecorateCell();
        }
    }
    if (BoardBuilt != nullptr)
        BoardBuilt->Invoke();
}

void BoardBuilder::AdoptPlacedTiles()
{
    // Tiles made during layout were already counted by InstantiateTile. Without this reset each of
    // them would count twice.
    ResetStateCounts();
    auto* adopted = New<List<DefaultTile*>>(32);
    int32_t rows = RowsInPlay();
    for (int32_t row = 0; row < rows; ++row)
    {
        for (int32_t column = 0; column < Board->Width; ++column)
        {
            BoardCell* cell = Board->GetCell(row, column);
            if (!Live(cell) || !Live(cell->Tile) || cell->Tile->Removed)
                continue;
            DefaultTile* tile = cell->Tile;
            // The cell is emptied while the tile prepares itself. SetTile then does what direct
            // placement left out: the tile's link to its cell and board, the TileSet event and the
            // blocked flag.
            cell->Tile = nullptr;
            tile->Prepare();
            CountState(tile->get_State());
            cell->SetTile(tile);
            adopted->Add(tile);
        }
    }
    // Showing waits until the walk is over, so each Show runs with all the adopted tiles back in
    // their cells.
    for (int32_t i = 0; i < adopted->get_Count(); ++i)
        adopted->get_Item(i)->Show();
}

DefaultTile* BoardBuilder::CreateRandomTile(int32_t row, int32_t column, bool notify, bool direct)
{
    // The pick is a prefab and serves only as a pattern: its state and kind are passed on, and a
    // new tile is made from them.
    DefaultTile* pick = Spawner()->PickWeightedPrefab<DefaultTile>();
    if (pick == nullptr)
        return nullptr;
    return CreateTile(row, column, pick->get_State(), pick->get_Kind(), notify, direct);
}

DefaultTile* BoardBuilder::CreateTile(int32_t row, int32_t column, int32_t state, TileKind kind,
                                      bool notify, bool direct)
{
    DefaultTile* tile = InstantiateTile(state, kind, direct);
    if (tile == nullptr)
        return nullptr;
    tile->set_name(PlaceName(row, column, tile->get_name()));
    // The notify argument arrives as keep, so true means that PlaceTile does not show the tile.
    // Snapping is always on here.
    PlaceTile(row, column, tile, notify, direct, true);
    return tile;
}

DefaultTile* BoardBuilder::InstantiateTile(int32_t state, TileKind kind, bool silent)
{
    DefaultTile* tile = Spawner()->Create<DefaultTile>(state, kind);
    if (tile == nullptr)
        return nullptr;
    tile->get_transform()->set_parent(Transform);
    tile->Container = this;
    if (!silent)
        tile->Prepare();
    // Counts the state that was asked for, and only once a tile exists, so a failed creation
    // leaves the counts alone.
    CountState(state);
    return tile;
}

BoardCell* BoardBuilder::PlaceTile(int32_t row, int32_t column, DefaultTile* tile, bool keep,
                                   bool direct, bool snap)
{
    BoardCell* cell = Deref(Deref(Board)->GetCell(row, column));
    // The direct way sets the field and nothing more: the tile isn't told its cell, no event is
    // raised and the blocked flag stays as it was.
    if (direct)
        cell->Tile = tile;
    else
        cell->SetTile(tile);
    if (snap)
        cell->SnapTileToCell();
    // Comes after the snap, so the tile already stands at its cell when it is shown.
    if (!keep && !direct)
        Deref(tile)->Show();
    Deref(tile)->OnPlaced();
    return cell;
}

BoardCell* BoardBuilder::PlaceTile(BoardCell* cell, DefaultTile* tile, bool keep, bool direct,
                                   bool snap)
{
    // Goes through the cell's Position, so the tile lands in whatever cell the Board holds there.
    // A cell fresh from Attach has place (-1, -1) and must be placed on the Board first.
    GridPosition position = Deref(cell)->Position;
    return PlaceTile(position.Row, position.Column, tile, keep, direct, snap);
}

void BoardBuilder::CountState(int32_t state)
{
    int32_t count = 0;
    // A state not met before starts from 0 and so ends at 1.
    StateCounts->TryGetValue(state, count);
    StateCounts->set_Item(state, count + 1);
}

void BoardBuilder::UncountState(int32_t state)
{
    StateCounts->set_Item(state, StateCounts->get_Item(state) - 1);
}

void BoardBuilder::add_CellsCreating(BuilderHandler* handler)
{
    // Combine returns the joined list, so the result has to be stored back; the same holds for
    // Remove and for the other events below.
    CellsCreating = BuilderHandler::Combine(CellsCreating, handler);
}

void BoardBuilder::remove_CellsCreating(BuilderHandler* handler)
{
    CellsCreating = BuilderHandler::Remove(CellsCreating, handler);
}

void BoardBuilder::add_BoardReady(BuilderHandler* handler)
{
    BoardReady = BuilderHandler::Combine(BoardReady, handler);
}

void BoardBuilder::remove_BoardReady(BuilderHandler* handler)
{
    BoardReady = BuilderHandler::Remove(BoardReady, handler);
}

void BoardBuilder::add_BoardBuilt(System::Action* handler)
{
    BoardBuilt = System::Action::Combine(BoardBuilt, handler);
}

void BoardBuilder::remove_BoardBuilt(System::Action* handler)
{
    BoardBuilt = System::Action::Remove(BoardBuilt, handler);
}

void BoardBuilder::add_BuildStarted(System::Action* handler)
{
    BuildStarted = System::Action::Combine(BuildStarted, handler);
}

void BoardBuilder::remove_BuildStarted(System::Action* handler)
{
    BuildStarted = System::Action::Remove(BuildStarted, handler);
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::BoardBuilder, "Game.Board", "Game.Puzzle",
                                 "BoardBuilder", BOARD_BUILDER_MEMBERS);
