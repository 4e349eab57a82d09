#include "Game/Board/Grid/BoardDelegates.h"

#include "Game/Board/Grid/BoardBuilder.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Grid/CellOverlay.h"
#include "Game/Board/Grid/LayeredCell.h"
#include "Game/Board/Matching/MatchRules.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::CellAction, "Game.Board", "Game.Puzzle", "CellAction")
{
    b.Flags(kScriptingTypeSealed | kScriptingTypeSerializable);
    b.Method("Invoke", &Game::Puzzle::CellAction::Invoke);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::CellVisitor, "Game.Board", "Game.Puzzle", "CellVisitor")
{
    b.Flags(kScriptingTypeSealed | kScriptingTypeSerializable);
    b.Method("Invoke", &Game::Puzzle::CellVisitor::Invoke);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::CellTileHandler, "Game.Board", "Game.Puzzle",
                             "CellTileHandler")
{
    b.Flags(kScriptingTypeSealed | kScriptingTypeSerializable);
    b.Method("Invoke", &Game::Puzzle::CellTileHandler::Invoke);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::LayerRemovedHandler, "Game.Board", "Game.Puzzle",
                             "LayerRemovedHandler")
{
    b.Flags(kScriptingTypeSealed | kScriptingTypeSerializable);
    b.Method("Invoke", &Game::Puzzle::LayerRemovedHandler::Invoke);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::OverlayHandler, "Game.Board", "Game.Puzzle",
                             "OverlayHandler")
{
    b.Flags(kScriptingTypeSealed | kScriptingTypeSerializable);
    b.Method("Invoke", &Game::Puzzle::OverlayHandler::Invoke);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::SpecialTileHandler, "Game.Board", "Game.Puzzle",
                             "SpecialTileHandler")
{
    b.Flags(kScriptingTypeSealed | kScriptingTypeSerializable);
    b.Method("Invoke", &Game::Puzzle::SpecialTileHandler::Invoke);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::TileFlagHandler, "Game.Board", "Game.Puzzle",
                             "TileFlagHandler")
{
    b.Flags(kScriptingTypeSealed | kScriptingTypeSerializable);
    b.Method("Invoke", &Game::Puzzle::TileFlagHandler::Invoke);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::TileHandler, "Game.Board", "Game.Puzzle", "TileHandler")
{
    b.Flags(kScriptingTypeSealed | kScriptingTypeSerializable);
    b.Method("Invoke", &Game::Puzzle::TileHandler::Invoke);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::BuilderHandler, "Game.Board", "Game.Puzzle",
                             "BuilderHandler")
{
    b.Flags(kScriptingTypeSealed | kScriptingTypeSerializable);
    b.Method("Invoke", &Game::Puzzle::BuilderHandler::Invoke);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::TileGroupHandler, "Game.Board", "Game.Puzzle",
                             "TileGroupHandler")
{
    b.Flags(kScriptingTypeSealed | kScriptingTypeSerializable);
    b.Method("Invoke", &Game::Puzzle::TileGroupHandler::Invoke);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::NeighbourGroupHandler, "Game.Board", "Game.Puzzle",
                             "NeighbourGroupHandler")
{
    b.Flags(kScriptingTypeSealed | kScriptingTypeSerializable);
    b.Method("Invoke", &Game::Puzzle::NeighbourGroupHandler::Invoke);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::MatchRulesHandler, "Game.Board", "Game.Puzzle",
                             "MatchRulesHandler")
{
    b.Flags(kScriptingTypeSealed | kScriptingTypeSerializable);
    b.Method("Invoke", &Game::Puzzle::MatchRulesHandler::Invoke);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::GroupActionHandler, "Game.Board", "Game.Puzzle",
                             "GroupActionHandler")
{
    b.Flags(kScriptingTypeSealed | kScriptingTypeSerializable);
    b.Method("Invoke", &Game::Puzzle::GroupActionHandler::Invoke);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::ValueHandler, "Game.Board", "Game.Puzzle",
                             "ValueHandler")
{
    b.Flags(kScriptingTypeSealed | kScriptingTypeSerializable);
    b.Method("Invoke", &Game::Puzzle::ValueHandler::Invoke);
}
