#pragma once
// SpecialTileEvents: the class-wide events that the in-level screen turns
// into hints: the first activation of the bomb, the line piece and the colour
// piece, and the kind a piece showed when it appeared (the piece and its kind
// value). The bomb, line and colour pieces note each firing; the first of
// each kind in a level raises its event. Nothing raises KindAppeared yet.

#include "Game/Board/Grid/BoardDelegates.h"

namespace Game::Board
{
#define TILE_KIND_HANDLER_MEMBERS(X)                                                               \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class TileKindHandler final
    : public System::TypedDelegate<TileKindHandler, void(DefaultTile*, int32_t)>
{
    TAVIX_MANAGED_CLASS(TileKindHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(TILE_KIND_HANDLER_MEMBERS)
};

#define SPECIAL_TILE_EVENTS_MEMBERS(X)                                                             \
    X(Static, TileHandler*, BombActivated, kScriptingFieldPrivate)                                 \
    X(Static, TileHandler*, LineActivated, kScriptingFieldPrivate)                                 \
    X(Static, TileHandler*, ColourActivated, kScriptingFieldPrivate)                               \
    X(Static, TileKindHandler*, KindAppeared, kScriptingFieldPrivate)                              \
    X(Static, bool, BombSeen, kScriptingFieldPrivate)                                              \
    X(Static, bool, LineSeen, kScriptingFieldPrivate)                                              \
    X(Static, bool, ColourSeen, kScriptingFieldPrivate)                                            \
    X(Events, BombActivated, LineActivated, ColourActivated, KindAppeared)                         \
    X(Methods, NoteBombFired, NoteLineFired, NoteColourFired, BeginLevel)

class SpecialTileEvents : public System::Object
{
    TAVIX_MANAGED_CLASS(SpecialTileEvents, System::Object)

    static void add_BombActivated(TileHandler* handler);
    static void remove_BombActivated(TileHandler* handler);
    static void add_LineActivated(TileHandler* handler);
    static void remove_LineActivated(TileHandler* handler);
    static void add_ColourActivated(TileHandler* handler);
    static void remove_ColourActivated(TileHandler* handler);
    static void add_KindAppeared(TileKindHandler* handler);
    static void remove_KindAppeared(TileKindHandler* handler);

    static void RaiseBombActivated(DefaultTile* tile);
    static void RaiseLineActivated(DefaultTile* tile);
    static void RaiseColourActivated(DefaultTile* tile);
    static void RaiseKindAppeared(DefaultTile* tile, int32_t kind);
    // A firing of that special piece: its event when it is the kind's first
    // in the level.
    static void NoteBombFired(DefaultTile* tile);
    static void NoteLineFired(DefaultTile* tile);
    static void NoteColourFired(DefaultTile* tile);
    // A new level: each kind's next firing is its first.
    static void BeginLevel();

    TAVIX_MANAGED_MEMBERS(SPECIAL_TILE_EVENTS_MEMBERS)
};
}  // namespace Game::Board
