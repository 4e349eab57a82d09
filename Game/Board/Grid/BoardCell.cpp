/*
 * Holds one place of the board: its tile, its links to eight neighbours, and the flags that tell
 * whether tiles can stand in it or reach it. SetTile is the main way in for a tile; it updates the
 * tile, raises TileSet and then settles the blocked flag, which SetBlocked passes on to holes
 * below. LinkNeighbours builds the links from the Board's grid and joins cells vertically across
 * open holes, so a vertical link may span several rows. Cells also listen to the static group
 * event and react when a tile beside them belongs to the group. Colours are shared between cells
 * through a table kept by the spawner, keyed by the first request's FixedIndex.
 */
#include "Game/Board/Grid/BoardCell.h"

#include <cstdlib>

#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/Grid/BoardBuilder.h"
#include "Game/Board/Grid/BoardDecorator.h"
#include "Game/Board/Matching/MatchRules.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "Game/Board/Shared/ChildCopies.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Board/Spawning/TileRequest.h"
#include "Game/Board/Spawning/TileSpawner.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/Mathf.h"
#include "ScriptInterface/ScriptingAPI/Random.h"

namespace Game::Board
{
namespace
{
// The colour of a cell without requests, and of kinds without a colour of their own.
constexpr TavixEngine::Color kGreyColour{0.5f, 0.5f, 0.5f, 1.0f};
}  // namespace

using TavixEngine::Object;

// Null until cctor fills it; GetNeighbourAt depends on it.
System::ArrayOf<GridPosition>* BoardCell::NeighbourOffsets = nullptr;
// These events are static and report for every cell, with the cell as first argument, whereas
// TileSet belongs to a single cell.
CellTileHandler* BoardCell::TileEvent1 = nullptr;
CellTileHandler* BoardCell::TileEvent2 = nullptr;
CellTileHandler* BoardCell::TileEvent3 = nullptr;
CellTileHandler* BoardCell::TileEvent4 = nullptr;
NeighbourGroupHandler* BoardCell::NeighbourGroupEvent = nullptr;
CellAnimatorStateHandler* BoardCell::AnimatorStateEntered = nullptr;
CellAnimatorStateHandler* BoardCell::AnimatorStateExited = nullptr;

namespace
{
// Works in 64 bits because the difference of two int32 values may not fit in one: 2147483647 and
// -1 are 2147483648 apart.
int64_t Distance(int32_t a, int32_t b)
{
    return std::llabs(int64_t(a) - b);
}

// Signed overflow is undefined in C++, so the sum is made unsigned. 2147483647 + 1 wraps to the
// lowest int32, which GetNeighbourAt then rejects as negative.
int32_t WrappingAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
}  // namespace

void BoardCell::cctor()
{
    // Clockwise from straight up, as row and column steps; row -1 is up because row 0 is at the
    // top. The order must match the kDirection indexes, which select both an offset here and a
    // slot in Neighbours.
    static const GridPosition kOffsets[kDirectionCount] = {{-1, 0}, {-1, 1}, {0, 1},  {1, 1},
                                                           {1, 0},  {1, -1}, {0, -1}, {-1, -1}};
    NeighbourOffsets = System::ArrayOf<GridPosition>::New(kDirectionCount);
    for (int32_t i = 0; i < kDirectionCount; ++i)
        NeighbourOffsets->Data()[i] = kOffsets[i];
}

void BoardCell::ctor()
{
    Decorate = true;
    IsOpen = true;
    AcceptsActions = true;
    RelinkOnBuild = true;
    RemovalAllowed = true;
    Replaceable = true;
    RequestList = New<TileRequestList>();
    Colour = {0.0f, 0.0f, 0.0f, 1.0f};
}

void BoardCell::SetTile(DefaultTile* tile)
{
    // Read before Tile is overwritten, since the last branch needs to know whether the cell is
    // really being emptied.
    bool heldLiveTile = Live(Tile);
    Tile = tile;
    if (Live(tile))
    {
        tile->SetCell(this);
        tile->set_Board(Board);
    }
    // Handlers run before the blocked flag is settled, so during TileSet they still see the flag
    // of the previous state.
    OnTileSet(Tile);
    // Only a tile at rest decides the flag: a movable one leaves the cell free, an immovable one
    // blocks it. A locked, moving or held tile counts as not blocking. Setting null on a cell that
    // had no live tile leaves the flag alone, which keeps a closed hole blocked after
    // LinkNeighbours.
    if (Live(tile) && !tile->get_Locked() && !tile->IsMoving() && !tile->get_MoveRoutineOn() &&
        !tile->get_IsHeld())
        SetBlocked(!tile->get_IsMovable());
    else if (Live(tile) || heldLiveTile)
        SetBlocked(false);
}

// A hole can't be a spawn point. Clearing the hole flag later does not bring the spawn point back.
void BoardCell::set_IsHole(bool value)
{
    IsHole = value;
    if (value)
        IsSpawnPoint = false;
}

void BoardCell::OnTileRemoved(DefaultTile* tile)
{
    if (AcceptsActions)
        RaiseTileEvent1(tile);
    else
        RaiseTileEvent2(tile);
}

void BoardCell::OnTileSet(DefaultTile* tile)
{
    if (!MuteTileSet)
        Raise(TileSet, tile);
}

// Copies references, not contents: afterwards both cells share one request list, one tile and one
// Neighbours array, so SetNeighbour on either changes both. The flags are written straight to the
// fields, so the holes below are not told of a new blocked state.
void BoardCell::CopyFrom(BoardCell* other)
{
    if (!Live(other))
        return;
    IsOpen = other->IsOpen;
    AcceptsActions = other->AcceptsActions;
    RelinkOnBuild = other->RelinkOnBuild;
    Board = other->Board;
    CellType = other->CellType;
    Position = other->Position;
    CachedTransform = other->CachedTransform;
    Builder = other->Builder;
    RequestList = other->RequestList;
    IsBlockedFlag = other->get_IsBlocked();
    IsHole = other->get_IsHole();
    IsBottomRow = other->IsBottomRow;
    Unreachable = other->Unreachable;
    NoSupplyAbove = other->NoSupplyAbove;
    IsSpawnPoint = other->IsSpawnPoint;
    Neighbours = other->Neighbours;
    Tile = other->Tile;

    ReplaceChildrenWithCopies(get_transform(), other->get_transform());
}

void BoardCell::Attach(BoardBuilder* builder)
{
    // Marks the cell as not yet on the board. PlaceTile goes by Position, so a cell needs a real
    // place before it can take a tile that way.
    Position = {-1, -1};
    Builder = builder;
    get_transform()->set_parent(Deref(builder)->get_transform());
}

void BoardCell::DecorateCell()
{
    BoardBuilder* builder = Deref(Deref(SwapController::get_Instance())->get_Builder());
    if (Live(builder->Decorator) && Decorate)
        builder->Decorator->DecorateCell(this);
}

// Placement is direct and snapped: no TileSet event, no change of the blocked flag and no Show. A
// cell without requests stays as it is.
void BoardCell::SpawnInitialTile()
{
    if (RequestList == nullptr || RequestList->Requests == nullptr ||
        RequestList->Requests->get_Count() == 0)
        return;
    DefaultTile* tile = RequestList->CreateTile(true, nullptr, nullptr);
    if (tile != nullptr)
        Deref(Deref(SwapController::get_Instance())->Builder)
            ->PlaceTile(this, tile, false, true, true);
}

// Only looks at the request; it stays in the list.
TileRequest* BoardCell::FirstRequest()
{
    if (RequestList == nullptr || RequestList->Requests == nullptr ||
        RequestList->Requests->get_Count() == 0)
        return nullptr;
    return RequestList->Requests->get_Item(0);
}

// Gives -1 both for a cell without requests and for a first request whose FixedIndex is itself -1.
int32_t BoardCell::GetRequestListId()
{
    TileRequest* request = FirstRequest();
    return request != nullptr ? request->FixedIndex : -1;
}

// Cells whose first requests have the same FixedIndex get the same colour: the first one with id 4
// picks it and stores it, and the next one reads it from the table. Without a request, or with id
// -1, the colour stays unchanged.
void BoardCell::UpdateColour()
{
    TileRequest* request = FirstRequest();
    if (request == nullptr || request->FixedIndex == -1)
        return;
    int32_t id = request->FixedIndex;
    if (!TileSpawner::get_SourceColours()->TryGetValue(id, Colour))
    {
        Colour = PickColour(request);
        ColourPicked = true;
    }
    if (ColourPicked)
        TileSpawner::get_SourceColours()->set_Item(id, Colour);
}

// Unlike UpdateColour, this gives a cell without requests the grey colour, and a request with id
// -1 a colour picked anew at each call.
void BoardCell::RefreshColour()
{
    TileRequest* request = FirstRequest();
    if (request == nullptr)
    {
        Colour = kGreyColour;
        return;
    }
    int32_t id = request->FixedIndex;
    if (id == -1)
        Colour = PickColour(request);
    else if (!TileSpawner::get_SourceColours()->TryGetValue(id, Colour))
    {
        Colour = PickColour(request);
        ColourPicked = true;
    }
    if (ColourPicked)
        TileSpawner::get_SourceColours()->set_Item(id, Colour);
}

// The next cell to update or refresh its colour with this id finds no entry and picks again.
void BoardCell::ForgetColour(int32_t id)
{
    TileSpawner::get_SourceColours()->Remove(id);
}

TavixEngine::Color BoardCell::PickColour(TileRequest* request)
{
    static const TavixEngine::Color kColours[] = {
        kGreyColour,
        {1.0f, 0.0f, 0.0f, 1.0f},
        {1.0f, 1.0f, 1.0f, 1.0f},
        {0.0f, 0.0f, 1.0f, 1.0f},
        {1.0f, 0.921568632f, 0.0156862754f, 1.0f},
        {0.0f, 1.0f, 1.0f, 1.0f},
        {1.0f, 0.549019635f, 0.0f, 1.0f},
    };
    // A fixed kind is itself the index: kind 1 gives red, kind 5 cyan. For a request of any kind,
    // the number of candidates in its state sets the range of the draw, so the index stands for a
    // position and not for one of their kinds.
    int32_t index =
        Deref(request)->AnyKind
            ? TavixEngine::Random::RandomRangeInt(0, KindsInState(request->State)->get_Count())
            : static_cast<int32_t>(request->Kind);
    constexpr int32_t count = static_cast<int32_t>(sizeof kColours / sizeof kColours[0]);
    // Kinds past the table fall back to grey: it has seven entries, so kind 7 is the first to do
    // so.
    return index >= 0 && index < count ? kColours[index] : kGreyColour;
}

// Adds one entry per candidate and keeps duplicates, so two candidates of the same kind raise the
// count by two. Without a live spawner the list is empty, never null.
System::Collections::Generic::List<TileKind>* BoardCell::KindsInState(int32_t state)
{
    auto* kinds = New<System::Collections::Generic::List<TileKind>>();
    TileSpawner* spawner = TavixEngine::Object::FindObjectOfType<TileSpawner>();
    if (!Live(spawner))
        return kinds;
    List<SpawnCandidate>* candidates = spawner->Candidates;
    for (int32_t i = 0; i < candidates->get_Count(); ++i)
    {
        DefaultTile* prefab = Deref(candidates->get_Item(i).Prefab);
        if (prefab->get_State() == state)
            kinds->Add(prefab->get_Kind());
    }
    return kinds;
}

void BoardCell::Awake()
{
    CachedTransform = get_transform();
    // Looks like a self-assignment, but the setter also clears IsSpawnPoint, so a cell stored as
    // both hole and spawn point wakes as a hole only.
    set_IsHole(IsHole);
    CellVisual* visual = get_gameObject()->GetComponent<CellVisual>();
    if (Live(visual) && (get_IsHole() || CellType == BoardCellType::Hidden))
        visual->set_enabled(false);
    // An array that is already long enough is kept with its links, and LinkNeighbours later fills
    // only the gaps.
    if (Neighbours == nullptr || Neighbours->get_Length() < kDirectionCount)
        Neighbours = System::ArrayOf<BoardCell*>::New(kDirectionCount);
    // The event is static, so it goes on calling this cell until UnsubscribeGroupEvent runs.
    TileGroupAction::add_GroupApplied(TileGroupHandler::Bind<&BoardCell::OnTileGroup>(this));
}

void BoardCell::UnsubscribeGroupEvent()
{
    // A newly bound handler serves for removal because it names the same method and the same cell.
    TileGroupAction::remove_GroupApplied(TileGroupHandler::Bind<&BoardCell::OnTileGroup>(this));
}

void BoardCell::OnTileGroup(TileGroupAction* action,
                            System::Collections::Generic::List<DefaultTile*>* tiles)
{
    if (Deref(tiles)->get_Count() == 0 || Neighbours == nullptr)
        return;
    for (int32_t i = 0; i < Neighbours->get_Length(); ++i)
    {
        BoardCell* neighbour = Neighbours->Data()[i];
        // Tested by position, because the array also holds diagonals and vertical links that jump
        // over holes. A cell in row 2 linked to one in row 4 is two rows away and does not count.
        // Null entries fail the test too.
        if (!IsOrthogonalNeighbourOf(neighbour))
            continue;
        DefaultTile* tile = neighbour->Tile;
        if (Live(tile) && tiles->Contains(tile))
        {
            OnNeighbourGroup(action, tiles);
            // One touching tile is enough, so a cell reacts at most once to a group however many
            // of its neighbours are in it.
            return;
        }
    }
}

void BoardCell::OnNeighbourGroup(TileGroupAction* action,
                                 System::Collections::Generic::List<DefaultTile*>* tiles)
{
    // The cell's own tile reacts first, so the static event's handlers see the cell after that.
    if (Live(Tile))
        Tile->OnNeighbourMatch(action, tiles);
    RaiseNeighbourGroupEvent(action, tiles);
}

void BoardCell::RaiseNeighbourGroupEvent(TileGroupAction* action,
                                         System::Collections::Generic::List<DefaultTile*>* tiles)
{
    if (NeighbourGroupEvent != nullptr)
        NeighbourGroupEvent->Invoke(this, action, tiles);
}

void BoardCell::add_NeighbourGroupEvent(NeighbourGroupHandler* handler)
{
    NeighbourGroupEvent = NeighbourGroupHandler::Combine(NeighbourGroupEvent, handler);
}

void BoardCell::remove_NeighbourGroupEvent(NeighbourGroupHandler* handler)
{
    NeighbourGroupEvent = NeighbourGroupHandler::Remove(NeighbourGroupEvent, handler);
}

void BoardCell::OnAnimatorStateEnter(TavixEngine::Animator* animator,
                                     TavixEngine::AnimatorStateInfo state, int32_t layer)
{
    if (AnimatorStateEntered != nullptr)
        AnimatorStateEntered->Invoke(this, animator, state, layer);
}

void BoardCell::OnAnimatorStateExit(TavixEngine::Animator* animator,
                                    TavixEngine::AnimatorStateInfo state, int32_t layer)
{
    if (AnimatorStateExited != nullptr)
        AnimatorStateExited->Invoke(this, animator, state, layer);
}

void BoardCell::add_AnimatorStateEntered(CellAnimatorStateHandler* handler)
{
    AnimatorStateEntered = CellAnimatorStateHandler::Combine(AnimatorStateEntered, handler);
}

void BoardCell::remove_AnimatorStateEntered(CellAnimatorStateHandler* handler)
{
    AnimatorStateEntered = CellAnimatorStateHandler::Remove(AnimatorStateEntered, handler);
}

void BoardCell::add_AnimatorStateExited(CellAnimatorStateHandler* handler)
{
    AnimatorStateExited = CellAnimatorStateHandler::Combine(AnimatorStateExited, handler);
}

void BoardCell::remove_AnimatorStateExited(CellAnimatorStateHandler* handler)
{
    AnimatorStateExited = CellAnimatorStateHandler::Remove(AnimatorStateExited, handler);
}

void BoardCell::set_HoldCount(int32_t value)
{
    // Never goes below 0: with the count at 0, setting -1 leaves 0, so one release too many
    // doesn't eat into the next hold.
    HoldCount = TavixEngine::Mathf::Max(0, value);
}

void BoardCell::set_BlockCount(int32_t value)
{
    BlockCount = TavixEngine::Mathf::Max(0, value);
}

TavixEngine::Vector3 BoardCell::GetLocalPosition()
{
    return get_transform()->get_localPosition();
}

void BoardCell::SetLocalPosition(TavixEngine::Vector3 value)
{
    get_transform()->set_localPosition(value);
    // The tile is not a child of the cell; the builder makes both its own children. The tile must
    // therefore be moved along, and the same local position fits both.
    if (Live(Tile))
        Tile->set_LocalPosition(value);
}

BoardCell* BoardCell::GetNeighbour(int32_t index)
{
    return (*Deref(Neighbours))[index];
}

void BoardCell::SetNeighbour(int32_t index, BoardCell* cell)
{
    (*Deref(Neighbours))[index] = cell;
}

// The tile enters the new cell before the old one lets go, so it always has a cell. Emptying the
// old cell doesn't touch the tile, whose link already points to the new one.
void BoardCell::MoveTileTo(BoardCell* other)
{
    DefaultTile* tile = Deref(Tile);
    // SetTile looks at the lock when it settles the blocked flag, so the lock has to come first.
    tile->SetLocked(true);
    Deref(other)->SetTile(tile);
    SetTile(nullptr);
}

void BoardCell::ClearTileIf(DefaultTile* tile)
{
    // The comparison protects a newer tile: if the cell has been given another one in the
    // meantime, it is kept.
    if (Object::op_Equality(Tile, tile))
        SetTile(nullptr);
}

void BoardCell::SnapTileToCell()
{
    if (Live(Tile))
        Tile->set_LocalPosition(GetLocalPosition());
}

// Works from the board's grid and not from the stored links, so it can be used before linking.
// From row 0 the step up gives row -1 and so null. Without requirePlayable the result may be a
// hole or null.
BoardCell* BoardCell::GetNeighbourAt(int32_t index, bool requirePlayable)
{
    GridPosition offset = (*NeighbourOffsets)[index];
    Game::Board::Board* board = Deref(Board);
    int32_t row = WrappingAdd(Position.Row, offset.Row);
    if (row >= board->Height)
        return nullptr;
    int32_t column = WrappingAdd(Position.Column, offset.Column);
    if (row < 0 || column < 0 || column >= board->Width)
        return nullptr;
    BoardCell* cell = board->GetCell(row, column);
    if (!requirePlayable)
        return cell;
    return Live(cell) && cell->IsPlayable() ? cell : nullptr;
}

void BoardCell::LinkNeighbours()
{
    if (!IsPlayable())
    {
        // A closed hole cuts its column: it is blocked, and the cells above and below lose their
        // links to it and it to them. Other cells that aren't playable are left untouched.
        if (get_IsHole() && !IsOpen)
        {
            SetBlocked(true);
            if (BoardCell* up = GetNeighbour(kDirectionUp); Live(up))
                up->SetNeighbour(kDirectionDown, nullptr);
            if (BoardCell* down = GetNeighbour(kDirectionDown); Live(down))
                down->SetNeighbour(kDirectionUp, nullptr);
            SetNeighbour(kDirectionUp, nullptr);
            SetNeighbour(kDirectionDown, nullptr);
        }
        return;
    }
    // Down is left out because it may have to reach across holes. Links that are already live are
    // kept, whether set beforehand or by the cell above.
    for (int32_t index : {kDirectionUp, kDirectionUpRight, kDirectionRight, kDirectionDownRight,
                          kDirectionDownLeft, kDirectionLeft, kDirectionUpLeft})
        if (!Live(GetNeighbour(index)))
            SetNeighbour(index, GetNeighbourAt(index, true));
    if (Live(GetNeighbour(kDirectionDown)))
        return;
    BoardCell* below = GetNeighbourAt(kDirectionDown, false);
    // Steps down through open holes to the first playable cell. With row 3 an open hole, the cell
    // in row 2 links to row 4; a closed one ends the search with no link.
    while (Live(below) && !below->IsPlayable())
        below = below->IsOpen ? below->GetNeighbourAt(kDirectionDown, false) : nullptr;
    // Turns a cell that is no longer live into a plain null, so that the link never stores it and
    // the null test below is enough.
    if (!Live(below))
        below = nullptr;
    SetNeighbour(kDirectionDown, below);
    // The cell below can't find this one by itself, as its own step up would meet the hole. The
    // builder walks from row 0 down, so this link is in place when the lower cell's turn comes,
    // and it is kept.
    if (below != nullptr)
        below->SetNeighbour(kDirectionUp, this);
}

// Copies the eight entries into this cell's own array, unlike CopyFrom, which shares the array.
// The neighbours themselves still point to the other cell.
void BoardCell::CopyNeighboursFrom(BoardCell* other)
{
    for (int32_t i = 0; i < kDirectionCount; ++i)
        SetNeighbour(i, Deref(other)->GetNeighbour(i));
}

bool BoardCell::IsOrthogonalNeighbourOf(BoardCell* other)
{
    if (!Live(other))
        return false;
    int64_t rows = Distance(Position.Row, other->Position.Row);
    int64_t columns = Distance(Position.Column, other->Position.Column);
    // From (2, 3), the cell (3, 3) gives 1 and counts; the diagonal (3, 4) gives 2 and doesn't,
    // and the cell itself gives 0.
    return rows + columns == 1;
}

bool BoardCell::IsNeighbourOf(BoardCell* other)
{
    if (!Live(other))
        return false;
    int64_t rows = Distance(Position.Row, other->Position.Row);
    int64_t columns = Distance(Position.Column, other->Position.Column);
    // Diagonals count here; the sum above 0 excludes the cell itself.
    return rows <= 1 && columns <= 1 && rows + columns > 0;
}

bool BoardCell::IsInLineWith(BoardCell* other)
{
    Deref(other);
    // A cell is in line with itself, and the distance plays no part.
    return Position.Row == other->Position.Row || Position.Column == other->Position.Column;
}

// Holes take the state of the cell above them. When a cell in row 2 changes and its down links
// lead through holes in rows 3 and 4 to an ordinary cell in row 5, rows 3 and 4 get the value and
// row 5 does not.
void BoardCell::SetBlocked(bool value)
{
    bool old = IsBlockedFlag;
    IsBlockedFlag = value;
    // A hole only stores the value, since the walk below visits every hole itself. An unchanged
    // value ends here too, so holes are updated only on a real change.
    if (get_IsHole() || old == value)
        return;
    for (BoardCell* next = GetNeighbour(kDirectionDown); Live(next) && next->get_IsHole();
         next = next->GetNeighbour(kDirectionDown))
        next->SetBlocked(value);
}

// Works out two flags from the cells above, so those must be up to date first: rows have to be
// handled from the top down.
void BoardCell::UpdateSupplyFlags()
{
    bool supplied = Live(Tile) || IsSpawnPoint;
    if (supplied)
        NoSupplyAbove = false;
    else
    {
        BoardCell* up = GetNeighbour(kDirectionUp);
        // Looks straight up only. A top cell with neither tile nor spawn point has nothing above
        // it and gets true.
        NoSupplyAbove = !Live(up) || up->get_IsBlocked() || up->Unreachable || up->NoSupplyAbove;
    }
    if (supplied)
    {
        Unreachable = false;
        return;
    }
    Unreachable = true;
    // Tiles may also come in diagonally, so one open way out of three is enough. With the cell
    // above blocked but the upper left one free and reachable, NoSupplyAbove is true while
    // Unreachable is false.
    for (int32_t index : {kDirectionUpLeft, kDirectionUp, kDirectionUpRight})
    {
        BoardCell* neighbour = GetNeighbour(index);
        if (Live(neighbour) && !neighbour->get_IsBlocked() && !neighbour->Unreachable)
        {
            Unreachable = false;
            return;
        }
    }
}

void BoardCell::SetSpawnPoint(bool value)
{
    IsSpawnPoint = value;
    if (!value)
        return;
    auto* spawnPoints = Deref(Deref(SwapController::get_Instance())->SpawnPoints);
    // Entered once however often the flag is set. Clearing the flag returns earlier and leaves the
    // controller's list as it is.
    if (!spawnPoints->Contains(this))
        spawnPoints->Add(this);
}

void BoardCell::Raise(CellTileHandler* handlers, DefaultTile* tile)
{
    if (handlers != nullptr)
        handlers->Invoke(this, tile);
}

void BoardCell::add_TileSet(CellTileHandler* handler)
{
    TileSet = CellTileHandler::Combine(TileSet, handler);
}

void BoardCell::remove_TileSet(CellTileHandler* handler)
{
    TileSet = CellTileHandler::Remove(TileSet, handler);
}

// Writes the add and remove pair for one static event. The macro is undefined again after its last
// use, so it doesn't leak into later code.
#define TAVIX_CELL_STATIC_EVENT(Event)                                                             \
    void BoardCell::add_##Event(CellTileHandler* handler)                                          \
    {                                                                                              \
        Event = CellTileHandler::Combine(Event, handler);                                          \
    }                                                                                              \
    void BoardCell::remove_##Event(CellTileHandler* handler)                                       \
    {                                                                                              \
        Event = CellTileHandler::Remove(Event, handler);                                           \
    }
TAVIX_CELL_STATIC_EVENT(TileEvent1)
TAVIX_CELL_STATIC_EVENT(TileEvent2)
TAVIX_CELL_STATIC_EVENT(TileEvent3)
TAVIX_CELL_STATIC_EVENT(TileEvent4)
#undef TAVIX_CELL_STATIC_EVENT

TAVIX_MANAGED_ENUM_METADATA(BoardCellType, "Game.Board", "Game.Puzzle", "BoardCellType");
}  // namespace Game::Board

// The registrations stand outside the namespace, which is why they spell out the full class names.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::BoardCell, "Game.Board", "Game.Puzzle", "BoardCell",
                                 BOARD_CELL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::CellAnimatorStateHandler, "Game.Board", "Game.Puzzle",
                                 "CellAnimatorStateHandler", CELL_ANIMATOR_STATE_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::CellVisual, "Game.Board", "Game.Puzzle", "CellVisual",
                                 TAVIX_NO_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::PlainCellA, "Game.Board", "Game.Puzzle", "PlainCellA",
                                 TAVIX_NO_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::PlainCellB, "Game.Board", "Game.Puzzle", "PlainCellB",
                                 TAVIX_NO_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::PlainCellC, "Game.Board", "Game.Puzzle", "PlainCellC",
                                 TAVIX_NO_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::PlainCellD, "Game.Board", "Game.Puzzle", "PlainCellD",
                                 TAVIX_NO_MEMBERS);
