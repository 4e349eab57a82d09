/*
 * Registers the fourteen delegate classes of the header with the scripting runtime, one
 * registration each, and holds no other logic. The signatures stand in the header; the
 * registrations add the namespace, module and class names and the member lists.
 */
#include "Game/Board/Grid/BoardDelegates.h"

#include "Game/Board/Grid/BoardBuilder.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Grid/CellOverlay.h"
#include "Game/Board/Grid/LayeredCell.h"
#include "Game/Board/Matching/MatchRules.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

// The list holds the type flags, sealed and serializable, and the single method Invoke; the other
// lists here have the same content.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::CellAction, "Game.Board", "Game.Puzzle", "CellAction",
                                 CELL_ACTION_MEMBERS);

// The one type here whose call returns a value, a bool; the other thirteen return void.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::CellVisitor, "Game.Board", "Game.Puzzle",
                                 "CellVisitor", CELL_VISITOR_MEMBERS);

// The quoted names are plain strings: renaming the C++ class does not change them.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::CellTileHandler, "Game.Board", "Game.Puzzle",
                                 "CellTileHandler", CELL_TILE_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::LayerRemovedHandler, "Game.Board", "Game.Puzzle",
                                 "LayerRemovedHandler", LAYER_REMOVED_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::OverlayHandler, "Game.Board", "Game.Puzzle",
                                 "OverlayHandler", OVERLAY_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::SpecialTileHandler, "Game.Board", "Game.Puzzle",
                                 "SpecialTileHandler", SPECIAL_TILE_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::TileFlagHandler, "Game.Board", "Game.Puzzle",
                                 "TileFlagHandler", TILE_FLAG_HANDLER_MEMBERS);

// Differs from TileFlagHandler only by the missing bool, yet the two are unrelated types, because
// each class passes itself to TypedDelegate.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::TileHandler, "Game.Board", "Game.Puzzle",
                                 "TileHandler", TILE_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::BuilderHandler, "Game.Board", "Game.Puzzle",
                                 "BuilderHandler", BUILDER_HANDLER_MEMBERS);

// The action comes before the list of tiles; NeighbourGroupHandler keeps that order and puts the
// cell in front.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::TileGroupHandler, "Game.Board", "Game.Puzzle",
                                 "TileGroupHandler", TILE_GROUP_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::NeighbourGroupHandler, "Game.Board", "Game.Puzzle",
                                 "NeighbourGroupHandler", NEIGHBOUR_GROUP_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::MatchRulesHandler, "Game.Board", "Game.Puzzle",
                                 "MatchRulesHandler", MATCH_RULES_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::GroupActionHandler, "Game.Board", "Game.Puzzle",
                                 "GroupActionHandler", GROUP_ACTION_HANDLER_MEMBERS);

// The only signature here without a pointer: a single float.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::ValueHandler, "Game.Board", "Game.Puzzle",
                                 "ValueHandler", VALUE_HANDLER_MEMBERS);
