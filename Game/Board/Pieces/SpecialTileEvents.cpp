/*
 * Holds four static delegates and three static flags that the whole game shares. A Note method
 * lets the first firing since BeginLevel through to its Raise method and drops the later ones; the
 * Raise methods themselves filter nothing. The flags do not depend on the handlers, so a firing
 * with nobody subscribed still uses up the level's first. BeginLevel has to run at each level
 * start, or the flags of the level before keep the events silent.
 */
#include "Game/Board/Pieces/SpecialTileEvents.h"

#include <utility>

#include "Game/Board/Pieces/DefaultTile.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Board
{
// A null delegate means that nobody is subscribed, which is why the Raise methods test before they
// invoke.
TileHandler* SpecialTileEvents::BombActivated = nullptr;
TileHandler* SpecialTileEvents::LineActivated = nullptr;
TileHandler* SpecialTileEvents::ColourActivated = nullptr;
TileKindHandler* SpecialTileEvents::KindAppeared = nullptr;
bool SpecialTileEvents::BombSeen = false;
bool SpecialTileEvents::LineSeen = false;
bool SpecialTileEvents::ColourSeen = false;

// The argument serves both as the field's name and as the tail of the three method names. Combine
// and Remove return the resulting delegate and leave their operands as they are, so the result has
// to be stored back.
#define TAVIX_TILE_EVENT(name)                                                                     \
    void SpecialTileEvents::add_##name(TileHandler* handler)                                       \
    {                                                                                              \
        name = TileHandler::Combine(name, handler);                                                \
    }                                                                                              \
    void SpecialTileEvents::remove_##name(TileHandler* handler)                                    \
    {                                                                                              \
        name = TileHandler::Remove(name, handler);                                                 \
    }                                                                                              \
    void SpecialTileEvents::Raise##name(DefaultTile* tile)                                         \
    {                                                                                              \
        if (name != nullptr)                                                                       \
            name->Invoke(tile);                                                                    \
    }
TAVIX_TILE_EVENT(BombActivated)
TAVIX_TILE_EVENT(LineActivated)
TAVIX_TILE_EVENT(ColourActivated)
#undef TAVIX_TILE_EVENT

void SpecialTileEvents::NoteBombFired(DefaultTile* tile)
{
    // The exchange sets the flag and yields its old value: the first call gets false and raises,
    // the second gets true and does nothing. As the flag is set before the handlers run, a handler
    // that sets off another bomb does not raise the event twice.
    if (!std::exchange(BombSeen, true))
        RaiseBombActivated(tile);
}

void SpecialTileEvents::NoteLineFired(DefaultTile* tile)
{
    if (!std::exchange(LineSeen, true))
        RaiseLineActivated(tile);
}

void SpecialTileEvents::NoteColourFired(DefaultTile* tile)
{
    if (!std::exchange(ColourSeen, true))
        RaiseColourActivated(tile);
}

void SpecialTileEvents::BeginLevel()
{
    // Resets the flags alone; subscriptions carry over from level to level.
    BombSeen = LineSeen = ColourSeen = false;
}

void SpecialTileEvents::add_KindAppeared(TileKindHandler* handler)
{
    KindAppeared = TileKindHandler::Combine(KindAppeared, handler);
}

void SpecialTileEvents::remove_KindAppeared(TileKindHandler* handler)
{
    KindAppeared = TileKindHandler::Remove(KindAppeared, handler);
}

// Has no seen flag, so each call reaches the handlers.
void SpecialTileEvents::RaiseKindAppeared(DefaultTile* tile, int32_t kind)
{
    if (KindAppeared != nullptr)
        KindAppeared->Invoke(tile, kind);
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::TileKindHandler, "Game.Board", "Game.Puzzle",
                                 "TileKindHandler", TILE_KIND_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::SpecialTileEvents, "Game.Board", "Game.Puzzle",
                                 "SpecialTileEvents", SPECIAL_TILE_EVENTS_MEMBERS);
