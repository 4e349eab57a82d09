#pragma once
// SpecialTileEvents: the class-wide events that the in-level screen turns
// into hints: the first activation of the bomb, the line piece and the colour
// piece, and the kind a piece showed when it appeared (the piece and its kind
// value). No piece raises them yet: the board calls the raise operations
// once its special pieces report their first activation and kind.

#include "Game/Board/Grid/BoardDelegates.h"

namespace Game::Puzzle
{
class TileKindHandler final
    : public System::TypedDelegate<TileKindHandler, void(DefaultTile*, int32_t)>
{
    TAVIX_MANAGED_CLASS(TileKindHandler, System::MulticastDelegate)
};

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

    static TileHandler* BombActivated;
    static TileHandler* LineActivated;
    static TileHandler* ColourActivated;
    static TileKindHandler* KindAppeared;
};
}  // namespace Game::Puzzle
