#pragma once
// TileDropper: feeds new tiles into its cell when the cell empties. So far the
// settings a request list reads when a dropper asks it for a tile.

#include "Runtime/ScriptingAPI/Behaviour.h"
#include "Runtime/ScriptingAPI/Vector.h"

namespace Game::Puzzle
{
class TileDropper : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(TileDropper, TavixEngine::MonoBehaviour)

    void ctor()
    {
        AllowRestricted = true;
        UseWeights = true;
    }

    // Where a new tile shows first: the cell raised by one row spacing.
    TavixEngine::Vector3 StartPosition;
    // Restricted tiles may be dropped.
    bool AllowRestricted;
    // The weight flag the request resolver gets.
    bool UseWeights;
};
}  // namespace Game::Puzzle
