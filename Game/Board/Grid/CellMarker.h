#pragma once
// CellMarker: a marker on a cell's game object (the cell's HasCellMarker flag
// says it is there) that board-wide effects and the gravity switch hide and
// show again. Shown over an empty cell, it takes the next ready entry of the
// board's queue and shows it.

#include "Kits/ClassLibrary/GenericList.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace Game::Board
{
class TileRequestList;

#define CELL_MARKER_MEMBERS(X)                                                                     \
    X(Field, bool, Shown, kScriptingFieldPrivate)                                                  \
    /* The queue's entries the marker shows, oldest first; made on first take. */                  \
    X(Field, System::Collections::Generic::List<TileRequestList*>*, Entries,                       \
      kScriptingFieldPrivate)                                                                      \
    X(Constructor)                                                                                 \
    X(Methods, SetShown, get_Shown)

class CellMarker : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(CellMarker, TavixEngine::MonoBehaviour)

    void ctor() { Shown = true; }

    // Stores the switch; shown while its cell holds no piece, takes one ready
    // entry of the board's queue into Entries.
    void SetShown(bool shown);
    bool get_Shown() { return Shown; }

    TAVIX_MANAGED_MEMBERS(CELL_MARKER_MEMBERS)
};
}  // namespace Game::Board
