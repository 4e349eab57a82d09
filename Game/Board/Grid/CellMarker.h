#pragma once
// CellMarker: a marker on a cell's game object (the cell's HasCellMarker flag
// says it is there) that board-wide effects and the gravity switch hide and
// show again.

#include "Runtime/ScriptingAPI/Behaviour.h"

namespace Game::Puzzle
{
class CellMarker : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(CellMarker, TavixEngine::MonoBehaviour)

    void ctor() { Shown = true; }

    // Stores the switch.
    void SetShown(bool shown) { Shown = shown; }
    bool get_Shown() { return Shown; }

    bool Shown;
};
}  // namespace Game::Puzzle
