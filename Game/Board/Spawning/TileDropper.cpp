/*
 * Feeds a board cell with new tiles that fall in from one row above it. When the cell becomes
 * empty, TryDrop chooses a due timed list or the next of the dropper's own lists, Enqueue queues
 * it, and a coroutine calls DropStep until the queue is empty. The timed lists belong to the board
 * and the time of the last timed drop is static, so droppers affect one another. Setup has to run
 * before the first drop, because it supplies the start position, the timed lists and the cell
 * events.
 */
#include "Game/Board/Spawning/TileDropper.h"

#include <string>

#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/Grid/BoardBuilder.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Matching/BoardShuffler.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Board/Spawning/TileRequest.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Resources.h"
#include "ScriptInterface/ScriptingAPI/Time.h"

namespace Game::Board
{
namespace
{
constexpr const char* kDefaultMarkerResource = "Board/DropperMarker";
constexpr const char* kMarkerPrefix = "Marker ";
constexpr float kMarkerScale = 1.2f;
}  // namespace

// Static, so a timed drop by one dropper restarts the waiting time for all of them.
float TileDropper::LastTimedDrop = 0.0f;
TileHandler* TileDropper::TileEvent = nullptr;

void TileDropper::ctor()
{
    AllowRestricted = true;
    UseWeights = true;
    MarkerResource = System::String::New(kDefaultMarkerResource);
    MarkerOffset = {0.0f, 1.0f, -1.5f};
    Queue = New<System::Collections::Generic::LinkedList<DropEntry*>>();
    IsEnabled = true;
}

void TileDropper::Awake()
{
    Cell = GetComponent<BoardCell>();
    BoardBuilder::add_BoardReady(BuilderHandler::Bind<&TileDropper::OnBoardReady>(this));
}

void TileDropper::OnDestroy()
{
    // A newly bound handler removes the earlier one because delegates are equal when target and
    // method are equal.
    BoardBuilder::remove_BoardReady(BuilderHandler::Bind<&TileDropper::OnBoardReady>(this));
    BoardShuffler::remove_ShuffleFinished(
        System::Action::Bind<&TileDropper::OnShuffleFinished>(this));
}

float TileDropper::RowSpacing()
{
    return Deref(Deref(SwapController::get_Instance())->get_Builder())->RowSpacing;
}

void TileDropper::Setup()
{
    TavixEngine::Vector3 at = Deref(Cell)->GetLocalPosition();
    StartPosition = {at.x, at.y + RowSpacing(), at.z};
    CreateMarker();
    TimedLists = Deref(SwapController::get_Instance()->get_Board())->TimedRequestLists;
    // Once only, should the board be built again.
    auto* onTileSet = CellTileHandler::Bind<&TileDropper::OnCellTileChanged>(this);
    Cell->remove_TileSet(onTileSet);
    Cell->add_TileSet(onTileSet);
    auto* onShuffled = System::Action::Bind<&TileDropper::OnShuffleFinished>(this);
    BoardShuffler::remove_ShuffleFinished(onShuffled);
    BoardShuffler::add_ShuffleFinished(onShuffled);
    PrepareLists();
    Cell->SetSpawnPoint(true);
}

// The marker is optional: if the resource cannot be loaded, Setup goes on and Marker is left
// unset.
void TileDropper::CreateMarker()
{
    TavixEngine::Object* resource = TavixEngine::Resources::Load(MarkerResource);
    if (!Live(resource))
        return;
    auto* marker = As<TavixEngine::GameObject>(TavixEngine::Object::Instantiate(resource));
    if (!Live(marker))
        return;
    Marker = marker->get_transform();
    std::string name = std::string(kMarkerPrefix) + get_name()->ToUTF8();
    Marker->set_name(System::String::New(name.c_str(), name.size()));
    TavixEngine::Transform* own = get_transform();
    // The marker becomes a sibling, so the local position computed from the dropper's own is valid
    // for it. The position is set at the end because changing the parent may alter it.
    Marker->set_parent(own->get_parent());
    float spacing = RowSpacing();
    TavixEngine::Vector3 at = own->get_localPosition();
    // The offset is measured in rows. With a spacing of 2 the default offset of 0, 1, -1.5 moves
    // the marker by 0, 2, -3, and a raised marker goes up another 0.2.
    at = {at.x + MarkerOffset.x * spacing, at.y + MarkerOffset.y * spacing,
          at.z + MarkerOffset.z * spacing};
    if (RaiseMarker)
    {
        at.y += spacing / 10.0f;
        TavixEngine::Vector3 scale = Marker->get_localScale();
        Marker->set_localScale({scale.x * kMarkerScale, scale.y * kMarkerScale, scale.z});
    }
    Marker->set_localPosition(at);
}

// Guarantees at least one list and an owner for each. The owner is what a list removes itself from
// when its uses run out, and DropStep treats a timed list without one as good for a single tile.
void TileDropper::PrepareLists()
{
    if (Lists == nullptr)
        Lists = New<List<TileRequestList*>>();
    if (Lists->get_Count() == 0)
        Lists->Add(New<TileRequestList>(Lists));
    for (int32_t i = 0; i < Lists->get_Count(); ++i)
        if (TileRequestList* list = Deref(Lists->get_Item(i)); list->Owner == nullptr)
            list->Owner = Lists;
}

void TileDropper::set_IsEnabled(bool value)
{
    IsEnabled = value;
    // While disabled, the dropper ignores its cell being emptied, so a cell that is empty now has
    // to be served here.
    if (value && Live(Cell) && !Live(Cell->get_Tile()))
        TryDrop();
}

void TileDropper::OnCellTileChanged(BoardCell*, DefaultTile* tile)
{
    if (tile != nullptr || !IsEnabled)
        return;
    // The queued entry joins the end of the board's shared timed lists, so it still has to wait
    // for its delay and another dropper may use it first.
    if (TileRequestList* ready = Deref(SwapController::get_Instance())->TakeQueuedEntry())
        Deref(TimedLists)->Add(ready);
    TryDrop();
}

void TileDropper::OnShuffleFinished()
{
    // A shuffle can move tiles to other cells. DropStep compares LastTile's height with this cell,
    // so it must be the tile that lies here now.
    LastTile = Deref(Cell)->get_Tile();
}

void TileDropper::TryDrop()
{
    if (Deref(TimedLists)->get_Count() == 0)
    {
        NextOwnList();
        return;
    }
    float now = TavixEngine::Time::get_time();
    for (int32_t i = 0; i < TimedLists->get_Count(); ++i)
    {
        // A list that has lost all its requests can make no tile.
        TileRequestList* list = Deref(TimedLists->get_Item(i));
        if (list->Requests == nullptr || list->Requests->get_Count() == 0)
            continue;
        // Only the first request's delay counts. With a delay of 3 and the last timed drop at 10,
        // the list is due from 13 on, and the first due list wins.
        float delay = Deref(list->Requests->get_Item(0))->Delay;
        if (now >= delay + LastTimedDrop)
        {
            DropTimed(i);
            return;
        }
    }
    NextOwnList();
}

void TileDropper::DropTimed(int32_t index)
{
    std::string line = "TileDropper: timed drop of list " + std::to_string(index);
    GameLog::Log(line.c_str());
    // The clock restarts when the drop is queued, not when its tile appears, so time spent waiting
    // for the cell counts towards the next delay.
    LastTimedDrop = TavixEngine::Time::get_time();
    Enqueue(index, true);
}

void TileDropper::NextOwnList()
{
    if (Deref(Lists)->get_Count() == 0)
        return;
    // Wrapping is checked on use because the list may have shrunk since the last call. With two
    // lists the index goes 0, 1, then 2, which becomes 0 here. A list with Advance off is used
    // again each time.
    if (NextList >= Lists->get_Count())
        NextList = 0;
    int32_t index = NextList;
    if (Deref(Lists->get_Item(index))->Advance)
        ++NextList;
    Enqueue(index, false);
}

void TileDropper::Enqueue(int32_t index, bool timed)
{
    List<TileRequestList*>* source = timed ? TimedLists : Lists;
    // The entry keeps the list itself as well as the index, since removals can shift the index
    // before the entry is served.
    auto* entry = New<DropEntry>(index, timed, Deref(source)->get_Item(index));
    // Own lists go to the front and so are served before timed drops that are still waiting.
    if (timed)
        Queue->AddLast(entry);
    else
        Queue->AddFirst(entry);
    // One coroutine serves the whole queue; a second would work on the same first entry.
    if (!IsDropping)
        StartCoroutine(New<DropRoutine>(this));
}

// Searches for the list itself and gives -1 once it has been removed, whatever its index was.
int32_t TileDropper::PlaceOf(DropEntry* entry)
{
    List<TileRequestList*>* source = entry->Timed ? TimedLists : Lists;
    return source == nullptr ? -1 : source->IndexOf(entry->List);
}

// Returns true to be called again and false when the queue is empty. While it waits for the cell
// or the last tile it leaves the entry in place, so the next call tries the same one.
bool TileDropper::DropStep()
{
    IsDropping = true;
    if (Queue->get_Count() == 0)
    {
        IsDropping = false;
        return false;
    }
    DropEntry* entry = Queue->get_First()->get_Value();
    // Another dropper used up the one-shot timed list, or the own list ran out of uses.
    if (PlaceOf(entry) < 0)
    {
        // The old entry must go first: NextOwnList adds at the front, and removing afterwards
        // would throw away the new entry.
        Queue->RemoveFirst();
        NextOwnList();
        return true;
    }
    // No tile is made before the cell is free and the last tile has come down to it.
    if (Live(Deref(Cell)->get_Tile()))
        return true;
    float cellY = Cell->GetLocalPosition().y;
    // A last tile that has been destroyed, for example after a match, must not hold up the next
    // one.
    bool hasLastTile = Live(LastTile);
    if (hasLastTile && LastTile->get_LocalPosition().y > cellY)
        return true;
    TileRequestList* list = entry->List;
    // The list's own Requests serve as the pool, so a request that fails is gone from the list for
    // good.
    DefaultTile* tile = list->CreateTile(false, list->Requests, this);
    if (tile == nullptr)
    {
        Queue->RemoveFirst();
        NextOwnList();
        return true;
    }
    tile->SpawnPending = true;
    tile->Dropping = true;
    tile->set_LocalPosition(StartPosition);
    tile->get_gameObject()->SetActive(false);
    // A timed list without an owner makes one tile. Once it is removed, entries that other
    // droppers hold for it fail the PlaceOf check and are replaced by their own lists.
    if (entry->Timed && list->Owner == nullptr)
        TimedLists->Remove(list);
    float spacing = RowSpacing();
    tile->get_gameObject()->SetActive(true);
    // Keeps one row between two falling tiles. With the cell at 0, a spacing of 2 and the last
    // tile at -0.5, the new one starts at 1.5 instead of 2. If the last tile is more than half a
    // row below the cell, the normal start position is used.
    if (hasLastTile && LastTile->get_LocalPosition().y >= cellY - 0.5f * spacing)
    {
        TavixEngine::Vector3 at = tile->get_LocalPosition();
        tile->set_LocalPosition({at.x, LastTile->get_LocalPosition().y + spacing, at.z});
    }
    else
    {
        tile->set_LocalPosition(StartPosition);
    }
    tile->Falling = true;
    tile->StartFall();
    Deref(SwapController::get_Instance()->get_Builder())
        ->PlaceTile(Cell, tile, false, false, false);
    tile->ResetTile();
    // The next drop waits until this tile has come down to the cell.
    LastTile = tile;
    Queue->RemoveFirst();
    return true;
}

void TileDropper::add_TileEvent(TileHandler* handler)
{
    // Combine returns a new delegate and leaves the old one as it was, so the result has to be
    // stored.
    TileEvent = TileHandler::Combine(TileEvent, handler);
}

void TileDropper::remove_TileEvent(TileHandler* handler)
{
    TileEvent = TileHandler::Remove(TileEvent, handler);
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::DropEntry, "Game.Board", "Game.Puzzle", "DropEntry",
                                 DROP_ENTRY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::TileDropper, "Game.Board", "Game.Puzzle",
                                 "TileDropper", TILE_DROPPER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::DropRoutine, "Game.Board", "Game.Puzzle",
                                 "DropRoutine", DROP_ROUTINE_MEMBERS);
