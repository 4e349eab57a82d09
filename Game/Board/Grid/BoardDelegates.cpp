#include "Game/Board/Grid/BoardDelegates.h"

#include "Game/Board/Grid/BoardBuilder.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Grid/CellOverlay.h"
#include "Game/Board/Grid/LayeredCell.h"
#include "Game/Board/Matching/MatchRules.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Puzzle::CellAction, "Game.Board", "Game.Puzzle",
                                 "CellAction", CELL_ACTION_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Puzzle::CellVisitor, "Game.Board", "Game.Puzzle",
                                 "CellVisitor", CELL_VISITOR_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Puzzle::CellTileHandler, "Game.Board", "Game.Puzzle",
                                 "CellTileHandler", CELL_TILE_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Puzzle::LayerRemovedHandler, "Game.Board", "Game.Puzzle",
                                 "LayerRemovedHandler", LAYER_REMOVED_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Puzzle::OverlayHandler, "Game.Board", "Game.Puzzle",
                                 "OverlayHandler", OVERLAY_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Puzzle::SpecialTileHandler, "Game.Board", "Game.Puzzle",
                                 "SpecialTileHandler", SPECIAL_TILE_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Puzzle::TileFlagHandler, "Game.Board", "Game.Puzzle",
                                 "TileFlagHandler", TILE_FLAG_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Puzzle::TileHandler, "Game.Board", "Game.Puzzle",
                                 "TileHandler", TILE_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Puzzle::BuilderHandler, "Game.Board", "Game.Puzzle",
                                 "BuilderHandler", BUILDER_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Puzzle::TileGroupHandler, "Game.Board", "Game.Puzzle",
                                 "TileGroupHandler", TILE_GROUP_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Puzzle::NeighbourGroupHandler, "Game.Board", "Game.Puzzle",
                                 "NeighbourGroupHandler", NEIGHBOUR_GROUP_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Puzzle::MatchRulesHandler, "Game.Board", "Game.Puzzle",
                                 "MatchRulesHandler", MATCH_RULES_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Puzzle::GroupActionHandler, "Game.Board", "Game.Puzzle",
                                 "GroupActionHandler", GROUP_ACTION_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Puzzle::ValueHandler, "Game.Board", "Game.Puzzle",
                                 "ValueHandler", VALUE_HANDLER_MEMBERS);
