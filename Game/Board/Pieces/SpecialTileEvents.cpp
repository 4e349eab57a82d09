#include "Game/Board/Pieces/SpecialTileEvents.h"

#include <utility>

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Puzzle
{
TileHandler* SpecialTileEvents::BombActivated = nullptr;
TileHandler* SpecialTileEvents::LineActivated = nullptr;
TileHandler* SpecialTileEvents::ColourActivated = nullptr;
TileKindHandler* SpecialTileEvents::KindAppeared = nullptr;
bool SpecialTileEvents::BombSeen = false;
bool SpecialTileEvents::LineSeen = false;
bool SpecialTileEvents::ColourSeen = false;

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

void SpecialTileEvents::RaiseKindAppeared(DefaultTile* tile, int32_t kind)
{
    if (KindAppeared != nullptr)
        KindAppeared->Invoke(tile, kind);
}
}  // namespace Game::Puzzle

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::TileKindHandler, "Game.Board", "Game.Puzzle",
                             "TileKindHandler")
{
    b.Flags(kScriptingTypeSealed | kScriptingTypeSerializable);
    b.Method("Invoke", &Game::Puzzle::TileKindHandler::Invoke);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::SpecialTileEvents, "Game.Board", "Game.Puzzle",
                             "SpecialTileEvents")
{
    using E = Game::Puzzle::SpecialTileEvents;
    b.StaticField("BombActivated", &E::BombActivated, kScriptingFieldPrivate);
    b.StaticField("LineActivated", &E::LineActivated, kScriptingFieldPrivate);
    b.StaticField("ColourActivated", &E::ColourActivated, kScriptingFieldPrivate);
    b.StaticField("KindAppeared", &E::KindAppeared, kScriptingFieldPrivate);
    b.StaticField("BombSeen", &E::BombSeen, kScriptingFieldPrivate);
    b.StaticField("LineSeen", &E::LineSeen, kScriptingFieldPrivate);
    b.StaticField("ColourSeen", &E::ColourSeen, kScriptingFieldPrivate);
    b.Method("add_BombActivated", &E::add_BombActivated);
    b.Method("remove_BombActivated", &E::remove_BombActivated);
    b.Method("add_LineActivated", &E::add_LineActivated);
    b.Method("remove_LineActivated", &E::remove_LineActivated);
    b.Method("add_ColourActivated", &E::add_ColourActivated);
    b.Method("remove_ColourActivated", &E::remove_ColourActivated);
    b.Method("add_KindAppeared", &E::add_KindAppeared);
    b.Method("remove_KindAppeared", &E::remove_KindAppeared);
    b.Method("NoteBombFired", &E::NoteBombFired);
    b.Method("NoteLineFired", &E::NoteLineFired);
    b.Method("NoteColourFired", &E::NoteColourFired);
    b.Method("BeginLevel", &E::BeginLevel);
}
