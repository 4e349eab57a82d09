/*
 * Registers the two score types with the scripting runtime, using the member lists from their
 * header, so members are listed there alone.
 */
#include "Game/Data/Hud/ScoreEntry.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::ScoreEntry, "Game.Data", "Game.Puzzle", "ScoreEntry",
                                 SCORE_ENTRY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::PointsHandler, "Game.Data", "Game.Puzzle",
                                 "PointsHandler", POINTS_HANDLER_MEMBERS);
