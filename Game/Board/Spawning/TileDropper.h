#pragma once
// TileDropper: sits on a board cell and feeds it a new tile whenever it
// empties. Drop orders wait in a queue that a routine serves one per frame:
// the order's request list makes the tile, which shows one row spacing above
// the cell (or above the tile still falling in) and goes to the builder's
// placement. Orders come from the dropper's own lists in turn and from the
// board's shared timed lists, once their delay has passed since the last
// timed drop of any dropper. A marker object shows above the cell.

#include "Game/Board/Grid/BoardDelegates.h"
#include "Kits/ClassLibrary/GenericLinkedList.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace Game::Board
{
class BoardBuilder;
class BoardCell;
class DefaultTile;
class TileRequestList;

#define DROP_ENTRY_MEMBERS(X)                                                                      \
    X(Field, int32_t, Index, kScriptingFieldPublic)                                                \
    X(Field, bool, Timed, kScriptingFieldPublic)                                                   \
    X(Field, TileRequestList*, List, kScriptingFieldPublic)                                        \
    X(Constructor)

// One drop order: the list it was queued for, by index into the timed or the
// own lists, and the list itself, since the shared timed lists shrink while
// an order waits.
class DropEntry : public System::Object
{
    TAVIX_MANAGED_CLASS(DropEntry, System::Object)

    void ctor(int32_t index, bool timed, TileRequestList* list)
    {
        Index = index;
        Timed = timed;
        List = list;
    }

    TAVIX_MANAGED_MEMBERS(DROP_ENTRY_MEMBERS)
};

#define TILE_DROPPER_MEMBERS(X)                                                                    \
    /* Where a new tile shows first: the cell raised by one row spacing. */                        \
    X(Field, TavixEngine::Vector3, StartPosition, kScriptingFieldPrivate)                          \
    /* Restricted tiles may be dropped. */                                                         \
    X(Field, bool, AllowRestricted, kScriptingFieldPublic)                                         \
    /* The weight flag the request resolver gets. */                                               \
    X(Field, bool, UseWeights, kScriptingFieldPublic)                                              \
    /* Lift the marker by a tenth of a row and enlarge it. */                                      \
    X(Field, bool, RaiseMarker, kScriptingFieldPublic)                                             \
    X(Field, System::String*, MarkerResource, kScriptingFieldPublic)                               \
    /* From the cell, in row spacings. */                                                          \
    X(Field, TavixEngine::Vector3, MarkerOffset, kScriptingFieldPublic)                            \
    X(Field, TavixEngine::Transform*, Marker, kScriptingFieldPrivate)                              \
    X(Field, int32_t, NextList, kScriptingFieldPrivate)                                            \
    X(Field, BoardCell*, Cell, kScriptingFieldPrivate)                                             \
    X(Field, System::Collections::Generic::LinkedList<DropEntry*>*, Queue, kScriptingFieldPrivate) \
    X(Field, DefaultTile*, LastTile, kScriptingFieldPrivate)                                       \
    X(Field, bool, IsDropping, kScriptingFieldPrivate)                                             \
    /* The board's timed request lists, shared by every dropper. */                                \
    X(Field, System::Collections::Generic::List<TileRequestList*>*, TimedLists,                    \
      kScriptingFieldPrivate)                                                                      \
    X(Field, System::Collections::Generic::List<TileRequestList*>*, Lists, kScriptingFieldPublic)  \
    X(Field, bool, IsEnabled, kScriptingFieldPrivate)                                              \
    /* Game time of the last timed drop of any dropper. */                                         \
    X(Static, float, LastTimedDrop, kScriptingFieldPrivate)                                        \
    /* Nothing raises it yet. */                                                                   \
    X(Static, TileHandler*, TileEvent, kScriptingFieldPrivate)                                     \
    X(Constructor)                                                                                 \
    X(Method, Awake)                                                                               \
    X(Method, OnDestroy, kScriptingMethodPrivate)                                                  \
    X(Methods, OnBoardReady, Setup, CreateMarker, PrepareLists, get_IsEnabled, set_IsEnabled,      \
      OnCellTileChanged, OnShuffleFinished, TryDrop, DropTimed, NextOwnList, Enqueue)              \
    X(Event, TileEvent)

class TileDropper : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(TileDropper, TavixEngine::MonoBehaviour)

    void ctor();

    // The cell beside it; Setup once the board is ready.
    void Awake();
    void OnBoardReady(BoardBuilder*) { Setup(); }
    // The start position, the marker, the shared timed lists, the cell's and
    // the shuffler's events, the own lists, and the cell as a spawn point.
    void Setup();
    // A clone of the marker resource above the cell; none unless the resource
    // is a game object.
    void CreateMarker();
    // At least one own list; each list without an owner belongs to Lists.
    void PrepareLists();
    // Drops at once into an empty cell when switched on.
    void set_IsEnabled(bool value);
    bool get_IsEnabled() { return IsEnabled; }
    // An emptied cell takes a ready pending list into the timed lists, then drops.
    void OnCellTileChanged(BoardCell* cell, DefaultTile* tile);
    void OnShuffleFinished();
    // The first timed list whose delay has passed since the last timed drop,
    // else the next own list.
    void TryDrop();
    void DropTimed(int32_t index);
    // Wraps to the first list; moves on only past a list that advances.
    void NextOwnList();
    // Own-list orders go first, timed ones last; starts the routine when idle.
    void Enqueue(int32_t index, bool timed);
    // One step of the drop routine; false when the queue is empty.
    bool DropStep();

    static void add_TileEvent(TileHandler* handler);
    static void remove_TileEvent(TileHandler* handler);

    TAVIX_MANAGED_MEMBERS(TILE_DROPPER_MEMBERS)

private:
    void OnDestroy();
    float RowSpacing();
    // The list's place in the list it was queued from; -1 once it left.
    int32_t PlaceOf(DropEntry* entry);
};

#define DROP_ROUTINE_MEMBERS(X)                                                                    \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, TileDropper*, dropper, kScriptingFieldPrivate)                                        \
    X(Constructor)

// The drop routine: one step per frame until the queue is empty.
class DropRoutine : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(DropRoutine, System::Object)

    void ctor(TileDropper* dropper_) { dropper = dropper_; }
    bool MoveNext() override { return dropper->DropStep(); }
    System::Object* get_Current() override { return nullptr; }
    void Reset() override {}

    TAVIX_MANAGED_MEMBERS(DROP_ROUTINE_MEMBERS)
};
}  // namespace Game::Board
