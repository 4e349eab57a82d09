#pragma once
// The pieces the level's controller tells of board happenings: ValueTile shows
// the value of the match it stands in (0 outside one), and is told when it is
// picked, listed or to refresh; PickableTile is told when it is picked.
// TilePicker carries the class-wide TilePicked event of a picked piece.

#include <cstdint>

#include "Game/Board/Grid/BoardDelegates.h"
#include "Game/Board/Pieces/DefaultTile.h"

namespace Game::Board
{
#define VALUE_TILE_MEMBERS(X)                                                                      \
    X(Field, int32_t, ActionValue, kScriptingFieldPublic)                                          \
    X(Field, int32_t, Picks, kScriptingFieldPublic)                                                \
    X(Field, int32_t, Listings, kScriptingFieldPublic)                                             \
    X(Field, int32_t, Refreshes, kScriptingFieldPublic)                                            \
    X(Methods, OnPicked, OnListed, Refresh, SetActionValue)

class ValueTile : public DefaultTile
{
    TAVIX_MANAGED_CLASS(ValueTile, DefaultTile)

    // Virtual operations, in their slot order; each counts its calls.
    virtual void OnPicked() { ++Picks; }
    virtual void OnListed() { ++Listings; }
    virtual void Refresh() { ++Refreshes; }
    virtual void SetActionValue(int32_t value) { ActionValue = value; }

    TAVIX_MANAGED_MEMBERS(VALUE_TILE_MEMBERS)
};

#define PICKABLE_TILE_MEMBERS(X)                                                                   \
    X(Field, int32_t, Picks, kScriptingFieldPublic)                                                \
    X(Method, OnPicked)

class PickableTile : public DefaultTile
{
    TAVIX_MANAGED_CLASS(PickableTile, DefaultTile)

    virtual void OnPicked() { ++Picks; }

    TAVIX_MANAGED_MEMBERS(PICKABLE_TILE_MEMBERS)
};

#define TILE_PICKER_MEMBERS(X)                                                                     \
    X(Static, TileHandler*, TilePicked, kScriptingFieldPrivate)                                    \
    X(Method, Pick)                                                                                \
    X(Event, TilePicked)

class TilePicker : public System::Object
{
    TAVIX_MANAGED_CLASS(TilePicker, System::Object)

    // Raises TilePicked with the piece.
    static void Pick(DefaultTile* tile);

    static void add_TilePicked(TileHandler* handler);
    static void remove_TilePicked(TileHandler* handler);

    TAVIX_MANAGED_MEMBERS(TILE_PICKER_MEMBERS)
};
}  // namespace Game::Board
